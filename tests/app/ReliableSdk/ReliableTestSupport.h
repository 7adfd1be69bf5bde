#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ReliableSdk/IReliableEvent.h"
#include "ReliableSdk/ReliableLog.h"
#include "ReliableSdk/ReliableTiming.h"
#include "TestWait.h"

namespace ReliableTest {

// Polls the predicate until it holds or the time is up (no event loop).
inline bool waitUntil(const std::function<bool()>& predicate, int timeout_ms = SkyvaneTest::kWaitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline) return predicate();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The transport's intervals scaled down for tests (heartbeats still go out, none time out).
inline ReliableSdk::ReliableTiming scaledTiming() {
    ReliableSdk::ReliableTiming timing;
    timing.connect_timeout_ms = 1000;
    timing.reconnect_interval_ms = 100;
    timing.connect_resend_ms = 100;
    timing.heartbeat_interval_ms = 100;
    timing.heartbeat_timeout_ms = 60000;
    timing.idle_wait_ms = 5;
    timing.destroy_wait_ms = 3000;
    return timing;
}

// The transport's log lines while it exists (any thread).
class SdkLogCapture {
public:
    SdkLogCapture() {
        std::lock_guard<std::mutex> lock(mutex());
        lines().clear();
        ReliableSdk::g_log_cb = &SdkLogCapture::callback;
    }
    ~SdkLogCapture() { ReliableSdk::g_log_cb = nullptr; }
    static void callback(int level, const char* text) {
        std::lock_guard<std::mutex> lock(mutex());
        lines().push_back({level, text});
    }
    // True when a line at that level (any level when -1) contains the text.
    bool contains(const std::string& text, int level = -1) const {
        std::lock_guard<std::mutex> lock(mutex());
        for (const auto& line : lines()) {
            if ((level < 0 || line.first == level) && line.second.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::pair<int, std::string>> all() const {
        std::lock_guard<std::mutex> lock(mutex());
        return lines();
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::pair<int, std::string>>& lines() {
        static std::vector<std::pair<int, std::string>> l;
        return l;
    }
};

// Records every transport event; on the connect notice it may send a login message itself, as the
// account push manager does.
class TestSink : public IReliableEvent {
public:
    struct Message {
        unsigned short msgid;
        std::string body;
    };

    void on_connect_notify(unsigned result) override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            connects.push_back(result);
        }
        if (onConnect) onConnect();
    }
    void on_disconnect_notify() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++disconnects;
    }
    void on_reconnect_notify(unsigned code) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        reconnects.push_back(code);
    }
    void on_error(unsigned code) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        errors.push_back(code);
    }
    void on_message(unsigned short msgid, const unsigned char* data, unsigned short len) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        messages.push_back({msgid, std::string(reinterpret_cast<const char*>(data), len)});
        terminated = terminated && data[len] == '\0';
    }
    void get_heartbeat_status(char* buffer, unsigned short capacity, unsigned short& len) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        const size_t n = heartbeatText.size() < capacity ? heartbeatText.size() : capacity - 1u;
        heartbeatText.copy(buffer, n);
        buffer[n] = '\0';
        len = static_cast<unsigned short>(n);
    }

    template <typename T>
    T read(const T& field) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return field;
    }
    std::vector<std::string> bodies(unsigned short msgid) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::string> out;
        for (const Message& m : messages) {
            if (m.msgid == msgid) out.push_back(m.body);
        }
        return out;
    }
    bool hasError(unsigned code) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (unsigned e : errors) {
            if (e == code) return true;
        }
        return false;
    }

    std::function<void()> onConnect;
    std::vector<unsigned> connects;
    int disconnects = 0;
    std::vector<unsigned> reconnects;
    std::vector<unsigned> errors;
    std::vector<Message> messages;
    bool terminated = true;
    std::string heartbeatText = "{\"status\":2}";

private:
    mutable std::mutex m_mutex;
};

}  // namespace ReliableTest
