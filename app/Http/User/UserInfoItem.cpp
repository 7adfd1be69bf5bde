#include "Http/User/UserInfoItem.h"

#include "Common/Log/RuvDebugString.h"
#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void UserInfoItem::RegisterJSONConverter(JSONValueConverter<UserInfoItem>* converter) {
    converter->RegisterFieldWith<WholeNumberValue<quint32, JsonMismatch::Keep>>("uid", &UserInfoItem::uid);
    converter->RegisterFieldWith<TextValue>("photo_url", &UserInfoItem::photo_url);
    converter->RegisterFieldWith<TextValue>("nick_name", &UserInfoItem::nick_name);
}

QString UserInfoItem::toLogString() const {
    return QStringLiteral("uid=%1").arg(RuvDebugString(uid)) + QStringLiteral(",") +
           QStringLiteral("photo_url=%1").arg(RuvDebugString(photo_url)) + QStringLiteral(",") +
           QStringLiteral("nick_name=%1").arg(RuvDebugString(nick_name));
}

QDebug operator<<(QDebug stream, const UserInfoItem& item) {
    QDebugStateSaver saver(stream);
    stream.noquote() << item.toLogString();
    return stream;
}

}  // namespace Lyn
