// The course card and its face offscreen with the program's skin and string table: the one- and two-line
// layouts, the urgent look following the state, the hover mask and its button, the courseware row by
// role, and the teacher photo's cache name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include "../../Common/ui/ShownAsWritten.h"
#include "Base/Locale.h"
#include "Common/core/PPathManager.h"
#include "Http/Global/HttpUiHooks.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxBottom.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxFactory.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxUpper.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxUpperMask.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxWidget.h"
#include "MainWindow/Schedule/CourseInfoBox/ElidedTextLabel.h"
#include "MainWindow/Schedule/RoundCornerMark.h"
#include "PLogin/PLoginManager.h"
#include "TempHome.h"
#include "UiTestSupport.h"

using Lyn::CourseInfo;
using Lyn::CourseInfoBoxWidget;
using Lyn::CourseInfoObject;

namespace {

// The default host phone is the phone of the login in SetUp, which makes the user the host;
// another number makes the user a participant. The invitation code is set too, so a test for a
// course without one has to clear it.
QSharedPointer<CourseInfoObject> courseObject(const QString& name, int flag = 0, const QString& netPath = QString(),
                                              const QString& hostPhone = QStringLiteral("13800000001")) {
    CourseInfo info;
    info.course_id = QStringLiteral("c1");
    info.course_name = name;
    info.course_time = 1773100800;
    info.flag = flag;
    info.host_phone = hostPhone;
    info.invitationCode = QStringLiteral("MATH01");
    info.teacher_info.nick_name = QStringLiteral("王芳");
    info.mate_info.net_path = netPath;
    return QSharedPointer<CourseInfoObject>::create(info);
}

// A name whose shortened text is exactly w pixels wide in the card's 14-pixel font: runs of two glyphs.
QString nameOfWidth(const QWidget& upper, int w) {
    // The width has to be measured in the font the card draws with: the widget's own font at the
    // label's pixel size.
    QFont f = upper.font();
    f.setPixelSize(Lyn::ElidedTextLabel::kFontPixelSize);
    const QFontMetrics fm(f);
    const QString glyphs = QStringLiteral("iltfjrI.,:;!'|1aeosnxzcvkhbdpqgyu");
    // Tries each ordered pair of glyphs: n times the first, then as many of the second as fit.
    // With glyphs 5 and 7 pixels wide and w = 239, n = 0, 1 and 2 miss, and n = 3 fits as 15 + 32
    // * 7 = 239.
    for (const QChar a : glyphs) {
        for (const QChar b : glyphs) {
            for (int n = 0; n * fm.horizontalAdvance(a) <= w; ++n) {
                QString name(n, a);
                while (fm.horizontalAdvance(name + b) <= w) name += b;
                if (fm.horizontalAdvance(name) == w) return name;
            }
        }
    }
    // No pair reaches the width exactly in this font; the caller has to handle the empty name.
    return QString();
}

class CourseInfoBoxTest : public ::testing::Test {
protected:
    // Once for the whole suite: sizes, fonts and dynamic properties are read from widgets that
    // already carry the skin.
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }
    void SetUp() override {
        PLoginManager::getInstance()->updateLoginInfo(
            R"({"uid":10001,"token":"t","phoneno":"13800000001","biz_type":1001})");
    }
    // The hooks are global and some tests store lambdas that refer to their own locals. Left in
    // place, a later card would call into variables that no longer exist.
    void TearDown() override { Lyn::HttpUiHooks::reset(); }
    SkyvaneTest::TempHome home;
};

}  // namespace

TEST_F(CourseInfoBoxTest, NamesOf239And240PixelsTakeOneAndTwoLines) {
    // Exists to lend its font to the measurement and is not shown.
    Lyn::CourseInfoBoxUpper probe;
    // 239 pixels is the widest name that still takes one line, and 240 the first that wraps, so
    // the pair catches a limit that is off by one.
    for (int width : {Lyn::CourseInfoBoxUpper::kOneLineWidth, Lyn::CourseInfoBoxUpper::kOneLineWidth + 1}) {
        const QString name = nameOfWidth(probe, width);
        // Depends on the fonts of the machine. The skip ends the whole test, including the width
        // not yet tried.
        if (name.isEmpty()) GTEST_SKIP() << "no name of exactly " << width << " px in this font";
        QWidget parent;
        CourseInfoBoxWidget* box = Lyn::CourseInfoBoxFactory::createInfoBoxByKind(courseObject(name), 0, &parent);
        // One line is 18 pixels high and two are 36. The card keeps its size in both cases, so the
        // second line takes its room from inside the upper part.
        EXPECT_EQ(box->upper()->nameLabel()->height(), width > 239 ? 36 : 18) << width;
        EXPECT_EQ(box->upper()->size(), QSize(270, 110));
        EXPECT_EQ(box->bottom()->size(), QSize(270, 40));
    }
}

TEST_F(CourseInfoBoxTest, UrgentFollowsTheState) {
    const struct {
        int flag;
        bool urgent;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    // Flags 2 and 3 are urgent, 0 and 1 are not. The separator is the opposite of the urgent look
    // and is hidden exactly when that is on.
    for (const auto& c : cases) {
        auto course = courseObject(QStringLiteral("数学"), c.flag);
        QWidget parent;
        CourseInfoBoxWidget* box = Lyn::CourseInfoBoxFactory::createInfoBoxByKind(course, 0, &parent);
        EXPECT_EQ(box->upper()->property("urgent").toBool(), c.urgent) << c.flag;
        EXPECT_EQ(box->upper()->timeLabel()->property("urgent").toBool(), c.urgent) << c.flag;
        EXPECT_EQ(box->upper()->separator()->isHidden(), c.urgent) << c.flag;
        // The push sets the flag and the card follows on the object's signals.
        course->data().flag = 3;
        // Writing the flag alone redraws nothing: the card listens to the object's signals, so
        // whoever changes the record has to emit afterwards.
        emit course->alreadyStart();
        EXPECT_TRUE(box->upper()->property("urgent").toBool());
        course->data().flag = 0;
        // The urgent look is worked out anew from the flag on each update and is not a one-way
        // switch.
        emit course->updated();
        EXPECT_FALSE(box->upper()->property("urgent").toBool()) << "a rescheduled course turns back";
        EXPECT_FALSE(box->upper()->separator()->isHidden());
    }
}

TEST_F(CourseInfoBoxTest, TheInvitationLabelShowsExactlyWithACode) {
    auto course = courseObject(QStringLiteral("数学"));
    // The helper fills in a code, so it is cleared before the card is built.
    course->data().invitationCode.clear();
    QWidget parent;
    CourseInfoBoxWidget* box = Lyn::CourseInfoBoxFactory::createInfoBoxByKind(course, 0, &parent);
    // isHidden and not isVisible: the parent is not shown here, so isVisible would be false for
    // the label in both states.
    EXPECT_TRUE(box->upper()->inviteLabel()->isHidden());
    course->data().invitationCode = QStringLiteral("ABC123");
    // The label is filled on update as well as at creation, so a code that arrives later still
    // appears.
    emit course->updated();
    EXPECT_FALSE(box->upper()->inviteLabel()->isHidden());
    EXPECT_EQ(box->upper()->inviteLabel()->text(), Lyn::Locale::Text("IDS_INVITE_CODE") + " ABC123");
}

TEST_F(CourseInfoBoxTest, TheMaskShowsByStateAndReadsWhetherAClassIsOpen) {
    const struct {
        int flag;
        int isrecord;
        const char* recordurl;
        bool mask;
    } cases[] = {{0, 0, "", true},
                 {2, 0, "", true},
                 {3, 0, "", true},
                 {1, 0, "", false},
                 {1, 1, "", false},
                 {1, 0, "https://x/r.rec", false},
                 {1, 1, "https://x/r.rec", true}};
    // With flag 0, 2 or 3 the mask appears whatever the recording fields say here. With flag 1 the
    // course is over and there has to be something to play back: both isrecord and recordurl are
    // needed, and the two rows with just one of them give no mask.
    for (const auto& c : cases) {
        auto course = courseObject(QStringLiteral("数学"), c.flag);
        course->data().isrecord = c.isrecord;
        course->data().recordurl = QString::fromLatin1(c.recordurl);
        QWidget parent;
        CourseInfoBoxWidget* box = Lyn::CourseInfoBoxFactory::createInfoBoxByKind(course, 0, &parent);
        // The mask is tested with isVisible, which needs a shown parent.
        parent.show();
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(box->upper(), &enter);
        // The pointer is tested first because a card that has had no reason for a mask may have
        // none.
        const bool shown = box->upperMask() && box->upperMask()->isVisible();
        EXPECT_EQ(shown, c.mask) << c.flag << " " << c.isrecord << " " << c.recordurl;
        if (!shown) continue;
        // The mask covers the whole upper part, 270 by 110, and leaves the courseware row below it
        // free.
        EXPECT_EQ(box->upperMask()->geometry(), QRect(0, 0, 270, 110));
        EXPECT_EQ(box->upperMask()->startButton()->text(), Lyn::Locale::Text("IDS_ENTER_CLASS"));
        EXPECT_TRUE(box->upperMask()->startButton()->isEnabled());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(box->upper(), &leave);
        EXPECT_TRUE(box->upperMask()->isHidden());
    }
    // While a class window is open the button cannot be used.
    Lyn::HttpUiHooks::classroomIsInRoom = [] { return true; };
    QWidget parent;
    CourseInfoBoxWidget* box = Lyn::CourseInfoBoxFactory::createInfoBoxByKind(courseObject("x"), 0, &parent);
    parent.show();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(box->upper(), &enter);
    ASSERT_NE(box->upperMask(), nullptr);
    EXPECT_EQ(box->upperMask()->startButton()->text(), Lyn::Locale::Text("IDS_ALREADY_IN_CLASS"));
    EXPECT_FALSE(box->upperMask()->startButton()->isEnabled());
    Lyn::HttpUiHooks::classroomIsInRoom = [] { return false; };
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(box->upper(), &leave);
    // The hook's answer changed while the mask was up; leaving and entering again is what makes
    // the button read it anew. Setting the hook does not reach a mask already shown.
    QApplication::sendEvent(box->upper(), &enter);
    EXPECT_EQ(box->upperMask()->startButton()->text(), Lyn::Locale::Text("IDS_ENTER_CLASS"));
}

TEST_F(CourseInfoBoxTest, TheCoursewareRowByRole) {
    QWidget parent;
    auto hosted = courseObject(QStringLiteral("数学"));
    CourseInfoBoxWidget* host = Lyn::CourseInfoBoxFactory::createInfoBoxByKind(hosted, 0, &parent);
    Lyn::CourseInfoBoxBottom* bottom = host->bottom();
    // Shown early, because the checks on the dot below use isVisible.
    parent.show();
    EXPECT_EQ(bottom->coursewareButton()->text(), Lyn::Locale::Text("IDS_ADD_CW"));
    EXPECT_TRUE(bottom->coursewareButton()->isEnabled());
    EXPECT_TRUE(bottom->dot()->isVisible());
    // The icon is made when a file type first needs one, so callers have to expect null here.
    EXPECT_EQ(bottom->typeIcon(), nullptr);
    // A PDF chosen: its name, no dot, the PDF icon where the dot stood.
    bottom->setMate(QStringLiteral("/课件/第一课 函数与图像.pdf"), 0);
    // The folder is dropped and the file name is shortened to 166 pixels. The expected text is
    // computed with the same font metrics, so the check holds for any font.
    EXPECT_EQ(bottom->coursewareButton()->text(),
              bottom->fontMetrics().elidedText(QStringLiteral("第一课 函数与图像.pdf"), Qt::ElideMiddle, 166));
    EXPECT_FALSE(bottom->dot()->isVisible());
    ASSERT_NE(bottom->typeIcon(), nullptr);
    EXPECT_EQ(bottom->typeIcon()->objectName(), QStringLiteral("CourseInfoBoxPDFIcon"));
    // Icon and dot take turns at position 1 of the row, and -1 says that the dot is out of the
    // layout. Leaving both in would push the button aside.
    EXPECT_EQ(bottom->row()->indexOf(bottom->typeIcon()), 1);
    EXPECT_EQ(bottom->row()->indexOf(bottom->dot()), -1);
    // A type without icon puts the (hidden) dot back.
    bottom->setMate(QStringLiteral("/课件/板书.bs"), 0);
    // The icon object stays and is hidden. The dot returns to hold the place but stays invisible,
    // since courseware has been chosen.
    EXPECT_TRUE(bottom->typeIcon()->isHidden());
    EXPECT_EQ(bottom->row()->indexOf(bottom->dot()), 1);
    EXPECT_FALSE(bottom->dot()->isVisible());
    // A long name is shortened in the middle.
    bottom->setMate(QStringLiteral("/课件/") + QString(60, QChar(0x6570)) + QStringLiteral(".pptx"), 0);
    // 60 wide characters cannot fit, so the ellipsis character has to show up. The icon is still
    // picked from the full path, whose ending is .pptx.
    EXPECT_TRUE(bottom->coursewareButton()->text().contains(QChar(0x2026)));
    EXPECT_EQ(bottom->typeIcon()->objectName(), QStringLiteral("CourseInfoBoxPPTIcon"));

    // A participant of the same course.
    CourseInfoBoxWidget* member = Lyn::CourseInfoBoxFactory::createInfoBoxByKind(
        courseObject(QStringLiteral("数学"), 0, QString(), QStringLiteral("13800000002")), 1, &parent);
    EXPECT_EQ(member->bottom()->coursewareButton()->text(), Lyn::Locale::Text("IDS_NO_CW"));
    // A participant can neither add nor open the missing courseware, so both buttons are off and
    // the dot that reminds the host is absent.
    EXPECT_FALSE(member->bottom()->coursewareButton()->isEnabled());
    EXPECT_FALSE(member->bottom()->arrowButton()->isEnabled());
    EXPECT_FALSE(member->bottom()->dot()->isVisible());
}

TEST_F(CourseInfoBoxTest, CourseLeavingTheScheduleRemovesTheCard) {
    auto course = courseObject(QStringLiteral("数学"));
    QWidget parent;
    CourseInfoBoxWidget* box = Lyn::CourseInfoBoxFactory::createInfoBoxByKind(course, 0, &parent);
    int gone = 0;
    // Deleted and over both end in this one signal. The card reports and leaves its removal to the
    // listener, which is why it is still there for the second signal and the count reaches 2.
    QObject::connect(box, &CourseInfoBoxWidget::infoBoxDeleted, [&] { ++gone; });
    emit course->deleted();
    emit course->over();
    EXPECT_EQ(gone, 2);
}

TEST_F(CourseInfoBoxTest, TeacherPhotosAreNamedByTheUrlsDigest) {
    // Set before a path is asked for, as the program has a user by the time cards are built.
    PPathManager::getInstance()->setUserId(QStringLiteral("13800000001"));
    // Both URLs end in the same file name, so a cache named after that alone would show one
    // teacher's photo for the other.
    const QString a = CourseInfoBoxWidget::teacherPhotoPath("https://127.0.0.1/a/photo.JPG");
    const QString b = CourseInfoBoxWidget::teacherPhotoPath("https://127.0.0.1/b/photo.JPG");
    const QString evil = CourseInfoBoxWidget::teacherPhotoPath("https://127.0.0.1/x/..%2F..%2Fevil.sh");
    EXPECT_NE(a, b);
    // The ending is taken from the URL in lower case if it is a known picture type; .sh is not one
    // and becomes .png.
    EXPECT_TRUE(a.endsWith(".jpg"));
    EXPECT_TRUE(evil.endsWith(".png"));
    EXPECT_FALSE(evil.contains("evil"));
    // The encoded path steps in the third URL have no effect on the folder, since none of the
    // URL's text gets into the file name except a known ending.
    EXPECT_EQ(QFileInfo(a).absolutePath(), QFileInfo(evil).absolutePath());
    EXPECT_TRUE(QFileInfo(a).absolutePath().endsWith("/course_photos"));
}

TEST_F(CourseInfoBoxTest, AnUpdateReachesTheOpenClassWindowOfItsCourseOnly) {
    QWidget classroom;
    QString openCourse = QStringLiteral("c1");
    QList<CourseInfo> handed;
    // The hooks refer to the locals of this test, so openCourse can be changed later and the next
    // call sees the new value.
    Lyn::HttpUiHooks::classroomGetCurrentClassroom = [&] { return &classroom; };
    // Fills in just the id, which is what the card compares with its own course before it hands
    // over the record.
    Lyn::HttpUiHooks::classroomGetCourseInfo = [&](QWidget*, CourseInfo& info) { info.course_id = openCourse; };
    Lyn::HttpUiHooks::classroomUpdateCourseInfo = [&](QWidget* w, const CourseInfo& info) {
        EXPECT_EQ(w, &classroom);
        handed << info;
    };
    auto course = courseObject(QStringLiteral("数学"));
    QWidget parent;
    Lyn::CourseInfoBoxFactory::createInfoBoxByKind(course, 0, &parent);
    course->data().course_name = QStringLiteral("数学（改）");
    emit course->updated();
    ASSERT_EQ(handed.size(), 1);
    // The window receives the record as it is after the change, so the name is written before
    // updated is emitted.
    EXPECT_EQ(handed[0].course_name, QStringLiteral("数学（改）"));
    openCourse = QStringLiteral("another");
    emit course->updated();
    // The open window now belongs to another course, so the second update is not handed over and
    // the count stays at 1.
    EXPECT_EQ(handed.size(), 1);
}

// Course and teacher names are what their owners typed: markup in them shows as its characters, on the card
// and in the shortened name's tip.
TEST_F(CourseInfoBoxTest, MarkupInTheCourseAndTeacherNamesShowsAsWritten) {
    const QString teacher = QStringLiteral("<b>王芳</b>");
    auto course = courseObject(QStringLiteral("<b>数学</b>"));
    course->data().teacher_info.nick_name = teacher;
    QWidget parent;
    CourseInfoBoxWidget* box = Lyn::CourseInfoBoxFactory::createInfoBoxByKind(course, 0, &parent);
    // The casts give both labels one type, which the braced list needs.
    for (QLabel* label :
         {static_cast<QLabel*>(box->upper()->teacherNameLabel()), static_cast<QLabel*>(box->upper()->nameLabel())}) {
        EXPECT_TRUE(SkyvaneTest::shownAsWritten(label->textFormat(), label->text())) << label->text().toStdString();
    }
    // The text equals the name character for character. Together with the check above this rules
    // out both rich text and a name that was escaped and shows entities.
    EXPECT_EQ(box->upper()->teacherNameLabel()->text(), teacher);

    Lyn::ElidedTextLabel label;
    label.setShowTip(true);
    // Far too narrow for the name, so it is shortened, which is the case in which the tip has
    // something to add.
    label.setElidedWidth(40);
    const QString name = QStringLiteral("<b>王芳</b>老师的名字很长很长");
    label.setText(name);
    label.show();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&label, &enter);
    ASSERT_TRUE(QToolTip::isVisible());
    // The tip holds the full name and not the shortened one, with its markup shown as characters.
    EXPECT_EQ(SkyvaneTest::shownToolTip(QToolTip::text()), name);
    // The tip belongs to the whole application and would stay up for the tests that follow.
    QToolTip::hideText();
}
