/*
 * Runs one driver process for a test and turns its line output into waits, answers and JSON. The
 * basic pattern is to mark the current line count, send a command, then look for the answer from
 * that mark on, so that older lines cannot match. The state and strip waits repeat such requests
 * until a predicate holds. Ending goes through quit and awaitEnd, and the process is reaped only
 * afterwards.
 */
#include "DriverClient.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

#include "ProcessStacks.h"

namespace ClassroomTest {

const char* DriverClient::classroomDriver() { return CLASSROOM_DRIVER; }

// When the program does not start or "READY" does not come, m_pid stays 0, which turns awaitEnd
// into a no-op.
DriverClient::DriverClient(const char* program) : m_process(std::make_unique<room_test::DriverProcess>(program)) {
    if (!m_process->ok() || findPrefix("READY", 0, kStartBudget) < 0) return;
    const std::string answer = ask("pid");
    // "OK pid " is 7 characters long, so for "OK pid 4242" the number is read from index 7 and
    // gives 4242.
    if (answer.rfind("OK pid ", 0) == 0) m_pid = static_cast<pid_t>(std::strtol(answer.c_str() + 7, nullptr, 10));
}

DriverClient::~DriverClient() {
    if (!ok()) return;
    send("quit");
    awaitEnd();
}

void DriverClient::awaitEnd() {
    // Also keeps kill() below from getting 0, which would signal the test's own process group.
    if (m_pid <= 0) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(SkyvaneTest::kProgramEndMs);
    for (;;) {
        // WNOWAIT: the driver stays a zombie for the process's finish to reap and read.
        siginfo_t info{};
        // With WNOHANG the call returns 0 and leaves si_pid at 0 while the driver still runs,
        // which is why info is zeroed each round. An error, such as no such child, ends the wait
        // too.
        if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            info.si_pid == m_pid) {
            return;
        }
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The stacks must be written before the kill, as no threads are left to look at after it.
    SkyvaneTest::writeProcessStacks(static_cast<long>(m_pid),
                                    "classroom driver " + std::to_string(m_pid) + " did not end within " +
                                        std::to_string(SkyvaneTest::kProgramEndMs) + " ms of its quit; killed");
    ::kill(m_pid, SIGKILL);
}

std::string DriverClient::transcript() {
    std::string all;
    for (const auto& l : m_process->lines()) all += "  " + l.substr(0, 300) + "\n";
    return all;
}

int DriverClient::find(const std::string& line, size_t from) {
    // ADD_FAILURE does not stop the test, so callers have to check for -1 before using the index.
    const int at = m_process->waitFor([&](const std::string& l) { return l == line; }, kBudget, from);
    if (at < 0) ADD_FAILURE() << "no line \"" << line << "\" in:\n" << transcript();
    return at;
}

int DriverClient::findPrefix(const std::string& prefix, size_t from, std::chrono::milliseconds budget) {
    const int at = m_process->waitPrefix(prefix, budget, from);
    if (at < 0) ADD_FAILURE() << "no line starting \"" << prefix << "\" in:\n" << transcript();
    return at;
}

bool DriverClient::has(const std::string& line, size_t from) {
    const auto lines = m_process->lines();
    for (size_t i = from; i < lines.size(); ++i) {
        if (lines[i] == line) return true;
    }
    return false;
}

std::string DriverClient::ask(const std::string& command) {
    // Marked before sending: a mark taken afterwards could already lie past a quick answer.
    const size_t from = mark();
    send(command);
    const std::string name = command.substr(0, command.find(' '));
    // "wait N" answers after N ms of the driver's own time: the budget is for what comes after that.
    std::chrono::milliseconds budget = kBudget;
    // For "wait 2000" the text after the name is " 2000"; atol skips the space, and 2000 ms are
    // added to kBudget.
    if (name == "wait") budget += std::chrono::milliseconds(std::atol(command.c_str() + name.size()));
    const int at = findPrefix("OK " + name, from, budget);
    return at < 0 ? std::string() : m_process->lines()[static_cast<size_t>(at)];
}

bool DriverClient::enter(const std::string& phone, const std::string& password, const std::string& courseId) {
    size_t from = mark();
    send("signin " + phone + " " + password);
    if (findPrefix("OK signin 0 ", from) < 0) return false;
    from = mark();
    send("launch " + courseId);
    if (findPrefix("launched ", from) < 0) return false;
    // The launch enters the room: its "connect" may come before "classroom" is even sent.
    send("classroom");
    // Both lines are searched from the launch's mark, so they may come in either order.
    return find("OK classroom 0", from) >= 0 && find("connect 0", from) >= 0;
}

QJsonObject DriverClient::json(const std::string& command, const std::string& prefix) {
    const size_t from = mark();
    send(command);
    // Uses waitPrefix and not findPrefix, so a missing answer records no failure and the polling
    // waits can ask again. A line that does not parse as a JSON object gives an empty object as
    // well.
    const int at = m_process->waitPrefix(prefix, kBudget, from);
    if (at < 0) return {};
    const std::string json = m_process->lines()[static_cast<size_t>(at)].substr(prefix.size());
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

QJsonObject DriverClient::state() { return json("state", "STATE "); }

// pred never sees an empty object. The budget is checked only between requests, and one request
// may itself wait up to kBudget, so the call can last longer than its budget.
bool DriverClient::waitState(const std::function<bool(const QJsonObject&)>& pred, std::chrono::milliseconds budget) {
    const auto end = std::chrono::steady_clock::now() + budget;
    QJsonObject last;
    while (std::chrono::steady_clock::now() < end) {
        last = state();
        if (!last.isEmpty() && pred(last)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "state never matched; last: " << QJsonDocument(last).toJson(QJsonDocument::Compact).toStdString();
    return false;
}

QJsonObject DriverClient::tile(unsigned uid) {
    for (const auto& t : state().value(QStringLiteral("tiles")).toArray()) {
        // Read as a double because that holds every 32-bit uid exactly; toInt() would give 0 for a
        // uid above 2147483647.
        if (static_cast<unsigned>(t.toObject().value(QStringLiteral("uid")).toDouble()) == uid) return t.toObject();
    }
    return {};
}

bool DriverClient::waitTile(unsigned uid, const std::function<bool(const QJsonObject&)>& pred,
                                 std::chrono::milliseconds budget) {
    const auto end = std::chrono::steady_clock::now() + budget;
    QJsonObject last;
    while (std::chrono::steady_clock::now() < end) {
        last = tile(uid);
        // A tile that does not exist yet counts as not matched, so this also waits for a tile to
        // appear; it cannot wait for one to go away.
        if (!last.isEmpty() && pred(last)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "tile " << uid << " never matched; last: "
                  << QJsonDocument(last).toJson(QJsonDocument::Compact).toStdString();
    return false;
}

QJsonObject DriverClient::strip() { return json("strip", "STRIP "); }

QJsonObject DriverClient::stripTile(unsigned uid) {
    for (const auto& t : strip().value(QStringLiteral("tiles")).toArray()) {
        if (static_cast<unsigned>(t.toObject().value(QStringLiteral("uid")).toDouble()) == uid) return t.toObject();
    }
    return {};
}

bool DriverClient::waitStrip(const std::function<bool(const QJsonObject&)>& pred,
                                  std::chrono::milliseconds budget) {
    const auto end = std::chrono::steady_clock::now() + budget;
    QJsonObject last;
    while (std::chrono::steady_clock::now() < end) {
        last = strip();
        if (!last.isEmpty() && pred(last)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "strip never matched; last: " << QJsonDocument(last).toJson(QJsonDocument::Compact).toStdString();
    return false;
}

int DriverClient::quit() {
    const size_t from = mark();
    send("quit");
    find("BYE", from);
    // Must come before finish(), so that a driver that hangs is killed within the bound. A missing
    // "BYE" is recorded as a failure, but the process is still ended.
    awaitEnd();
    return m_process->finish();
}

}  // namespace ClassroomTest
