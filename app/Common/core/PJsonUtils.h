#pragma once

#include <QByteArray>
#include <QJsonDocument>

class PJsonUtils {
public:
    // The parsed document, or a null document (with a warning in the log) when data is not JSON.
    static QJsonDocument parseFromByteArray(const QByteArray& data);
};
