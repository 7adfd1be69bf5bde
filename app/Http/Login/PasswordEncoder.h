#pragma once

#include <QByteArray>

namespace Lyn {

// The reversible encoding of a remembered password (password mode 1). It hides nothing from anyone who
// can read the bytes: the bytes only ever live in the platform credential store.
class PasswordEncoder {
public:
    // Byte i of data exclusive-or byte (i modulo the key length) of key; an empty key or empty data
    // gives empty bytes. The same call with the same key decodes.
    static QByteArray encrypt(const QByteArray& key, const QByteArray& data);
};

}  // namespace Lyn
