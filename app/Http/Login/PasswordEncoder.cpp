#include "Http/Login/PasswordEncoder.h"

namespace Lyn {

QByteArray PasswordEncoder::encrypt(const QByteArray& key, const QByteArray& data) {
    if (key.isEmpty() || data.isEmpty()) return QByteArray();
    QByteArray out(data.size(), Qt::Uninitialized);
    const int keyLength = key.size();
    for (int i = 0; i < data.size(); ++i) out[i] = static_cast<char>(data[i] ^ key[i % keyLength]);
    return out;
}

}  // namespace Lyn
