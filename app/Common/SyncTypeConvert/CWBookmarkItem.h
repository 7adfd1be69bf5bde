#pragma once

#include <QString>
#include <QtGlobal>

namespace Lyn {

// One bookmark of a courseware.
struct CWBookmarkItem {
    qint32 pos = 0;  // position in the courseware
    QString desc;
};

}  // namespace Lyn
