#include "CTrackImpl.h"

#include <curl/curl.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>

#include "JsonHttpPost.h"
#include "parlo/SdkLog.h"

namespace Parlo {

namespace {
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void putString(JsonWriter& w, const char* key, const std::string& value) {
    w.Key(key);
    w.String(value.c_str(), rapidjson::SizeType(value.size()));
}

void putInt(JsonWriter& w, const char* key, int64_t value) {
    w.Key(key);
    w.Int64(value);
}

void putList(JsonWriter& w, const char* key, const std::vector<std::string>& values) {
    w.Key(key);
    w.StartArray();
    for (const auto& v : values) w.String(v.c_str(), rapidjson::SizeType(v.size()));
    w.EndArray();
}

void writeMark(JsonWriter& w, const TrackMarkHeader* header) {
    w.StartObject();
    if (!header) {
        w.EndObject();
        return;
    }
    switch (header->type) {
        case kTrackMarkConnect:
            if (auto* m = dynamic_cast<const TrackMarkConnect*>(header)) {
                putString(w, "policy", m->policy);
                putString(w, "conn-param", ConnParamParser::WithoutToken(m->conn_param));
                putString(w, "brand", m->brand);
                putString(w, "model", m->model);
                putString(w, "sys_version", m->sys_version);
                putString(w, "cpu_model", m->cpu_model);
                putInt(w, "memory_capacity", m->memory_capacity);
            }
            break;
        case kTrackMarkUid:
            if (auto* m = dynamic_cast<const TrackMarkUid*>(header)) putInt(w, "uid", m->uid);
            break;
        case kTrackMarkState:
            if (auto* m = dynamic_cast<const TrackMarkState*>(header)) {
                putInt(w, "loss", m->loss);
                putInt(w, "rtt", m->rtt);
                putInt(w, "audio_in_level", m->audio_in_level);
                putInt(w, "audio_out_level", m->audio_out_level);
                putInt(w, "audio_in_rate", m->audio_in_rate);
                putInt(w, "audio_out_rate", m->audio_out_rate);
                putInt(w, "video_in_rate", m->video_in_rate);
                putInt(w, "video_out_rate", m->video_out_rate);
                putInt(w, "pen_in_num", m->pen_in_num);
                putInt(w, "pen_out_num", m->pen_out_num);
                putInt(w, "cpu", m->cpu);
                putInt(w, "app_cpu", m->app_cpu);
                putInt(w, "memory", m->memory);
                putInt(w, "aec", m->aec);
                putInt(w, "jitter_ms", m->jitter_ms);
                putInt(w, "net_type", m->net_type);
                putList(w, "audio_in_dev_list", m->audio_in_dev_list);
                putList(w, "audio_out_dev_list", m->audio_out_dev_list);
                putList(w, "video_dev_list", m->video_dev_list);
                putString(w, "curr_audio_in_dev", m->curr_audio_in_dev);
                putString(w, "curr_audio_out_dev", m->curr_audio_out_dev);
                putString(w, "curr_video_dev", m->curr_video_dev);
                putInt(w, "earphone_state", m->earphone_state);
                putInt(w, "ping_rtt", m->ping_rtt);
                putInt(w, "wifi_signal", m->wifi_signal);
            }
            break;
        case kTrackMarkFlag:
            if (auto* m = dynamic_cast<const TrackMarkFlag*>(header)) putInt(w, "flag", m->flag);
            break;
        case kTrackMarkTransfer:
            if (auto* m = dynamic_cast<const TrackMarkTransfer*>(header)) {
                putInt(w, "total_time", m->total_time);
                putInt(w, "speed", m->speed);
                putInt(w, "ratio", m->ratio);
                putInt(w, "file_size", m->file_size);
            }
            break;
        case kTrackMarkError:
            if (auto* m = dynamic_cast<const TrackMarkError*>(header)) {
                putInt(w, "code", m->code);
                putString(w, "detail", m->detail);
            }
            break;
        case kTrackMarkCrash:
            if (auto* m = dynamic_cast<const TrackMarkCrash*>(header)) putString(w, "crash_info", m->crash_info);
            break;
        case kTrackMarkClient:
            if (auto* m = dynamic_cast<const TrackMarkClient*>(header)) putString(w, "client_mark", m->client_mark);
            break;
        default: break;
    }
    w.EndObject();
}
}  // namespace

CTrackImpl::CTrackImpl() : ping_(std::make_shared<Base::CPing>()) { curl_global_init(CURL_GLOBAL_ALL); }

CTrackImpl::~CTrackImpl() {
    Stop();
    curl_global_cleanup();
}

bool CTrackImpl::Start() {
    if (started_.load()) return false;
    ping_->Start();
    transfer_may_run_.store(true);
    started_.store(true);
    thread_ = std::make_shared<std::thread>(&CTrackImpl::ProcessQueue, this);
    return true;
}

void CTrackImpl::Stop() {
    if (!started_.load()) return;
    transfer_may_run_.store(false);  // aborts a transfer in progress
    {
        std::lock_guard<std::mutex> lock(queue_mutex_);
        started_.store(false);
    }
    wake_.notify_all();
    if (thread_ && thread_->joinable()) thread_->join();
    thread_.reset();
    transfer_may_run_.store(true);
    ping_->Stop();
}

void CTrackImpl::SetUrl(const std::string& url) {
    std::lock_guard<std::mutex> lock(identity_mutex_);
    base_url_ = url;
}

void CTrackImpl::SetTerminal(TerminalType type) {
    std::lock_guard<std::mutex> lock(identity_mutex_);
    terminal_ = type;
}

void CTrackImpl::SetEnv(ZoneFrameEnv env) {
    std::lock_guard<std::mutex> lock(identity_mutex_);
    env_ = env;
}

void CTrackImpl::SetUid(uint32_t uid) {
    std::lock_guard<std::mutex> lock(identity_mutex_);
    uid_ = uid;
}

void CTrackImpl::SetUserPhoneNumber(const std::string&) {}

void CTrackImpl::SetOrderInfo(const std::string& order_id, uint32_t room_id) {
    std::lock_guard<std::mutex> lock(identity_mutex_);
    order_id_ = order_id;
    room_id_ = room_id;
}

void CTrackImpl::SetCaFile(const std::string& ca_file) {
    std::lock_guard<std::mutex> lock(identity_mutex_);
    ca_file_ = ca_file;
}

std::string CTrackImpl::BaseUrl() {
    std::lock_guard<std::mutex> lock(identity_mutex_);
    return base_url_;
}

size_t CTrackImpl::GetQueueSize() {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    return queue_.size();
}

void CTrackImpl::InitTrackData(TrackData& data, TrackStep step, TrackCode code, int value) {
    {
        std::lock_guard<std::mutex> lock(identity_mutex_);
        data.version = version_;
        data.terminal = terminal_;
        data.order_id = order_id_.empty() ? kDefaultOrderId : order_id_;
        data.roomid = room_id_ == 0 ? kDefaultId : room_id_;
        data.uid = uid_ == 0 ? kDefaultId : uid_;
    }
    data.ts = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    data.step = step;
    data.code = code;
    data.delay = value;
}

void CTrackImpl::GetTrackJsonData(const TrackData& data, const TrackMarkHeader* header, std::string& out) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    putString(w, "order_id", data.order_id);
    putInt(w, "ver", data.version);
    putInt(w, "terminal", data.terminal);
    putInt(w, "ts", data.ts);
    w.Key("body");
    w.StartObject();
    putInt(w, "step", data.step);
    putInt(w, "roomid", data.roomid);
    putInt(w, "uid", data.uid);
    putInt(w, "code", data.code);
    putInt(w, "delay", data.delay);
    w.Key("mark");
    writeMark(w, header);
    w.EndObject();
    w.EndObject();
    out.assign(buffer.GetString(), buffer.GetSize());
}

bool CTrackImpl::TrackOrderState(TrackStep step, TrackCode code, int value, const TrackMarkHeader* header) {
    if (!started_.load()) return false;
    TrackData data;
    InitTrackData(data, step, code, value);
    std::string text;
    GetTrackJsonData(data, header, text);
    return PutTrackData(text);
}

bool CTrackImpl::TrackOrderState(TrackStep step, TrackCode code, int value, const std::string& text) {
    TrackMarkClient mark;
    mark.client_mark = text;
    return TrackOrderState(step, code, value, &mark);
}

bool CTrackImpl::TrackOrderStateSync(TrackStep step, TrackCode code, int value, const TrackMarkHeader* header,
                                     int timeout_ms) {
    TrackData data;
    InitTrackData(data, step, code, value);
    std::string text;
    GetTrackJsonData(data, header, text);
    return UploadData(BaseUrl(), text, timeout_ms);
}

bool CTrackImpl::PutTrackData(const std::string& text) {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    if (!started_.load()) return false;
    if (queue_.size() >= queue_limit_.load()) {
        Warning("CTrackImpl::PutTrackData: queue full, report dropped, queued=%zu", queue_.size());
        return false;
    }
    queue_.push_back(text);
    return true;
}

size_t CTrackImpl::net_write_func(char* data, size_t size, size_t count, void* context) {
    auto* self = static_cast<CTrackImpl*>(context);
    const size_t n = size * count;
    if (self && data) self->response_.append(data, n);
    return n;
}

bool CTrackImpl::ParseHttpResponseStr(int& code) {
    if (response_.empty()) return false;
    rapidjson::Document doc;
    doc.Parse(response_.c_str(), response_.size());
    if (doc.HasParseError() || !doc.IsObject()) return false;
    auto it = doc.FindMember("code");
    if (it == doc.MemberEnd() || !it->value.IsInt()) return false;
    code = it->value.GetInt();
    return true;
}

bool CTrackImpl::UploadData(const std::string& base, const std::string& text, int timeout_ms) {
    std::lock_guard<std::mutex> lock(upload_mutex_);
    JsonHttpPost::Request request;
    request.url = base + kReportPath;
    request.body = text;
    request.timeout_ms = timeout_ms;
    {
        std::lock_guard<std::mutex> id_lock(identity_mutex_);
        request.ca_file = ca_file_;
    }
    request.write_func = &CTrackImpl::net_write_func;
    request.write_context = this;
    request.keep_going = &transfer_may_run_;
    response_.clear();
    int code = -1;
    bool ok = JsonHttpPost::Post(request) && ParseHttpResponseStr(code) && code == 0;
    response_.clear();
    return ok;
}

void CTrackImpl::ProcessQueue() {
    while (started_.load()) {
        std::string front;
        bool have = false;
        {
            std::lock_guard<std::mutex> lock(queue_mutex_);
            if (!queue_.empty()) {
                front = queue_.front();
                have = true;
            }
        }
        if (have && UploadData(BaseUrl(), front, 0)) {
            std::lock_guard<std::mutex> lock(queue_mutex_);
            if (!queue_.empty()) queue_.pop_front();
        }
        std::unique_lock<std::mutex> lock(queue_mutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(retry_interval_ms_.load()),
                       [this] { return !started_.load(); });
    }
}

}  // namespace Parlo
