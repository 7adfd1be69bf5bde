// Shows the three courseware status panels over a classroom-sized frame on a real X display and leaves
// their pictures in the build folder (courseware-display/*.png) for a person to look at.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <functional>

#include "ClassroomWindow/Canvas/Base/ConvertingPanel.h"
#include "ClassroomWindow/Canvas/Base/DownloadStatusView.h"
#include "ClassroomWindow/Canvas/Base/LoadFailPanel.h"
#include "TestPaths.h"
#include "TestWait.h"
#include "UiTestSupport.h"

// The sanitizer calls this hook by its exact name at startup, so it needs C linkage. The string
// limits the suppression to interceptor reports from calls made by libxkbcommon-x11, and other
// reports still fail the run.
extern "C" const char* __asan_default_suppressions() { return "interceptor_via_lib:libxkbcommon-x11.so\n"; }

namespace {

// A namespace-scope constant is initialised before main, so the variable is set before the
// application object loads the xcb plugin. Setting it inside a test would be too late.
const bool kNoGlIntegration = qputenv("QT_XCB_GL_INTEGRATION", "none");

class CoursewarePanelsDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }

    // The panel's picture once it shows what the caller checks (what was posted is delivered before each
    // look), saved for a person to look at.
    QImage shoot(QWidget* panel, const QString& name, const std::function<bool(const QImage&)>& shows) {
        // The fixed size makes pictures comparable between runs and keeps sampled points such as
        // (5, 5) inside the panel.
        panel->setGeometry(60, 60, 960, 540);
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel));
        QPixmap shot;
        // EXPECT is used because gtest's ASSERT macros cannot be used in a function that returns a
        // value. After a timeout the last grab is still saved and returned, so the picture shows
        // what was wrong.
        EXPECT_TRUE(SkyvaneTest::waitUntil([&] {
            QCoreApplication::sendPostedEvents();
            shot = panel->grab();
            return shows(shot.toImage());
        })) << name.toStdString();
        const QString dir = SkyvaneTest::binaryDir() + QStringLiteral("/courseware-display");
        QDir().mkpath(dir);
        EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + name));
        return shot.toImage();
    }
    // Compares each channel separately and ignores alpha. With 0xFF7000 and tolerance 24, red 231
    // to 255, green 88 to 136 and blue 0 to 24 match. Only every second row and column is read, so
    // a one-pixel line can be missed. It is static so that the captureless lambdas in the tests
    // can call it.
    static bool hasColour(const QImage& image, QRgb colour, int tolerance = 12) {
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                const QRgb p = image.pixel(x, y);
                if (qAbs(qRed(p) - qRed(colour)) <= tolerance && qAbs(qGreen(p) - qGreen(colour)) <= tolerance &&
                    qAbs(qBlue(p) - qBlue(colour)) <= tolerance) {
                    return true;
                }
            }
        }
        return false;
    }
};

}  // namespace

TEST_F(CoursewarePanelsDisplayTest, DownloadPanelInProgressAndFailed) {
    Lyn::DownloadStatusView view;
    view.SetFilename(QStringLiteral("高一数学 第三讲 函数与方程.pptx"));
    view.SetProgress(0, 0);
    view.SetStatus(Lyn::DownloadStatusView::Downloading);
    // 524288 of 1572864 bytes is a third, so the bar has both a filled and an empty part in the
    // picture.
    view.SetProgress(1572864 / 3, 1572864);
    const QImage running = shoot(&view, QStringLiteral("download-running.png"), [](const QImage& i) {
        return i.pixel(5, 5) == qRgb(0xF6, 0xF7, 0xF8) && hasColour(i, qRgb(0xFF, 0x70, 0x00), 24);
    });
    // Panel background and the orange part of the bar.
    EXPECT_EQ(running.pixel(5, 5), qRgb(0xF6, 0xF7, 0xF8));
    // Repeats the wait's condition on the returned image, so a timeout also tells which of the two
    // colours was missing.
    EXPECT_TRUE(hasColour(running, qRgb(0xFF, 0x70, 0x00), 24));
    view.SetStatus(Lyn::DownloadStatusView::DownloadFailed);
    const QImage failed = shoot(&view, QStringLiteral("download-failed.png"),
                                [](const QImage& i) { return hasColour(i, qRgb(0xFF, 0x80, 0x80), 40); });
    EXPECT_TRUE(hasColour(failed, qRgb(0xFF, 0x80, 0x80), 40));
}

TEST_F(CoursewarePanelsDisplayTest, ConvertingAndLoadFailPanels) {
    Lyn::ConvertingPanel converting;
    const QImage busy = shoot(&converting, QStringLiteral("converting.png"),
                              [](const QImage& i) { return i.pixel(5, 5) == qRgb(0xFF, 0xFF, 0xFF); });
    EXPECT_EQ(busy.pixel(5, 5), qRgb(0xFF, 0xFF, 0xFF));
    // The same panel is switched while on screen, so this also covers repainting from the busy
    // state to the failed one.
    converting.SetConvertState(Lyn::ConvertingPanel::ConvertFailed);
    const QImage failed = shoot(&converting, QStringLiteral("convert-failed.png"),
                                [](const QImage& i) { return hasColour(i, qRgb(0xFF, 0x5E, 0x3A), 30); });
    EXPECT_TRUE(hasColour(failed, qRgb(0xFF, 0x5E, 0x3A), 30));

    Lyn::LoadFailPanel loadFail;
    const QImage page = shoot(&loadFail, QStringLiteral("load-failed.png"),
                              [](const QImage& i) { return hasColour(i, qRgb(0xFF, 0x6A, 0x00), 30); });
    EXPECT_TRUE(hasColour(page, qRgb(0xFF, 0x6A, 0x00), 30));
}
