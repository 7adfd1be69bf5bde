#pragma once

#include <QJsonObject>
#include <QString>

namespace Lyn {

// A web course announced by the courseware source page: its address, name and game type. The page is
// untrusted: a reader of this record checks url before opening it.
struct WebCourseInfoMsg {
    QString url;
    QString courseName;
    int gameType = 0;

    // Fills record from the keys "url", "courseName" and "gameType", in that order. A missing or null
    // key leaves its member unchanged; a value of the wrong kind stops the reading with false (members
    // read before it keep their new values).
    static bool readFromJson(const QJsonObject& json, WebCourseInfoMsg* record);
};

}  // namespace Lyn
