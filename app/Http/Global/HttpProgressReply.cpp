#include "Http/Global/HttpProgressReply.h"

namespace Lyn {

void HttpProgressReply::attach(const char* data, size_t len) {
    QByteArray chunk(data, static_cast<int>(len));
    setResp(chunk);
}

}  // namespace Lyn
