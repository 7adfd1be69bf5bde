#pragma once
// The peers driver's script: one command a line on stdin, read on a thread of its own and run on the GUI
// thread in order; answers and events are lines on stdout. Each part of the driver adds its commands to
// the table, so a later part (the camera strip, the member list) only registers more of them.
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <thread>

namespace PeersDriver {

// One output line, flushed at once.
void out(const QString& line);

class PeersScript {
public:
    // The command's words after its name.
    using Handler = std::function<void(const QStringList& args)>;

    // With "wait <ms>" (answered "OK wait <ms>" once that time has passed on the GUI thread).
    PeersScript();
    void add(const QString& name, Handler handler);
    // Runs one line (as read); an unknown command answers "OK <cmd> unknown".
    void run(const QString& line);
    // Starts reading stdin; "quit" (or the end of the input) runs the "quit" command last.
    void start();
    // Waits for the reader once the application has left its loop.
    void join();

private:
    QHash<QString, Handler> m_handlers;
    std::thread m_reader;
};

}  // namespace PeersDriver
