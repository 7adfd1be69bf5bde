#pragma once

#include <QString>
#include <QtGlobal>

#include "LynPdfDefines.h"

class LynKey;
class LynPdfEngineDocument;
class QIODevice;
class QImage;

// Stateless helpers under the reader: hashing, folders, the library's log, opening and
// rendering through the engine layer, and keeping the page-image cache in bounds.
class LynPdfUtils {
public:
    // Lower-case hexadecimal MD5 of the file's bytes; a file that cannot be opened gives the MD5
    // of empty input.
    static QString getFileMd5(const QString& path);
    static QString getDataMd5(const char* data, int length);

    // Creates the folder with its missing parents; true when it exists afterwards.
    static bool mkPath(const QString& path);

    // One "[LYNPDF] " line to the Qt message log: debug and info keep their level, every other
    // type is written at critical level.
    static void doLog(QtMsgType type, const QString& text);

    // Inspects a PDF and fills info (page count, first-page size; path and MD5 on success).
    static bool openFile(const QString& path, LynPdfDefines::FileInfo& info);

    // Renders the key's page at the key's size and scale into its lock file; on success the image
    // written there goes to `rendered` when given, as the reader serves pages.
    static bool render(const LynPdfEngineDocument* document, const LynKey& key, QImage* rendered = nullptr);

    // Writes the image as PNG at the given compression level (0-9, as zlib counts them) to a device
    // open for writing. A 32-bit ARGB image, as the engine renders pages, is written as 8-bit RGBA with
    // one filter (up) for every row: the adaptive filter choice of the general PNG writer costs more
    // than the compression itself on page images, for files of about the same size. Any other image
    // goes through Qt's writer at the same level. Either way Qt's reader gives back the same pixels,
    // format and resolution.
    static bool writePng(const QImage& image, QIODevice* device, int zlibLevel);

    // A page image as the reader serves it: opaque 32-bit RGB, converted in place. Pages have no
    // transparency (the engine paints them on white), and the raster painter copies such an image
    // where a 32-bit ARGB one is blended pixel by pixel on every paint.
    static QImage servedPageImage(QImage image);

    // The page-image cache folder of a document: "cache_<md5>" beside the PDF, created when
    // missing. When that folder cannot be made or written (a read-only course folder), the
    // same name under the user's cache location serves instead.
    static QString cacheDirPath(const QString& filePath, const QString& md5);
    // The folder used when the PDF's own folder cannot take the cache.
    static QString fallbackCacheRoot();

    // Deletes the oldest finished images of a cache folder until the rest fit in maxBytes.
    // Lock files are left alone: the read thread may be writing one. Returns the count deleted.
    static int trimCacheDir(const QString& dirPath, qint64 maxBytes);
};
