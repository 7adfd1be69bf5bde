#include "Http/Supervision/GetOrgConfReponse.h"

#include "Http/Supervision/SupervisionLogText.h"

namespace Lyn {

void GetOrgConfReponse::RegisterJSONConverter(JSONValueConverter<GetOrgConfReponse>* converter) {
    converter->RegisterField("code", &GetOrgConfReponse::code);
    converter->RegisterField("msg", &GetOrgConfReponse::msg);
    converter->RegisterField("biz_type", &GetOrgConfReponse::orgId);
    converter->RegisterField("subject_list", &GetOrgConfReponse::subjectInfos);
    converter->RegisterField("grade_list", &GetOrgConfReponse::gradeInfos);
    converter->RegisterField("dept_list", &GetOrgConfReponse::deptInfos);
    converter->RegisterField("biz_list", &GetOrgConfReponse::orgInfos);
}

QString GetOrgConfReponse::toLogString() const {
    return QStringLiteral("code=%1").arg(supervisionLogValue(code)) + QStringLiteral(",") +
           QStringLiteral("msg=%1").arg(supervisionLogValue(msg)) + QStringLiteral(",") +
           QStringLiteral("orgId=%1").arg(supervisionLogValue(orgId)) + QStringLiteral(",") +
           QStringLiteral("subjectInfos=%1").arg(supervisionLogValue(subjectInfos)) + QStringLiteral(",") +
           QStringLiteral("gradeInfos=%1").arg(supervisionLogValue(gradeInfos)) + QStringLiteral(",") +
           QStringLiteral("deptInfos=%1").arg(supervisionLogValue(deptInfos)) + QStringLiteral(",") +
           QStringLiteral("orgInfos=%1").arg(supervisionLogValue(orgInfos));
}

QDebug operator<<(QDebug stream, const GetOrgConfReponse& resp) {
    stream.nospace().noquote() << resp.toLogString();
    return stream;
}

}  // namespace Lyn
