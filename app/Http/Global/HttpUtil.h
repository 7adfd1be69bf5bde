#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace Lyn {

// Operations the service clients use on reply data, and the masking every logged body goes through.
class HttpUtil {
public:
    // The most a gzip body may inflate to. Service replies are small JSON documents; a body that would grow
    // past this is refused instead of filling the memory (a few kilobytes can inflate to gigabytes).
    static constexpr int kMaxInflatedBytes = 64 * 1024 * 1024;

    // Inflates a gzip body; a body that is not gzip comes back unchanged, an empty one empty. A body that
    // would inflate past maxBytes gives an empty result and a warning line.
    static QByteArray uncompressByteResp(const QByteArray& data, int maxBytes = kMaxInflatedBytes);
    // Percent-encodes the path of a URL (raw file names in service replies); scheme, authority (user
    // information, host and port), query and fragment stay as they are.
    static QString getEncodedUrl(const QString& url);

    // The log form of a request body: the top-level values of "pwd", "password", "code",
    // "verify_code", "token" and "invite_code" replaced by the mask, the phone numbers of "phone_no" and
    // "host_phone" shown by their last four digits; a body that is not a JSON object unchanged.
    static QByteArray maskJsonBody(const QByteArray& body);
    // The log form of a reply body: credentials and room connection parameters masked at any depth, the
    // phone numbers of "phone_no" and "host_phone" shown by their last four digits.
    static QString maskReplyBody(const QByteArray& body);
    // Any text about to be logged (URLs, header lines, bodies after the above).
    static QString maskLogText(const QString& text);
    // A room-connect reply as logs may show it: its "data" (the connect parameters, which carry the room
    // token) replaced by a note of its length.
    static QJsonObject hideConnectParam(QJsonObject reply);

    static const char* const kLogMask;
};

}  // namespace Lyn
