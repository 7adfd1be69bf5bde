#pragma once
// The tracking reporter: turns marks into JSON reports and uploads them over HTTPS, one at a time and in
// order, from a queue on its own thread. The room token and the user's phone number never go into a
// report.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Base/CPing.h"
#include "ConnParamParser.h"
#include "ObjectExport.h"
#include "TrackTypes.h"

namespace Parlo {

class PARLO_OBJECT_API CTrackImpl {
public:
    // The tracking service of the production deployment.
    static constexpr const char* kDefaultBaseUrl = "https://track.skyvane.com";
    static constexpr const char* kReportPath = "/track/report";
    // Stand-ins for identity values not set yet.
    static constexpr const char* kDefaultOrderId = "8888888888";
    static constexpr uint32_t kDefaultId = 88888888;
    // The upload thread waits this long after each attempt.
    static constexpr int kDefaultRetryIntervalMs = 1000;
    // Reports beyond this many waiting ones are refused, so an unreachable service cannot make the
    // queue grow without bound.
    static constexpr size_t kDefaultQueueLimit = 1024;

    CTrackImpl();
    ~CTrackImpl();
    CTrackImpl(const CTrackImpl&) = delete;
    CTrackImpl& operator=(const CTrackImpl&) = delete;

    bool Start();
    void Stop();
    bool IsStarted() const { return started_.load(); }

    void SetUrl(const std::string& url);
    void SetTerminal(TerminalType type);
    void SetEnv(ZoneFrameEnv env);
    void SetUid(uint32_t uid);
    // Accepted and not kept: reports carry no phone number.
    void SetUserPhoneNumber(const std::string& phone);
    void SetOrderInfo(const std::string& order_id, uint32_t room_id);
    // Certificates to trust instead of the system's store.
    void SetCaFile(const std::string& ca_file);
    void SetRetryInterval(int interval_ms) { retry_interval_ms_.store(interval_ms); }
    void SetQueueLimit(size_t limit) { queue_limit_.store(limit); }
    size_t GetQueueSize();
    std::string GetOrderPrefix() const { return std::string(); }

    void InitTrackData(TrackData& data, TrackStep step, TrackCode code, int value);
    bool TrackOrderState(TrackStep step, TrackCode code, int value, const TrackMarkHeader* header);
    bool TrackOrderState(TrackStep step, TrackCode code, int value, const std::string& text);
    bool TrackOrderStateSync(TrackStep step, TrackCode code, int value, const TrackMarkHeader* header,
                             int timeout_ms);
    static void GetTrackJsonData(const TrackData& data, const TrackMarkHeader* header, std::string& out);
    bool PutTrackData(const std::string& text);
    bool UploadData(const std::string& base, const std::string& text, int timeout_ms);
    bool ParseHttpResponseStr(int& code);
    static size_t net_write_func(char* data, size_t size, size_t count, void* context);

    std::shared_ptr<Base::CPing> Prober() const { return ping_; }

private:
    PARLO_OBJECT_INTERNAL void ProcessQueue();
    PARLO_OBJECT_INTERNAL std::string BaseUrl();

    ZoneFrameEnv env_ = kZoneFrameEnvNone;
    std::string base_url_ = kDefaultBaseUrl;
    std::string ca_file_;
    std::atomic<bool> started_{false};
    std::shared_ptr<std::thread> thread_;
    std::deque<std::string> queue_;
    std::mutex queue_mutex_;
    std::condition_variable wake_;
    std::mutex upload_mutex_;  // one transfer at a time; guards the reply text
    std::string response_;
    std::mutex identity_mutex_;  // the values below, set from any thread
    int terminal_ = 0;
    int version_ = 1;
    std::string order_id_;
    uint32_t room_id_ = 0;
    uint32_t uid_ = 0;
    std::atomic<bool> transfer_may_run_{true};
    std::atomic<int> retry_interval_ms_{kDefaultRetryIntervalMs};
    std::atomic<size_t> queue_limit_{kDefaultQueueLimit};
    std::shared_ptr<Base::CPing> ping_;
};

}  // namespace Parlo
