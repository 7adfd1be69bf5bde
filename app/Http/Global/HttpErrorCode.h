#pragma once

#include <QString>

namespace Lyn {

// The texts of the HTTP service's error codes, from the string table.
class HttpErrorCode {
public:
    // One above the highest code of the table: from here on the server's own text is shown.
    static constexpr int kFirstServerTextCode = 55;

    // The table text for code; the server's text for codes from 55 on when it is not empty; otherwise
    // the unknown-code text, ":" and the code.
    static QString GetErrorCodeDetail(int code, const QString& defaultText);
};

}  // namespace Lyn
