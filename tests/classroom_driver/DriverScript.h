#pragma once
// A classroom driver's script: one command a line on stdin, read on a thread of its own and run on the
// GUI thread in order; answers and events are lines on stdout. Each part of a driver adds its commands to
// the table, so a later part (a bar, the replay, a class tool) only registers more of them.
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <thread>

namespace ClassroomDriver {

// One output line, flushed at once.
void out(const QString& line);

class DriverScript {
public:
    // The command's words after its name.
    using Handler = std::function<void(const QStringList& args)>;

    // With "wait <ms>" (answered "OK wait <ms>" once that time has passed on the GUI thread).
    DriverScript();
    void add(const QString& name, Handler handler);
    // Runs one line (as read); an unknown command answers "OK <cmd> unknown".
    void run(const QString& line);
    bool has(const QString& name) const { return m_handlers.contains(name); }
    // Starts reading stdin; "quit" (or the end of the input) runs the "quit" command last.
    void start();
    // Waits for the reader once the application has left its loop.
    void join();

private:
    QHash<QString, Handler> m_handlers;
    std::thread m_reader;
};

}  // namespace ClassroomDriver
