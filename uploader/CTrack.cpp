#include "CTrack.h"

#include <curl/curl.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void put_text(JsonWriter& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

CTrack::CTrack() { curl_global_init(CURL_GLOBAL_ALL); }

CTrack::~CTrack() {
    Stop();
    curl_global_cleanup();
}

void CTrack::SetTrackInfo(const std::string& client_ver, int uid, const std::string& account, int roomid) {
    m_client_ver = client_ver;
    m_uid = uid;
    m_account = account;
    m_roomid = roomid;
}

void CTrack::SetReportSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(m_sink_mutex);
    m_sink = std::move(sink);
}

void CTrack::Start() {
    std::lock_guard<std::mutex> lock(m_queue_mutex);
    if (m_started) return;
    m_started = true;
    m_queue.clear();
    if (!m_thread) m_thread = std::make_unique<std::thread>([this] { ProcessQueue(); });
}

void CTrack::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_queue_mutex);
        if (!m_started) return;
        m_started = false;
        // The empty text wakes the thread, which then sees the flag cleared.
        m_queue.emplace_back();
    }
    m_queue_cond.notify_all();
    if (m_thread) {
        m_thread->join();
        m_thread.reset();
    }
}

void CTrack::TrackOrderState(TrackStep step, int code, const TrackMarkHeader* mark) {
    {
        std::lock_guard<std::mutex> lock(m_queue_mutex);
        if (!m_started) return;
    }
    TrackData data;
    data.order_id = (step == kDefaultStep || m_order_id.empty()) ? std::string(kDefaultOrderId) : m_order_id;
    data.ver = m_ver;
    data.terminal = m_terminal;
    data.ts = now_ms();
    data.step = step;
    data.code = code;
    data.delay = 0;
    data.roomid = m_roomid == 0 ? static_cast<int>(kUnknownId) : m_roomid;
    data.uid = m_uid == 0 ? static_cast<int>(kUnknownId) : m_uid;
    std::string text;
    GetTrackJsonData(data, mark, text);
    {
        std::lock_guard<std::mutex> lock(m_queue_mutex);
        if (!m_started) return;
        m_queue.push_back(std::move(text));
    }
    m_queue_cond.notify_one();
}

void CTrack::GetTrackJsonData(const TrackData& data, const TrackMarkHeader* mark, std::string& out) const {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    put_text(w, "order_id", data.order_id);
    w.Key("ver");
    w.Int(data.ver);
    w.Key("terminal");
    w.Int(data.terminal);
    w.Key("ts");
    w.Int64(data.ts);
    w.Key("body");
    w.StartObject();
    w.Key("step");
    w.Int(data.step);
    w.Key("roomid");
    w.Uint(static_cast<unsigned>(data.roomid));
    w.Key("uid");
    w.Uint(static_cast<unsigned>(data.uid));
    w.Key("code");
    w.Int(data.code);
    w.Key("delay");
    w.Int(data.delay);
    put_text(w, "client_ver", m_client_ver);
    w.Key("mark");
    w.StartObject();
    if (mark && mark->kind == TrackMarkHeader::kSuccess) {
        const auto& succ = static_cast<const TrackMarkUploadSuccData&>(*mark);
        w.Key("total_time");
        w.Int(succ.total_time);
        w.Key("speed");
        w.Int(succ.speed);
        w.Key("ratio");
        w.Int(succ.ratio);
        w.Key("file_size");
        w.Int(succ.file_size);
        put_text(w, "file_name", succ.file_name);
    } else if (mark && mark->kind == TrackMarkHeader::kFailure) {
        const auto& fail = static_cast<const TrackMarkUploadFailData&>(*mark);
        w.Key("code");
        w.Int(fail.code);
        put_text(w, "detail", fail.detail);
        put_text(w, "file_name", fail.file_name);
    }
    w.EndObject();
    w.EndObject();
    w.EndObject();
    out.assign(buffer.GetString(), buffer.GetSize());
}

void CTrack::ProcessQueue() {
    for (;;) {
        std::string text;
        {
            std::unique_lock<std::mutex> lock(m_queue_mutex);
            m_queue_cond.wait(lock, [this] { return !m_queue.empty(); });
            if (!m_started) {
                // The wake-up entry of Stop; texts queued behind it wait for the next start.
                m_queue.pop_front();
                return;
            }
            text = m_queue.front();
        }
        if (!text.empty()) {
            UploadTrack(m_destination, text, 0);
            std::lock_guard<std::mutex> lock(m_sink_mutex);
            if (m_sink) m_sink(text);
        }
        std::lock_guard<std::mutex> lock(m_queue_mutex);
        if (!m_queue.empty()) m_queue.pop_front();
    }
}

bool CTrack::UploadTrack(const std::string& destination, const std::string& report, int retry) {
    // Reports stay in the process.
    (void)destination;
    (void)report;
    (void)retry;
    return true;
}
