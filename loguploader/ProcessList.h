#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <QString>

namespace Lyn {

// The system's process list, read from procfs: no child process, no shell. A process counts as a
// program when it belongs to the given user and its executable's file name (the target of
// "<pid>/exe"; when that link cannot be read, the file name of the first command-line word) equals
// the program name, letter case ignored. Its arguments never matter, and a command line that merely
// mentions the name (an editor opened on a file called so) does not count.
class ProcessList {
public:
    // Where procfs is mounted.
    static constexpr const char* kDefaultRoot = "/proc";

    // True when a process of user uid named programName is listed under root.
    static bool isProgramRunning(const QString& programName, const QString& root = QLatin1String(kDefaultRoot),
                                 uid_t uid = ::getuid());

    // The executable's file name of one process folder ("<root>/<pid>"); empty when neither the link
    // nor the command line names one (kernel threads, a process that ended meanwhile).
    static QString executableName(const QString& processDir);
    // The real user id from "<processDir>/status"; false when it cannot be read.
    static bool ownerOf(const QString& processDir, uid_t* uid);
};

}  // namespace Lyn
