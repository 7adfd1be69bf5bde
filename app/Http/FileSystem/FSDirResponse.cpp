#include "Http/FileSystem/FSDirResponse.h"

namespace Lyn {

void FSDirResponse::RegisterJSONConverter(JSONValueConverter<FSDirResponse>* converter) {
    converter->RegisterField("dir", &FSDirResponse::dir);
    converter->RegisterField("create_time", &FSDirResponse::create_time);
    converter->RegisterField("public", &FSDirResponse::publicFlag);
}

QString FSDirResponse::toLogString() const {
    return QStringLiteral("dir=%1 create_time=%2 public=%3").arg(dir).arg(create_time).arg(int(publicFlag));
}

QDebug operator<<(QDebug debug, const FSDirResponse& record) {
    QDebugStateSaver saver(debug);
    debug.noquote() << record.toLogString();
    return debug;
}

}  // namespace Lyn
