/*
 * Binds the JSON keys of a web course record to its members, so that the converter can fill them.
 */
#include "Common/WebCourseInfoMsg.h"

#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

void WebCourseInfoMsg::RegisterJSONConverter(JSONValueConverter<WebCourseInfoMsg>* converter) {
    converter->RegisterField("url", &WebCourseInfoMsg::url);
    converter->RegisterField("courseName", &WebCourseInfoMsg::courseName);
    converter->RegisterField("gameType", &WebCourseInfoMsg::gameType);
}

}  // namespace Lyn
