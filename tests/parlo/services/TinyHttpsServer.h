#pragma once
// A small HTTPS/1.1 server on 127.0.0.1 for the tests of the configuration fetch and the tracking upload:
// one request per connection, answered with the next scripted body (the last one repeats), every request
// recorded. Its certificate is made for the run with the openssl tool.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TestCertificate {
    std::string cert_file;  // PEM, self-signed, subject alternative name IP 127.0.0.1
    std::string key_file;
    bool ok = false;
};

// Writes a fresh key and certificate named name into dir.
TestCertificate MakeTestCertificate(const std::string& dir, const std::string& name);

class TinyHttpsServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string content_type;
        std::string body;
    };

    explicit TinyHttpsServer(const TestCertificate& cert);
    ~TinyHttpsServer();
    TinyHttpsServer(const TinyHttpsServer&) = delete;
    TinyHttpsServer& operator=(const TinyHttpsServer&) = delete;

    bool Start();
    void Stop();
    std::string BaseUrl() const;

    void SetReplies(std::vector<std::string> bodies);
    // While holding, a request is read and recorded but not answered.
    void SetHold(bool hold);
    std::vector<Request> Requests();
    // False when fewer than count requests came within timeout_ms.
    bool WaitForRequests(size_t count, int timeout_ms = 10000);
    int HandshakeFailures() const { return handshake_failures_.load(); }

private:
    void Run();

    TestCertificate cert_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> running_{false};
    std::atomic<int> handshake_failures_{0};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> replies_;
    size_t next_reply_ = 0;
    bool hold_ = false;
    std::vector<Request> requests_;
};
