#include "StartupOpenGL.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Qt Gui's registry of the context every other context shares with. Qt exports it without a public
// header; the web engine declares it the same way.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

// Registered by DeferOpenGL, made by EnableOpenGL, deleted with the application object.
QOpenGLContext* g_shareContext = nullptr;
bool g_deferred = false;

// A post routine: it runs as the application object goes, while the platform that made the context is
// still there.
void releaseShareContext() {
    if (QOpenGLContext::globalShareContext() == g_shareContext) qt_gl_set_global_share_context(nullptr);
    delete g_shareContext;
    g_shareContext = nullptr;
}

}  // namespace

void DeferOpenGL() {
    if (QCoreApplication::instance() || QOpenGLContext::globalShareContext()) return;
    g_shareContext = new QOpenGLContext();
    qt_gl_set_global_share_context(g_shareContext);
    qAddPostRoutine(releaseShareContext);
    // The attribute the web engine would set; with the context registered, neither the web engine nor the
    // application object makes a context of its own.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Read as each window is made: windows made from here on are raster windows and load no GL driver.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    g_deferred = true;
}

void EnableOpenGL() {
    if (!g_deferred) return;
    g_deferred = false;
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, false);
    if (!g_shareContext || QOpenGLContext::globalShareContext() != g_shareContext) return;
    // Made before the application object existed, the context has no screen yet.
    g_shareContext->setScreen(QGuiApplication::primaryScreen());
    g_shareContext->setFormat(QSurfaceFormat::defaultFormat());
    // A platform without OpenGL leaves it unmade, as it left the web engine's.
    g_shareContext->create();
}

bool IsOpenGLDeferred() { return g_deferred; }
