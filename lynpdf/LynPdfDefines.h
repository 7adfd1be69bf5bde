#pragma once

#include <QSizeF>
#include <QString>
#include <QVector>

namespace LynPdfDefines {

// What a reader knows of the document it opened.
struct FileInfo {
    QString path = QStringLiteral("");
    // First page, in PDF points (1/72 inch).
    QSizeF size = QSizeF(1.0, 1.0);
    // Every page in PDF points, as shown (rotation applied); a page the engine cannot load has the first
    // page's size.
    QVector<QSizeF> pageSizes;
    int pageCount = 0;
    QString md5;

    QString toLogString() const;
};

}  // namespace LynPdfDefines
