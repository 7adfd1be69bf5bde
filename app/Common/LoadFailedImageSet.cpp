#include "Common/LoadFailedImageSet.h"

#include <QMutexLocker>

namespace Lyn {

QSet<QString> LoadFailedImageSet::loadFailedPathSet;
QMutex LoadFailedImageSet::setMutex;

void LoadFailedImageSet::insertImage(const QString& path) {
    QMutexLocker lock(&setMutex);
    loadFailedPathSet.insert(path);
}

bool LoadFailedImageSet::isLoadFailedImage(const QString& path) {
    QMutexLocker lock(&setMutex);
    return loadFailedPathSet.contains(path);
}

}  // namespace Lyn
