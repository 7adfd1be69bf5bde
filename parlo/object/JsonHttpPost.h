#pragma once
// One JSON POST over HTTPS with libcurl, shared by the device-configuration fetch and the tracking
// upload. Only https is spoken; the peer's certificate and host name are always verified.
#include <atomic>
#include <cstddef>
#include <string>

namespace Parlo {

class JsonHttpPost {
public:
    using WriteFunc = size_t (*)(char* data, size_t size, size_t count, void* context);

    struct Request {
        std::string url;
        std::string body;
        long timeout_ms = 0;   // 0 or less: no time limit
        std::string ca_file;   // certificates to trust; empty: the system's store
        WriteFunc write_func = nullptr;
        void* write_context = nullptr;
        // While set and false, a transfer in progress is aborted.
        const std::atomic<bool>* keep_going = nullptr;
    };

    // True when the transfer completed (any HTTP status).
    static bool Post(const Request& request);
};

}  // namespace Parlo
