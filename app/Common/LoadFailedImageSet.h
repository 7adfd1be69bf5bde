#pragma once

#include <QMutex>
#include <QSet>
#include <QString>

namespace Lyn {

// Every image path that a scaling task could not load, for the life of the process. Any thread.
class LoadFailedImageSet {
public:
    static void insertImage(const QString& path);
    static bool isLoadFailedImage(const QString& path);

private:
    static QSet<QString> loadFailedPathSet;
    static QMutex setMutex;
};

}  // namespace Lyn
