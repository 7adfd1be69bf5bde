#pragma once

#include <QMap>
#include <QString>

namespace Lyn {

// Builds request header lines "Name:value" (no blank after the colon).
class HttpHeader {
public:
    enum Id : int {
        ContentType = 0,
        ContentLength = 1,
        Connection = 9,
    };

    // Header names by id; ids 2 to 8 have no name.
    static const QMap<int, QString> headers;

    // The line for a known id; the empty text for an id without a name.
    static QString getHeader(int id, const QString& value);
    static QString getRawHeader(const QString& name, const QString& value);
};

}  // namespace Lyn
