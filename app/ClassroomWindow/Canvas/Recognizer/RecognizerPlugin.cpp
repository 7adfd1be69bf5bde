/*
 * Loads the shared library once, in the constructor, and creates the engine when createRecognizer
 * is first called. If loading fails, both function pointers stay null and createRecognizer logs
 * the failure and returns an empty pointer. Callers get weak pointers, so this object alone
 * decides how long the engine lives.
 */
#include "ClassroomWindow/Canvas/Recognizer/RecognizerPlugin.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QMessageLogger>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {

// A function-local static is built on first use, so the override does not depend on the
// initialisation order of other statics.
QString& libraryPathOverride() {
    static QString path;
    return path;
}

}  // namespace

QString RecognizerPlugin::libraryPath() {
    if (!libraryPathOverride().isEmpty()) return libraryPathOverride();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/skyvane/libLynRecognizerPlugin.so.1.0.0");
}

QString RecognizerPlugin::modelDirectory() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/skyvane") +
           QStringLiteral("/Assets/Recognizer/");
}

// The constructor reads the path once, so an override affects only plug-in objects created after
// it is set.
void RecognizerPlugin::setLibraryPathOverride(const QString& path) { libraryPathOverride() = path; }

RecognizerPlugin::RecognizerPlugin() : m_library(std::make_unique<QLibrary>(libraryPath())) {
    if (m_library->load()) {
        // resolve gives null for a missing export; the library then stays loaded, but isLoaded
        // answers false and no engine is created.
        m_create = reinterpret_cast<Plugin::CreateRecognizerFunc>(m_library->resolve(Plugin::kCreateRecognizerSymbol));
        m_destroy =
            reinterpret_cast<Plugin::DestroyRecognizerFunc>(m_library->resolve(Plugin::kDestroyRecognizerSymbol));
        return;
    }
    Ruv::ruv_log_out(QStringLiteral("[Plugin] Recognizer Module Missing!") + QStringLiteral(":") +
                         QStringLiteral("m_library->fileName()=%1").arg(RuvDebugString(m_library->fileName())) +
                         QStringLiteral(",") +
                         QStringLiteral("m_library->errorString()=%1").arg(RuvDebugString(m_library->errorString())),
                     QStringLiteral("Lyn::RecognizerPlugin::RecognizerPlugin()"),
                     QStringLiteral("ClassroomWindow/Canvas/Recognizer/RecognizerPlugin"), QStringLiteral("30"),
                     Ruv::LOG_LEVEL_WARNING);
}

RecognizerPlugin::~RecognizerPlugin() {
    // The order matters: the engine is shut down while it still exists, then reset runs m_destroy,
    // whose code lies in the library, and only then may the library be unloaded.
    if (m_recognizer) m_recognizer->uninit();
    m_recognizer.reset();
    if (m_library) m_library->unload();
    m_library.reset();
}

RecognizerPointer RecognizerPlugin::createRecognizer() {
    if (!m_recognizer && m_create && m_destroy) {
        Plugin::IRecognizer* engine = m_create();
        // With m_destroy as the deleter, the engine is released by the same library that created
        // it.
        if (engine) m_recognizer = std::shared_ptr<Plugin::IRecognizer>(engine, m_destroy);
        const QString directory = modelDirectory();
        if (!m_recognizer || !m_recognizer->init(directory.toLocal8Bit().toStdString())) {
            QMessageLogger("ClassroomWindow/Canvas/Recognizer/RecognizerPlugin", 63,
                           "Lyn::RecognizerPointer Lyn::RecognizerPlugin::createRecognizer()", "default")
                .critical("[Plugin] Recognizer Module Initialization Failed!");
        }
    } else if (!m_recognizer) {
        QMessageLogger("ClassroomWindow/Canvas/Recognizer/RecognizerPlugin", 63,
                       "Lyn::RecognizerPointer Lyn::RecognizerPlugin::createRecognizer()", "default")
            .critical("[Plugin] Recognizer Module Initialization Failed!");
    }
    // Without an engine this weak pointer is empty, so its lock yields null and recognize returns
    // its default result.
    return RecognizerPointer(m_recognizer);
}

}  // namespace Lyn
