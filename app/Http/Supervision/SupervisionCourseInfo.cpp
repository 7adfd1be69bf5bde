#include "Http/Supervision/SupervisionCourseInfo.h"

namespace Lyn {

void SupervisionCourseInfo::RegisterJSONConverter(JSONValueConverter<SupervisionCourseInfo>* converter) {
    // host_uid is declared first but read sixth.
    converter->RegisterField("room_id", &SupervisionCourseInfo::room_id);
    converter->RegisterField("course_id", &SupervisionCourseInfo::course_id);
    converter->RegisterField("nick_name", &SupervisionCourseInfo::nick_name);
    converter->RegisterField("subject", &SupervisionCourseInfo::subject);
    converter->RegisterField("course_time", &SupervisionCourseInfo::course_time);
    converter->RegisterField("host_uid", &SupervisionCourseInfo::host_uid);
    converter->RegisterField("grade", &SupervisionCourseInfo::grade);
    converter->RegisterField("dept_id", &SupervisionCourseInfo::dept_id);
    converter->RegisterField("host_phone", &SupervisionCourseInfo::host_phone);
    converter->RegisterField("org_id", &SupervisionCourseInfo::org_id);
}

}  // namespace Lyn
