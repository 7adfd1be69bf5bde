#pragma once

#include <QString>

namespace Lyn {

template <typename T>
class JSONValueConverter;

// A web course announced by the courseware source page: its address, name and game type. The page is
// untrusted: a reader of this record checks url before opening it.
struct WebCourseInfoMsg {
    QString url;
    QString courseName;
    int gameType = 0;

    // "url" and "courseName" as texts, then "gameType" as an int.
    static void RegisterJSONConverter(JSONValueConverter<WebCourseInfoMsg>* converter);
};

}  // namespace Lyn
