#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QString>

#include "Http/Course/CourseBaseResponse.h"
#include "Http/Global/JSONValueConverter.h"

namespace Lyn {

// The published digests of a courseware file and of its zip package. No request asks for it yet; the
// courseware cache solver has its receiving end.
struct FetchCoursewareMd5Response : CourseBaseResponse {
    QString md5;
    QString zip_md5;

    // Its own keys (the base's are read by the base's).
    static void RegisterJSONConverter(JSONValueConverter<FetchCoursewareMd5Response>* converter);
};

}  // namespace Lyn

Q_DECLARE_METATYPE(QSharedPointer<Lyn::FetchCoursewareMd5Response>)
