#pragma once

#include <QDebug>
#include <QString>

namespace Lyn {

// A value as the debug stream writes it with its quotes (texts in double quotes) and its trailing blank:
// the value part of the supervision records' "name=value" log pieces.
template <typename T>
QString supervisionLogValue(const T& value) {
    QString text;
    {
        QDebug stream(&text);
        stream << value;
    }
    return text;
}

}  // namespace Lyn
