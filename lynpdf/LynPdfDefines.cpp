#include "LynPdfDefines.h"

namespace LynPdfDefines {

QString FileInfo::toLogString() const {
    return QStringLiteral("md5=%1,pageCount=%2,(w:%3h:%4),path=%5")
        .arg(md5, QString::number(pageCount), QString::number(size.width(), 'g', 6),
             QString::number(size.height(), 'g', 6), path);
}

}  // namespace LynPdfDefines
