#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

#include "Common/Log/RuvLog.h"

namespace SkyvaneTest {

// Collects the Ruv log's lines while it exists (one at a time), from whichever thread logs: the program's
// worker threads (the HTTP thread, the session library's, a player's) log beside the test's own. The log
// may still call its handler once after it was removed, so the lines live in static storage under a lock,
// and a line that comes after the end is dropped. (Kept in the header: only the test programs that use it
// link the log.)
class RuvLogLines {
public:
    // The log's threshold while it exists; the one before comes back afterwards.
    explicit RuvLogLines(int level = Ruv::getLogLevel()) : m_savedLevel(Ruv::getLogLevel()) {
        {
            QMutexLocker lock(&state().mutex);
            state().lines.clear();
            state().capturing = true;
        }
        Ruv::setLogLevel(level);
        Ruv::setLogHandler(&RuvLogLines::keep);
    }
    ~RuvLogLines() {
        Ruv::setLogHandler(nullptr);
        Ruv::setLogLevel(m_savedLevel);
        QMutexLocker lock(&state().mutex);
        state().capturing = false;
    }
    RuvLogLines(const RuvLogLines&) = delete;
    RuvLogLines& operator=(const RuvLogLines&) = delete;

    // A copy of the lines so far.
    QStringList lines() const {
        QMutexLocker lock(&state().mutex);
        return state().lines;
    }
    bool contains(const QString& text) const { return !lines().filter(text).isEmpty(); }
    // Forgets the lines so far.
    void clear() {
        QMutexLocker lock(&state().mutex);
        state().lines.clear();
    }

private:
    struct State {
        QMutex mutex;
        QStringList lines;
        bool capturing = false;
    };
    static State& state() {
        static State shared;
        return shared;
    }
    static void keep(int, const char* line) {
        const QString text = QString::fromUtf8(line);
        QMutexLocker lock(&state().mutex);
        if (state().capturing) state().lines << text;
    }

    int m_savedLevel;
};

}  // namespace SkyvaneTest
