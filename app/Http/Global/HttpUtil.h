#pragma once

#include <QByteArray>
#include <QString>

namespace Lyn {

// Operations the service clients use on reply data, and the masking every logged body goes through.
class HttpUtil {
public:
    // Inflates a gzip body; a body that is not gzip comes back unchanged, an empty one empty.
    static QByteArray uncompressByteResp(const QByteArray& data);
    // Percent-encodes the path of a URL (raw file names in service replies); scheme, host, query and
    // fragment stay as they are.
    static QString getEncodedUrl(const QString& url);

    // The log form of a request body: the top-level values of "pwd", "password", "code",
    // "verify_code" and "token" replaced by the mask; a body that is not a JSON object unchanged.
    static QByteArray maskJsonBody(const QByteArray& body);
    // The log form of a reply body: credentials and room connection parameters masked at any depth.
    static QString maskReplyBody(const QByteArray& body);
    // Any text about to be logged (URLs, header lines, bodies after the above).
    static QString maskLogText(const QString& text);

    static const char* const kLogMask;
};

}  // namespace Lyn
