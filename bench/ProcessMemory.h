#pragma once
// Resident memory of a process as the benchmarks report it.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace SkyvaneBench {

// VmRSS of a process, in MB, from /proc; -1 when unknown.
inline double residentMb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

}  // namespace SkyvaneBench
