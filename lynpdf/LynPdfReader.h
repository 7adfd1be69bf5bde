#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <memory>

#include "LynPdfExport.h"

class LynPdfReaderPrivate;

// One PDF document, page by page, as images of the pixel size the caller asks for. Pages are
// rendered on the library's read thread; a page that is not ready yet comes back as a null image
// and sigReadFinished tells when to ask again. Use it on the thread that created it.
class LYNPDF_EXPORT LynPdfReader : public QObject {
    Q_OBJECT

public:
    explicit LynPdfReader(QObject* parent = nullptr);
    ~LynPdfReader() override;

    // Opens the document on the first successful call; later calls with the same document
    // only resume after close().
    bool open(const QString& filePath);
    // Pauses the reader and forgets pending pages and images held in memory.
    void close();
    // The 0-based page at `size` pixels when it is at hand (possibly smaller than asked, after a
    // failed render): in memory, or for a focused page in the disk cache; otherwise a null image,
    // and the page is scheduled. Focused pages (on screen) go first; the others are read ahead,
    // from the disk cache when they are there.
    QImage getPagePixmap(int page, const QSize& size, bool isFocus);

    int getPageCount() const;
    // The first page in PDF points; 1 x 1 before an open.
    QSizeF getDefaultPageSize() const;
    // The 0-based page in PDF points, as shown; the first page's size for a page out of range.
    QSizeF getPageSize(int page) const;
    bool isOpen() const;
    QString getFilePath() const;
    QString getVersion() const;

signals:
    // A page image became available: `size` is the size of the image itself.
    void sigReadFinished(int page, const QSize& size);

private:
    friend class LynPdfReaderPrivate;
    std::unique_ptr<LynPdfReaderPrivate> d;
};
