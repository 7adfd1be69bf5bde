#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The values of one tracking report, in report order.
struct TrackData {
    std::string order_id;
    int ver = 0;
    int terminal = 0;
    int64_t ts = 0;  // ms since 1970
    int step = 0;
    int roomid = 0;
    int uid = 0;
    int code = 0;
    int delay = 0;
};

// What a report's "mark" says: a success or a failure of one upload step.
struct TrackMarkHeader {
    enum Kind { kSuccess = 1, kFailure = 2 };
    explicit TrackMarkHeader(int k) : kind(k) {}
    virtual ~TrackMarkHeader() = default;
    int kind;
    std::string file_name;  // the attempt's tracking file name
};

struct TrackMarkUploadSuccData : TrackMarkHeader {
    TrackMarkUploadSuccData() : TrackMarkHeader(kSuccess) {}
    int total_time = 0;  // s
    int speed = 0;       // bytes per s
    int file_size = 0;   // bytes
    int ratio = 0;       // percent
};

struct TrackMarkUploadFailData : TrackMarkHeader {
    TrackMarkUploadFailData() : TrackMarkHeader(kFailure) {}
    int code = 0;
    std::string detail;
};

// Step numbers come from the file's "X-Track-Step" header.
using TrackStep = int;

// Outcome codes of an upload attempt's reports.
enum TrackCode : int {
    kTrackComplete = 0,          // the last piece was answered 200
    kTrackPieceAccepted = 201,   // a piece was acknowledged
    kTrackTransferFailed = 209,  // libcurl failed in the try-upload step or a piece
    kTrackRefused = 210,         // the try-upload step or a piece was refused or answered wrongly
    kTrackNoCredential = 302,    // no credential could be obtained
};

// Turns every outcome of an upload attempt into a compact JSON report and queues it to a thread of
// its own. The reports stay in this process: the sending step does nothing.
class CTrack {
public:
    static constexpr int kTerminal = 4;
    static constexpr int kReportVersion = 1;
    // Step whose reports always carry kDefaultOrderId.
    static constexpr int kDefaultStep = 698;
    static constexpr const char* kDefaultOrderId = "8888888888";
    // Stands in for a user or room id of 0.
    static constexpr unsigned kUnknownId = 88888888;

    CTrack();
    ~CTrack();
    CTrack(const CTrack&) = delete;
    CTrack& operator=(const CTrack&) = delete;

    void Start();
    void Stop();

    // Builds one report and queues it; dropped while stopped. mark may be null.
    void TrackOrderState(TrackStep step, int code, const TrackMarkHeader* mark);
    // The report text of data and mark (without the client version, which comes from the identity).
    void GetTrackJsonData(const TrackData& data, const TrackMarkHeader* mark, std::string& out) const;
    void ProcessQueue();
    bool UploadTrack(const std::string& destination, const std::string& report, int retry);
    std::string GetOrderPrefix() const { return std::string(); }

    // The tracking identity (written by the library's start and by attempts, on their threads).
    void SetTerminal(int terminal) { m_terminal = terminal; }
    void SetTrackInfo(const std::string& client_ver, int uid, const std::string& account, int roomid);
    void SetUid(int uid) { m_uid = uid; }
    void SetOrderId(const std::string& order_id) { m_order_id = order_id; }
    void SetDestination(const std::string& url) { m_destination = url; }
    const std::string& destination() const { return m_destination; }

    // Tests watch the reports the tracking thread takes off its queue.
    void SetReportSink(std::function<void(const std::string&)> sink);

private:
    int m_terminal = kTerminal;
    std::string m_client_ver;
    int m_uid = 0;
    std::string m_account;  // kept with the identity, never reported
    std::string m_order_id;
    int m_roomid = 0;
    std::string m_destination;
    bool m_started = false;
    std::unique_ptr<std::thread> m_thread;
    std::deque<std::string> m_queue;
    std::mutex m_queue_mutex;
    std::condition_variable m_queue_cond;
    int m_ver = kReportVersion;

    std::mutex m_sink_mutex;
    std::function<void(const std::string&)> m_sink;
};
