// The update dialog's three pages on a real X display, left as pictures in <build>/update-display for
// a person to look at; the assertions check that the pictures and the skin reached the screen.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "TempHome.h"
#include "TestPaths.h"
#include "TestWait.h"
#include "UiTestSupport.h"
#include "UpdateTestSupport.h"
#include "ui_PUpdateDialog.h"
#include "update/PUpdateDialog.h"

// libxkbcommon-x11 copies X atom names that are not NUL-terminated with strndup; the sanitizer's
// strict string checks count that as an overflow inside the system library.
extern "C" const char* __asan_default_suppressions() { return "interceptor_via_lib:libxkbcommon-x11.so\n"; }

namespace {

// Plain widgets need no OpenGL (Mesa would leave an allocation the leak checker cannot name).
const bool kNoGlIntegration = qputenv("QT_XCB_GL_INTEGRATION", "none");

const QString kNotes = QStringLiteral(
    "新增课堂计时器的声音提醒\n"
    "白板支持更多的笔迹颜色，可在设置中自定义\n"
    "\n"
    "修复了高分屏上课件显示模糊的问题\n"
    "优化了登录和进入课堂的速度\n"
    "<b>标记</b> 按原样显示");

class PUpdateDialogDisplayTest : public SkyvaneTest::TempHomeTest {
protected:
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }

    QImage shoot(PUpdateDialog& dialog, const QString& name) {
        if (!dialog.isVisible()) {
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog, SkyvaneTest::kWaitMs));
        }
        // The layout and polish requests the show posted are delivered; grab paints the rest itself.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QImage image = dialog.grab().toImage();
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/update-display");
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name));
        return image;
    }
    static QColor at(const QImage& image, const QWidget* widget, const QPoint& local, const QWidget* dialog) {
        return image.pixelColor(widget->mapTo(dialog, local) * image.devicePixelRatio());
    }
};

TEST_F(PUpdateDialogDisplayTest, ThePagesAsAUserSeesThem) {
    PUpdateDialog dialog(UpdateTest::offer(QStringLiteral("1.4.0.7"), QString(), 0, kNotes));
    const QImage notes = shoot(dialog, QStringLiteral("page_notes.png"));
    const Ui::PUpdateDialog& ui = dialog.form();
    // The logo is drawn (orange), the notes box has the skin's orange border, the corners stay clear.
    const QColor logo = at(notes, ui.widget_icon_logo, QPoint(12, 40), &dialog);
    EXPECT_GT(logo.red(), 200);
    EXPECT_LT(logo.blue(), 120);
    const QColor border = at(notes, ui.textEdit, QPoint(ui.textEdit->width() / 2, 0), &dialog);
    EXPECT_GT(border.red(), 200);
    EXPECT_LT(border.blue(), 100);
    EXPECT_EQ(notes.pixelColor(0, 0).alpha(), 0);

    PUpdateDialog forced(
        UpdateTest::offer(QStringLiteral("2.0.0.1"), QString(), 1, QStringLiteral("必须升级后才能继续使用")));
    shoot(forced, QStringLiteral("page_notes_forced.png"));

    // Page 2 mid-download (an address that fails would end it at once, so the page is shown directly).
    ui.stackedWidget->setCurrentIndex(PUpdateDialog::PAGE_DOWNLOADING);
    dialog.onProcessUpdated(37, 100);
    const QImage downloading = shoot(dialog, QStringLiteral("page_downloading.png"));
    const QColor filled = at(downloading, ui.progressBar, QPoint(2, 1), &dialog);
    EXPECT_GT(filled.red(), 200);
    EXPECT_LT(filled.blue(), 100);

    QTest::mouseClick(ui.btn_update_ok, Qt::LeftButton);  // no address: the failure page
    ASSERT_EQ(dialog.currentPage(), PUpdateDialog::PAGE_RESULT);
    const QImage failed = shoot(dialog, QStringLiteral("page_failed.png"));
    const QColor icon = at(failed, ui.widget_icon_result, QPoint(30, 8), &dialog);
    EXPECT_GT(icon.red(), 200);
    EXPECT_LT(icon.green(), 140);

    // The desktop refuses the package: the hint names it and the command.
    const QString package = home.appDataPath() + QStringLiteral("/cache/update/v_1.4.0.7.deb");
    ASSERT_TRUE(SkyvaneTest::writeFile(package, "x"));
    UpdateTest::ScriptedOpener opener(false);
    PUpdateDialog refused(UpdateTest::offer(QStringLiteral("1.4.0.7"), QString()));
    QMetaObject::invokeMethod(&refused, "onStateUpdated", Q_ARG(int, 8));
    ASSERT_EQ(refused.currentPage(), PUpdateDialog::PAGE_RESULT);
    ASSERT_EQ(opener.urls().size(), 1);
    const QImage hint = shoot(refused, QStringLiteral("page_failed_hand_over.png"));
    // The command starts a line of its own, with the width for most of it.
    const QLabel* tooltip = refused.form().label_result_tooltip;
    EXPECT_TRUE(tooltip->text().contains(QStringLiteral("\nsudo apt install '") + package + QLatin1Char('\'')));
    EXPECT_GE(tooltip->width(), 520);
    EXPECT_EQ(hint.size(), QSize(680, 400) * hint.devicePixelRatio());
}

}  // namespace
