#include "Http/Global/HttpErrorCode.h"

#include <QHash>

#include "Base/Locale.h"

namespace Lyn {

namespace {

struct Row {
    int code;
    const char* key;
};

// Codes 37 and 38 have no text of their own.
const Row kRows[] = {
    {1, "IDS_LOGIN_MISSING_TOKEN_UID"},
    {2, "IDS_LOGIN_INTERNAL_ERROR"},
    {3, "IDS_LOGIN_TOKEN_INVALID"},
    {4, "IDS_LOGIN_TOKEN_EXPIRED"},
    {5, "IDS_LOGIN_INTERNAL_ERROR"},
    {6, "IDS_VERSION_TOO_LOW"},
    {7, "IDS_LOGIN_TOKEN_INVALID"},
    {8, "IDS_LOGIN_EMPTY_ACCOUNT_OR_PWD"},
    {9, "IDS_SERVER_VERIFY_FAILED"},
    {10, "IDS_SERVER_VERIFY_RESPONSE_INVALID"},
    {11, "IDS_ACCOUNT_OR_PWD_ERROR"},
    {12, "IDS_INVALID_ACCOUNT"},
    {13, "IDS_SERVER_READ_REQUEST_FAILED"},
    {14, "IDS_SERVER_UNMARSHAL_REQUEST_FAILED"},
    {15, "IDS_SERVER_LOAD_DB_FAILED"},
    {16, "IDS_SERVER_INVALID_PARAM"},
    {17, "IDS_SERVER_REMOVE_DIR_ERROR"},
    {18, "IDS_SERVER_CONVERT_STATUS_ERROR"},
    {19, "IDS_SERVER_NO_TRANS_SERVICE"},
    {20, "IDS_SERVER_TRANS_FAILED"},
    {21, "IDS_SERVER_SEND_TRANS_FAILED"},
    {22, "IDS_SERVER_NO_NEED_TRANS"},
    {23, "IDS_SERVER_INVALID_DIR_NAME"},
    {24, "IDS_SERVER_NOT_FOUND_MD5"},
    {25, "IDS_SERVER_UPLOAD_FAILED"},
    {26, "IDS_SERVER_FILE_NOT_EXIST"},
    {27, "IDS_SERVER_PERMISSION_DENIED"},
    {28, "IDS_SERVER_GET_UUID_FAILED"},
    {29, "IDS_SERVER_GET_ROOM_ID_FAILED"},
    {30, "IDS_SERVER_UPLOAD_FAILED"},
    {31, "IDS_SERVER_INVALID_NAME"},
    {32, "IDS_SERVER_NOT_FOUND_INVITE_CODE"},
    {33, "IDS_SERVER_INVALID_NAME"},
    {34, "IDS_SERVER_INVALID_DIR"},
    {35, "IDS_SERVER_INVALID_FILE_NAME"},
    {36, "IDS_SERVER_NOT_FOUND_COURSE_ID"},
    {39, "IDS_SERVER_USER_STILL_INCLASS"},
    {40, "IDS_SERVER_SEND_SHORT_MSG_FAILED"},
    {41, "IDS_SERVER_USER_IN_BLACKLIST"},
    {42, "IDS_SERVER_SEND_SHORT_MSG_TOO_MANY"},
    {43, "IDS_SERVER_SEND_SHORT_MSG_WAIT_MOMENT"},
    {44, "IDS_SERVER_SEND_SHORT_MSG_WRONG_CODE"},
    {45, "IDS_SERVER_REQUEST_ACCOUNT_CENTER_FAILED"},
    {46, "IDS_SERVER_REQUEST_ACCOUNT_CENTER_GET_USER_INFO_FAILED"},
    {47, "IDS_SERVER_REQUEST_ACCOUNT_CENTER_AUTO_REGISTER_FAILED"},
    {48, "IDS_SERVER_NOT_ALLOW_GOOD"},
    {49, "IDS_SERVER_INTERNAL_SERVER_ERROR"},
    {50, "IDS_SERVER_CREATE_TRAIL_FREQUENT"},
    {51, "IDS_SHORT_MSG_EXPIRED"},
    {52, "IDS_PRAISE_REACH_UPPER_LIMIT"},
    {53, "IDS_USER_TRANS_FILE_COUNT_LIMIT"},
    {54, "IDS_CHANGE_NAME_FREQUENT"},
};

struct Table {
    QHash<int, QString> texts;
    QString unknown;
};

// Built once, on first use (thread-safe static), with the string table as it is then.
const Table& table() {
    static const Table built = [] {
        Table t;
        const Locale& locale = Locale::GetInstance();
        for (const Row& row : kRows) t.texts.insert(row.code, locale.GetStringFromID(QString::fromLatin1(row.key)));
        t.unknown = locale.GetStringFromID(QStringLiteral("IDS_UNKOWN_ERROR"));
        return t;
    }();
    return built;
}

}  // namespace

QString HttpErrorCode::GetErrorCodeDetail(int code, const QString& defaultText) {
    const Table& t = table();
    if (code >= kFirstServerTextCode && !defaultText.isEmpty()) return defaultText;
    const auto it = t.texts.constFind(code);
    if (it != t.texts.constEnd()) return it.value();
    return t.unknown + QLatin1Char(':') + QString::number(code);
}

}  // namespace Lyn
