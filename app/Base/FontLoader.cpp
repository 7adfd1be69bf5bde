#include "Base/FontLoader.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>

#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"

namespace Lyn {

namespace {
// What the font database answers for a file it could not register.
constexpr int kInvalidFontId = -1;
}  // namespace

bool FontLoader::LoadFontFromFile(const QString& path) {
    int id = kInvalidFontId;
    // The font database needs a GUI application; a console program (the log uploader) gets -1.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        id = QFontDatabase::addApplicationFont(path);
    }
    RUV_LOG_INFO(QStringLiteral("id=%1").arg(RuvDebugString(id)) + QStringLiteral(",") +
                 QStringLiteral("font_path=%1").arg(RuvDebugString(path)));
    return id != kInvalidFontId;
}

}  // namespace Lyn
