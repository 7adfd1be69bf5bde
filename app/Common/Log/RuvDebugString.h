#pragma once

#include <QDebug>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// Turns a value into log text through the debug stream, unquoted. The stream's automatic spacing
// leaves exactly one blank after the value, which the "name=%1" pairs of every log message rely on.
template <typename T>
QString RuvDebugString(const T& value) {
    QString text;
    {
        QDebug stream(&text);
        stream.noquote() << value;
    }
    return text;
}

// Byte arrays are logged as their UTF-8 text, not as an escaped byte dump.
template <>
inline QString RuvDebugString<QByteArray>(const QByteArray& value) {
    return RuvDebugString(QString::fromUtf8(value));
}

namespace Ruv {

// "c<count>(<items>)": every item written by RuvDebugString (so each keeps its blank), joined by ",".
template <typename Container>
QString listToLogString(const Container& items) {
    QStringList parts;
    for (const auto& item : items) parts << RuvDebugString(item);
    return QStringLiteral("c%1(%2)").arg(items.size()).arg(parts.join(QLatin1Char(',')));
}

// One "name=value " piece of a log line; pieces are joined by ",".
template <typename T>
QString logPiece(const char* name, const T& value) {
    return QLatin1String(name) + QLatin1Char('=') + RuvDebugString(value);
}

}  // namespace Ruv
