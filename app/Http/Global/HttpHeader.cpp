#include "Http/Global/HttpHeader.h"

namespace Lyn {

const QMap<int, QString> HttpHeader::headers = {
    {HttpHeader::ContentType, QStringLiteral("Content-Type")},
    {HttpHeader::ContentLength, QStringLiteral("Content-Length")},
    {HttpHeader::Connection, QStringLiteral("Connection")},
};

QString HttpHeader::getHeader(int id, const QString& value) {
    const auto it = headers.constFind(id);
    if (it == headers.constEnd()) return QString();
    return getRawHeader(it.value(), value);
}

QString HttpHeader::getRawHeader(const QString& name, const QString& value) {
    return name + QLatin1Char(':') + value;
}

}  // namespace Lyn
