#pragma once

#include <QDebug>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <type_traits>

// Turns a value into log text through the debug stream, unquoted. The stream's automatic spacing
// leaves exactly one blank after the value, which the "name=%1" pairs of every log message rely on.
// Whole numbers (not characters or truth values) are written directly, in the stream's own form.
template <typename T>
QString RuvDebugString(const T& value) {
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_integral_v<Plain> && !std::is_same_v<Plain, bool> && !std::is_same_v<Plain, char> &&
                  !std::is_same_v<Plain, signed char> && !std::is_same_v<Plain, unsigned char> &&
                  !std::is_same_v<Plain, wchar_t> && !std::is_same_v<Plain, char16_t> &&
                  !std::is_same_v<Plain, char32_t>) {
        QString text = QString::number(value);
        text += QLatin1Char(' ');
        return text;
    } else {
        QString text;
        {
            QDebug stream(&text);
            stream.noquote() << value;
        }
        return text;
    }
}

// Byte arrays are logged as their UTF-8 text, not as an escaped byte dump.
template <>
inline QString RuvDebugString<QByteArray>(const QByteArray& value) {
    return RuvDebugString(QString::fromUtf8(value));
}

// Points are logged once for every point of every board object a join carries: written directly, in the
// stream's own form ("QPointF(x,y) ", each number as the stream's six significant digits would give it),
// without a stream for each.
template <>
inline QString RuvDebugString<QPointF>(const QPointF& value) {
    QString text;
    text.reserve(32);
    text += QLatin1String("QPointF(");
    text += QString::number(value.x(), 'g', 6);
    text += QLatin1Char(',');
    text += QString::number(value.y(), 'g', 6);
    text += QLatin1String(") ");
    return text;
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
