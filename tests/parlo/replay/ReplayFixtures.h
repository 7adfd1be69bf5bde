/*
 * Each builder fills a protocol struct and passes it to zoneDatagram() or vchDatagram(), which add
 * the header, encode it and return the bytes. Sink works the other way: callbacks() supplies C
 * callbacks that turn each report into an Event, zone() flattens the typed zone records, and add()
 * stamps the event, stores it and wakes waiters. Callbacks may come on the reader's thread while
 * the test waits or copies the list, so the event list is guarded by a mutex. Several builders
 * keep their struct in a static local, so calls to the same one must not overlap on two threads.
 */
#pragma once
// Datagrams and event recording shared by the replay tests: room and video-channel datagrams encoded with
// the protocols' own codecs, and a callback sink that keeps every reader callback in arrival order.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "../ParloWait.h"

extern "C" {
#include "api_zone.h"
#include "sim_vch.h"
#include "wb_vch_msg.h"
#include "wb_zone_msg.h"
}

namespace replaytest {

using Bytes = std::vector<uint8_t>;

// Takes over the stream: the used bytes are copied out before it is destroyed, so the caller must
// not use or destroy `s` afterwards.
inline Bytes fromStream(wb_bin_stream_t& s) {
    Bytes b(s.buf, s.buf + s.used);
    wb_bin_stream_destroy(&s);
    return b;
}

// `body` is untyped and has to point to the struct that belongs to `msgId`. The fixed sid and zid
// put every datagram in the same room.
inline Bytes zoneDatagram(uint16_t msgId, uint32_t uid, void* body, uint8_t channel = ZONE_CHANNEL_ORDERED) {
    wb_bin_stream_t s;
    wb_bin_stream_init(&s);
    zone_header_t h{};
    h.sid = 1;
    h.version = ZONE_PROTOCOL_VERSION;
    h.channel = channel;
    h.msgId = msgId;
    h.uid = uid;
    h.zid = 42;
    zone_encode_msg(&s, &h, body);
    return fromStream(s);
}

// The copy goes by the length of `nick`, so the caller keeps it within the capacity of
// m.nick.data. The same holds for the other builders that copy a string or a list.
inline zone_member_t member(uint32_t uid, uint32_t state, const std::string& nick) {
    zone_member_t m{};
    m.identity = 1;
    m.uid = uid;
    m.state = state;
    m.nick.len = static_cast<uint16_t>(nick.size());
    std::copy(nick.begin(), nick.end(), m.nick.data);
    return m;
}

inline Bytes members(bool enter, std::vector<zone_member_t> list) {
    static zone_user_notify_t n;
    // The static struct outlives the call, so it is wiped first; otherwise entries of a longer
    // earlier list would still be in it.
    n = zone_user_notify_t{};
    n.enter = enter ? 1 : 0;
    n.count = static_cast<uint8_t>(list.size());
    for (size_t i = 0; i < list.size(); ++i) n.members[i] = list[i];
    return zoneDatagram(ZONE_USER_NOTIFY, 0, &n);
}

// `msgId` can be replaced to send the same body under another message id. The sender goes into
// both the body and the header.
inline Bytes text(uint32_t from, const std::string& t, uint16_t msgId = ZONE_MESSAGE) {
    static zone_message_t m;
    m = zone_message_t{};
    m.from = from;
    m.to = 0;
    m.text.len = static_cast<uint16_t>(t.size());
    std::copy(t.begin(), t.end(), m.text.data);
    return zoneDatagram(msgId, from, &m);
}

inline Bytes kv(uint8_t op, uint32_t key, const std::string& value) {
    static zone_kv_op_t k;
    k = zone_kv_op_t{};
    k.op = op;
    k.key = key;
    k.value.len = static_cast<uint16_t>(value.size());
    std::copy(value.begin(), value.end(), k.value.data);
    return zoneDatagram(ZONE_KV_OP, 0, &k);
}

inline Bytes usrstat(uint32_t uid, uint32_t state) {
    static zone_usrstat_t u;
    u = zone_usrstat_t{};
    u.count = 1;
    u.entries[0].uid = uid;
    u.entries[0].state = state;
    return zoneDatagram(ZONE_USRSTAT_NOTIFY, 0, &u);
}

inline Bytes publish(const std::string& data) {
    static zone_publish_t p;
    p = zone_publish_t{};
    p.data.len = static_cast<uint16_t>(data.size());
    std::copy(data.begin(), data.end(), p.data.data);
    return zoneDatagram(ZONE_PUBLISH_NOTIFY, 0, &p);
}

inline Bytes micQueue(std::vector<uint32_t> uids) {
    static zone_mic_queue_t q;
    q = zone_mic_queue_t{};
    q.count = static_cast<uint16_t>(uids.size());
    for (size_t i = 0; i < uids.size(); ++i) q.uids[i] = uids[i];
    return zoneDatagram(ZONE_MIC_QUEUE_INFO, 0, &q);
}

inline Bytes audio(uint32_t from, const Bytes& frame) {
    static zone_audio_t a;
    a = zone_audio_t{};
    a.frame.len = static_cast<uint16_t>(frame.size());
    std::copy(frame.begin(), frame.end(), a.frame.data);
    // The body is given no sender, so `from` travels in the header's uid.
    return zoneDatagram(ZONE_AUDIO, from, &a, ZONE_CHANNEL_FREE);
}

// One uncompressed pen packet holding the given events.
inline Bytes pen(uint32_t from, std::vector<std::string> events) {
    // Each event becomes one length byte and its bytes, so an event can have at most 255. {"abc",
    // "de"} gives 3 a b c 2 d e, which is 7 bytes.
    Bytes rest;
    for (const auto& e : events) {
        rest.push_back(static_cast<uint8_t>(e.size()));
        rest.insert(rest.end(), e.begin(), e.end());
    }
    static zone_pen_t p;
    p = zone_pen_t{};
    p.data.data[0] = 0;
    // The size of the events goes high byte first: 300 is written as 1, 44. The three leading
    // bytes are counted in data.len but not in this size, so the 7 bytes above give a size of 7
    // and a len of 10.
    p.data.data[1] = static_cast<uint8_t>(rest.size() >> 8);
    p.data.data[2] = static_cast<uint8_t>(rest.size());
    std::copy(rest.begin(), rest.end(), p.data.data + 3);
    p.data.len = static_cast<uint16_t>(rest.size() + 3);
    return zoneDatagram(ZONE_PEN, from, &p, ZONE_CHANNEL_RELIABLE);
}

// The video-channel counterpart of zoneDatagram(); `rid` carries the same number as `zid` there.
inline Bytes vchDatagram(uint8_t type, uint32_t uid, const void* body) {
    wb_bin_stream_t s;
    wb_bin_stream_init(&s);
    vch_header_t h{};
    h.sid = 1;
    h.type = type;
    h.rid = 42;
    h.uid = uid;
    vch_encode_msg(&s, &h, body);
    return fromStream(s);
}

inline Bytes vchPublish(uint32_t uid, uint8_t pic) {
    vch_publish_t p{};
    p.uid = uid;
    p.pic_id = pic;
    return vchDatagram(VCH_PUBLISH, uid, &p);
}

inline Bytes vchRelease(uint32_t uid, uint8_t pic) {
    vch_stream_ref_t p{};
    p.uid = uid;
    p.pic_id = pic;
    return vchDatagram(VCH_RELEASE, uid, &p);
}

// A one-segment frame whose payload is `payload`.
inline Bytes vchSeg(uint32_t uid, uint8_t pic, uint32_t seq, uint32_t frame, uint32_t ts, bool key, const Bytes& payload) {
    static vch_segment_t g;
    g = vch_segment_t{};
    g.seq = seq;
    g.frame = frame;
    g.ts = ts;
    g.key = key ? 1 : 0;
    g.codec = 0;
    g.pic_id = pic;
    // Index 0 of a count of 1 makes this segment a complete frame, so no other datagram is needed
    // to finish it.
    g.index = 0;
    g.count = 1;
    g.len = static_cast<uint16_t>(payload.size());
    std::copy(payload.begin(), payload.end(), g.payload);
    return vchDatagram(VCH_SEG, uid, &g);
}

// What `a` and `b` hold depends on `kind` and, for zone events, on `code`. Callbacks pass 0 for
// `atMs`, and add() fills it in.
struct Event {
    char kind;  // 'n' notice, 'v' video notice, 'a' audio, 'z' zone event
    int code;
    int64_t a;  // notice value, zone argument, audio channel, video pic_id
    int64_t b;  // notice i64 value, uid (member, mic, pen, video), kv key
    std::string data;
    uint64_t atMs;
};

class Sink {
public:
    // Can be replaced to stamp events with another clock. Replace it before callbacks can arrive,
    // since the assignment takes no lock, and don't call back into the Sink from it, because add()
    // runs it with mutex_ held.
    std::function<uint64_t()> clock = [] {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    };

    rep_callbacks_t callbacks() const {
        rep_callbacks_t c{};
        // The lambdas capture nothing, so they convert to plain C function pointers and find the
        // Sink through `u`. The address of this Sink must therefore be registered as the user
        // pointer, and the Sink must outlive the callbacks.
        c.notify = [](void* u, int code, int v, int64_t v64) { static_cast<Sink*>(u)->add({'n', code, v, v64, {}, 0}); };
        c.vch = [](void* u, int code, uint8_t pic, uint32_t uid) { static_cast<Sink*>(u)->add({'v', code, pic, uid, {}, 0}); };
        c.audio = [](void* u, int ch, const uint8_t* d, uint32_t n) {
            static_cast<Sink*>(u)->add({'a', 0, ch, 0, std::string(reinterpret_cast<const char*>(d), n), 0});
        };
        c.zone = [](void* u, int code, uint64_t arg, void* rec) { static_cast<Sink*>(u)->zone(code, arg, rec); };
        return c;
    }

    // `code` decides which struct `rec` points to. The wanted fields are copied into the Event, so
    // nothing refers to `rec` after the callback returns.
    void zone(int code, uint64_t arg, void* rec) {
        Event e{'z', code, static_cast<int64_t>(arg), 0, {}, 0};
        switch (code) {
            case ZONE_EVT_MEMBER: {
                auto* m = static_cast<zone_evt_member_t*>(rec);
                e.b = m->uid;
                // Replaces the argument stored above with the entered flag, so a test can tell a
                // join from a leave.
                e.a = m->entered;
                e.data.assign(m->nick, m->nick_len);
                break;
            }
            case ZONE_EVT_REMOTE_MIC_OPEN:
            case ZONE_EVT_MIC_CLOSED:
                // Here the argument is the uid. It is repeated in `b`, where the member, text and
                // pen events keep theirs too.
                e.b = static_cast<int64_t>(arg);
                break;
            case ZONE_EVT_TEXT: {
                auto* m = static_cast<zone_evt_message_t*>(rec);
                e.b = m->from;
                e.data.assign(reinterpret_cast<const char*>(m->data), m->len);
                break;
            }
            case ZONE_EVT_CHAT: {
                auto* m = static_cast<zone_evt_chat_t*>(rec);
                e.b = m->message.from;
                e.data.assign(reinterpret_cast<const char*>(m->message.data), m->message.len);
                break;
            }
            case ZONE_EVT_KV_OP: {
                auto* k = static_cast<zone_evt_kv_op_t*>(rec);
                e.b = k->key;
                // assign() needs a valid pointer even for no bytes, so a null value is swapped for
                // one; this relies on len being 0 then.
                e.data.assign(reinterpret_cast<const char*>(k->value ? k->value : reinterpret_cast<const uint8_t*>("")), k->len);
                break;
            }
            case ZONE_EVT_KV_SYNC:
                // A sync event can come without a record. It is still stored, with the argument in
                // `a`, 0 in `b` and no data.
                if (rec) {
                    auto* k = static_cast<zone_evt_kv_entry_t*>(rec);
                    e.b = k->key;
                    e.data.assign(reinterpret_cast<const char*>(k->value), k->len);
                }
                break;
            case ZONE_EVT_PUBLISH: {
                auto* p = static_cast<zone_evt_publish_t*>(rec);
                e.data.assign(reinterpret_cast<const char*>(p->data), p->len);
                break;
            }
            case ZONE_EVT_PEN:
            case ZONE_EVT_PEN_SYNC: {
                auto* p = static_cast<zone_evt_pen_t*>(rec);
                if (p) {
                    e.b = p->uid;
                    if (p->data) e.data.assign(reinterpret_cast<const char*>(p->data), p->len);
                }
                break;
            }
            case ZONE_EVT_USER_STATE: {
                auto* u = static_cast<zone_evt_user_state_t*>(rec);
                e.b = u->uid;
                e.a = u->state;
                break;
            }
            case ZONE_EVT_MIC_QUEUE: {
                auto* q = static_cast<zone_evt_mic_queue_t*>(rec);
                // Keeps the length of the queue only, not the uids in it.
                e.a = q->count;
                break;
            }
            // Other codes are recorded too, with just the code and the argument.
            default:
                break;
        }
        add(e);
    }

    void add(Event e) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Stamped under the same lock as the append, so the stamps follow the order of the list as
        // long as the clock does not go back.
        e.atMs = clock();
        events_.push_back(e);
        cond_.notify_all();
    }

    // Waits until an event matching `pred` has come (at most `timeout`, generous for a sanitized build on a
    // loaded machine); true when it has.
    bool waitFor(const std::function<bool(const Event&)>& pred,
                 std::chrono::milliseconds timeout = parlo_test::kWait) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Scans everything stored since the last clear(), so an event that came before the call
        // satisfies it at once. `pred` runs with mutex_ held and must not call the Sink's own
        // methods, which would lock it again.
        return cond_.wait_for(lock, timeout, [&] {
            for (const auto& e : events_)
                if (pred(e)) return true;
            return false;
        });
    }
    // A second wait for the same code returns at once on the earlier notice unless clear() is
    // called in between.
    bool waitNotice(int code, std::chrono::milliseconds timeout = parlo_test::kWait) {
        return waitFor([code](const Event& e) { return e.kind == 'n' && e.code == code; }, timeout);
    }
    // Returns a copy, so a test can go through it while more events arrive.
    std::vector<Event> events() {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.clear();
    }

private:
    // Guards events_ and is the mutex cond_ waits on.
    std::mutex mutex_;
    std::condition_variable cond_;
    std::vector<Event> events_;
};

}  // namespace replaytest
