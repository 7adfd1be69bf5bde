/*
 * Runs a small peek server on one thread: viewers connect over loopback TCP, send length-prefixed
 * messages and receive thumbnails split into PK_DATA parts. Each round of run() polls the sockets,
 * feeds received bytes through read_client() to handle(), and lets queued stops, lengths and due
 * thumbnails pile up in a client's output buffer, which flush() then writes. Hooks called from
 * other threads only change state under mutex_; the server thread picks that state up in its next
 * round. start() has to encode the configured thumbnails before the thread exists, and stop() has
 * to join the thread before it takes the mutex.
 */
#include "PeekServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "object/VideoCodecH264.h"
#include "parlo/VideoFrame.h"
#include "wb_peek_msg.h"

namespace peek_test {

const char* const PeekServer::kDefaultAccess = "qorlu_viewer_%!~+%=!~TQZMW";

namespace {

// Hooks do not wake the poll, so this timeout is the longest an idle server waits before it looks
// at their changes and at due thumbnails.
constexpr int kPollMs = 5;
constexpr size_t kReadChunk = 16384;

// The steady clock does not jump when the wall clock is set, so the streaming interval stays even.
// The value only serves to measure differences.
uint64_t nowMs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// An empty result means the stream could not be set up or the message could not be encoded. The
// bytes are copied out before the stream is destroyed.
std::vector<uint8_t> encodeMessage(const pk_header_t& h, const pk_body_t& body) {
    wb_bin_stream_t s;
    std::vector<uint8_t> out;
    if (wb_bin_stream_init(&s) != 0) return out;
    if (pk_encode_msg(&s, &h, &body) == 0) out.assign(s.buf, s.buf + s.used);
    wb_bin_stream_destroy(&s);
    return out;
}

pk_header_t headerOf(uint8_t type, uint32_t rid = 0, uint32_t uid = 0) {
    pk_header_t h{};
    h.type = type;
    h.rid = rid;
    h.uid = uid;
    return h;
}

// One 320 x 180 key picture of the speaker's pattern, with parameter sets, from a fresh encoder.
std::vector<uint8_t> encodeThumbnail(uint32_t uid, uint32_t w, uint32_t h) {
    // The chroma planes have half the width and half the height: 320 x 180 gives 57600 luma bytes
    // and 160 x 90 = 14400 bytes for each of u and v.
    std::vector<uint8_t> y(static_cast<size_t>(w) * h), u(static_cast<size_t>(w / 2) * (h / 2)), v(u.size());
    for (uint32_t row = 0; row < h; ++row)
        for (uint32_t col = 0; col < w; ++col) y[row * w + col] = PeekServer::patternLuma(uid, col, row);
    // Chroma is one flat value per plane, between 64 and 191, derived from the uid: uid 1 gives u
    // = 93 and v = 117.
    std::fill(u.begin(), u.end(), static_cast<uint8_t>(64 + (uid * 29) % 128));
    std::fill(v.begin(), v.end(), static_cast<uint8_t>(64 + (uid * 53) % 128));
    Parlo::VideoFrame frame;
    frame.data_y = y.data();
    frame.data_u = u.data();
    frame.data_v = v.data();
    frame.width = w;
    frame.height = h;
    frame.stride_y = static_cast<int32_t>(w);
    frame.stride_u = frame.stride_v = static_cast<int32_t>(w / 2);
    return PeekServer::encodeKeyFrame(frame, w, h);
}

}  // namespace

// The encoder lives for this one picture, so no state carries over between pictures or speakers.
// The output is copied before UnInit(), and an empty vector tells callers that setup or encoding
// failed.
std::vector<uint8_t> PeekServer::encodeKeyFrame(const Parlo::VideoFrame& picture, uint32_t w, uint32_t h) {
    Parlo::H264Encoder encoder;
    Parlo::VideoEncoderInfo info{1, static_cast<int32_t>(w), static_cast<int32_t>(h)};
    encoder.SetCodecInfo(info);
    std::vector<uint8_t> out;
    if (!encoder.Init()) return out;
    unsigned char* data = nullptr;
    int length = 0;
    int key = 0;
    if (encoder.EncodeVideoData(picture, &data, &length, &key, true) && data && length > 0)
        out.assign(data, data + length);
    encoder.UnInit();
    return out;
}

// State of one viewer connection, used with mutex_ held. `in` keeps bytes that do not form a whole
// message yet, `out` keeps framed bytes the socket has not taken. Frame numbers run per speaker,
// while seq runs over the parts of all speakers. Nothing closes fd on destruction, so whoever
// drops a Client closes it first.
struct PeekServer::Client {
    int fd = -1;
    std::vector<uint8_t> in;
    std::vector<uint8_t> out;
    bool acknowledged = false;
    uint32_t viewer = 0;
    std::vector<uint32_t> subscription;
    std::map<uint32_t, uint32_t> frame_numbers;
    uint32_t seq = 0;
    uint64_t next_stream_ms = 0;
};

PeekServer::PeekServer(Config config) : config_(std::move(config)) {}

PeekServer::~PeekServer() { stop(); }

uint8_t PeekServer::patternLuma(uint32_t uid, uint32_t x, uint32_t y) {
    // A base level of the speaker's own and a gentle diagonal ramp: smooth enough to survive coding.
    const uint32_t base = 40 + (uid * 37) % 120;
    // For uid 1 the base is 40 + 37 = 77, and the far corner (319, 179) of a 320 x 180 picture
    // adds 498 / 8 = 62, giving 139. With the highest base, 159, that corner reaches 221, so the
    // ramp does not wrap around in a byte at this size.
    return static_cast<uint8_t>(base + (x + y) / 8);
}

bool PeekServer::start(uint16_t port) {
    // This runs before the thread starts, so thumbnails_ is filled without the lock. A failed
    // encoding returns before a socket is opened and leaves nothing to close.
    for (const Speaker& sp : config_.speakers) {
        std::vector<uint8_t> t = encodeThumbnail(sp.uid, config_.width, config_.height);
        if (t.empty()) return false;
        thumbnails_[sp.uid] = std::move(t);
    }
    listen_fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (listen_fd_ < 0) return false;
    int on = 1;
    setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    // With port 0 the system picks the port at bind; getsockname() writes it back into the
    // address, from which port_ is taken.
    if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(listen_fd_, 16) != 0 ||
        getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(listen_fd_);
        listen_fd_ = -1;
        return false;
    }
    // accept_clients() calls accept() until it fails, so a blocking listener would hang the server
    // thread there with the mutex held.
    fcntl(listen_fd_, F_SETFL, fcntl(listen_fd_, F_GETFL, 0) | O_NONBLOCK);
    port_ = ntohs(a.sin_port);
    // Set before the thread is created, because run() leaves its loop as soon as it reads false.
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return true;
}

void PeekServer::stop() {
    // The exchange lets only one caller join, and a repeated stop() finds nothing left to do. The
    // join comes before the lock because the thread needs mutex_ to finish its round; taking it
    // first would deadlock.
    if (running_.exchange(false) && thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& c : clients_) close(c->fd);
    clients_.clear();
    if (listen_fd_ >= 0) close(listen_fd_);
    listen_fd_ = -1;
}

void PeekServer::setThumbnail(uint32_t uid, uint32_t rid, std::vector<uint8_t> h264) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Cancels a removal that is still waiting. Otherwise the end of the server's current round
    // would erase the thumbnail stored here.
    pending_removals_.erase(std::remove(pending_removals_.begin(), pending_removals_.end(), uid),
                            pending_removals_.end());
    bool known = false;
    for (Speaker& sp : config_.speakers) {
        if (sp.uid == uid) {
            sp.rid = rid;
            known = true;
        }
    }
    if (!known) config_.speakers.push_back({uid, rid});
    thumbnails_[uid] = std::move(h264);
}

// The speaker is only marked here. The PK_STOP header needs its room, so run() tells the viewers
// first and erases the entry at the end of the same round.
void PeekServer::removeSpeaker(uint32_t uid) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_stops_.push_back(uid);
    pending_removals_.push_back(uid);
}

std::vector<uint8_t> PeekServer::thumbnail(uint32_t uid) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = thumbnails_.find(uid);
    return it == thumbnails_.end() ? std::vector<uint8_t>() : it->second;
}

// Unlike removeSpeaker(), this keeps the speaker and its thumbnail but puts the uid into stopped_,
// which stream() skips. Nothing takes a uid out of that set, so a new PK_SUB does not bring the
// pictures back.
void PeekServer::sendStop(uint32_t uid) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_stops_.push_back(uid);
    stopped_.insert(uid);
}

void PeekServer::setSilent(bool silent) {
    std::lock_guard<std::mutex> lock(mutex_);
    silent_ = silent;
}

void PeekServer::sendLength(uint32_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_lengths_.push_back(length);
}

void PeekServer::setParts(uint16_t count, std::vector<uint16_t> order) {
    std::lock_guard<std::mutex> lock(mutex_);
    part_count_ = count;
    part_order_ = std::move(order);
}

void PeekServer::leaveNextFrameUnfinished() {
    std::lock_guard<std::mutex> lock(mutex_);
    unfinished_next_ = true;
}

void PeekServer::setDataBeforeAck(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    data_before_ack_ = on;
}

std::vector<PeekServer::SubscribeRecord> PeekServer::subscribes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return subscribes_;
}

std::vector<PeekServer::ConnectRecord> PeekServer::connects() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connects_;
}

std::vector<uint32_t> PeekServer::subscription() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_subscription_;
}

// The pointer leads into config_.speakers: it holds only while mutex_ is held and until the vector
// is next changed. Null means the uid is unknown.
const PeekServer::Speaker* PeekServer::speaker(uint32_t uid) const {
    for (const Speaker& sp : config_.speakers)
        if (sp.uid == uid) return &sp;
    return nullptr;
}

// Only appends to the output buffer, so messages leave in the order they are queued. The length in
// front counts the message without its own bytes.
void PeekServer::queue(Client& c, const std::vector<uint8_t>& msg) {
    uint8_t len[PK_LENGTH_BYTES];
    wb_mach_put_4(len, static_cast<uint32_t>(msg.size()));
    c.out.insert(c.out.end(), len, len + PK_LENGTH_BYTES);
    c.out.insert(c.out.end(), msg.begin(), msg.end());
}

// False means the connection is broken and is to be closed. A full socket buffer counts as
// success: the rest stays in `out`, and run() then asks poll for POLLOUT. MSG_NOSIGNAL turns a
// write to a closed peer into an error instead of a SIGPIPE.
bool PeekServer::flush(Client& c) {
    while (!c.out.empty()) {
        ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        c.out.erase(c.out.begin(), c.out.begin() + n);
    }
    return true;
}

void PeekServer::send_frame(Client& c, const Speaker& sp) {
    const std::vector<uint8_t>& t = thumbnails_[sp.uid];
    if (t.empty()) return;
    uint16_t count = part_count_;
    // Both divisions round up. With a payload limit of 900, a thumbnail of 2000 bytes needs 3
    // parts of 667, 667 and 666 bytes.
    if (count == 0) count = static_cast<uint16_t>((t.size() + PK_PAYLOAD_MAX - 1) / PK_PAYLOAD_MAX);
    const size_t per_part = (t.size() + count - 1) / count;
    // A part count set by setParts() can be too small for the thumbnail. The frame is then skipped
    // before it uses up a frame number.
    if (per_part > PK_PAYLOAD_MAX) return;
    std::vector<uint16_t> order = part_order_;
    // A chosen order counts only when it has exactly one entry per part; otherwise the parts go
    // out as 0, 1, 2 and so on.
    if (order.size() != count) {
        order.resize(count);
        for (uint16_t i = 0; i < count; ++i) order[i] = i;
    }
    // Drops the part that would be sent last, which is not the highest index if an order was set.
    // The remaining parts still announce the full count, so the receiver can tell that one is
    // missing. The request is cleared at the end of the round, so other frames sent in that round
    // are cut too.
    if (unfinished_next_ && !order.empty()) {
        order.pop_back();
        unfinished_sent_ = true;
    }
    const uint32_t frame = ++c.frame_numbers[sp.uid];
    for (uint16_t index : order) {
        pk_body_t body{};
        body.data.flags = PK_DATA_FLAG_KEY;
        body.data.seq = ++c.seq;
        body.data.frame = frame;
        body.data.ts = static_cast<uint32_t>(nowMs());
        body.data.index = index;
        body.data.count = count;
        // Many parts can run past the end of a short thumbnail. With 10 bytes in 7 parts, per_part
        // is 2, and parts 5 and 6 start at 10 with size 0; without the limit, the subtraction for
        // part 6 would wrap around.
        const size_t at = std::min(t.size(), static_cast<size_t>(index) * per_part);
        body.data.size = static_cast<uint16_t>(std::min(per_part, t.size() - at));
        std::memcpy(body.data.data, t.data() + at, body.data.size);
        body.data.codec = PK_CODEC_H264;
        queue(c, encodeMessage(headerOf(PK_DATA, sp.rid, sp.uid), body));
    }
    frames_sent_++;
}

void PeekServer::handle(Client& c, const uint8_t* msg, uint32_t len) {
    wb_bin_stream_t s;
    if (wb_bin_stream_init(&s) != 0) return;
    wb_mach_block_write(&s, msg, len);
    pk_header_t h{};
    pk_decode_header(&s, &h);
    pk_body_t body{};
    const int ok = pk_decode_body(&s, &h, &body) == 0;
    wb_bin_stream_destroy(&s);
    // A message whose body cannot be decoded is ignored and the connection stays open.
    if (!ok) return;
    switch (h.type) {
        case PK_CONNECT: {
            ConnectRecord r{body.connect.uid, std::string(body.connect.access, body.connect.access_len),
                            std::vector<uint32_t>(body.connect.uids, body.connect.uids + body.connect.count)};
            // Recorded before the check, so connects() also lists the viewers that are refused.
            connects_.push_back(r);
            // admit runs with mutex_ held, so it must not call methods of this server that take
            // the lock.
            if (r.access != config_.access || (config_.admit && !config_.admit(r.viewer))) {
                refused_++;
                c.acknowledged = false;
                // Only shut down, not closed: the fd still belongs to the entry in clients_. A
                // later recv() returns 0, and run() then closes and removes the client.
                shutdown(c.fd, SHUT_RDWR);
                return;
            }
            c.viewer = r.viewer;
            c.subscription = r.speakers;
            // queue() keeps the order, so a frame put in here reaches the viewer ahead of the
            // acknowledgement.
            if (data_before_ack_ && !c.subscription.empty()) {
                if (const Speaker* sp = speaker(c.subscription.front())) send_frame(c, *sp);
            }
            pk_body_t ack{};
            queue(c, encodeMessage(headerOf(PK_CONNECT_ACK), ack));
            c.acknowledged = true;
            last_subscription_ = c.subscription;
            // Makes the first thumbnails due at once: stream() sends them in this same round
            // instead of one interval later.
            c.next_stream_ms = 0;
            break;
        }
        // The value comes back unchanged. There is no check for an acknowledgement, so a ping
        // before PK_CONNECT is answered as well.
        case PK_PING: {
            pings_++;
            pk_body_t pong{};
            pong.value = body.value;
            queue(c, encodeMessage(headerOf(PK_PONG), pong));
            break;
        }
        case PK_SUB:
            if (!c.acknowledged) break;
            subscribes_.push_back(SubscribeRecord{c.viewer, body.sub.flush != 0,
                                                  std::vector<uint32_t>(body.sub.uids, body.sub.uids + body.sub.count)});
            if (body.sub.flush) c.subscription.clear();
            // Uids already present are skipped, so a speaker is not streamed twice per interval.
            // With {5, 6} subscribed, a PK_SUB for {6, 7} gives {5, 6, 7}, or {6, 7} when flush is
            // set.
            for (uint8_t i = 0; i < body.sub.count; ++i)
                if (std::find(c.subscription.begin(), c.subscription.end(), body.sub.uids[i]) == c.subscription.end())
                    c.subscription.push_back(body.sub.uids[i]);
            last_subscription_ = c.subscription;
            break;
        case PK_IGNORE:
            if (!c.acknowledged) break;
            c.subscription.erase(std::remove(c.subscription.begin(), c.subscription.end(), body.value),
                                 c.subscription.end());
            last_subscription_ = c.subscription;
            break;
        default:
            break;
    }
}

// Takes one chunk per round, then handles the complete messages in the buffer. False asks run() to
// close the connection: the peer is gone, the socket failed or a length is too large.
bool PeekServer::read_client(Client& c) {
    uint8_t buf[kReadChunk];
    ssize_t n = recv(c.fd, buf, sizeof(buf), 0);
    if (n == 0) return false;
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    // A silent server takes in nothing either: it neither answers nor registers what it was sent.
    if (silent_) return true;
    c.in.insert(c.in.end(), buf, buf + n);
    size_t at = 0;
    while (c.in.size() - at >= PK_LENGTH_BYTES) {
        const uint32_t len = wb_mach_get_4(c.in.data() + at);
        // Checked before waiting for the body, so an oversized length does not make the buffer
        // grow.
        if (len > PK_MESSAGE_MAX) return false;
        if (c.in.size() - at - PK_LENGTH_BYTES < len) break;
        handle(c, c.in.data() + at + PK_LENGTH_BYTES, len);
        at += PK_LENGTH_BYTES + len;
    }
    // Handled messages are removed in one go after the loop; the beginning of an incomplete one
    // stays for the next read.
    c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

void PeekServer::stream(Client& c, uint64_t now_ms) {
    if (!c.acknowledged || now_ms < c.next_stream_ms) return;
    // Counted from now, not from the missed due time, so a delayed round is not followed by a
    // burst of frames.
    c.next_stream_ms = now_ms + config_.interval_ms;
    for (uint32_t uid : c.subscription) {
        if (stopped_.count(uid)) continue;
        if (const Speaker* sp = speaker(uid)) send_frame(c, *sp);
    }
}

void PeekServer::accept_clients() {
    for (;;) {
        int fd = accept(listen_fd_, nullptr, nullptr);
        if (fd < 0) return;
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
        int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        auto c = std::make_unique<Client>();
        c->fd = fd;
        clients_.push_back(std::move(c));
        accepted_++;
    }
}

void PeekServer::run() {
    while (running_) {
        std::vector<pollfd> fds;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            fds.push_back({listen_fd_, POLLIN, 0});
            // POLLOUT is requested only while output waits. An idle socket is nearly always
            // writable and would make poll return at once each time.
            for (auto& c : clients_)
                fds.push_back({c->fd, static_cast<short>(POLLIN | (c->out.empty() ? 0 : POLLOUT)), 0});
        }
        // Polls without the lock, so hooks can get in between rounds.
        poll(fds.data(), fds.size(), kPollMs);
        std::lock_guard<std::mutex> lock(mutex_);
        if (fds[0].revents & POLLIN) accept_clients();
        const uint64_t now = nowMs();
        for (size_t i = 0; i < clients_.size();) {
            Client& c = *clients_[i];
            bool alive = true;
            // Client i was polled as fds[i + 1]. After an erase the later clients move down and
            // the fds no longer match, so p is null: if client 0 goes, the next one takes index 0
            // while its entry is still fds[2]. It is still streamed to, and its input waits for
            // the next round.
            const pollfd* p = i + 1 < fds.size() && fds[i + 1].fd == c.fd ? &fds[i + 1] : nullptr;
            if (p && (p->revents & (POLLIN | POLLHUP | POLLERR))) alive = read_client(c);
            if (alive && silent_) {
                // Output already queued is thrown away too. Stops and lengths requested while
                // silent are cleared at the end of the round and are not sent later.
                c.out.clear();
            } else if (alive) {
                // Stops come before stream(), so no frame of the speaker is queued behind its
                // PK_STOP in this round.
                for (uint32_t uid : pending_stops_) {
                    const Speaker* sp = speaker(uid);
                    if (!c.acknowledged || !sp) continue;
                    pk_body_t none{};
                    queue(c, encodeMessage(headerOf(PK_STOP, sp->rid, sp->uid), none));
                    c.subscription.erase(std::remove(c.subscription.begin(), c.subscription.end(), uid),
                                         c.subscription.end());
                }
                for (uint32_t length : pending_lengths_) {
                    if (!c.acknowledged) continue;
                    std::vector<uint8_t> msg(length, 0);
                    pk_body_t pong{};
                    std::vector<uint8_t> head = encodeMessage(headerOf(PK_PONG), pong);
                    // A length shorter than the encoded PK_PONG cuts it off, and a length of 0
                    // sends just the length field.
                    std::copy(head.begin(), head.begin() + std::min(head.size(), msg.size()), msg.begin());
                    queue(c, msg);
                }
                stream(c, now);
                alive = flush(c);
            }
            if (!alive) {
                close(c.fd);
                clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ++i;
        }
        // Cleared only once a frame was really cut. If none was due in this round, the request
        // stays for a later one.
        if (unfinished_sent_) unfinished_next_ = unfinished_sent_ = false;
        pending_stops_.clear();
        pending_lengths_.clear();
        // Speakers taken away go once every viewer was told.
        for (uint32_t uid : pending_removals_) {
            config_.speakers.erase(std::remove_if(config_.speakers.begin(), config_.speakers.end(),
                                                  [uid](const Speaker& sp) { return sp.uid == uid; }),
                                   config_.speakers.end());
            thumbnails_.erase(uid);
        }
        pending_removals_.clear();
    }
}

}  // namespace peek_test
