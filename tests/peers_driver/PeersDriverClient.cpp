/*
 * Drives one peers driver process from a test by sending command lines and searching the printed
 * lines for the answers. Each command takes mark() before send() and searches from there, so an
 * equal line left by an earlier command is not mistaken for the reply. tile() and stripTile() pick
 * one entry out of a fresh snapshot, and the wait functions repeat such snapshots until a
 * predicate holds.
 */
#include "PeersDriverClient.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <thread>

namespace PeersTest {

PeersDriverClient::PeersDriverClient() : m_process(std::make_unique<room_test::DriverProcess>(PEERS_DRIVER)) {
    // Waits for READY so that commands are not sent before the script runs; a process that failed
    // to start is left for the caller to notice.
    if (m_process->ok()) findPrefix("READY");
}

std::string PeersDriverClient::transcript() {
    std::string all;
    // Lines are cut at 300 characters to keep long JSON snapshots from flooding a failure message.
    for (const auto& l : m_process->lines()) all += "  " + l.substr(0, 300) + "\n";
    return all;
}

// Returns the line's index, or -1 after recording a test failure that does not stop the test.
int PeersDriverClient::find(const std::string& line, size_t from) {
    const int at = m_process->waitFor([&](const std::string& l) { return l == line; }, kBudget, from);
    if (at < 0) ADD_FAILURE() << "no line \"" << line << "\" in:\n" << transcript();
    return at;
}

int PeersDriverClient::findPrefix(const std::string& prefix, size_t from) {
    const int at = m_process->waitPrefix(prefix, kBudget, from);
    if (at < 0) ADD_FAILURE() << "no line starting \"" << prefix << "\" in:\n" << transcript();
    return at;
}

// Looks only at what has been printed so far, without waiting. To prove a line absent, first make
// a round trip that would have brought it.
bool PeersDriverClient::has(const std::string& line, size_t from) {
    const auto lines = m_process->lines();
    for (size_t i = from; i < lines.size(); ++i) {
        if (lines[i] == line) return true;
    }
    return false;
}

std::string PeersDriverClient::ask(const std::string& command) {
    const size_t from = mark();
    send(command);
    // "hover 5" waits for a line starting "OK hover". For a command without a space, find() gives
    // npos and substr() takes the whole text.
    const std::string name = command.substr(0, command.find(' '));
    const int at = findPrefix("OK " + name, from);
    return at < 0 ? std::string() : m_process->lines()[static_cast<size_t>(at)];
}

bool PeersDriverClient::enter(const std::string& phone, const std::string& password, const std::string& courseId) {
    size_t from = mark();
    send("signin " + phone + " " + password);
    // The code must be 0; the uid that follows is left open by the prefix.
    if (findPrefix("OK signin 0 ", from) < 0) return false;
    from = mark();
    send("launch " + courseId);
    if (findPrefix("launched ", from) < 0) return false;
    from = mark();
    send("classroom");
    // Both lines are searched from the same mark, so they may come in either order.
    return find("OK classroom 0", from) >= 0 && find("connect 0", from) >= 0;
}

QJsonObject PeersDriverClient::state() {
    const size_t from = mark();
    send("state");
    const int at = m_process->waitPrefix("STATE ", kBudget, from);
    if (at < 0) return {};
    // Skips the 6 characters of "STATE "; text that is not valid JSON ends up as an empty object.
    const std::string json = m_process->lines()[static_cast<size_t>(at)].substr(6);
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

QJsonObject PeersDriverClient::tile(unsigned uid) {
    for (const auto& t : state().value(QStringLiteral("tiles")).toArray()) {
        if (static_cast<unsigned>(t.toObject().value(QStringLiteral("uid")).toDouble()) == uid) return t.toObject();
    }
    return {};
}

bool PeersDriverClient::waitTile(unsigned uid, const std::function<bool(const QJsonObject&)>& pred,
                                 std::chrono::milliseconds budget) {
    // The budget is checked between polls, and a single poll may itself wait up to kBudget, so the
    // call can last longer than asked.
    const auto end = std::chrono::steady_clock::now() + budget;
    QJsonObject last;
    while (std::chrono::steady_clock::now() < end) {
        last = tile(uid);
        // A missing tile never reaches the predicate, so one that just returns true waits for the
        // tile to appear.
        if (!last.isEmpty() && pred(last)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "tile " << uid << " never matched; last: "
                  << QJsonDocument(last).toJson(QJsonDocument::Compact).toStdString();
    return false;
}

QJsonObject PeersDriverClient::strip() {
    const size_t from = mark();
    send("strip");
    const int at = m_process->waitPrefix("STRIP ", kBudget, from);
    if (at < 0) return {};
    const std::string json = m_process->lines()[static_cast<size_t>(at)].substr(6);
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

QJsonObject PeersDriverClient::stripTile(unsigned uid) {
    for (const auto& t : strip().value(QStringLiteral("tiles")).toArray()) {
        if (static_cast<unsigned>(t.toObject().value(QStringLiteral("uid")).toDouble()) == uid) return t.toObject();
    }
    return {};
}

bool PeersDriverClient::waitStrip(const std::function<bool(const QJsonObject&)>& pred,
                                  std::chrono::milliseconds budget) {
    const auto end = std::chrono::steady_clock::now() + budget;
    QJsonObject last;
    while (std::chrono::steady_clock::now() < end) {
        last = strip();
        // An empty reply counts as no match, as with the tiles.
        if (!last.isEmpty() && pred(last)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "strip never matched; last: " << QJsonDocument(last).toJson(QJsonDocument::Compact).toStdString();
    return false;
}

int PeersDriverClient::quit() {
    const size_t from = mark();
    send("quit");
    // A missing BYE is recorded as a failure, yet finish() still runs and its result is returned.
    find("BYE", from);
    return m_process->finish();
}

}  // namespace PeersTest
