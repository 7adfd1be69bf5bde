#pragma once
// The test side of a classroom driver: one client process, its lines waited for, its commands answered,
// its window's state read back as JSON.
#include <QJsonObject>

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "DriverProcess.h"
#include "TestWait.h"

namespace ClassroomTest {

class DriverClient {
public:
    // Budget for one expected line: the suite's bound for anything that must come.
    static constexpr std::chrono::milliseconds kBudget{SkyvaneTest::kWaitMs};
    // Budget for "READY": a sanitized driver's start (its libraries mapped, the program's set-up) on a
    // loaded machine gets the suite's bound for a program, as its end does.
    static constexpr std::chrono::milliseconds kStartBudget{SkyvaneTest::kProgramEndMs};

    // The classroom driver (classroom_driver).
    static const char* classroomDriver();
    // The driver program to start; "READY" waited for, then its process id asked for.
    explicit DriverClient(const char* program = classroomDriver());
    // A driver still running is told to quit and gets the same end as quit() gives it.
    ~DriverClient();
    DriverClient(const DriverClient&) = delete;
    DriverClient& operator=(const DriverClient&) = delete;
    bool ok() const { return m_process && m_process->ok(); }
    room_test::DriverProcess& process() { return *m_process; }

    void send(const std::string& line) { m_process->send(line); }
    size_t mark() { return m_process->lineCount(); }
    // The index of the first line equal to `line` from `from` on; -1 (and a test failure listing every
    // line) when none comes within the budget.
    int find(const std::string& line, size_t from = 0);
    int findPrefix(const std::string& prefix, size_t from = 0, std::chrono::milliseconds budget = kBudget);
    // Every line so far (each cut to 300 characters), for failure messages.
    std::string transcript();
    // Whether such a line came, without waiting.
    bool has(const std::string& line, size_t from = 0);
    // Sends the command and returns its answer line (the first line from then on starting with
    // "OK <first word>").
    std::string ask(const std::string& command);

    // Signs in, launches the course and enters its room; true once the room has connected. A driver whose
    // launch enters the room itself answers "classroom" at once.
    bool enter(const std::string& phone, const std::string& password, const std::string& courseId);
    QJsonObject state();
    // One tile of state(); empty when the client has none for uid.
    QJsonObject tile(unsigned uid);
    // Asks for the state until pred holds for the tile of uid or the budget runs out.
    bool waitTile(unsigned uid, const std::function<bool(const QJsonObject&)>& pred,
                  std::chrono::milliseconds budget = kBudget);
    // The JSON of the first line starting with prefix ("STATE ") after the command was sent; empty when none.
    QJsonObject json(const std::string& command, const std::string& prefix);
    // Asks for the state until pred holds or the budget runs out (a failure with the last state).
    bool waitState(const std::function<bool(const QJsonObject&)>& pred, std::chrono::milliseconds budget = kBudget);
    // The camera strip's state ("strip") and one tile of it (empty when none).
    QJsonObject strip();
    QJsonObject stripTile(unsigned uid);
    // Asks for the strip until pred holds or the budget runs out (a failure with the last state).
    bool waitStrip(const std::function<bool(const QJsonObject&)>& pred, std::chrono::milliseconds budget = kBudget);
    // "quit", "BYE" and the exit code. A driver that has not ended within the suite's program-end bound
    // of its quit has every thread's stack written to stderr and is killed (exit code -1).
    int quit();

private:
    // Waits for the driver to end after its quit (it stays to be reaped by the process's finish); when it
    // does not, writes its stacks and kills it.
    void awaitEnd();

    std::unique_ptr<room_test::DriverProcess> m_process;
    pid_t m_pid = 0;
};

}  // namespace ClassroomTest
