#pragma once

#include <QString>

namespace Lyn {

// A change or query of a course's main courseware ("mate") in the cloud file space.
struct CourseMateRequest {
    // What the request does; the reply signal follows it (none for another value).
    enum mateCmd : qint32 {
        MATE_NONE = 0,
        MATE_SET = 1,    // attach the courseware at net_path
        MATE_DEL = 2,    // detach it
        MATE_QUERY = 3,  // ask for it
    };

    QString course_id;
    mateCmd icmd = MATE_NONE;
    QString net_path;     // the courseware's path in the cloud file space
    qint32 biz_type = 0;  // the account's business type
    bool is_public = false;
};

}  // namespace Lyn
