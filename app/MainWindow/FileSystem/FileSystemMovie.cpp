/*
 * Counts the cells that show the animation: an increase starts it if it is not running, the last
 * decrease stops it, and a surplus decrease is ignored, so the count never drops below zero.
 */
#include "MainWindow/FileSystem/FileSystemMovie.h"

namespace Lyn {

FileSystemMovie::FileSystemMovie(QObject* parent) : QMovie(parent) {}

FileSystemMovie::FileSystemMovie(const QString& fileName, const QByteArray& format, QObject* parent)
    : QMovie(fileName, format, parent) {}

void FileSystemMovie::increaseRefCount() {
    const int before = m_refCount++;
    if (before >= 0 && state() != QMovie::Running) start();
}

void FileSystemMovie::decreaseRefCount() {
    if (m_refCount <= 0) return;
    if (--m_refCount == 0 && state() == QMovie::Running) stop();
}

void FileSystemMovie::resetRefCount() {
    m_refCount = 0;
    if (state() == QMovie::Running) stop();
}

}  // namespace Lyn
