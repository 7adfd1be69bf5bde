#pragma once
// Resident memory and CPU time of a process as the benchmarks report them, from /proc.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <unistd.h>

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

// User and system time a process has used so far, in seconds (its threads included, children not); -1 when
// unknown.
inline double cpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray all = stat.readAll();
    // The command name is in parentheses and may hold spaces: the fields count from after its last ')'.
    const int paren = all.lastIndexOf(')');
    if (paren < 0) return -1;
    const QList<QByteArray> fields = all.mid(paren + 2).split(' ');
    if (fields.size() < 13) return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace SkyvaneBench
