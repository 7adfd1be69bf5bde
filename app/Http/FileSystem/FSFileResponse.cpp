#include "Http/FileSystem/FSFileResponse.h"

namespace Lyn {

void FSFileResponse::RegisterJSONConverter(JSONValueConverter<FSFileResponse>* converter) {
    converter->RegisterField("fileurl", &FSFileResponse::fileurl);
    converter->RegisterField("filepath", &FSFileResponse::filepath);
    converter->RegisterField("transurl", &FSFileResponse::transurl);
    converter->RegisterField("trans_status", &FSFileResponse::trans_status);
    converter->RegisterField("create_time", &FSFileResponse::create_time);
    converter->RegisterField("file_size", &FSFileResponse::file_size);
    converter->RegisterField("upload_status", &FSFileResponse::upload_status);
    converter->RegisterField("trans_result_code", &FSFileResponse::trans_result_code);
    converter->RegisterField("trans_zip_url", &FSFileResponse::trans_zip_url);
    converter->RegisterField("public", &FSFileResponse::publicFlag);
}

QString FSFileResponse::toLogString() const {
    return QStringLiteral("filepath=%1 trans_status=%2 upload_status=%3 trans_result_code=%4 file_size=%5 public=%6").arg(filepath).arg(trans_status).arg(upload_status).arg(trans_result_code).arg(file_size).arg(int(publicFlag));
}

QDebug operator<<(QDebug debug, const FSFileResponse& record) {
    QDebugStateSaver saver(debug);
    debug.noquote() << record.toLogString();
    return debug;
}

}  // namespace Lyn
