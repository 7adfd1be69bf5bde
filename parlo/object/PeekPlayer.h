#pragma once
// The peek client's decode thread: takes the peek session's whole thumbnails, decodes each with a freshly
// started decoder of its codec (so a lost frame never spoils the next thumbnail) and writes the picture
// to the filter.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

#include "api_peek.h"
#include "object/LoopThread.h"
#include "object/VideoDecoder.h"
#include "parlo/IPeekerFilter.h"
#include "parlo/VideoFrame.h"

namespace Parlo {

class PeekFrameWork;

class PeekPlayer {
public:
    static constexpr unsigned int kPollMs = 10;
    // stop waits this long for the decode thread; a thread still running then is let go, logged, and
    // ends on its own without touching the player, the session or the filter again.
    static constexpr std::chrono::milliseconds kStopBound{3000};

    explicit PeekPlayer(PeekFrameWork* framework);
    ~PeekPlayer();
    PeekPlayer(const PeekPlayer&) = delete;
    PeekPlayer& operator=(const PeekPlayer&) = delete;

    // With a filter and a framework: starts the decode thread.
    void start(IPeekerFilter* filter);
    // Returns once the decode thread is gone or let go; forgets the filter.
    void stop();
    // Tests: a shorter bound for stop.
    void set_stop_bound(std::chrono::milliseconds bound) { stop_bound_ = bound; }
    // The decoder of a frame of `codec`, restarted for this frame; null (logged) when it cannot start.
    VideoDecoder* get_decoder(uint32_t uid, uint8_t codec);
    // Told on the session's thread once a speaker stopped (or all did), after their queued frames were
    // dropped: returns once a thumbnail being decoded now has been written, so none of theirs follows the
    // stop's notice.
    void del_speaker(uint32_t uid);
    void clear_speaker();

    // Thumbnails written to the filter and frames that did not decode (diagnostics and tests).
    uint64_t written() const { return written_.load(); }
    uint64_t failed() const { return failed_.load(); }
    int last_codec() const { return last_codec_.load(); }

private:
    // The decode thread: every use of the player, the session and the filter is a step of it.
    void loop_event(LoopThread::Control& control);
    // One thumbnail taken, decoded and written (inside a step); false when none was waiting.
    bool take_frame(const LoopThread::Control& control, peek_handle_t* session, IPeekerFilter* filter);

    std::atomic<IPeekerFilter*> filter_{nullptr};
    std::atomic<uint8_t> started_{0};
    PeekFrameWork* framework_;
    LoopThread thread_;
    std::chrono::milliseconds stop_bound_ = kStopBound;
    std::shared_ptr<VideoDecoder> h264_decoder_;
    std::shared_ptr<VideoDecoder> h265_decoder_;
    VideoFrame picture_{};
    // Held from taking a frame until its thumbnail is written.
    std::mutex write_mutex_;
    std::atomic<uint64_t> written_{0};
    std::atomic<uint64_t> failed_{0};
    std::atomic<int> last_codec_{-1};
};

}  // namespace Parlo
