/*
 * Turns a room service error code into display text through a hash that is built once from the
 * fixed table of codes and string ids; a code without a row gives back the caller's default.
 */
#include "Http/Global/HttpRoomServiceErrorCode.h"

#include <QHash>

#include "Base/Locale.h"

namespace Lyn {

namespace {

struct Row {
    int code;
    const char* key;
};

const Row kRows[] = {
    {-1, "IDS_LOGIN_TOKEN_EXPIRED"},     {-2, "IDS_ROOM_NOT_EXIST"},
    {-3, "IDS_ROOM_NOT_EXIST"},          {-5, "IDS_ROOM_LOAD_FAILED"},
    {-6, "IDS_ROOM_PERMISSION_DENIED"},  {-7, "IDS_ROOM_FETCHROLE_FAILED"},
    {-10, "IDS_ROOM_TEN_MINUTES_LIMIT"}, {-11, "IDS_ROOM_THIRTY_MINUTES_LIMIT"},
};

const QHash<int, QString>& table() {
    // Filled at the first lookup and then kept, so later lookups return the texts read at that
    // moment.
    static const QHash<int, QString> built = [] {
        QHash<int, QString> t;
        for (const Row& row : kRows) {
            t.insert(row.code, Locale::GetInstance().GetStringFromID(QString::fromLatin1(row.key)));
        }
        return t;
    }();
    return built;
}

}  // namespace

QString HttpRoomServiceErrorCode::GetErrorCodeDetail(int code, const QString& defaultText) {
    return table().value(code, defaultText);
}

}  // namespace Lyn
