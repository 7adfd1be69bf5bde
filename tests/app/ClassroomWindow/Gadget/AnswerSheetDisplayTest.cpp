// The answer sheet on an X display over a live canvas, with the skin and the panel's real QML: the
// teacher's panel before start, while the students write and while the teacher checks with ink from the
// smart pen, and a student's own page with ink. Pictures in <build>/classroom-display/sheet-*.png for a
// person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <functional>

#include "Base/Locale.h"
#include "CanvasTestSupport.h"
#include "ClassroomWindow/Board/BoardScene.h"
#include "ClassroomWindow/Board/PenEvent.h"
#include "ClassroomWindow/Canvas/CanvasBGView.h"
#include "ClassroomWindow/Canvas/CanvasView.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetBoardView.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetMainView.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetNameView.h"
#include "ClassroomWindow/Gadget/AnswerSheet/AnswerSheetView.h"
#include "Common/ClassroomQmlTypes.h"
#include "Common/SyncTypeConvert/AnswerSheetActionCmd.h"
#include "Common/SyncTypeConvert/AnswerSheetBoardCmd.h"
#include "Common/SyncTypeConvert/AnswerSheetUserCmd.h"
#include "Common/ZoneFrameWrapper/ZoneFrameWrapper.h"
#include "FakeZoneFrame.h"
#include "TestPaths.h"
#include "TestWait.h"

using namespace Lyn;

namespace VideoTest {
void pinGlDriverLibraries();
}  // namespace VideoTest

namespace {

Parlo::UserInfo student(unsigned uid, const char* nick, const char* group) {
    Parlo::UserInfo info;
    info.uid = uid;
    info.identity = Parlo::ezone_student;
    info.nick_name = nick;
    info.group_name = group;
    return info;
}

// A wave written with the smart pen, in the standard space, through the canvas.
void penWave(CanvasView* canvas, double baseline) {
    PenEvent down(PenEvent::PenDown, QPointF(), QPointF());
    QCoreApplication::sendEvent(canvas, &down);
    for (int x = 2400; x < 14400; x += 300) {
        const QPointF p1(x, baseline + 900 * std::cos(x / 1200.0));
        const QPointF p2(x + 300, baseline + 900 * std::cos((x + 300) / 1200.0));
        PenEvent sample(PenEvent::PenWriting, p1, p2, 200, 1.5);
        QCoreApplication::sendEvent(canvas, &sample);
    }
    PenEvent up(PenEvent::PenUp, QPointF(), QPointF());
    QCoreApplication::sendEvent(canvas, &up);
}

bool inked(const QImage& image, const QPoint& at) {
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const QColor c = image.pixelColor(at + QPoint(dx, dy));
            if (c.red() < 200 || c.green() < 200 || c.blue() < 200) return true;
        }
    }
    return false;
}

class AnswerSheetDisplayTest : public CanvasTest::CanvasFixture {
protected:
    // This binary takes the web engine's whole-stack unwinding, under which the software OpenGL driver's
    // code generator deadlocks: the panel's scene renders without OpenGL here.
    static void SetUpTestSuite() { QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software); }
    void SetUp() override {
        CanvasTest::CanvasFixture::SetUp();
        CanvasTest::loadStrings();
        static const bool registered = (registerClassroomQmlTypes(), true);
        (void)registered;
        QFile skin(SkyvaneTest::sourceDir() + QStringLiteral("/app/resources/skin.css"));
        ASSERT_TRUE(skin.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
        AnswerSheetView::setExistingBoardId(-1);
        fake()->setRemoteUsers({{1001, student(1001, "林小雨", "A1")},
                                {1002, student(1002, "周晨", "A1")},
                                {1003, student(1003, "王一鸣", "")},
                                {1004, student(1004, "陈思", "B2")}});
    }
    void TearDown() override {
        ZoneFrameWrapper::GetInstance()->SetRoomAnswerSheetFlag(false);
        qApp->setStyleSheet(QString());
        VideoTest::pinGlDriverLibraries();
        CanvasTest::CanvasFixture::TearDown();
    }
    // The window's own rendering: on the suite's shared X server another test's window may lie over this
    // one's place on the screen. The panel's transitions settle for the picture; with ready, it is grabbed
    // again until it shows what the caller's checks read.
    QImage shot(QWidget& window, const QString& name, const std::function<bool(const QImage&)>& ready = {}) {
        QTest::qWait(600);  // for the picture only
        QImage image = window.grab().toImage();
        if (ready) {
            SkyvaneTest::waitUntil([&] {
                image = window.grab().toImage();
                return ready(image);
            });
        }
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/classroom-display");
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name));
        return image;
    }
};

TEST_F(AnswerSheetDisplayTest, TeachersPanelInThreePhasesAndAStudentsPage) {
    QWidget window;
    window.resize(1700, 900);
    auto* bg = new CanvasBGView(ClassModeLive, &window);
    bg->setGeometry(0, 0, 1700, 900);
    CanvasView* canvas = bg->GetCanvasView();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    canvas->HandleInitCWCmd({}, {}, nullptr);
    applyRights(canvas, CanvasTest::Role::Teacher);
    canvas->UpdateToolbarStateByState();

    canvas->onToolbarButtonClicked(105);
    AnswerSheetView* sheet = canvas->answerSheetView();
    ASSERT_TRUE(sheet);
    AnswerSheetMainView* panel = sheet->mainView();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->size(), QSize(144, 614));
    // Vertically centred, 132 in from the sheet's right edge.
    const QPoint corner = sheet->mapTo(&window, QPoint(0, 0));
    EXPECT_EQ(panel->pos(), QPoint(corner.x() + 1600 - 144 - 132, corner.y() + (900 - 614) / 2));
    shot(window, QStringLiteral("sheet-panel-idle.png"));

    sheet->onStartButtonClicked();
    sheet->onUserChanged(1);
    EXPECT_EQ(panel->qmlProperty(QmlWidget::RootObject, QStringLiteral("action")).toInt(), ASPeek);
    EXPECT_EQ(sheet->nameView()->label(), QStringLiteral("答题纸（A1-周晨）"));
    shot(window, QStringLiteral("sheet-panel-peek.png"));

    sheet->onCheckButtonClicked();
    penWave(canvas, 5400);
    const double x = 8400;
    const QPointF onPen(x * 1600 / 19200, (5400 + 900 * std::cos(x / 1200.0)) * 900 / 10800);
    const QPoint onPenInWindow = canvas->geometry().topLeft() + onPen.toPoint();
    const QImage checked =
        shot(window, QStringLiteral("sheet-panel-check.png"), [&](const QImage& i) { return inked(i, onPenInWindow); });
    EXPECT_TRUE(inked(checked, onPenInWindow));
    sheet->onFinishButtonClicked();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(canvas->answerSheetView());

    // A student on page 2 writes on the own page while the teacher shows page 0.
    becomes(CanvasTest::Role::Student);
    applyRights(canvas, CanvasTest::Role::Student);
    auto user = [](quint32 uid, int page) {
        auto cmd = std::make_shared<AnswerSheetUserCmd>();
        cmd->id = uid;
        cmd->page = page;
        return std::shared_ptr<BaseCmd>(cmd);
    };
    canvas->handleAnswerSheetCommand(user(1001, 0));
    canvas->handleAnswerSheetCommand(user(1002, 1));
    canvas->handleAnswerSheetCommand(user(BoardTest::kOwnUid, 2));
    auto board = std::make_shared<AnswerSheetBoardCmd>();
    board->boardId = 1001;
    canvas->handleAnswerSheetCommand(board);
    auto action = std::make_shared<AnswerSheetActionCmd>();
    action->page = 0;
    action->action = ASPeek;
    canvas->handleAnswerSheetCommand(action);
    sheet = canvas->answerSheetView();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->getIdentity(), ASStudent);
    EXPECT_EQ(sheet->boardView()->page(), 2);
    EXPECT_FALSE(sheet->mainView());
    penWave(canvas, 3600);
    const QPointF onStudentPen(x * 1600 / 19200, (3600 + 900 * std::cos(x / 1200.0)) * 900 / 10800);
    const QPoint onStudentPenInWindow = canvas->geometry().topLeft() + onStudentPen.toPoint();
    const QImage page = shot(window, QStringLiteral("sheet-student-ink.png"),
                             [&](const QImage& i) { return inked(i, onStudentPenInWindow); });
    EXPECT_TRUE(inked(page, onStudentPenInWindow));
    EXPECT_EQ(sheet->nameView()->label(), QStringLiteral("答题纸（请作答）"));
}

}  // namespace
