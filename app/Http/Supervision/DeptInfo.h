#pragma once

#include <QDebug>
#include <QMetaType>
#include <QString>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// One department of an organisation. Departments arrive as a flat list; each names its parent.
struct DeptInfo {
    int dept_id = -1;
    QString dept_name;
    int parent_id = -1;

    static void RegisterJSONConverter(JSONValueConverter<DeptInfo>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const DeptInfo& info);

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::DeptInfo)
