#include "Common/network/HttpDeviceInfo.h"

#include <QFile>

namespace Lyn {

namespace {
const char* const kBrand = "Apple";
const char* const kModelPath = "/sys/class/dmi/id/product_name";
// A model text longer than this is not a model name.
constexpr qint64 kMaxModelBytes = 256;

// Only printable characters reach a header line.
QString headerText(QString text) {
    text = text.left(int(kMaxModelBytes)).trimmed();
    text.remove(QChar(QLatin1Char('\r')));
    text.remove(QChar(QLatin1Char('\n')));
    return text;
}

QString& givenBrand() {
    static QString brand;
    return brand;
}

QString& givenModel() {
    static QString model;
    return model;
}

bool& modelGiven() {
    static bool given = false;
    return given;
}

}  // namespace

QString HttpDeviceInfo::brand() {
    return givenBrand().isEmpty() ? QString::fromUtf8(kBrand) : givenBrand();
}

QString HttpDeviceInfo::model() {
    if (modelGiven()) return givenModel();
    static const QString model = [] {
        QFile file(QString::fromLatin1(kModelPath));
        if (!file.open(QIODevice::ReadOnly)) return QString();
        return headerText(QString::fromUtf8(file.read(kMaxModelBytes)));
    }();
    return model;
}

void HttpDeviceInfo::setDeviceInfo(const QString& brand, const QString& model) {
    givenBrand() = headerText(brand);
    givenModel() = headerText(model);
    modelGiven() = true;
}

}  // namespace Lyn
