#pragma once

#include <QString>

#include "MainWindow/Schedule/Cache/UncompressZipTask.h"

namespace Lyn {

// Tells the user that a courseware package was not cached because the disk lacks the room to unpack
// it: a toast over the open classroom, else over the window in front, else (the user is in another
// program while the packages download) over the main window. The unpacking only refuses (its owner sees
// a plain failure, and a class falls back to the online copy); clearing the cache is the user's to do,
// so the user must learn why.
class CacheSpaceNotice {
public:
    static constexpr int kToastMs = 3000;

    // Plugs the notice into UncompressZipTask::spaceRefused (at start-up, before any unpacking): a
    // refusal on the pool shows on the GUI thread.
    static void install();
    // On the GUI thread: logs the refusal and shows the toast.
    static void show(const QString& zipFilePath, const UncompressZipTask::Shortfall& shortfall);
    static QString text();
};

}  // namespace Lyn
