#pragma once
// The peek client's decode thread: takes the peek session's whole thumbnails, decodes each as a freshly
// started decoder of its codec would (so a lost frame never spoils the next thumbnail) and writes the
// picture to the filter.
//
// Starting a decoder for every thumbnail cost more than decoding it. A thumbnail that is a complete key
// picture (the codec's parameter sets and an IDR picture) decodes the same in a decoder that has decoded
// other such pictures of that size, so one decoder is kept per codec and picture size, and a host's key
// thumbnails go to the one of its last picture's size. A thumbnail of another size, a failed decode and
// every other thumbnail go to a freshly started decoder as before; a kept decoder that failed or gave
// another size is dropped, and a host that stopped is forgotten.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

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
    // Kept decoders at most (codec and picture size; the least recently used one goes first). The wall's
    // hosts mostly share one size.
    static constexpr size_t kMaxKeptDecoders = 4;
    // Hosts whose last picture size is remembered at most; past it the list starts over.
    static constexpr size_t kMaxRememberedHosts = 1024;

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
    // One thumbnail of `uid` into `out`, as above: true when it decoded. The decode thread's step, or a
    // test's calls on a player without a thread.
    bool decode_thumbnail(uint32_t uid, uint8_t codec, unsigned char* data, int length, VideoFrame& out);
    // True when `data` (Annex B) holds the codec's parameter sets and, as its first picture, an IDR picture.
    static bool is_complete_key_picture(const unsigned char* data, int length, uint8_t codec);
    // Decoders kept and hosts remembered now (tests).
    size_t kept_decoders() const;
    size_t remembered_hosts() const;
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

    // The codec and size of a key picture.
    struct PictureKind {
        uint8_t codec = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        bool operator==(const PictureKind& other) const {
            return codec == other.codec && width == other.width && height == other.height;
        }
    };
    struct KeptDecoder {
        PictureKind kind;
        std::shared_ptr<VideoDecoder> decoder;
        uint64_t used = 0;
    };
    std::vector<KeptDecoder>::iterator kept_decoder(const PictureKind& kind);
    // The decoder just started for `kind`'s codec, which has decoded a key picture of `kind`, is kept
    // unless one of that kind is.
    void keep_started_decoder(const PictureKind& kind);

    std::atomic<IPeekerFilter*> filter_{nullptr};
    std::atomic<uint8_t> started_{0};
    PeekFrameWork* framework_;
    LoopThread thread_;
    std::chrono::milliseconds stop_bound_ = kStopBound;
    std::shared_ptr<VideoDecoder> h264_decoder_;
    std::shared_ptr<VideoDecoder> h265_decoder_;
    VideoFrame picture_{};
    // Held from taking a frame until its thumbnail is written; also guards the kept decoders and the
    // hosts' sizes (the decode thread, a speaker's stop on the session's thread).
    mutable std::mutex write_mutex_;
    std::vector<KeptDecoder> kept_;
    std::unordered_map<uint32_t, PictureKind> host_kinds_;  // uid -> kind of the host's last key picture
    uint64_t decodes_ = 0;
    std::atomic<uint64_t> written_{0};
    std::atomic<uint64_t> failed_{0};
    std::atomic<int> last_codec_{-1};
};

}  // namespace Parlo
