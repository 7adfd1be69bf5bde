#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <memory>

namespace Poppler {
class Document;
}

// A document loaded by LynPdfEngine. Every call enters the engine under LynPdfEngine::mutex();
// the destructor closes the document under it too.
class LynPdfEngineDocument {
public:
    explicit LynPdfEngineDocument(std::unique_ptr<Poppler::Document> document);
    ~LynPdfEngineDocument();
    LynPdfEngineDocument(const LynPdfEngineDocument&) = delete;
    LynPdfEngineDocument& operator=(const LynPdfEngineDocument&) = delete;

    int pageCount() const;

    // Size of page `index` in points (1/72 inch), as shown (rotation applied). False when the
    // page cannot be loaded.
    bool pageSize(int index, QSizeF* size) const;

    // Renders page `index` stretched to exactly `size` pixels onto opaque white, annotations
    // left out, as a 32-bit ARGB image. Null when the page cannot be loaded or rendered.
    QImage renderPage(int index, const QSize& size) const;

private:
    std::unique_ptr<Poppler::Document> m_document;
};
