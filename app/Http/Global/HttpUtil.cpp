/*
 * Holds the HTTP layer's helpers for bodies and URLs: inflating gzip replies under a size limit,
 * percent-encoding URL paths, and hiding secrets before text is logged. Request bodies are masked
 * by key at the top level, reply bodies at any depth, followed by a pass over the resulting text.
 * The functions share no changing state and return new values, leaving the caller's data as it
 * was.
 */
#include "Http/Global/HttpUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <zlib.h>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/SecretMasker.h"

namespace Lyn {

const char* const HttpUtil::kLogMask = "***";

namespace {

// Inflate output step.
constexpr int kInflateChunkBytes = 4096;
// zlib window bits that accept the gzip wrapper only.
constexpr int kGzipWindowBits = 31;

// Matched exactly, case included, and at the top level of the request body alone.
const char* const kRequestMaskedKeys[] = {"pwd", "password", "code", "verify_code", "token", "invite_code"};
// Request keys of the course service whose phone numbers the log shows by their last four digits only.
const char* const kRequestPhoneKeys[] = {"phone_no", "host_phone"};
// Reply keys whose values never reach a log, at any depth; "conn_param" carries the room credentials.
const char* const kReplyMaskedKeys[] = {"pwd", "password", "verify_code", "token", "conn_param"};

bool isReplyMaskedKey(const QString& key) {
    for (const char* k : kReplyMaskedKeys) {
        if (key == QLatin1String(k)) return true;
    }
    // The fixed list comes first; the general masker then decides about the keys it does not name.
    return Ruv::SecretMasker::isSecretKey(key);
}

// Phone numbers (a supervision reply lists every running class's host) show their last four digits only.
bool isPhoneKey(const QString& key) {
    for (const char* k : kRequestPhoneKeys) {
        if (key == QLatin1String(k)) return true;
    }
    return false;
}

// Declared ahead because maskObject() and maskValue() call each other to walk nested objects and
// arrays.
QJsonValue maskValue(const QJsonValue& value);

QJsonObject maskObject(const QJsonObject& object) {
    QJsonObject out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // The secret test comes before the descent, so an object or array under such a key is
        // replaced as a whole.
        if (isReplyMaskedKey(it.key())) {
            out.insert(it.key(), QString::fromLatin1(HttpUtil::kLogMask));
        } else if (isPhoneKey(it.key()) && it.value().isString()) {
            out.insert(it.key(), Ruv::SecretMasker::maskPhone(it.value().toString()));
        } else {
            out.insert(it.key(), maskValue(it.value()));
        }
    }
    return out;
}

QJsonValue maskValue(const QJsonValue& value) {
    if (value.isObject()) return maskObject(value.toObject());
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& v : value.toArray()) out.append(maskValue(v));
        return out;
    }
    return value;
}

// The slash is included so that path separators survive. The percent sign is not, so a path that
// is already encoded gets encoded again: "%20" becomes "%2520".
bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

}  // namespace

// Inflates in steps of 4096 bytes. Empty input, a failed set-up and a body above maxBytes all give
// an empty result, while data that zlib rejects as malformed comes back unchanged, so a plain body
// passes through.
QByteArray HttpUtil::uncompressByteResp(const QByteArray& data, int maxBytes) {
    QByteArray result;
    if (data.isEmpty()) return result;
    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) return QByteArray();
    char buffer[kInflateChunkBytes];
    int status = Z_OK;
    while (true) {
        memset(buffer, 0, sizeof(buffer));
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof(buffer);
        const uInt inBefore = stream.avail_in;
        // With Z_FINISH, zlib answers Z_BUF_ERROR whenever the buffer fills before the stream
        // ends, so that status means another round. A body of 10000 bytes takes three: 4096, 4096
        // and 1808.
        status = inflate(&stream, Z_FINISH);
        const int produced = kInflateChunkBytes - static_cast<int>(stream.avail_out);
        // Checked before appending, so the result never grows past the limit. With maxBytes 5000
        // the first 4096 bytes fit, but the next 4096 exceed the remaining 904 and the body is
        // refused.
        if (produced > maxBytes - result.size()) {
            inflateEnd(&stream);
            RUV_LOG_WARNING(QStringLiteral("gzip body refused, it inflates past the limit") + QStringLiteral(":") +
                            QStringLiteral("compressed_bytes=%1").arg(RuvDebugString(data.size())) +
                            QStringLiteral(",") + QStringLiteral("limit=%1").arg(RuvDebugString(maxBytes)));
            return QByteArray();
        }
        result.append(buffer, produced);
        if (status != Z_OK && status != Z_BUF_ERROR) break;
        // A truncated body neither yields output nor consumes input any more; without this exit
        // the loop would never end. The part inflated so far is returned.
        if (produced == 0 && stream.avail_in == inBefore) break;
    }
    inflateEnd(&stream);
    // Anything inflated before the error is discarded in favour of the original bytes.
    if (status == Z_DATA_ERROR) return data;
    return result;
}

QString HttpUtil::getEncodedUrl(const QString& url) {
    if (url.isEmpty()) return url;
    // Only the path holds raw file names. Scheme and authority (user information, host, ":" and port)
    // stay as they are; so do query and fragment, which keep their meaning.
    const int schemeEnd = url.indexOf(QLatin1String("://"));
    if (schemeEnd <= 0) return url;
    int pathStart = schemeEnd + 3;
    while (pathStart < url.size() && url.at(pathStart) != QLatin1Char('/') && url.at(pathStart) != QLatin1Char('?') &&
           url.at(pathStart) != QLatin1Char('#')) {
        ++pathStart;
    }
    int pathEnd = pathStart;
    while (pathEnd < url.size() && url.at(pathEnd) != QLatin1Char('?') && url.at(pathEnd) != QLatin1Char('#')) {
        ++pathEnd;
    }
    // Encoding works on UTF-8 bytes, so one non-ASCII letter gives several escapes, such as
    // "%C3%A9" for é.
    const QByteArray bytes = url.mid(pathStart, pathEnd - pathStart).toUtf8();
    QString encoded;
    encoded.reserve(bytes.size() * 3);
    static const char kHex[] = "0123456789ABCDEF";
    for (char c : bytes) {
        if (isUnreserved(c)) {
            encoded += QLatin1Char(c);
        } else {
            // char may be signed, and a negative value would index outside kHex. Byte 0xC3 is 195
            // here: 195 >> 4 is 12, "C", and the low half is 3, giving "%C3".
            const auto u = static_cast<unsigned char>(c);
            encoded += QLatin1Char('%');
            encoded += QLatin1Char(kHex[u >> 4]);
            encoded += QLatin1Char(kHex[u & 0x0F]);
        }
    }
    return url.left(pathStart) + encoded + url.mid(pathEnd);
}

// Masks a request body for the log. A body that is not a JSON object is returned as it came;
// otherwise the text is written anew, so spacing and key order can differ from what was sent.
QByteArray HttpUtil::maskJsonBody(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return body;
    QJsonObject object = doc.object();
    for (const char* key : kRequestMaskedKeys) {
        const QString k = QString::fromLatin1(key);
        // Replaced only where present, so the log does not suggest keys that were never sent.
        if (object.contains(k)) object.insert(k, QString::fromLatin1(kLogMask));
    }
    for (const char* key : kRequestPhoneKeys) {
        const QString k = QString::fromLatin1(key);
        const QJsonValue value = object.value(k);
        if (value.isString()) {
            object.insert(k, Ruv::SecretMasker::maskPhone(value.toString()));
        } else if (!value.isUndefined()) {
            // A phone value of another type, such as a number, has no text to shorten and is
            // hidden completely.
            object.insert(k, QString::fromLatin1(kLogMask));
        }
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Masks by key first and then runs the text masker over the result, which also reaches secrets
// inside ordinary string values. A body that does not parse gets the text pass alone.
QString HttpUtil::maskReplyBody(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) return maskLogText(QString::fromUtf8(body));
    QJsonDocument masked;
    if (doc.isObject()) {
        masked = QJsonDocument(maskObject(doc.object()));
    } else {
        masked = QJsonDocument(maskValue(doc.array()).toArray());
    }
    return maskLogText(QString::fromUtf8(masked.toJson(QJsonDocument::Compact)));
}

QString HttpUtil::maskLogText(const QString& text) { return Ruv::SecretMasker::mask(text); }

// Takes the object by value, so the caller's reply keeps its data. A text of five characters is
// shown as "<5 characters>", which still tells an empty value from a filled one.
QJsonObject HttpUtil::hideConnectParam(QJsonObject reply) {
    const QString key = QStringLiteral("data");
    const auto it = reply.find(key);
    if (it != reply.end()) {
        const QJsonValue data = it.value();
        it.value() = data.isString() ? QStringLiteral("<%1 characters>").arg(data.toString().size())
                                     : QStringLiteral("<not a text>");
    }
    return reply;
}

}  // namespace Lyn
