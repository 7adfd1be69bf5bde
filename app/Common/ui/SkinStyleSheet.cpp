/*
 * Reads two style sheet resources and installs their concatenation as the application's style
 * sheet.
 */
#include "Common/ui/SkinStyleSheet.h"

#include <QApplication>
#include <QFile>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

const char* const SkinStyleSheet::kApplicationSheet = ":/skin.css";
const char* const SkinStyleSheet::kSkinSheet = ":/style/skin.css";

namespace {
QString readSheet(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        RUV_LOG_WARNING(QStringLiteral("style sheet not readable:path=%1").arg(RuvDebugString(path)));
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}
}  // namespace

QString SkinStyleSheet::joined() {
    // Order matters: between rules of equal specificity Qt lets the later one win, here the
    // skin's.
    return readSheet(QString::fromLatin1(kApplicationSheet)) + QLatin1Char('\n') +
           readSheet(QString::fromLatin1(kSkinSheet));
}

// Replaces whatever application style sheet was set before.
void SkinStyleSheet::apply(QApplication& app) { app.setStyleSheet(joined()); }

}  // namespace Lyn
