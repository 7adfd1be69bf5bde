#pragma once

#include <QSizeF>
#include <QString>

namespace LynPdfDefines {

// What a reader knows of the document it opened.
struct FileInfo {
    QString path = QStringLiteral("");
    // First page, in PDF points (1/72 inch).
    QSizeF size = QSizeF(1.0, 1.0);
    int pageCount = 0;
    QString md5;

    QString toLogString() const;
};

}  // namespace LynPdfDefines
