/*
 * Appends JSON text straight to the caller's byte array. open and close move a depth index, and
 * each depth remembers whether a comma is due and which key came last. key and element place the
 * comma while value writes none, so inside an object or array each value must follow one of those
 * two calls, and each begin needs its matching end.
 */
#include "Common/SyncTypeConvert/SyncJsonWriter.h"

#include <QChar>

#include <charconv>
#include <cstring>

namespace Lyn {

namespace {

char hexDigit(unsigned value) { return "0123456789abcdef"[value & 0xF]; }

// Qt's escapes: the quote, the backslash and the control characters below 0x20 (the short forms where
// JSON has them), every other character as UTF-8, and a lone surrogate as \uXXXX.
char* writeEscapedUnit(char* p, const ushort* src, int& i, int n) {
    // Returns the new end of the output. For a surrogate pair it also advances i, so the caller's
    // loop skips the second half.
    const ushort u = src[i];
    if (u < 0x80) {
        if (u >= 0x20 && u != '"' && u != '\\') {
            *p++ = static_cast<char>(u);
            return p;
        }
        *p++ = '\\';
        switch (u) {
            case '"':
                *p++ = '"';
                break;
            case '\\':
                *p++ = '\\';
                break;
            case '\b':
                *p++ = 'b';
                break;
            case '\f':
                *p++ = 'f';
                break;
            case '\n':
                *p++ = 'n';
                break;
            case '\r':
                *p++ = 'r';
                break;
            case '\t':
                *p++ = 't';
                break;
            default:
                *p++ = 'u';
                *p++ = '0';
                *p++ = '0';
                *p++ = hexDigit(u >> 4);
                *p++ = hexDigit(u);
                break;
        }
        return p;
    }
    if (u < 0x800) {
        *p++ = static_cast<char>(0xC0 | (u >> 6));
        *p++ = static_cast<char>(0x80 | (u & 0x3F));
        return p;
    }
    if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(src[i + 1])) {
        // Two units become one four-byte character: D83D DE00 is U+1F600, written F0 9F 98 80.
        const uint code = QChar::surrogateToUcs4(u, src[i + 1]);
        ++i;
        *p++ = static_cast<char>(0xF0 | (code >> 18));
        *p++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (code & 0x3F));
        return p;
    }
    if (QChar::isSurrogate(u)) {
        *p++ = '\\';
        *p++ = 'u';
        *p++ = hexDigit(u >> 12);
        *p++ = hexDigit(u >> 8);
        *p++ = hexDigit(u >> 4);
        *p++ = hexDigit(u);
        return p;
    }
    *p++ = static_cast<char>(0xE0 | (u >> 12));
    *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (u & 0x3F));
    return p;
}

// The most bytes one UTF-16 unit can take when written ("\uXXXX").
constexpr int kMaxBytesPerUnit = 6;

}  // namespace

void SyncJsonWriter::open(char bracket) {
    m_out.append(bracket);
    Q_ASSERT(m_depth < kMaxDepth);
    ++m_depth;
    m_first[m_depth] = true;
    m_lastKey[m_depth] = nullptr;
}

void SyncJsonWriter::close(char bracket) {
    Q_ASSERT(m_depth > 0);
    --m_depth;
    m_out.append(bracket);
}

void SyncJsonWriter::separate() {
    if (!m_first[m_depth]) m_out.append(',');
    m_first[m_depth] = false;
}

void SyncJsonWriter::key(const char* name) {
    // Qt sorts an object's keys; the caller must give them in that order.
    Q_ASSERT(!m_lastKey[m_depth] || std::strcmp(m_lastKey[m_depth], name) < 0);
    // Just the pointer is kept, so name must outlive the object being written; string literals do.
    m_lastKey[m_depth] = name;
    separate();
    m_out.append('"');
    m_out.append(name);
    m_out.append("\":", 2);
}

void SyncJsonWriter::value(qint64 number) {
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, number);
    m_out.append(digits, static_cast<int>(r.ptr - digits));
}

void SyncJsonWriter::value(const QString& text) {
    const int n = text.size();
    const ushort* src = text.utf16();
    const int start = m_out.size();
    // Reserves the worst case, so the loop needs no bounds checks: 3 units take 3 * 6 + 2 = 20
    // bytes, quotes included. The data pointer is taken afterwards because resize may move the
    // buffer, and the last resize trims the unused tail.
    m_out.resize(start + n * kMaxBytesPerUnit + 2);
    char* const begin = m_out.data();
    char* p = begin + start;
    *p++ = '"';
    for (int i = 0; i < n; ++i) p = writeEscapedUnit(p, src, i, n);
    *p++ = '"';
    m_out.resize(static_cast<int>(p - begin));
}

}  // namespace Lyn
