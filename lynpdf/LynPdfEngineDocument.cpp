#include "LynPdfEngineDocument.h"

#include <poppler-qt5.h>

#include <QMutex>
#include <QMutexLocker>
#include <cmath>

#include "LynPdfEngine.h"

namespace {

// Resolution at which one PDF point is one pixel.
constexpr double kPointsPerInch = 72.0;

}  // namespace

LynPdfEngineDocument::LynPdfEngineDocument(std::unique_ptr<Poppler::Document> document)
    : m_document(std::move(document)) {}

LynPdfEngineDocument::~LynPdfEngineDocument() {
    QMutexLocker lock(&LynPdfEngine::mutex());
    m_document.reset();
}

int LynPdfEngineDocument::pageCount() const {
    QMutexLocker lock(&LynPdfEngine::mutex());
    return m_document->numPages();
}

bool LynPdfEngineDocument::pageSize(int index, QSizeF* size) const {
    QMutexLocker lock(&LynPdfEngine::mutex());
    if (index < 0 || index >= m_document->numPages()) return false;
    std::unique_ptr<Poppler::Page> page(m_document->page(index));
    if (!page) return false;
    *size = page->pageSizeF();
    return true;
}

QImage LynPdfEngineDocument::renderPage(int index, const QSize& size) const {
    if (size.width() <= 0 || size.height() <= 0) return QImage();
    QImage image;
    {
        QMutexLocker lock(&LynPdfEngine::mutex());
        if (index < 0 || index >= m_document->numPages()) return QImage();
        std::unique_ptr<Poppler::Page> page(m_document->page(index));
        if (!page) return QImage();
        const QSizeF points = page->pageSizeF();
        if (!(points.width() > 0.0) || !(points.height() > 0.0)) return QImage();
        // Separate resolutions stretch the page onto the whole bitmap, as asked, even when the
        // requested size has another shape than the page; the crop makes the size exact.
        const double xres = kPointsPerInch * size.width() / points.width();
        const double yres = kPointsPerInch * size.height() / points.height();
        image = page->renderToImage(xres, yres, 0, 0, size.width(), size.height());
    }
    if (image.isNull()) return QImage();
    if (image.size() != size) image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // In place: the engine's opaque 32-bit picture only gains its alpha bits, no second bitmap is made.
    return std::move(image).convertToFormat(QImage::Format_ARGB32);
}
