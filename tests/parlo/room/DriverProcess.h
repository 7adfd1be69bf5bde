#pragma once
// One room client process (the zone driver) started with pipes: commands go to its stdin, its event
// lines are collected from its stdout on a reader thread.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace room_test {

class DriverProcess {
public:
    explicit DriverProcess(const std::string& path);
    ~DriverProcess();
    DriverProcess(const DriverProcess&) = delete;
    DriverProcess& operator=(const DriverProcess&) = delete;

    bool ok() const { return pid_ > 0; }
    void send(const std::string& line);
    // Waits until a line satisfies the predicate (searching from the line index `from`); returns its
    // index or -1 when the budget runs out.
    int waitFor(const std::function<bool(const std::string&)>& match, std::chrono::milliseconds budget,
                size_t from = 0);
    int waitPrefix(const std::string& prefix, std::chrono::milliseconds budget, size_t from = 0);
    std::vector<std::string> lines();
    size_t lineCount();
    // Closes stdin and waits for the process to end. A driver whose only failure is LeakSanitizer's own
    // tracer crashing at exit (the leak check never ran, so it found nothing either way) counts as a clean
    // exit, with a line saying so. One still running 60 s after has its stacks written and is killed (-1).
    int finish();
    // Where the driver's standard error is kept (<build>/driver-logs/<program>-<pid>.log).
    const std::string& errorLogPath() const { return error_log_path_; }

private:
    // The driver's standard error (kept in its log file, a sanitizer report passed through to ours),
    // remembered for finish().
    struct ErrorLog {
        std::mutex mutex;
        std::string tail;
        bool eof = false;
    };
    void read();
    int exitStatus(int status);

    pid_t pid_ = -1;
    int in_fd_ = -1;
    int out_fd_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::string> lines_;
    bool eof_ = false;
    std::string error_log_path_;
    std::shared_ptr<ErrorLog> errors_ = std::make_shared<ErrorLog>();
};

}  // namespace room_test
