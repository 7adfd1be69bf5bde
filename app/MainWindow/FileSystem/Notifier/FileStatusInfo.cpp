/*
 * Formats a pushed file state as one line of text for logs, without its two URLs, and lets QDebug
 * print the same line.
 */
#include "MainWindow/FileSystem/Notifier/FileStatusInfo.h"

namespace Lyn {

QString FileStatusInfo::toLogString() const {
    return QStringLiteral("filepath=%1 trans_status=%2 upload_status=%3 trans_result_code=%4 trans_result_msg=%5")
        .arg(filepath)
        .arg(trans_status)
        .arg(upload_status)
        .arg(trans_result_code)
        .arg(trans_result_msg);
}

QDebug operator<<(QDebug debug, const FileStatusInfo& info) {
    // Restores the caller's stream settings on return; otherwise noquote would also affect
    // whatever is printed next.
    QDebugStateSaver saver(debug);
    debug.noquote() << info.toLogString();
    return debug;
}

}  // namespace Lyn
