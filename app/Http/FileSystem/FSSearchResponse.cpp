#include "Http/FileSystem/FSSearchResponse.h"

namespace Lyn {

void FSSearchResponse::RegisterJSONConverter(JSONValueConverter<FSSearchResponse>* converter) {
    converter->RegisterField("key", &FSSearchResponse::key);
    converter->RegisterFieldWith<RepeatedMessageConverter<FSFileResponse, BadListElement::Skip>>("files", &FSSearchResponse::files);
    converter->RegisterFieldWith<RepeatedMessageConverter<FSDirResponse, BadListElement::Skip>>("dirs", &FSSearchResponse::dirs);
}

QString FSSearchResponse::toLogString() const {
    return QStringLiteral("code=%1 key=%2 files=%3 dirs=%4").arg(code).arg(key).arg(files.size()).arg(dirs.size());
}

QDebug operator<<(QDebug debug, const FSSearchResponse& record) {
    QDebugStateSaver saver(debug);
    debug.noquote() << record.toLogString();
    return debug;
}

}  // namespace Lyn
