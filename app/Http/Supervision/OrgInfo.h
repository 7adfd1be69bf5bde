#pragma once

#include <QDebug>
#include <QString>

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// One organisation the user may supervise (not the account record's organisation entry): its id is
// what the supervision requests send as "biz_type".
struct OrgInfo {
    int org_id = -1;
    QString org_name;

    static void RegisterJSONConverter(JSONValueConverter<OrgInfo>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const OrgInfo& info);

}  // namespace Lyn
