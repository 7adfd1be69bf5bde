// The team contest on a real display with the program's style sheet: the teacher's panel with scores,
// a team's member table opened under its button, and each result window over the dimmed canvas,
// saved as <build>/classroom-display/pk-*.png for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "Base/Locale.h"
#include "CanvasTestSupport.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Gadget/PK/PKGroupMember.h"
#include "ClassroomWindow/Gadget/PK/PKGroupTableView.h"
#include "ClassroomWindow/Gadget/PK/PKKVHandler.h"
#include "ClassroomWindow/Gadget/PK/PKMainWidget.h"
#include "ClassroomWindow/Gadget/PK/PKProgressWidget.h"
#include "ClassroomWindow/Gadget/PK/PKResultWidget.h"
#include "ClassroomWindow/Gadget/PK/PKStudentObject.h"
#include "ClassroomWindow/Gadget/PK/PKTeacherObject.h"
#include "Common/SyncTypeConvert/PKMetaSyncCmd.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "Common/ui/SkinStyleSheet.h"
#include "TestPaths.h"

using namespace Lyn;
using CanvasTest::Role;

namespace VideoTest {
// Defined outside this file, so the linker needs this declaration to keep the definition's exact
// name and signature. TearDown calls it after the window is gone.
void pinGlDriverLibraries();
}  // namespace VideoTest

namespace {

// Shows a canvas in a styled 1280 by 720 host window, so that a test can drive a contest on it and
// grab the host as a picture. The expectations check state, while the look of the pictures is left
// to a person.
class PKDisplayTest : public CanvasTest::CanvasFixture {
protected:
    void SetUp() override {
        CanvasTest::CanvasFixture::SetUp();
        // The locale is a process-wide singleton, so a later test finds it filled and skips the
        // load.
        if (Locale::GetInstance().size() == 0) Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
        SkinStyleSheet::apply(*qApp);
        PKGroupMember::get()->clear();
        dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
        QDir().mkpath(dir);
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        // The selector names the host's object name, so this background does not cascade to the
        // canvas or the panels inside it.
        window->setStyleSheet(QStringLiteral("QWidget#PKHost { background: #E9EEF3; }"));
        window->setObjectName(QStringLiteral("PKHost"));
        window->setAttribute(Qt::WA_StyledBackground);
        canvas = new CanvasView(ClassModeLive, window.get());
        canvas->setGeometry(0, 0, 1280, 720);
        window->show();
        // A failed assertion here makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        // Deletes the canvas too, as the window's child, while the fixture's services are still
        // up. The team singleton outlives the test and is cleared separately.
        window.reset();
        PKGroupMember::get()->clear();
        VideoTest::pinGlDriverLibraries();
        CanvasTest::CanvasFixture::TearDown();
    }
    // Waits, grabs the whole host with its children, and writes it to `dir`. It fails only if the
    // file cannot be written; the image is compared with nothing.
    void save(const QString& name) {
        QTest::qWait(400);  // the bar's and the slide's animations
        const QImage image = window->grab().toImage();
        EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name));
    }

    QString dir;
    std::unique_ptr<QWidget> window;
    CanvasView* canvas = nullptr;
};

TEST_F(PKDisplayTest, PanelTableAndResults) {
    const char* names[] = {"小明", "小红", "小刚", "小丽", "小强", "小芳"};
    std::map<unsigned, Parlo::UserInfo> members;
    for (unsigned i = 0; i < 6; ++i) members[11 + i] = BoardTest::member(11 + i, Role::Student, names[i]);
    setRemoteMembers(members);
    auto* teacher = new PKTeacherObject(canvas);
    // A draw of 0 puts the first of a pair in team 0 and the second in team 1, so 11, 13 and 15
    // are red and 12, 14 and 16 are blue.
    teacher->handler()->setRandomSource([] { return quint32(0); });
    teacher->startupPK();
    // Red gets 1 for 11, 3 for 13 and 1 for 15, which makes 5; blue gets 1 for 12.
    for (unsigned uid : {11u, 13u, 13u, 15u, 12u, 13u}) emit ZoneFrameWrapper::GetInstance()->signal_on_user_praised(uid);
    PKMainWidget* panel = teacher->panel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->bar()->scoreLabel(0)->text(), QStringLiteral("5"));
    EXPECT_EQ(panel->bar()->scoreLabel(1)->text(), QStringLiteral("1"));
    save(QStringLiteral("pk-panel.png"));
    QTest::mouseClick(panel->bar()->teamButton(0), Qt::LeftButton);
    ASSERT_TRUE(panel->bar()->table(0)->isVisible());
    EXPECT_EQ(panel->bar()->table(0)->model()->rowCount(), 3);
    save(QStringLiteral("pk-table.png"));
    delete teacher;

    // Static, so it holds for the three results below and has to be put back at the end. A minute
    // keeps a result from timing out during the wait in save().
    PKResultWidget::setLifetimeMs(60000);
    struct Row {
        int red, blue;
        const char* file;
    };
    for (const Row& row : {Row{5, 2, "pk-result-red.png"}, Row{1, 4, "pk-result-blue.png"}, Row{3, 3, "pk-result-tied.png"}}) {
        auto* student = new PKStudentObject(canvas);
        PKMetaSyncCmd meta;
        meta.groups = {PKGroupScore{0, row.red}, PKGroupScore{1, row.blue}};
        // The meta alone carries both scores, so no member package is needed for a result.
        student->onMetaUpdated(meta);
        student->closePK();
        delete student;
        // Runs the deletions the contest left pending, so the picture shows the result window
        // without the old panel.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* result = canvas->findChild<PKResultWidget*>();
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->isVisible());
        save(QLatin1String(row.file));
        result->close();
        // Lets a deletion posted by the close happen now, so that the next round's findChild does
        // not meet this result.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    PKResultWidget::setLifetimeMs(PKResultWidget::kLifetimeMs);
}

// A team longer than its table: the thin light handle of the skin's scroll bar on the dark table, not
// the platform's bar.
TEST_F(PKDisplayTest, ALongTeamScrollsWithTheSkinsBar) {
    std::map<unsigned, Parlo::UserInfo> members;
    for (unsigned i = 0; i < 30; ++i) {
        members[100 + i] = BoardTest::member(100 + i, Role::Student, "学生" + std::to_string(i + 1));
    }
    setRemoteMembers(members);
    auto* teacher = new PKTeacherObject(canvas);
    teacher->handler()->setRandomSource([] { return quint32(0); });
    teacher->startupPK();
    PKMainWidget* panel = teacher->panel();
    QTest::mouseClick(panel->bar()->teamButton(0), Qt::LeftButton);
    PKGroupTableView* table = panel->bar()->table(0);
    ASSERT_TRUE(table->isVisible());
    // The 30 students form 15 pairs, and a constant draw of 0 sends one of each pair to team 0, so
    // its table has 15 rows.
    ASSERT_GT(table->model()->rowCount(), 11);
    QScrollBar* bar = table->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->width(), 6) << "the skin's width, not the platform's";
    save(QStringLiteral("pk-table-scroll.png"));
    delete teacher;
}

}  // namespace
