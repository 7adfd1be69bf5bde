/*
 * Binds two JSON keys to the digest members as plain text, so both digests are kept as strings,
 * not raw bytes.
 */
#include "Http/Course/FetchCoursewareMd5Response.h"

#include "Http/Global/JSONValueRules.h"

namespace Lyn {

void FetchCoursewareMd5Response::RegisterJSONConverter(JSONValueConverter<FetchCoursewareMd5Response>* converter) {
    converter->RegisterFieldWith<TextValue>("md5", &FetchCoursewareMd5Response::md5);
    converter->RegisterFieldWith<TextValue>("zip_md5", &FetchCoursewareMd5Response::zip_md5);
}

}  // namespace Lyn
