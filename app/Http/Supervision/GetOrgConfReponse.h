#pragma once

#include <QDebug>
#include <QMetaType>
#include <QString>
#include <QVector>

#include "Http/Global/JSONValueConverter.h"
#include "Http/Supervision/DeptInfo.h"
#include "Http/Supervision/GradeInfo.h"
#include "Http/Supervision/OrgInfo.h"
#include "Http/Supervision/SubjectInfo.h"

namespace Lyn {

// Reply of the organisation configuration request: what the filter bar offers for one organisation.
struct GetOrgConfReponse {
    int code = -1;
    QString msg;
    int orgId = 0;
    QVector<SubjectInfo> subjectInfos;
    QVector<GradeInfo> gradeInfos;
    QVector<DeptInfo> deptInfos;  // flat; each names its parent
    QVector<OrgInfo> orgInfos;    // the organisations the user may choose from

    static void RegisterJSONConverter(JSONValueConverter<GetOrgConfReponse>* converter);
    QString toLogString() const;
};

QDebug operator<<(QDebug stream, const GetOrgConfReponse& resp);

}  // namespace Lyn

Q_DECLARE_METATYPE(Lyn::GetOrgConfReponse)
