#include "Common/WebCourseInfoMsg.h"

#include <QJsonValue>
#include <QVariant>

#include <cmath>
#include <limits>

namespace Lyn {

namespace {

// A text member takes any value that has a text form (numbers and booleans too), never an object,
// an array or a null.
bool readText(const QJsonValue& value, QString* target) {
    const QVariant variant = value.toVariant();
    if (value.isObject() || value.isArray() || !variant.canConvert<QString>()) return false;
    *target = variant.toString();
    return true;
}

// An int member takes a number within the int range, a boolean or a decimal text that fits an int.
bool readInt(const QJsonValue& value, int* target) {
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (!std::isfinite(number) || number < std::numeric_limits<int>::min() ||
            number > std::numeric_limits<int>::max()) {
            return false;
        }
        *target = static_cast<int>(number);
        return true;
    }
    if (value.isBool()) {
        *target = value.toBool() ? 1 : 0;
        return true;
    }
    if (value.isString()) {
        bool ok = false;
        const int number = value.toString().trimmed().toInt(&ok);
        if (!ok) return false;
        *target = number;
        return true;
    }
    return false;
}

}  // namespace

bool WebCourseInfoMsg::readFromJson(const QJsonObject& json, WebCourseInfoMsg* record) {
    if (!record) return false;
    const QJsonValue url = json.value(QStringLiteral("url"));
    if (!url.isUndefined() && !url.isNull() && !readText(url, &record->url)) return false;
    const QJsonValue courseName = json.value(QStringLiteral("courseName"));
    if (!courseName.isUndefined() && !courseName.isNull() && !readText(courseName, &record->courseName)) {
        return false;
    }
    const QJsonValue gameType = json.value(QStringLiteral("gameType"));
    if (!gameType.isUndefined() && !gameType.isNull() && !readInt(gameType, &record->gameType)) return false;
    return true;
}

}  // namespace Lyn
