#pragma once

#include <QString>

namespace Ruv {

// Masks secret values in text that is about to be logged: request and reply bodies, headers, URLs and
// connect parameters. A value is secret when its key is one of the secret key names ("token", "pwd",
// "password", "sign", ... in any letter case, also as the end of a longer key such as "access_token").
// JSON pairs ("token":"abc" or "token":123), query and form pairs (token=abc) and header lines
// (token: abc) keep their key and lose their value to "***". Every request, reply and parameter log
// line of the program goes through mask().
class SecretMasker {
public:
    static QString mask(const QString& text);
    static bool isSecretKey(const QString& key);
    // A phone number as log lines show it: every character but the last four becomes "*".
    static QString maskPhone(const QString& phone);
};

}  // namespace Ruv
