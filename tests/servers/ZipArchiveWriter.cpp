/*
 * Writes a list of entries to a zip file through minizip, in list order and without checking names
 * or attributes. build() has write() put the archive into a temporary directory and reads the
 * bytes back, since write() works on a path.
 */
#include "ZipArchiveWriter.h"

#include <zip.h>

#include <QFile>
#include <QTemporaryDir>

namespace SkyvaneServers {

// Stops at the first entry that fails and returns false; the file may then remain, holding the
// entries written so far.
bool ZipArchiveWriter::write(const QString& path, const QList<Entry>& entries) {
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const Entry& entry : entries) {
        zip_fileinfo info{};
        info.external_fa = entry.externalAttributes;
        const int method = entry.compress ? Z_DEFLATED : 0;
        const int level = entry.compress ? 1 : 0;
        // Names are UTF-8 (general purpose bit 11); attributes with a high word are Unix mode bits.
        constexpr uLong kUtf8Names = 0x800;
        // The high byte names the system whose attributes these are: 0x81A40000 has a non-zero
        // high word, so it is marked as Unix (3) and readers take the mode bits from it.
        const uLong madeBy = (entry.externalAttributes >> 16) != 0 ? (3u << 8) | 30u : 20u;
        if (zipOpenNewFileInZip4_64(zip, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, method, level,
                                    0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, kUtf8Names,
                                    entry.data.size() > 0x7fffffff ? 1 : 0) != ZIP_OK) {
            ok = false;
            break;
        }
        if (!entry.data.isEmpty() &&
            zipWriteInFileInZip(zip, entry.data.constData(), static_cast<unsigned>(entry.data.size())) != ZIP_OK) {
            ok = false;
        }
        if (zipCloseFileInZip(zip) != ZIP_OK) ok = false;
        if (!ok) break;
    }
    // Closing writes the central directory, so it has to succeed too, and it runs after a failed
    // entry to release the handle.
    if (zipClose(zip, nullptr) != ZIP_OK) ok = false;
    return ok;
}

QByteArray ZipArchiveWriter::build(const QList<Entry>& entries) {
    QTemporaryDir dir;
    if (!dir.isValid()) return {};
    const QString path = dir.filePath(QStringLiteral("a.zip"));
    if (!write(path, entries)) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace SkyvaneServers
