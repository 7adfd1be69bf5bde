#pragma once

#include <QString>
#include <QtGlobal>

namespace Lyn {

// How the class-tool service names a student: the uid in decimal, "/", the nick name. Keys order and
// compare by uid alone; the name takes no part.
struct StudentKey {
    quint32 uid = 0;
    QString name;

    bool operator<(const StudentKey& other) const { return uid < other.uid; }
    bool operator==(const StudentKey& other) const { return uid == other.uid; }
    bool operator!=(const StudentKey& other) const { return uid != other.uid; }
};

}  // namespace Lyn
