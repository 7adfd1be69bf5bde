#include "Http/FileSystem/FSCDResponse.h"

namespace Lyn {

void FSCDResponse::RegisterJSONConverter(JSONValueConverter<FSCDResponse>* converter) {
    converter->RegisterField("cd_dir", &FSCDResponse::cd_dir);
    converter->RegisterFieldWith<RepeatedMessageConverter<FSFileResponse, BadListElement::Skip>>("files", &FSCDResponse::files);
    converter->RegisterFieldWith<RepeatedMessageConverter<FSDirResponse, BadListElement::Skip>>("dirs", &FSCDResponse::dirs);
    converter->RegisterField("public", &FSCDResponse::publicFlag);
}

QString FSCDResponse::toLogString() const {
    return QStringLiteral("code=%1 cd_dir=%2 files=%3 dirs=%4 public=%5").arg(code).arg(cd_dir).arg(files.size()).arg(dirs.size()).arg(int(publicFlag));
}

QDebug operator<<(QDebug debug, const FSCDResponse& record) {
    QDebugStateSaver saver(debug);
    debug.noquote() << record.toLogString();
    return debug;
}

}  // namespace Lyn
