#include "TinyHttpsServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>

extern char** environ;

namespace {
// The accept loop looks at the stop flag this often.
constexpr int kPollMs = 20;
// A client that stops talking is dropped after this long.
constexpr int kSocketTimeoutS = 5;
// Requests larger than this are not what these tests send.
constexpr size_t kMaxRequestBytes = 1 << 20;

bool runTool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct SslCtxDeleter {
    void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};
struct SslDeleter {
    void operator()(SSL* s) const { SSL_free(s); }
};
}  // namespace

TestCertificate MakeTestCertificate(const std::string& dir, const std::string& name) {
    TestCertificate c;
    c.cert_file = dir + "/" + name + "-cert.pem";
    c.key_file = dir + "/" + name + "-key.pem";
    c.ok = runTool({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                    "-keyout", c.key_file, "-out", c.cert_file, "-days", "2", "-subj", "/CN=" + name, "-addext",
                    "subjectAltName=IP:127.0.0.1"});
    return c;
}

TinyHttpsServer::TinyHttpsServer(const TestCertificate& cert) : cert_(cert) {}

TinyHttpsServer::~TinyHttpsServer() { Stop(); }

bool TinyHttpsServer::Start() {
    // A client that gave up must not kill the test process when the answer is written.
    std::signal(SIGPIPE, SIG_IGN);
    listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(listen_fd_, 16) != 0 ||
        getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(listen_fd_);
        listen_fd_ = -1;
        return false;
    }
    port_ = ntohs(addr.sin_port);
    running_.store(true);
    thread_ = std::thread(&TinyHttpsServer::Run, this);
    return true;
}

void TinyHttpsServer::Stop() {
    if (!running_.exchange(false)) return;
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    close(listen_fd_);
    listen_fd_ = -1;
}

std::string TinyHttpsServer::BaseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }

void TinyHttpsServer::SetReplies(std::vector<std::string> bodies) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_ = std::move(bodies);
    next_reply_ = 0;
}

void TinyHttpsServer::SetHold(bool hold) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        hold_ = hold;
    }
    changed_.notify_all();
}

std::vector<TinyHttpsServer::Request> TinyHttpsServer::Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

bool TinyHttpsServer::WaitForRequests(size_t count, int timeout_ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return requests_.size() >= count; });
}

void TinyHttpsServer::Run() {
    std::unique_ptr<SSL_CTX, SslCtxDeleter> ctx(SSL_CTX_new(TLS_server_method()));
    if (!ctx || SSL_CTX_use_certificate_file(ctx.get(), cert_.cert_file.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx.get(), cert_.key_file.c_str(), SSL_FILETYPE_PEM) != 1)
        return;
    while (running_.load()) {
        pollfd p{listen_fd_, POLLIN, 0};
        if (poll(&p, 1, kPollMs) <= 0) continue;
        int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        timeval tv{kSocketTimeoutS, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
        std::unique_ptr<SSL, SslDeleter> ssl(SSL_new(ctx.get()));
        SSL_set_fd(ssl.get(), fd);
        if (SSL_accept(ssl.get()) != 1) {
            handshake_failures_.fetch_add(1);
            ERR_clear_error();
            close(fd);
            continue;
        }
        std::string data;
        char buf[4096];
        size_t header_end = std::string::npos;
        size_t body_len = 0;
        while (data.size() < kMaxRequestBytes) {
            if (header_end == std::string::npos) {
                header_end = data.find("\r\n\r\n");
                if (header_end != std::string::npos) {
                    std::string lower = data.substr(0, header_end);
                    for (auto& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
                    size_t cl = lower.find("content-length:");
                    if (cl != std::string::npos) body_len = std::strtoul(lower.c_str() + cl + 15, nullptr, 10);
                }
            }
            if (header_end != std::string::npos && data.size() >= header_end + 4 + body_len) break;
            int n = SSL_read(ssl.get(), buf, sizeof(buf));
            if (n <= 0) break;
            data.append(buf, size_t(n));
        }
        if (header_end == std::string::npos) {
            close(fd);
            continue;
        }
        Request r;
        std::string head = data.substr(0, header_end);
        size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
        r.method = head.substr(0, sp1);
        r.path = head.substr(sp1 + 1, sp2 - sp1 - 1);
        size_t ct = head.find("Content-Type: ");
        if (ct != std::string::npos) r.content_type = head.substr(ct + 14, head.find("\r\n", ct) - ct - 14);
        r.body = data.substr(header_end + 4, body_len);
        std::string reply;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            requests_.push_back(r);
            changed_.notify_all();
            changed_.wait(lock, [&] { return !hold_ || !running_.load(); });
            if (!replies_.empty()) {
                reply = replies_[std::min(next_reply_, replies_.size() - 1)];
                ++next_reply_;
            }
        }
        std::string response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                               std::to_string(reply.size()) + "\r\nConnection: close\r\n\r\n" + reply;
        SSL_write(ssl.get(), response.data(), int(response.size()));
        SSL_shutdown(ssl.get());
        close(fd);
    }
}
