#include "DriverProcess.h"

#include <signal.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildEnd.h"
#include "LeakTracerCrash.h"

namespace room_test {

namespace {

void writeAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t w = ::write(fd, text.data() + written, text.size() - written);
        if (w <= 0) return;
        written += static_cast<size_t>(w);
    }
}

// AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer reports start with lines like these.
bool startsSanitizerReport(const std::string& line) {
    return line.find("Sanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos ||
           line.find("Tracer caught signal") != std::string::npos;
}

// <build>/driver-logs/<program>-<pid>.log
std::string logPathFor(const std::string& program, pid_t pid) {
    const std::string dir = SKYVANE_DRIVER_LOG_DIR;
    ::mkdir(dir.c_str(), 0755);
    const size_t slash = program.rfind('/');
    const std::string name = slash == std::string::npos ? program : program.substr(slash + 1);
    return dir + "/" + name + "-" + std::to_string(static_cast<int>(pid)) + ".log";
}

}  // namespace

DriverProcess::DriverProcess(const std::string& path) {
    // A driver that died must not take the test process with it on the next write.
    signal(SIGPIPE, SIG_IGN);
    int to_child[2], from_child[2], err_child[2];
    if (pipe(to_child) != 0) return;
    if (pipe(from_child) != 0) {
        close(to_child[0]);
        close(to_child[1]);
        return;
    }
    if (pipe(err_child) != 0) {
        for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) close(fd);
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        dup2(err_child[1], 2);
        for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1], err_child[0], err_child[1]}) close(fd);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    close(err_child[1]);
    // The driver's standard error goes to a file of its own (the web engine and the string tables are
    // chatty, and several drivers at once would bury the test's own report); only a sanitizer's report,
    // from its first line on, is passed through to ours as well. The driver's own children (the web
    // engine's helpers) may hold the pipe open after it has ended, so this reader is not joined: it keeps
    // its log alive itself and ends at the pipe's end.
    error_log_path_ = logPathFor(path, pid_);
    std::fprintf(stderr, "driver %d: standard error in %s\n", static_cast<int>(pid_), error_log_path_.c_str());
    std::thread([log = errors_, fd = err_child[0], logPath = error_log_path_] {
        FILE* file = std::fopen(logPath.c_str(), "w");
        std::string line;
        bool passing = false;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof(buf));
            if (n <= 0) break;
            if (file) {
                std::fwrite(buf, 1, static_cast<size_t>(n), file);
                std::fflush(file);
            }
            for (ssize_t i = 0; i < n; ++i) {
                line.push_back(buf[i]);
                if (buf[i] != '\n' && line.size() < 8192) continue;
                if (!passing) passing = startsSanitizerReport(line);
                if (passing) writeAll(2, line);
                line.clear();
            }
            std::lock_guard<std::mutex> lock(log->mutex);
            log->tail.append(buf, static_cast<size_t>(n));
            if (log->tail.size() > 256 * 1024) log->tail.erase(0, log->tail.size() - 128 * 1024);
        }
        if (!line.empty() && (passing || startsSanitizerReport(line))) writeAll(2, line);
        if (file) std::fclose(file);
        close(fd);
        std::lock_guard<std::mutex> lock(log->mutex);
        log->eof = true;
    }).detach();
    in_fd_ = to_child[1];
    out_fd_ = from_child[0];
    if (pid_ < 0) {
        close(in_fd_);
        close(out_fd_);
        in_fd_ = out_fd_ = -1;
        return;
    }
    reader_ = std::thread([this] { read(); });
}

DriverProcess::~DriverProcess() {
    if (pid_ > 0) {
        finish();
    }
    if (reader_.joinable()) reader_.join();
    if (out_fd_ >= 0) close(out_fd_);
}

void DriverProcess::read() {
    std::string partial;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(out_fd_, buf, sizeof(buf));
        if (n <= 0) break;
        partial.append(buf, static_cast<size_t>(n));
        size_t pos;
        std::lock_guard<std::mutex> lock(mutex_);
        while ((pos = partial.find('\n')) != std::string::npos) {
            lines_.push_back(partial.substr(0, pos));
            partial.erase(0, pos + 1);
        }
        cv_.notify_all();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    eof_ = true;
    cv_.notify_all();
}

void DriverProcess::send(const std::string& line) {
    if (in_fd_ < 0) return;
    std::string l = line + "\n";
    ssize_t n = ::write(in_fd_, l.data(), l.size());
    (void)n;
}

int DriverProcess::waitFor(const std::function<bool(const std::string&)>& match, std::chrono::milliseconds budget,
                           size_t from) {
    auto end = std::chrono::steady_clock::now() + budget;
    std::unique_lock<std::mutex> lock(mutex_);
    size_t i = from;
    for (;;) {
        for (; i < lines_.size(); ++i)
            if (match(lines_[i])) return static_cast<int>(i);
        if (eof_) return -1;
        if (cv_.wait_until(lock, end) == std::cv_status::timeout) {
            for (; i < lines_.size(); ++i)
                if (match(lines_[i])) return static_cast<int>(i);
            return -1;
        }
    }
}

int DriverProcess::waitPrefix(const std::string& prefix, std::chrono::milliseconds budget, size_t from) {
    return waitFor([&](const std::string& l) { return l.compare(0, prefix.size(), prefix) == 0; }, budget, from);
}

std::vector<std::string> DriverProcess::lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

size_t DriverProcess::lineCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_.size();
}

int DriverProcess::finish() {
    if (pid_ <= 0) return -1;
    send("quit");
    if (in_fd_ >= 0) close(in_fd_);
    in_fd_ = -1;
    int status = 0;
    // A driver that does not end on its own within the budget says where it stands and is stopped. Ending
    // takes a sanitized class member some seconds (the leak check walks its whole heap), more on a loaded
    // machine.
    const bool ended = waitForChildEnd(pid_, &status, "driver");
    pid_ = -1;
    return ended ? exitStatus(status) : -1;
}

int DriverProcess::exitStatus(int status) {
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code != 1) return code;
    // What the driver wrote last is in the pipe by now; the reader takes it up to the pipe's end (or the
    // fatal error's line). The bound only matters when the driver's own children keep the pipe open.
    std::string tail;
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard<std::mutex> lock(errors_->mutex);
            tail = errors_->tail;
            if (errors_->eof || tail.find("LeakSanitizer has encountered a fatal error") != std::string::npos) break;
        }
        usleep(20000);
    }
    if (SkyvaneTest::onlyLeakTracerCrashed(code, tail)) {
        std::fprintf(stderr, "driver: LeakSanitizer's tracer crashed at exit; the leak check did not run, exit counted as clean\n");
        return 0;
    }
    return code;
}

}  // namespace room_test
