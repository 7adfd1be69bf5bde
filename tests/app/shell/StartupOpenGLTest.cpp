// OpenGL at start-up as main sets it up: DeferOpenGL before the application object (the web engine is
// linked in, as in the program), raster windows and an unmade shared context until EnableOpenGL, then a
// made shared context that an OpenGL widget and a web view share, both showing their pictures on screen.
// The pictures are read back from the test's own X server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWindow>

#include "Common/CustomQApplication.h"
#include "PrivateXvfb.h"
#include "StartupOpenGL.h"
#include "TestWait.h"

namespace VideoTest {
void pinGlDriverLibraries();
}

// The web engine keeps allocations of its own threads until exit. The slow unwinder the other web-view
// tests use cannot run here: this test draws with the software GL driver, whose JIT registers its unwind
// tables while holding the unwinder's lock. The fast unwinder's innermost frame names the engine's library.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt5WebEngineCore.so\n"; }

namespace {

// Time for the web engine to start its renderer and load the page.
constexpr int kPageLoadTimeoutMs = 60000;
constexpr QRgb kGlColour = 0xffff0000;
constexpr QRgb kPageColour = 0xff00ff00;

// Paints itself in one colour with OpenGL.
class ColourGlWidget : public QOpenGLWidget {
protected:
    void paintGL() override {
        QOpenGLFunctions* gl = context()->functions();
        gl->glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }
};

// Whether a GL vendor library (Mesa's GLX library, a DRI driver) is mapped into this process.
bool glDriverLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = maps.readAll();
    return text.contains("libGLX_mesa") || text.contains("_dri.so") || text.contains("libgallium");
}

// The colour the X server shows at the centre of a child widget.
QRgb onScreen(QWidget* child) {
    QWidget* window = child->window();
    const QImage picture = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
    return picture.pixel(child->geometry().center());
}

}  // namespace

TEST(StartupOpenGLTest, BeforeEnablingWindowsAreRasterAndTheSharedContextWaitsUnmade) {
    if (!IsOpenGLDeferred()) GTEST_SKIP() << "an earlier test of this process enabled OpenGL";
    // Registered before the application object: neither the web engine nor the application made its own.
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    ASSERT_NE(shared, nullptr);
    EXPECT_FALSE(shared->isValid());
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));

    QDialog dialog(nullptr, Qt::Window | Qt::FramelessWindowHint);
    dialog.resize(385, 677);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowHandle()->surfaceType(), QSurface::RasterSurface);
    EXPECT_FALSE(glDriverLoaded());
}

TEST(StartupOpenGLTest, EnablingMakesTheSharedContextThatGlWidgetsAndWebViewsShare) {
    EnableOpenGL();
    EXPECT_FALSE(IsOpenGLDeferred());
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    ASSERT_NE(shared, nullptr);
    ASSERT_TRUE(shared->isValid());
    EXPECT_EQ(shared->screen(), QGuiApplication::primaryScreen());

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* glWidget = new ColourGlWidget;
    glWidget->setFixedSize(100, 100);
    layout->addWidget(glWidget);
    auto* web = new QWebEngineView;
    web->setFixedSize(100, 100);
    layout->addWidget(web);
    window.move(0, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Windows made after enabling may hold GL content again.
    EXPECT_EQ(window.windowHandle()->surfaceType(), QSurface::RasterGLSurface);

    QSignalSpy loaded(web, &QWebEngineView::loadFinished);
    web->setHtml(QStringLiteral("<html><body style=\"margin:0;background:#00ff00\"></body></html>"));
    ASSERT_TRUE(SkyvaneTest::waitForSignal(loaded, kPageLoadTimeoutMs));
    EXPECT_TRUE(loaded.first().first().toBool());

    // The window's compositing shows the widget's texture only when the contexts share; an unmade shared
    // context leaves both black.
    EXPECT_TRUE(QOpenGLContext::areSharing(glWidget->context(), shared));
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return onScreen(glWidget) == kGlColour; }))
        << std::hex << onScreen(glWidget);
    EXPECT_TRUE(SkyvaneTest::waitUntil([&] { return onScreen(web) == kPageColour; }, kPageLoadTimeoutMs))
        << std::hex << onScreen(web);
}

TEST(StartupOpenGLTest, EnablingAgainKeepsTheOneSharedContext) {
    EnableOpenGL();
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    ASSERT_NE(shared, nullptr);
    const void* handle = shared->handle();
    EnableOpenGL();
    EXPECT_EQ(QOpenGLContext::globalShareContext(), shared);
    EXPECT_EQ(shared->handle(), handle);
    EXPECT_TRUE(shared->isValid());
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets));
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const auto ownDisplay = SkyvaneTest::displayOfItsOwn();
    QApplication::setApplicationName("Skyvane");
    // As main: before the application object.
    DeferOpenGL();
    Lyn::CustomQApplication app(argc, argv);
    const int rc = RUN_ALL_TESTS();
    VideoTest::pinGlDriverLibraries();
    return rc;
}
