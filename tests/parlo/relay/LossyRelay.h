#pragma once
// A UDP relay between two loopback endpoints that drops, duplicates, reorders and delays datagrams by
// percentage, driven by a seeded generator so a run can be repeated. Used by the transport tests and the
// channel benchmark.
#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>
#include <thread>

namespace parlo_test {

class LossyRelay {
public:
    struct Config {
        double drop_pct = 0;       // datagrams lost
        double duplicate_pct = 0;  // datagrams sent twice
        double reorder_pct = 0;    // datagrams held back behind the ones that follow
        double delay_pct = 0;      // datagrams given an extra delay
        uint32_t base_delay_us = 0;
        uint32_t reorder_hold_us = 3000;
        uint32_t extra_delay_us = 20000;
        uint32_t seed = 1;
    };
    struct Stats {
        std::atomic<uint64_t> received{0}, forwarded{0}, dropped{0}, duplicated{0}, reordered{0}, delayed{0},
            foreign{0};
    };

    explicit LossyRelay(const Config& config);
    ~LossyRelay();
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    // Datagrams from one endpoint go to the other; the relay's own address is what both see.
    void setEndpoints(uint16_t port_a, uint16_t port_b);
    // Changes the impairments while the relay runs.
    void setConfig(const Config& config);
    bool ok() const { return fd_ >= 0; }
    uint16_t port() const { return port_; }
    sockaddr_in address() const;
    const Stats& stats() const { return stats_; }

private:
    void run();

    int fd_ = -1;
    uint16_t port_ = 0;
    std::mutex mutex_;
    Config config_;
    std::mt19937 rng_;
    sockaddr_in a_{}, b_{};
    std::atomic<bool> have_endpoints_{false};
    std::atomic<bool> stop_{false};
    Stats stats_;
    std::thread thread_;
};

}  // namespace parlo_test
