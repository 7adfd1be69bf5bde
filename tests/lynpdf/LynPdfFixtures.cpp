/*
 * Builds the PDF files the tests open and captures the log lines they check. Ordinary documents
 * are painted through QPdfWriter, while empty, damaged and encrypted ones are assembled byte by
 * byte, since a normal writer would not produce them. The encrypted one needs the small RC4 and
 * MD5 helpers at the top. The log capture replaces Qt's global message handler for its lifetime
 * and reaches the live object through one static pointer, guarded by a mutex against logging
 * threads.
 */
#include "LynPdfFixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMarginsF>
#include <QMutexLocker>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <array>
#include <numeric>

namespace LynPdfTest {

namespace {

// The padding string of the PDF standard security handler.
const unsigned char kPasswordPad[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                        0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                        0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

// Brings a password to exactly 32 bytes: a longer one is cut, a shorter one is filled from the
// start of the pad. "secret" has 6 bytes and takes the first 26 pad bytes.
QByteArray padded(const QByteArray& password) {
    QByteArray out = password.left(32);
    out.append(reinterpret_cast<const char*>(kPasswordPad), 32 - out.size());
    return out;
}

// RC4 XORs the data with a key stream, so the same call encrypts and decrypts. The key must not be
// empty, because its size is the divisor that wraps the key index. The output is as long as the
// input.
QByteArray rc4(const QByteArray& key, const QByteArray& data) {
    std::array<unsigned char, 256> s{};
    std::iota(s.begin(), s.end(), 0);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    QByteArray out(data.size(), '\0');
    for (int n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out[n] = static_cast<char>(static_cast<unsigned char>(data[n]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return out;
}

QByteArray md5(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Md5); }

}  // namespace

// The colours repeat after eight pages, so page 8 looks like page 0. The page must not be
// negative, as it goes straight into the array index.
QColor colourOf(int page) {
    static const QColor colours[] = {Qt::red,     Qt::blue, Qt::green,  Qt::black,
                                     Qt::magenta, Qt::cyan, Qt::yellow, Qt::darkRed};
    return colours[page % 8];
}

bool writePdf(const QString& path, int pages, const QSizeF& pointSize) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, so the sizes below can be used as
    // coordinates without conversion.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(pointSize, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    for (int page = 0; page < pages; ++page) {
        // The writer already stands on its first page when painting begins; a newPage before page
        // 0 would put a blank page in front.
        if (page > 0) writer.newPage();
        painter.fillRect(QRectF(0, 0, pointSize.width() / 2, pointSize.height()), colourOf(page));
        painter.setPen(Qt::black);
        // The page number starts at 60 % of the width, near the top, so it stays out of the
        // coloured half. Tests that sample the white half must pick a point below it.
        painter.drawText(QPointF(pointSize.width() * 0.6, 20), QStringLiteral("%1").arg(page + 1));
    }
    return painter.end();
}

// Object numbers follow from the list position, so references inside the objects must match it:
// the first entry is "1 0 R" and has to be the catalog, which the trailer names as root.
QByteArray assemblePdf(const QList<QByteArray>& objects, const QByteArray& trailerExtra) {
    QByteArray pdf("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    QList<int> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, since the table must point at the first byte of "1
        // 0 obj" and its like.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const int xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Ten digits, the generation, the letter n, a space and the newline make 20 bytes, the fixed
    // entry length that lets a reader jump to any entry. The count above is one more than the
    // objects because of the free entry 0.
    for (int offset : offsets) pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R " + trailerExtra +
           " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray noPagesPdf() {
    return assemblePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"});
}

QByteArray damagedPagePdf() {
    const QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >>";
    return assemblePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
                        page, "(this is no page)", page});
}

// Follows revision 2 of the standard handler. The owner password yields a 5-byte key that encrypts
// the padded user password into O. The user password, O, the permissions and the file id then
// yield the file key, and U is the pad string encrypted with it. The order matters, because O is
// part of the input to the file key. The other objects hold no strings or streams, so nothing else
// has to be encrypted.
QByteArray passwordPdf(const QByteArray& userPassword, const QByteArray& ownerPassword) {
    const QByteArray id = md5("lynpdf password fixture");
    const qint32 permissions = -4;
    const QByteArray ownerKey = md5(padded(ownerPassword)).left(5);
    const QByteArray o = rc4(ownerKey, padded(userPassword));
    QByteArray keyInput = padded(userPassword) + o;
    const quint32 p = static_cast<quint32>(permissions);
    // The permissions enter the hash as four bytes, lowest first: -4 becomes FC FF FF FF.
    for (int i = 0; i < 4; ++i) keyInput.append(static_cast<char>((p >> (8 * i)) & 0xFF));
    keyInput += id;
    const QByteArray fileKey = md5(keyInput).left(5);
    const QByteArray u = rc4(fileKey, QByteArray(reinterpret_cast<const char*>(kPasswordPad), 32));
    return assemblePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] >>",
                        "<< /Filter /Standard /V 1 /R 2 /O <" + o.toHex() + "> /U <" + u.toHex() + "> /P " +
                            QByteArray::number(permissions) + " >>"},
                       "/Encrypt 4 0 R /ID [<" + id.toHex() + "> <" + id.toHex() + ">]");
}

// Creates missing parent folders and replaces an existing file. Empty bytes give an empty file and
// count as success, since 0 bytes written equals the size 0.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(bytes) == bytes.size();
}

// Holds one capture at a time, so captures must not overlap: a second one would take the lines of
// the first, and destroying either clears the pointer.
std::atomic<LogCapture*> LogCapture::s_current{nullptr};

namespace {

// Held while a line is stored, so that a capture never goes away under a logging thread.
QMutex& handlerMutex() {
    static QMutex mutex;
    return mutex;
}

}  // namespace

LogCapture::LogCapture() {
    {
        QMutexLocker lock(&handlerMutex());
        // Set before the handler is installed, so the first message that reaches the handler
        // already finds its capture.
        s_current = this;
    }
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture() {
    // Restoring the old handler first stops new messages from coming here. A call already inside
    // the handler holds the mutex, so clearing the pointer waits for it, and a later one finds
    // null and drops its line.
    qInstallMessageHandler(m_previous);
    QMutexLocker lock(&handlerMutex());
    s_current = nullptr;
}

// Stores the line without passing it on to the previous handler, so captured messages do not
// appear in the test output. Locks are taken in the order handler mutex, then line mutex.
void LogCapture::handler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    QMutexLocker lock(&handlerMutex());
    if (LogCapture* capture = s_current) {
        QMutexLocker linesLock(&capture->m_mutex);
        capture->m_lines.append({type, message});
    }
}

QList<LogCapture::Line> LogCapture::lines() const {
    // The copy is made under the lock, so callers can walk the result while other threads keep
    // logging.
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

// Counts lines and not occurrences: a line that holds the text twice adds 1. The match is
// case-sensitive.
int LogCapture::count(const QString& text) const {
    int n = 0;
    for (const Line& line : lines()) n += line.text.contains(text) ? 1 : 0;
    return n;
}

int LogCapture::count(const QString& text, QtMsgType type) const {
    int n = 0;
    for (const Line& line : lines()) n += (line.type == type && line.text.contains(text)) ? 1 : 0;
    return n;
}

void LogCapture::clear() {
    QMutexLocker lock(&m_mutex);
    m_lines.clear();
}

}  // namespace LynPdfTest
