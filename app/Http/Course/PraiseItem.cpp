/*
 * Reads one member's uid and praise count from JSON and renders the pair for the log, also as an
 * element of a praise list.
 */
#include "Http/Course/PraiseItem.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void PraiseItem::RegisterJSONConverter(JSONValueConverter<PraiseItem>* converter) {
    // The unsigned rule matches the member: an id such as 3000000000 fits quint32 but not qint32.
    converter->RegisterFieldWith<WholeNumberValue<quint32>>("uid", &PraiseItem::uid);
    converter->RegisterFieldWith<WholeNumberValue<qint32>>("praise", &PraiseItem::praise);
}

QString PraiseItem::toLogString() const {
    return QStringLiteral("uid=%1").arg(RuvDebugString(uid)) + QStringLiteral(",") +
           QStringLiteral("praise=%1").arg(RuvDebugString(praise));
}

QDebug operator<<(QDebug stream, const PraiseItem& item) {
    QDebugStateSaver saver(stream);
    stream.noquote() << item.toLogString();
    return stream;
}

}  // namespace Lyn
