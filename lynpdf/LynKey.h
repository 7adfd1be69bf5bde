#pragma once

#include <QImage>
#include <QMetaType>
#include <QSize>
#include <QString>

// One page image: which document, which page, at what pixel size and scale. A plain value that
// is copied into lists, maps and queued signals. It also names the image's two files in the
// document's page-image cache: the lock file the read thread writes and the finished file the
// reader's thread moves it to, so a finished name never shows a half-written image.
class LynKey {
public:
    // Lowest scale in percent that is still worth rendering.
    static constexpr int kMinScale = 25;
    static constexpr int kFullScale = 100;

    LynKey() = default;
    // Derives the cache folder from the document and creates it when it is missing. Keys that
    // cannot be valid (no document, page out of range, empty size) do no folder work.
    LynKey(int page, const QSize& size, int pageCount, const QString& filePath, const QString& md5);

    bool valid() const;
    // Page, pixel size, MD5 and path; never the scale or the render time.
    bool operator==(const LynKey& other) const;
    bool operator!=(const LynKey& other) const { return !(*this == other); }
    bool operator<(const LynKey& other) const;

    QString id() const;
    QString toLogString() const;
    // The requested size at this key's scale.
    QSize getSize() const;

    QString getSaveFileDirPath() const;
    QString getSaveFilePath() const;
    QString getImageFilePath() const;

    // Moves the lock file to the finished name; false when there is no lock file or the finished
    // file already exists.
    bool renamePath() const;
    // The finished image, as the reader serves pages (opaque RGB); null when it is missing or unreadable.
    QImage pixmap() const;
    // Writes the image to the lock file. The file appears complete or not at all.
    bool save(const QImage& image) const;

    int page = -1;
    QSize size = QSize(0, 0);
    int pageCount = 0;
    QString filePath = QStringLiteral("");
    QString saveFileDirPath;
    QString md5;
    int ms = 0;
    int scale = kFullScale;
};

Q_DECLARE_METATYPE(LynKey)
