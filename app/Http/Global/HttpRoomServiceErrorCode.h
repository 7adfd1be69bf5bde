#pragma once

#include <QString>

namespace Lyn {

// The texts of the room service's error codes, from the string table.
class HttpRoomServiceErrorCode {
public:
    // The table text for code, otherwise defaultText unchanged.
    static QString GetErrorCodeDetail(int code, const QString& defaultText);
};

}  // namespace Lyn
