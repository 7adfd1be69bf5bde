#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace SkyvaneServers {

// Writes zip archives entry by entry, names and attributes exactly as given (also ones no archiver
// would write), for the courseware the local service serves and the archives unpacking tests feed in.
class ZipArchiveWriter {
public:
    struct Entry {
        QByteArray name;  // stored as is
        QByteArray data;
        quint32 externalAttributes = 0;
        bool compress = true;
    };

    // The archive's bytes; empty when it could not be made.
    static QByteArray build(const QList<Entry>& entries);
    static bool write(const QString& path, const QList<Entry>& entries);
};

}  // namespace SkyvaneServers
