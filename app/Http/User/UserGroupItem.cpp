#include "Http/User/UserGroupItem.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void UserGroupItem::RegisterJSONConverter(JSONValueConverter<UserGroupItem>* converter) {
    converter->RegisterFieldWith<WholeNumberValue<quint32, JsonMismatch::Keep>>("uid", &UserGroupItem::uid);
    converter->RegisterFieldWith<WholeNumberValue<qint32, JsonMismatch::Keep>>("group_id", &UserGroupItem::group_id);
    converter->RegisterFieldWith<TextValue>("group_name", &UserGroupItem::group_name);
}

QString UserGroupItem::toLogString() const {
    return QStringLiteral("uid=%1").arg(RuvDebugString(uid)) + QStringLiteral(",") +
           QStringLiteral("group_id=%1").arg(RuvDebugString(group_id)) + QStringLiteral(",") +
           QStringLiteral("group_name=%1").arg(RuvDebugString(group_name));
}

QDebug operator<<(QDebug stream, const UserGroupItem& item) {
    QDebugStateSaver saver(stream);
    stream.noquote() << item.toLogString();
    return stream;
}

}  // namespace Lyn
