#include "Common/network/HttpDeviceInfo.h"

#include <QFile>

namespace Lyn {

namespace {
const char* const kBrand = "Apple";
const char* const kModelPath = "/sys/class/dmi/id/product_name";
// A model text longer than this is not a model name.
constexpr qint64 kMaxModelBytes = 256;
}  // namespace

QString HttpDeviceInfo::brand() { return QString::fromUtf8(kBrand); }

QString HttpDeviceInfo::model() {
    static const QString model = [] {
        QFile file(QString::fromLatin1(kModelPath));
        if (!file.open(QIODevice::ReadOnly)) return QString();
        QString text = QString::fromUtf8(file.read(kMaxModelBytes)).trimmed();
        // Only printable characters reach a header line.
        text.remove(QChar(QLatin1Char('\r')));
        text.remove(QChar(QLatin1Char('\n')));
        return text;
    }();
    return model;
}

}  // namespace Lyn
