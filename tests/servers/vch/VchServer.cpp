#include "VchServer.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <set>

#include "wb_checksum.h"
#include "wb_stream.h"
#include "wb_vch_msg.h"

namespace vch_test {

namespace {

uint64_t nowUs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

using Bytes = std::vector<uint8_t>;

// Offsets of the header fields a forwarded datagram gets patched in.
constexpr size_t kSidOffset = 0;
constexpr size_t kUidOffset = 9;
// VCH_SEG_ACK: the u16 count of missing numbers follows uid, base and pic_id; the list and the rate follow.
constexpr size_t kSegAckCountOffset = VCH_HEADER_BYTES + 4 + 4 + 1;
constexpr size_t kSegAckFixedBytes = 4 + 4 + 1 + 2 + 4;  // without the list

struct Announcement {
    uint8_t type = VCH_PUBLISH;  // or VCH_RELEASE
    uint32_t publisher = 0;
    uint8_t pic = 0;
    uint64_t sent_us = 0;
    uint32_t attempts = 0;
};

struct Client {
    uint32_t sid = 0;
    uint32_t uid = 0;
    uint32_t rid = 0;
    uint32_t connect_time = 0;
    sockaddr_in addr{};
    uint64_t last_heard_us = 0;
    std::set<uint8_t> streams;  // own published pictures
    // Announcements to this client, by (publisher uid << 8 | pic).
    std::map<uint64_t, Announcement> pending;
};

struct Delayed {
    uint64_t due_us;
    Bytes data;
    sockaddr_in to;
};

uint64_t streamKey(uint32_t publisher, uint8_t pic) { return (static_cast<uint64_t>(publisher) << 8) | pic; }

}  // namespace

struct VchServer::Impl {
    VchServer* owner = nullptr;
    VchServer::Tap tap;
    Config config;
    Impairment imp;
    std::mt19937 rng{1};
    bool silent = false;
    uint32_t refuse = 0;
    std::set<uint8_t> ignored;
    uint32_t next_sid = 1;
    std::map<uint32_t, Client> clients;  // by sid
    std::map<uint32_t, std::vector<ScopeRecord>> scopes;
    std::vector<Delayed> delayed;
    wb_bin_stream_t enc{};
    wb_bin_stream_t dec{};

    bool chance(double pct) { return pct > 0 && std::uniform_real_distribution<double>(0, 100)(rng) < pct; }

    void rawSend(const uint8_t* data, size_t len, const sockaddr_in& to, uint64_t now) {
        if (silent) return;
        if (chance(imp.drop_pct)) {
            owner->stats_.dropped++;
            return;
        }
        if (chance(imp.delay_pct)) {
            delayed.push_back({now + imp.delay_us, Bytes(data, data + len), to});
            return;
        }
        if (chance(imp.reorder_pct)) {
            delayed.push_back({now + imp.reorder_hold_us, Bytes(data, data + len), to});
            return;
        }
        owner->stats_.sent++;
        ::sendto(owner->fd_, data, len, 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    }

    void flushDelayed(uint64_t now) {
        for (size_t i = 0; i < delayed.size();) {
            if (delayed[i].due_us <= now) {
                if (!silent) {
                    owner->stats_.sent++;
                    ::sendto(owner->fd_, delayed[i].data.data(), delayed[i].data.size(), 0,
                             reinterpret_cast<const sockaddr*>(&delayed[i].to), sizeof(delayed[i].to));
                }
                delayed.erase(delayed.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }

    // One stream start or release of the room, as its members get it.
    void tapStream(uint32_t rid, uint8_t type, uint32_t publisher, uint8_t pic) {
        if (!tap) return;
        vch_header_t h{};
        h.sid = VCH_UNASSIGNED_SID;
        h.type = type;
        h.rid = rid;
        h.uid = publisher;
        vch_publish_t p{};
        vch_stream_ref_t r{};
        p.uid = r.uid = publisher;
        p.pic_id = r.pic_id = pic;
        p.param = 12;
        wb_bin_stream_t s;
        wb_bin_stream_init(&s);
        if (type == VCH_PUBLISH)
            vch_encode_msg(&s, &h, &p);
        else
            vch_encode_msg(&s, &h, &r);
        tap(rid, s.buf, static_cast<size_t>(s.used));
        wb_bin_stream_destroy(&s);
    }

    void send(const Client& c, uint8_t type, const void* body, uint64_t now, uint32_t from_uid) {
        vch_header_t h{};
        h.sid = c.sid;
        h.type = type;
        h.rid = c.rid;
        h.uid = from_uid;
        vch_encode_msg(&enc, &h, body);
        rawSend(enc.buf, static_cast<size_t>(enc.used), c.addr, now);
    }

    // A received datagram passed on to another client: its session id and checksum change.
    void forward(const uint8_t* data, size_t len, const Client& to, uint64_t now, const uint32_t* uid = nullptr) {
        Bytes copy(data, data + len);
        wb_mach_put_4(copy.data() + kSidOffset, to.sid);
        if (uid) wb_mach_put_4(copy.data() + kUidOffset, *uid);
        if (copy[4] <= VCH_CRC_TYPE_MAX)
            wb_mach_put_4(copy.data() + len - VCH_CRC_BYTES, crc32(VCH_CRC_SEED, copy.data(), len - VCH_CRC_BYTES));
        rawSend(copy.data(), copy.size(), to.addr, now);
    }

    std::vector<Client*> room(uint32_t rid, uint32_t except_sid = 0) {
        std::vector<Client*> out;
        for (auto& [sid, c] : clients)
            if (c.rid == rid && sid != except_sid) out.push_back(&c);
        return out;
    }

    Client* byUid(uint32_t rid, uint32_t uid) {
        for (auto& [sid, c] : clients)
            if (c.rid == rid && c.uid == uid) return &c;
        return nullptr;
    }

    void announce(Client& to, uint8_t type, uint32_t publisher, uint8_t pic, uint64_t now) {
        Announcement a;
        a.type = type;
        a.publisher = publisher;
        a.pic = pic;
        to.pending[streamKey(publisher, pic)] = a;
        transmit(to, to.pending[streamKey(publisher, pic)], now);
    }

    void transmit(Client& to, Announcement& a, uint64_t now) {
        a.sent_us = now;
        a.attempts++;
        if (a.type == VCH_PUBLISH) {
            vch_publish_t p{};
            p.uid = a.publisher;
            p.pic_id = a.pic;
            p.param = 12;
            send(to, VCH_PUBLISH, &p, now, a.publisher);
        } else {
            vch_stream_ref_t r{};
            r.uid = a.publisher;
            r.pic_id = a.pic;
            send(to, VCH_RELEASE, &r, now, a.publisher);
        }
    }

    void releaseStreams(Client& c, uint64_t now) {
        for (uint8_t pic : c.streams) {
            tapStream(c.rid, VCH_RELEASE, c.uid, pic);
            for (Client* other : room(c.rid, c.sid)) announce(*other, VCH_RELEASE, c.uid, pic, now);
        }
        c.streams.clear();
    }

    void removeClient(uint32_t sid, uint64_t now) {
        auto it = clients.find(sid);
        if (it == clients.end()) return;
        releaseStreams(it->second, now);
        clients.erase(it);
    }

    void onConnect(const vch_header_t& h, const sockaddr_in& from, uint64_t now) {
        vch_connect_t req{};
        vch_decode_msg(&dec, &h, &req);
        if (Client* same = byUid(h.rid, h.uid)) {
            if (same->connect_time == req.connect_time) {
                // The same connect again (its acknowledgement was lost): acknowledge once more.
                same->addr = from;
                same->last_heard_us = now;
                vch_words_t ack{};
                send(*same, VCH_CONNECT_ACK, &ack, now, 0);
                return;
            }
            removeClient(same->sid, now);
        }
        owner->stats_.connects++;
        Client c;
        c.sid = next_sid++;
        c.uid = h.uid;
        c.rid = h.rid;
        c.connect_time = req.connect_time;
        c.addr = from;
        c.last_heard_us = now;
        auto& added = clients.emplace(c.sid, std::move(c)).first->second;
        vch_words_t ack{};
        send(added, VCH_CONNECT_ACK, &ack, now, 0);
        for (Client* other : room(added.rid, added.sid))
            for (uint8_t pic : other->streams) announce(added, VCH_PUBLISH, other->uid, pic, now);
    }

    void onPublish(Client& c, const vch_header_t& h, uint64_t now) {
        vch_publish_t p{};
        vch_decode_msg(&dec, &h, &p);
        if (p.pic_id > VCH_PIC_MAX) {
            // A user has pictures 0 to 3 only: refused, and nobody hears of it.
            owner->stats_.refused++;
            vch_stream_ack_t no{p.first, VchServer::kResultNoSuchPicture, c.uid, p.pic_id};
            send(c, VCH_PUBLISH_ACK, &no, now, 0);
            return;
        }
        vch_stream_ack_t ack{p.first, refuse, c.uid, p.pic_id};
        send(c, VCH_PUBLISH_ACK, &ack, now, 0);
        if (refuse != 0 || c.streams.count(p.pic_id)) return;
        c.streams.insert(p.pic_id);
        tapStream(c.rid, VCH_PUBLISH, c.uid, p.pic_id);
        for (Client* other : room(c.rid, c.sid)) announce(*other, VCH_PUBLISH, c.uid, p.pic_id, now);
    }

    void onAnnouncementAck(Client& c, const vch_header_t& h, uint64_t now) {
        vch_stream_ack_t a{};
        vch_decode_msg(&dec, &h, &a);
        auto it = c.pending.find(streamKey(a.uid, a.pic_id));
        if (it == c.pending.end()) return;
        uint8_t type = it->second.type;
        c.pending.erase(it);
        // A subscriber that took the stream needs a key frame to start from.
        if (type == VCH_PUBLISH && h.type == VCH_PUBLISH_ACK && a.result == 0) {
            if (Client* publisher = byUid(c.rid, a.uid)) {
                vch_stream_ref_t fir{};
                fir.uid = a.uid;
                fir.pic_id = a.pic_id;
                send(*publisher, VCH_FIR, &fir, now, 0);
                owner->stats_.firs++;
            }
        }
    }

    // A segment is passed on only when it is whole (its payload within its field and the datagram, the
    // datagram ending where the segment does) and of a picture its sender publishes now.
    bool segmentPasses(const Client& c, const vch_header_t& h) {
        vch_segment_t seg;
        if (vch_decode_msg(&dec, &h, &seg) != 0 || wb_bin_stream_available_read(&dec) != 0) return false;
        return c.streams.count(seg.pic_id) != 0;
    }

    // An acknowledgement is passed on only when its list is within its limit and fills the datagram
    // exactly (the client's reader would cut a longer list and read the rate from the wrong place).
    static bool segmentAckPasses(const uint8_t* data, size_t len) {
        if (len < kSegAckCountOffset + 2) return false;
        const size_t count = wb_mach_get_2(data + kSegAckCountOffset);
        return count <= VCH_NACK_MAX && len == VCH_HEADER_BYTES + kSegAckFixedBytes + 4 * count + VCH_CRC_BYTES &&
               data[kSegAckCountOffset - 1] <= VCH_PIC_MAX;
    }

    void onDatagram(const uint8_t* data, size_t len, const sockaddr_in& from, uint64_t now) {
        owner->stats_.received++;
        if (len < VCH_HEADER_BYTES) return;
        if (chance(imp.drop_pct)) {
            owner->stats_.dropped++;
            return;
        }
        wb_bin_stream_rewind(&dec, 1);
        wb_mach_block_write(&dec, data, len);
        vch_header_t h{};
        if (vch_decode_header(&dec, &h) != 0) return;
        owner->heard_[h.type]++;
        if (silent || ignored.count(h.type)) return;
        if (h.type == VCH_CONNECT) {
            onConnect(h, from, now);
            return;
        }
        auto it = clients.find(h.sid);
        if (it == clients.end() || it->second.rid != h.rid) return;
        Client& c = it->second;
        c.addr = from;
        c.last_heard_us = now;
        switch (h.type) {
            case VCH_DISCONNECT: {
                vch_words_t ack{};
                send(c, VCH_DISCONNECT_ACK, &ack, now, 0);
                removeClient(c.sid, now);
                return;
            }
            case VCH_PUBLISH:
                onPublish(c, h, now);
                return;
            case VCH_PUBLISH_ACK:
            case VCH_RELEASE_ACK:
                onAnnouncementAck(c, h, now);
                return;
            case VCH_RELEASE: {
                vch_stream_ref_t r{};
                vch_decode_msg(&dec, &h, &r);
                vch_stream_ack_t ack{r.first, 0, c.uid, r.pic_id};
                send(c, VCH_RELEASE_ACK, &ack, now, 0);
                if (c.streams.erase(r.pic_id)) {
                    tapStream(c.rid, VCH_RELEASE, c.uid, r.pic_id);
                    for (Client* other : room(c.rid, c.sid)) announce(*other, VCH_RELEASE, c.uid, r.pic_id, now);
                }
                return;
            }
            case VCH_PING: {
                vch_ping_t p{};
                vch_decode_msg(&dec, &h, &p);
                vch_pong_t pong{p.ts};
                send(c, VCH_PONG, &pong, now, 0);
                return;
            }
            case VCH_SEG:
                if (!segmentPasses(c, h)) {
                    owner->stats_.refused++;
                    return;
                }
                if (tap) {
                    Bytes copy(data, data + len);
                    wb_mach_put_4(copy.data() + kUidOffset, c.uid);
                    tap(c.rid, copy.data(), copy.size());
                }
                // Counted before it leaves: a test that has the segment in hand reads it counted.
                for (Client* other : room(c.rid, c.sid)) {
                    owner->stats_.segments_forwarded++;
                    forward(data, len, *other, now, &c.uid);
                }
                return;
            case VCH_SEG_ACK: {
                if (!segmentAckPasses(data, len)) {
                    owner->stats_.refused++;
                    return;
                }
                vch_seg_ack_t a{};
                vch_decode_msg(&dec, &h, &a);
                if (Client* publisher = byUid(c.rid, a.uid)) forward(data, len, *publisher, now);
                return;
            }
            case VCH_PUBLISH_SCOPE: {
                vch_scope_t q{};
                vch_decode_msg(&dec, &h, &q);
                scopes[c.rid].push_back({c.uid, q.seq, q.scope});
                vch_scope_ack_t a{q.seq, 1, q.scope};
                send(c, VCH_PUBLISH_SCOPE_ACK, &a, now, 0);
                return;
            }
            default:
                return;  // VCH_FEC (no receiver uses it), pongs and the rest
        }
    }

    void timers(uint64_t now) {
        std::vector<uint32_t> gone;
        for (auto& [sid, c] : clients) {
            if (now - c.last_heard_us > config.client_timeout_us) {
                gone.push_back(sid);
                continue;
            }
            for (auto it = c.pending.begin(); it != c.pending.end();) {
                Announcement& a = it->second;
                if (now - a.sent_us < config.announce_interval_us) {
                    ++it;
                } else if (a.attempts >= config.announce_attempts) {
                    it = c.pending.erase(it);
                } else {
                    if (!silent) transmit(c, a, now);
                    ++it;
                }
            }
        }
        for (uint32_t sid : gone) removeClient(sid, now);
        flushDelayed(now);
    }
};

VchServer::VchServer() : VchServer(Config{}) {}

VchServer::VchServer(const Config& config) : config_(config), impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
    impl_->config = config;
    impl_->next_sid = config.first_sid;
    wb_bin_stream_init(&impl_->enc);
    wb_bin_stream_init(&impl_->dec);
}

VchServer::~VchServer() {
    stop();
    wb_bin_stream_destroy(&impl_->enc);
    wb_bin_stream_destroy(&impl_->dec);
}

bool VchServer::start(uint16_t port) {
    if (fd_ >= 0) return false;
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd_ < 0) return false;
    int big = 4 << 20;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &big, sizeof(big));
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &big, sizeof(big));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    socklen_t len = sizeof(a);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    stop_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

void VchServer::stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void VchServer::run() {
    uint8_t buf[2048];
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        int ready = ::poll(&p, 1, 2);
        std::lock_guard<std::mutex> lock(mutex_);
        uint64_t now = nowUs();
        if (ready > 0) {
            for (int i = 0; i < 256; ++i) {
                sockaddr_in from{};
                socklen_t len = sizeof(from);
                ssize_t n = ::recvfrom(fd_, buf, sizeof(buf), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
                if (n <= 0) break;
                impl_->onDatagram(buf, static_cast<size_t>(n), from, now);
            }
        }
        impl_->timers(now);
    }
}

void VchServer::setImpairment(const Impairment& impairment) {
    std::lock_guard<std::mutex> lock(mutex_);
    impl_->imp = impairment;
    impl_->rng.seed(impairment.seed);
}

void VchServer::setSilent(bool silent) {
    std::lock_guard<std::mutex> lock(mutex_);
    impl_->silent = silent;
}

void VchServer::setRefuse(uint32_t result) {
    std::lock_guard<std::mutex> lock(mutex_);
    impl_->refuse = result;
}

void VchServer::setIgnore(uint8_t type, bool ignore) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ignore)
        impl_->ignored.insert(type);
    else
        impl_->ignored.erase(type);
}

bool VchServer::dropClient(uint32_t rid, uint32_t uid) {
    std::lock_guard<std::mutex> lock(mutex_);
    Client* c = impl_->byUid(rid, uid);
    if (!c) return false;
    impl_->removeClient(c->sid, nowUs());
    return true;
}

uint64_t VchServer::heard(uint8_t type) const { return heard_[type].load(); }

std::vector<VchServer::ScopeRecord> VchServer::scopes(uint32_t rid) {
    std::lock_guard<std::mutex> lock(mutex_);
    return impl_->scopes[rid];
}

std::vector<uint32_t> VchServer::members(uint32_t rid) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<uint32_t> out;
    for (Client* c : impl_->room(rid)) out.push_back(c->uid);
    return out;
}

size_t VchServer::pendingAnnouncements(uint32_t rid) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (Client* c : impl_->room(rid)) n += c->pending.size();
    return n;
}

void VchServer::setTap(Tap tap) {
    std::lock_guard<std::mutex> lock(mutex_);
    impl_->tap = std::move(tap);
}

}  // namespace vch_test
