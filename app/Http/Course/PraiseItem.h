#pragma once

#include <QDebug>
#include <QString>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// One member's praise count in a praise reply.
struct PraiseItem {
    quint32 uid = 0;    // user ids are unsigned 32-bit everywhere
    qint32 praise = 0;  // praises received

    static void RegisterJSONConverter(JSONValueConverter<PraiseItem>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const PraiseItem& item);

}  // namespace Lyn
