#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVector>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// One courseware source of the extension-resource page: a web site, its tab caption and icons, and the
// business types that may see it (empty: all).
struct CoursewareSourceInfo {
    QString url;  // without the user parameters the classroom adds
    QString name;
    QVector<QString> parameters;
    QString normal_icon;
    QString checked_icon;
    QVector<int> biz_whitelist;

    static void RegisterJSONConverter(JSONValueConverter<CoursewareSourceInfo>* converter);
};

// The courseware source configuration reply.
struct CoursewareSourceResponse {
    QVector<CoursewareSourceInfo> sourceInfo;

    static void RegisterJSONConverter(JSONValueConverter<CoursewareSourceResponse>* converter);
    // Reads a reply body: false when the service says it failed (a "code" other than 0). Anything else
    // reads as much of "sourceInfo" as has the right shape (nothing for a body that is not JSON).
    static bool read(const QByteArray& body, CoursewareSourceResponse* out);
    static bool read(const QJsonObject& root, CoursewareSourceResponse* out);
};

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::CoursewareSourceInfo)
Q_DECLARE_METATYPE(QVector<Lyn::CoursewareSourceInfo>)
