#include "LynPdfEngine.h"

#include <poppler-qt5.h>

#include <QColor>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QVariant>
#include <mutex>

#include "LynPdfEngineDocument.h"
#include "LynPdfUtils.h"

namespace {

// poppler reports syntax trouble in damaged files through this hook; keep it in our own log at
// debug level instead of letting it print on its own.
void engineMessage(const QString& message, const QVariant&) {
    LynPdfUtils::doLog(QtDebugMsg, QStringLiteral("engine: %1").arg(message));
}

}  // namespace

QMutex& LynPdfEngine::mutex() {
    static QMutex engineMutex;
    return engineMutex;
}

void LynPdfEngine::initLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        QMutexLocker lock(&mutex());
        Poppler::setDebugErrorFunction(engineMessage, QVariant());
    });
}

std::unique_ptr<LynPdfEngineDocument> LynPdfEngine::loadDocument(const QString& path) {
    initLibrary();
    // poppler would try a directory or a missing path as well and say little about it.
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile()) {
        LynPdfUtils::doLog(QtInfoMsg, QStringLiteral("load document: no such file,%1").arg(path));
        return nullptr;
    }
    std::unique_ptr<Poppler::Document> document;
    bool locked = false;
    {
        QMutexLocker lock(&mutex());
        document.reset(Poppler::Document::load(path));
        if (document) {
            locked = document->isLocked();
            if (locked) {
                document.reset();
            } else {
                document->setPaperColor(Qt::white);
                document->setRenderHint(Poppler::Document::Antialiasing, true);
                document->setRenderHint(Poppler::Document::TextAntialiasing, true);
                document->setRenderHint(Poppler::Document::HideAnnotations, true);
            }
        }
    }
    if (!document) {
        LynPdfUtils::doLog(QtInfoMsg, locked ? QStringLiteral("load document: protected by a password,%1").arg(path)
                                             : QStringLiteral("load document: not a readable PDF,%1").arg(path));
        return nullptr;
    }
    return std::make_unique<LynPdfEngineDocument>(std::move(document));
}
