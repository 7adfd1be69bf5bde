/*
 * Watches hosts' camera streams and turns them into periodic thumbnails for the PeekServer.
 * watch() opens a session per host, and one thread visits every host in turn, where pull() decodes
 * what has arrived and encodes the newest picture once the interval is over. mutex_ guards hosts_
 * and is held for a whole round, so a host is not removed while it is being pulled.
 */
#include "LiveThumbnails.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "PeekServer.h"
#include "object/VideoCodecH264.h"
#include "object/VideoCodecH265.h"
#include "object/VideoFramePlanes.h"
#include "parlo/VideoFrame.h"
#include "su_platform.h"
#include "wb_vch_msg.h"
#include "wb_vch_session.h"

namespace peek_test {

namespace {

constexpr uint8_t kCameraPic = 0;
constexpr uint32_t kFirstFrameBytes = 256 * 1024;
constexpr auto kPullStep = std::chrono::milliseconds(10);

uint64_t nowMs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

struct LiveThumbnails::Host {
    uint32_t uid = 0;
    uint32_t rid = 0;
    vch_session_t* session = nullptr;
    std::unique_ptr<Parlo::H264Decoder> h264;
    std::unique_ptr<Parlo::H265Decoder> h265;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kFirstFrameBytes);
    Parlo::VideoFrame newest{};
    bool have_newest = false;
    uint64_t next_thumbnail_ms = 0;

    // Also runs for a host that watch() gives up halfway, hence the null checks.
    ~Host() {
        if (session) vch_session_destroy(session);
        if (h264) h264->UnInit();
        if (h265) h265->UnInit();
        Parlo::FreeVideoFramePlanes(newest);
    }
};

LiveThumbnails::LiveThumbnails(PeekServer& peek, Config config) : peek_(peek), config_(std::move(config)) {
    su_platform_init();
    thread_ = std::thread([this] { run(); });
}

LiveThumbnails::~LiveThumbnails() {
    running_ = false;
    // Joined before the lock is taken, since the thread needs the mutex to finish its round. The
    // hosts go next, so that their sessions end before the platform is shut down.
    thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    hosts_.clear();
    su_platform_uninit();
}

void LiveThumbnails::watch(uint32_t host_uid, uint32_t rid) {
    auto host = std::make_unique<Host>();
    host->uid = host_uid;
    host->rid = rid;
    host->session = vch_session_create(this);
    if (!host->session) return;
    auto* q = static_cast<vch_request_t*>(std::calloc(1, sizeof(vch_request_t)));
    if (!q) return;
    q->kind = VCH_REQ_CONNECT;
    std::strncpy(q->u.connect.addr, config_.vch_ip.c_str(), VCH_ADDR_TEXT_MAX);
    q->u.connect.port = config_.vch_port;
    // The room's last three digits are added to the viewer uid: 5000 and room 123456 give 5456.
    q->u.connect.uid = config_.viewer_uid + rid % 1000;
    q->u.connect.rid = rid;
    // The session owns the request once it is accepted; only a refused one is freed here.
    if (vch_session_put(host->session, q) != 0) std::free(q);
    host->h264 = std::make_unique<Parlo::H264Decoder>();
    host->h265 = std::make_unique<Parlo::H265Decoder>();
    host->h264->Init();
    host->h265->Init();
    std::lock_guard<std::mutex> lock(mutex_);
    // Entered last, when the decoders are ready, because the thread may pull it at once. An
    // earlier host with the same uid is destroyed here.
    hosts_[host_uid] = std::move(host);
}

void LiveThumbnails::unwatch(uint32_t host_uid) {
    std::unique_ptr<Host> gone;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = hosts_.find(host_uid);
        if (it == hosts_.end()) return;
        gone = std::move(it->second);
        hosts_.erase(it);
    }
    // Called after the host has left the map, so no later round can put its thumbnail back. The
    // host itself is destroyed on return, outside the lock.
    peek_.removeSpeaker(host_uid);
}

void LiveThumbnails::pull(Host& host, uint64_t now_ms) {
    for (;;) {
        uint32_t length = 0;
        uint8_t codec = 0;
        const int rc = vch_session_get(host.session, host.uid, kCameraPic, host.buffer.data(),
                                       static_cast<uint32_t>(host.buffer.size()), &length, &codec);
        // The call reports the length it needs: for 300000 bytes the buffer grows to 300064 and
        // the frame is asked for again.
        if (rc != 0 && length > host.buffer.size()) {
            host.buffer.resize(length + 64);  // the decoder reads a little past the end
            continue;
        }
        if (rc != 0 || length == 0) break;
        Parlo::VideoDecoder* decoder = codec == VCH_CODEC_H265 ? static_cast<Parlo::VideoDecoder*>(host.h265.get())
                                                               : static_cast<Parlo::VideoDecoder*>(host.h264.get());
        Parlo::VideoFrame picture{};
        // Every frame is decoded, even between thumbnails, because later frames build on earlier
        // ones. On success host.newest takes over the planes, so the old ones are freed first.
        if (decoder->DecodeVideoData(host.buffer.data(), static_cast<int>(length), picture)) {
            Parlo::FreeVideoFramePlanes(host.newest);
            host.newest = picture;
            host.have_newest = true;
        } else {
            Parlo::FreeVideoFramePlanes(picture);
        }
    }
    if (!host.have_newest || now_ms < host.next_thumbnail_ms) return;
    // Set before encoding, so a failed attempt also waits for the next interval. The newest
    // picture is kept, and a stalled stream goes on giving thumbnails of it.
    host.next_thumbnail_ms = now_ms + config_.interval_ms;
    std::vector<uint8_t> thumbnail = PeekServer::encodeKeyFrame(host.newest, config_.width, config_.height);
    if (thumbnail.empty()) return;
    peek_.setThumbnail(host.uid, host.rid, std::move(thumbnail));
    made_++;
}

void LiveThumbnails::run() {
    while (running_) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const uint64_t now = nowMs();
            for (auto& entry : hosts_) pull(*entry.second, now);
        }
        std::this_thread::sleep_for(kPullStep);
    }
}

}  // namespace peek_test
