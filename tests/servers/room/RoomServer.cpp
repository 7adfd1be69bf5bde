#include "RoomServer.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <set>

#include "wb_stream.h"
#include "wb_zone_msg.h"

namespace room_test {

namespace {

uint64_t nowUs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Pen window of the server towards one client: ids base .. base+30 in flight.
constexpr uint32_t kPenSpan = 31;
constexpr uint32_t kOrderInFlight = 256;
constexpr uint32_t kSegment = 900;
constexpr uint8_t kDefaultIdentity = 6;
constexpr uint32_t kDefaultState = 4;  // chat allowed
constexpr uint32_t kRoomMode = 2;      // lecture
constexpr uint16_t kRoomState = 2;     // normal
constexpr size_t kAudioCache = 100;

using Bytes = std::vector<uint8_t>;

struct OutOrdered {
    Bytes data;  // encoded datagram; the sid is patched at each send
    uint64_t sent_us = 0;
    bool acked = false;
};

struct OutPen {
    Bytes payload;
    uint32_t from = 0;
    uint64_t sent_us = 0;
    bool acked = false;
};

struct Client {
    uint32_t sid = 0;
    uint32_t uid = 0;
    uint32_t zid = 0;
    sockaddr_in addr{};
    uint64_t last_heard_us = 0;
    uint64_t last_ping_us = 0;
    zone_member_t member{};
    uint32_t connect_cid = 0;
    // ordered, client to server
    uint32_t rx_base = 0;
    std::map<uint32_t, std::pair<zone_header_t, std::shared_ptr<zone_msg_body_t>>> parked;
    // ordered, server to client
    uint32_t tx_next = 1;
    std::map<uint32_t, OutOrdered> out;
    // pen, client to server
    uint32_t pen_rx_base = 0;
    std::map<uint32_t, Bytes> pen_parked;
    // pen, server to client
    uint32_t pen_tx_base = 0;
    uint32_t pen_tx_next = 0;
    std::map<uint32_t, OutPen> pen_out;
    std::deque<OutPen> pen_waiting;
    // audio sent by this client, for resend requests
    std::map<uint32_t, Bytes> audio;
};

struct Room {
    std::vector<uint32_t> sids;  // join order
    std::map<uint32_t, Bytes> kv;
    std::vector<std::pair<uint32_t, Bytes>> pens;
    std::vector<uint32_t> mic_queue;
    std::map<uint8_t, uint32_t> atomic_next;
    uint16_t state = kRoomState;
    uint32_t mode = kRoomMode;
};

struct Delayed {
    uint64_t due_us;
    Bytes data;
    sockaddr_in to;
};

}  // namespace

struct RoomServer::Impl {
    RoomServer* owner = nullptr;
    Config config;
    Impairment imp;
    std::mt19937 rng{1};
    bool silent = false;
    uint32_t refuse = 0;
    uint32_t next_sid = 1;
    std::map<uint32_t, Client> clients;  // by sid
    std::map<uint32_t, Room> rooms;
    std::vector<Delayed> delayed;
    wb_bin_stream_t enc{};

    bool chance(double pct) { return pct > 0 && std::uniform_real_distribution<double>(0, 100)(rng) < pct; }

    void rawSend(const Bytes& data, const sockaddr_in& to, uint64_t now) {
        if (silent) return;
        if (chance(imp.drop_pct)) {
            owner->stats_.dropped++;
            return;
        }
        if (chance(imp.delay_pct)) {
            delayed.push_back({now + imp.delay_us, data, to});
            return;
        }
        if (chance(imp.reorder_pct)) {
            delayed.push_back({now + imp.reorder_hold_us, data, to});
            return;
        }
        ::sendto(owner->fd_, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
        owner->stats_.sent++;
    }

    void flushDelayed(uint64_t now) {
        for (size_t i = 0; i < delayed.size();) {
            if (delayed[i].due_us <= now) {
                if (!silent)
                    ::sendto(owner->fd_, delayed[i].data.data(), delayed[i].data.size(), 0,
                             reinterpret_cast<const sockaddr*>(&delayed[i].to), sizeof(delayed[i].to));
                delayed.erase(delayed.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }

    Bytes encode(zone_header_t& h, void* body) {
        zone_encode_msg(&enc, &h, body);
        return Bytes(enc.buf, enc.buf + enc.used);
    }

    zone_header_t header(const Client& c, uint16_t msg_id, uint8_t channel, uint32_t from_uid) {
        zone_header_t h{};
        h.sid = c.sid;
        h.msgId = msg_id;
        h.version = ZONE_PROTOCOL_VERSION;
        h.channel = channel;
        h.uid = from_uid;
        h.zid = c.zid;
        return h;
    }

    void sendFree(Client& c, uint16_t msg_id, void* body, uint32_t cid, uint64_t now, uint32_t from_uid = 0) {
        zone_header_t h = header(c, msg_id, ZONE_CHANNEL_FREE, from_uid);
        h.cid = cid;
        rawSend(encode(h, body), c.addr, now);
    }

    void sendOrdered(Client& c, uint16_t msg_id, void* body, uint64_t now, uint32_t from_uid = 0) {
        zone_header_t h = header(c, msg_id, ZONE_CHANNEL_ORDERED, from_uid);
        h.cid = c.tx_next++;
        OutOrdered o;
        o.data = encode(h, body);
        uint32_t first = c.out.empty() ? h.cid : c.out.begin()->first;
        if (h.cid - first < kOrderInFlight) {
            o.sent_us = now;
            rawSend(o.data, c.addr, now);
        }
        c.out.emplace(h.cid, std::move(o));
    }

    void ack(Client& c, uint32_t cid, uint64_t now) { sendFree(c, ZONE_SIGNAL_ACK, nullptr, cid, now); }

    std::vector<Client*> roomClients(uint32_t zid) {
        std::vector<Client*> out;
        auto it = rooms.find(zid);
        if (it == rooms.end()) return out;
        for (uint32_t sid : it->second.sids) {
            auto c = clients.find(sid);
            if (c != clients.end()) out.push_back(&c->second);
        }
        return out;
    }

    void memberNotice(Client& to, uint8_t enter, const std::vector<const zone_member_t*>& members, uint64_t now) {
        for (size_t i = 0; i < members.size(); i += ZONE_MEMBERS_MAX) {
            zone_user_notify_t n{};
            n.enter = enter;
            n.count = static_cast<uint8_t>(std::min<size_t>(ZONE_MEMBERS_MAX, members.size() - i));
            for (uint8_t k = 0; k < n.count; ++k) n.members[k] = *members[i + k];
            sendOrdered(to, ZONE_USER_NOTIFY, &n, now);
        }
    }

    // Pages of one synchronisation kind, then the empty segment that completes it.
    void sendPages(Client& c, uint16_t kind, const std::vector<std::pair<uint32_t, Bytes>>& pages, uint64_t now) {
        for (const auto& [uid, page] : pages) {
            Bytes wire = page;
            uint8_t zflag = 0;
            if (page.size() >= config.pack_min_bytes) {
                Bytes packed(ZSTD_compressBound(page.size()));
                size_t n = ZSTD_compress(packed.data(), packed.size(), page.data(), page.size(), 3);
                if (!ZSTD_isError(n) && n < page.size()) {
                    packed.resize(n);
                    wire = std::move(packed);
                    zflag = SYNC_ZSTD_FLAG;
                }
            }
            for (size_t off = 0; off < wire.size(); off += kSegment) {
                zone_sync_seg_t seg{};
                seg.total = static_cast<uint32_t>(wire.size());
                seg.flags = zflag;
                if (off == 0) seg.flags |= SYNC_FIRST_FLAG;
                if (off + kSegment >= wire.size()) seg.flags |= SYNC_LAST_FLAG;
                seg.page.len = static_cast<uint16_t>(std::min<size_t>(kSegment, wire.size() - off));
                std::memcpy(seg.page.data, wire.data() + off, seg.page.len);
                sendOrdered(c, kind, &seg, now, uid);
            }
        }
        zone_sync_seg_t done{};
        done.flags = SYNC_COMPLETE_FLAG;
        sendOrdered(c, kind, &done, now);
    }

    void syncJoiner(Client& c, Room& room, uint64_t now) {
        std::vector<std::pair<uint32_t, Bytes>> pages;
        Bytes page;
        for (const auto& [key, value] : room.kv) {
            if (!page.empty() && page.size() + 6 + value.size() > config.page_bytes) {
                pages.emplace_back(0, std::move(page));
                page.clear();
            }
            uint8_t head[6];
            wb_mach_put_4(head, key);
            wb_mach_put_2(head + 4, static_cast<uint16_t>(value.size()));
            page.insert(page.end(), head, head + 6);
            page.insert(page.end(), value.begin(), value.end());
        }
        if (!page.empty()) pages.emplace_back(0, std::move(page));
        sendPages(c, ZONE_KV_SYNC, pages, now);

        pages.clear();
        page.clear();
        uint32_t page_uid = 0;
        for (const auto& [uid, packet] : room.pens) {
            if (!page.empty() && (uid != page_uid || page.size() + packet.size() > config.page_bytes)) {
                pages.emplace_back(page_uid, std::move(page));
                page.clear();
            }
            page_uid = uid;
            page.insert(page.end(), packet.begin(), packet.end());
        }
        if (!page.empty()) pages.emplace_back(page_uid, std::move(page));
        sendPages(c, ZONE_PEN_SYNC, pages, now);
    }

    void removeClient(uint32_t sid, uint64_t now, bool notify) {
        auto it = clients.find(sid);
        if (it == clients.end()) return;
        uint32_t zid = it->second.zid;
        zone_member_t member = it->second.member;
        clients.erase(it);
        Room& room = rooms[zid];
        room.sids.erase(std::remove(room.sids.begin(), room.sids.end(), sid), room.sids.end());
        uint32_t uid = member.uid;  // the record is packed: no reference into it
        auto mic = std::find(room.mic_queue.begin(), room.mic_queue.end(), uid);
        if (mic != room.mic_queue.end()) room.mic_queue.erase(mic);
        if (!notify) return;
        for (Client* other : roomClients(zid)) memberNotice(*other, 0, {&member}, now);
    }

    void onConnect(const zone_header_t& h, const zone_connect_t& req, const sockaddr_in& from, uint64_t now) {
        // The same request again (its acknowledgement was lost): acknowledge once more.
        for (auto& [sid, c] : clients) {
            if (c.uid == h.uid && c.zid == h.zid && c.connect_cid == h.cid && c.rx_base == h.cid &&
                c.addr.sin_port == from.sin_port) {
                ack(c, h.cid, now);
                return;
            }
        }
        for (auto it = clients.begin(); it != clients.end(); ++it) {
            if (it->second.uid == h.uid && it->second.zid == h.zid) {
                removeClient(it->first, now, true);
                break;
            }
        }
        owner->stats_.connects++;
        Client c;
        c.sid = next_sid++;
        c.uid = h.uid;
        c.zid = h.zid;
        c.addr = from;
        c.last_heard_us = now;
        c.last_ping_us = now;
        c.connect_cid = h.cid;
        c.rx_base = h.cid;
        c.pen_rx_base = req.pen_acked ? req.pen_acked + 1 : 0;
        c.member.identity = kDefaultIdentity;
        c.member.uid = h.uid;
        c.member.state = kDefaultState;
        c.member.nick = req.nick;
        c.member.group_id = req.group_id;
        c.member.group_name = req.group_name;
        ack(c, h.cid, now);

        Room& room = rooms[h.zid];
        zone_connect_ack_t reply{};
        reply.result = refuse;
        reply.cid = h.cid;
        reply.pen_first = 0;
        reply.state = c.member.state;
        reply.identity = c.member.identity;
        reply.mode = room.mode;
        reply.zone_state = static_cast<uint8_t>(room.state);
        reply.mic_count = static_cast<uint16_t>(std::min<size_t>(ZONE_MIC_QUEUE_MAX, room.mic_queue.size()));
        std::copy(room.mic_queue.begin(), room.mic_queue.begin() + reply.mic_count, reply.mic);
        if (refuse != 0) {
            // Answered once, without keeping the client.
            zone_header_t rh = header(c, ZONE_CONNECT_ACK, ZONE_CHANNEL_ORDERED, 0);
            rh.cid = c.tx_next;
            rawSend(encode(rh, &reply), from, now);
            return;
        }
        uint32_t sid = c.sid;
        auto& stored = clients.emplace(sid, std::move(c)).first->second;
        sendOrdered(stored, ZONE_CONNECT_ACK, &reply, now);
        std::vector<const zone_member_t*> present;
        for (Client* other : roomClients(h.zid)) {
            present.push_back(&other->member);
            memberNotice(*other, 1, {&stored.member}, now);
        }
        room.sids.push_back(sid);
        memberNotice(stored, 1, present, now);
        syncJoiner(stored, room, now);
    }

    void userState(Room& room, uint32_t zid, Client& target, uint64_t now) {
        (void)room;
        zone_usrstat_t st{};
        st.count = 1;
        st.entries[0].uid = target.uid;
        st.entries[0].state = target.member.state;
        for (Client* c : roomClients(zid)) sendOrdered(*c, ZONE_USRSTAT_NOTIFY, &st, now);
    }

    void roomState(Room& room, uint32_t zid, uint64_t now) {
        zone_roomstat_t rs{};
        rs.zid = zid;
        rs.state = room.state;
        rs.mode = room.mode;
        for (Client* c : roomClients(zid)) sendOrdered(*c, ZONE_ROOMSTAT_NOTIFY, &rs, now);
    }

    Client* byUid(uint32_t zid, uint32_t uid) {
        for (Client* c : roomClients(zid))
            if (c->uid == uid) return c;
        return nullptr;
    }

    // Messages a client sent on the ordered channel, in order.
    void onOrdered(Client& c, const zone_header_t& h, zone_msg_body_t& body, uint64_t now) {
        Room& room = rooms[c.zid];
        uint32_t zid = c.zid;
        uint32_t sid = c.sid;
        switch (h.msgId) {
            case ZONE_MESSAGE:
            case ZONE_CHAT_MESSAGE:
            case ZONE_BLOB_DATA: {
                uint32_t to = h.msgId == ZONE_BLOB_DATA ? body.blob.to : body.message.to;
                for (Client* other : roomClients(zid)) {
                    if (other->sid == sid || (to != 0 && other->uid != to)) continue;
                    sendOrdered(*other, h.msgId, &body, now, c.uid);
                }
                return;
            }
            case ZONE_PUBLISH:
                for (Client* other : roomClients(zid))
                    if (other->sid != sid) sendOrdered(*other, ZONE_PUBLISH_NOTIFY, &body, now, c.uid);
                return;
            case ZONE_KV_OP: {
                uint32_t key = body.kv.key;
                if (body.kv.op == KV_OP_SET)
                    room.kv[key] = Bytes(body.kv.value.data, body.kv.value.data + body.kv.value.len);
                else if (body.kv.op == KV_OP_DEL)
                    room.kv.erase(key);
                for (Client* other : roomClients(zid))
                    if (other->sid != sid) sendOrdered(*other, ZONE_KV_OP, &body, now, c.uid);
                return;
            }
            case ZONE_CTRL: {
                // 1 set state bits, 2 clear them, 3 replace them, 4 room state, 5 room mode, 6 kick out.
                Client* target = byUid(zid, body.ctrl.uid);
                switch (body.ctrl.op) {
                    case 1:
                    case 2:
                    case 3:
                        if (!target) return;
                        if (body.ctrl.op == 1) target->member.state |= body.ctrl.state;
                        if (body.ctrl.op == 2) target->member.state &= ~body.ctrl.state;
                        if (body.ctrl.op == 3) target->member.state = body.ctrl.state;
                        userState(room, zid, *target, now);
                        return;
                    case 4:
                        room.state = static_cast<uint16_t>(body.ctrl.state);
                        roomState(room, zid, now);
                        return;
                    case 5:
                        room.mode = body.ctrl.state;
                        roomState(room, zid, now);
                        return;
                    case 6:
                        if (!target) return;
                        sendOrdered(*target, ZONE_KICKOUT_NOTIFY, nullptr, now);
                        return;
                    default:
                        return;
                }
            }
            case ZONE_UP_MIC:
            case ZONE_DOWN_MIC: {
                auto it = std::find(room.mic_queue.begin(), room.mic_queue.end(), c.uid);
                if (h.msgId == ZONE_UP_MIC && it == room.mic_queue.end() && room.mic_queue.size() < ZONE_MIC_QUEUE_MAX)
                    room.mic_queue.push_back(c.uid);
                if (h.msgId == ZONE_DOWN_MIC && it != room.mic_queue.end()) room.mic_queue.erase(it);
                zone_mic_queue_t q{};
                q.count = static_cast<uint16_t>(room.mic_queue.size());
                std::copy(room.mic_queue.begin(), room.mic_queue.end(), q.uids);
                for (Client* other : roomClients(zid)) sendOrdered(*other, ZONE_MIC_QUEUE_INFO, &q, now);
                return;
            }
            case ZONE_ATOMICID_REQ: {
                uint32_t& next = room.atomic_next[body.atomic_req.type];
                zone_ctrl_t grant{};
                grant.op = body.atomic_req.type;
                grant.uid = next;
                grant.state = next + body.atomic_req.count;
                next += body.atomic_req.count;
                sendOrdered(c, ZONE_ATOMICID_NOTIFY, &grant, now);
                return;
            }
            case ZONE_DISCONNECT:
                removeClient(sid, now, true);
                return;
            default:
                return;
        }
    }

    void onOrderedDatagram(Client& c, const zone_header_t& h, wb_bin_stream_t* s, uint64_t now) {
        ack(c, h.cid, now);
        int32_t ahead = static_cast<int32_t>(h.cid - c.rx_base);
        if (ahead <= 0) return;
        auto body = std::make_shared<zone_msg_body_t>();
        std::memset(body.get(), 0, sizeof(zone_msg_body_t));
        zone_decode_msg(s, h.msgId, h.version, body.get());
        c.parked.emplace(h.cid, std::make_pair(h, body));
        uint32_t sid = c.sid;
        for (;;) {
            auto it = clients.find(sid);
            if (it == clients.end()) return;
            Client& cc = it->second;
            auto next = cc.parked.find(cc.rx_base + 1);
            if (next == cc.parked.end()) return;
            auto item = next->second;
            cc.parked.erase(next);
            cc.rx_base++;
            onOrdered(cc, item.first, *item.second, now);
        }
    }

    void queuePen(Client& c, uint32_t from, const Bytes& payload, uint64_t now) {
        c.pen_waiting.push_back({payload, from, 0, false});
        pumpPen(c, now);
    }

    void transmitPen(Client& c, uint32_t id, OutPen& p, uint64_t now) {
        zone_header_t h = header(c, ZONE_PEN, ZONE_CHANNEL_RELIABLE, p.from);
        h.cid = id;
        zone_pen_t body{};
        body.data.len = static_cast<uint16_t>(std::min<size_t>(ZONE_SEGMENT_CAPACITY, p.payload.size()));
        std::memcpy(body.data.data, p.payload.data(), body.data.len);
        p.sent_us = now;
        rawSend(encode(h, &body), c.addr, now);
    }

    void pumpPen(Client& c, uint64_t now) {
        while (!c.pen_waiting.empty() && c.pen_tx_next < c.pen_tx_base + kPenSpan) {
            uint32_t id = c.pen_tx_next++;
            auto& p = c.pen_out.emplace(id, std::move(c.pen_waiting.front())).first->second;
            c.pen_waiting.pop_front();
            transmitPen(c, id, p, now);
        }
    }

    void onPenAck(Client& c, uint32_t base, uint32_t bitmap, uint64_t now) {
        if (static_cast<int32_t>(base - c.pen_tx_base) < 0 || base > c.pen_tx_next) return;
        while (!c.pen_out.empty() && static_cast<int32_t>(c.pen_out.begin()->first - base) < 0)
            c.pen_out.erase(c.pen_out.begin());
        c.pen_tx_base = base;
        for (uint32_t i = 0; i < 32; ++i) {
            if (!(bitmap & (1u << i))) continue;
            auto it = c.pen_out.find(base + i);
            if (it != c.pen_out.end()) it->second.acked = true;
        }
        pumpPen(c, now);
    }

    void onPen(Client& c, const zone_header_t& h, wb_bin_stream_t* s, uint64_t now) {
        zone_pen_t pen{};
        zone_decode_msg(s, ZONE_PEN, h.version, &pen);
        int32_t ahead = static_cast<int32_t>(h.cid - c.pen_rx_base);
        if (ahead >= 0 && ahead < 32 && !c.pen_parked.count(h.cid))
            c.pen_parked.emplace(h.cid, Bytes(pen.data.data, pen.data.data + pen.data.len));
        Room& room = rooms[c.zid];
        for (;;) {
            auto it = c.pen_parked.find(c.pen_rx_base);
            if (it == c.pen_parked.end()) break;
            Bytes payload = std::move(it->second);
            c.pen_parked.erase(it);
            c.pen_rx_base++;
            if (room.pens.size() < config.pen_history_max) room.pens.emplace_back(c.uid, payload);
            for (Client* other : roomClients(c.zid)) {
                if (other->sid == c.sid) continue;
                queuePen(*other, c.uid, payload, now);
                owner->stats_.pens_relayed++;
            }
        }
        zone_pen_ack_t a{};
        a.base = c.pen_rx_base;
        for (const auto& [id, payload] : c.pen_parked) {
            uint32_t bit = id - c.pen_rx_base;
            if (bit < 32) a.bitmap |= 1u << bit;
        }
        sendFree(c, ZONE_PEN_ACK, &a, 0, now);
    }

    void onAudio(Client& c, const zone_header_t& h, const uint8_t* data, size_t len, uint64_t now) {
        Bytes raw(data, data + len);
        c.audio[h.cid] = raw;
        while (c.audio.size() > kAudioCache) c.audio.erase(c.audio.begin());
        for (Client* other : roomClients(c.zid)) {
            if (other->sid == c.sid) continue;
            Bytes copy = raw;
            wb_mach_put_4(copy.data(), other->sid ^ ZONE_SID_MASK);
            rawSend(copy, other->addr, now);
        }
    }

    void onGet(Client& c, const zone_get_t& get, uint64_t now) {
        Client* sender = byUid(c.zid, get.uid);
        if (!sender) return;
        auto it = sender->audio.find(get.seq);
        if (it == sender->audio.end()) return;
        Bytes copy = it->second;
        wb_mach_put_4(copy.data(), c.sid ^ ZONE_SID_MASK);
        rawSend(copy, c.addr, now);
    }

    void onDatagram(const uint8_t* data, size_t len, const sockaddr_in& from, uint64_t now) {
        if (len < ZONE_HEADER_BYTES) return;
        if (silent) return;
        if (chance(imp.drop_pct)) {
            owner->stats_.dropped++;
            return;
        }
        owner->stats_.received++;
        wb_bin_stream_t s{};
        if (wb_bin_stream_init(&s) != 0) return;
        wb_bin_stream_resize(&s, len);
        wb_mach_block_write(&s, data, len);
        zone_header_t h{};
        zone_decode_header(&s, &h);
        if (h.msgId == ZONE_CONNECT && h.channel == ZONE_CHANNEL_ORDERED) {
            zone_connect_t req{};
            zone_decode_msg(&s, ZONE_CONNECT, h.version, &req);
            onConnect(h, req, from, now);
            wb_bin_stream_destroy(&s);
            return;
        }
        auto it = clients.find(h.sid);
        if (it == clients.end()) {
            wb_bin_stream_destroy(&s);
            return;
        }
        Client& c = it->second;
        c.addr = from;  // the client may have rebound its socket
        c.last_heard_us = now;
        switch (h.channel) {
            case ZONE_CHANNEL_ORDERED:
                onOrderedDatagram(c, h, &s, now);
                break;
            case ZONE_CHANNEL_RELIABLE:
                if (h.msgId == ZONE_PEN) onPen(c, h, &s, now);
                break;
            case ZONE_CHANNEL_FREE: {
                zone_msg_body_t body;
                std::memset(&body, 0, sizeof(body));
                if (h.msgId == ZONE_AUDIO) {
                    onAudio(c, h, data, len, now);
                    break;
                }
                zone_decode_msg(&s, h.msgId, h.version, &body);
                if (h.msgId == ZONE_PING) {
                    zone_pong_t pong{body.ping.ts, 0, 0};
                    sendFree(c, ZONE_PONG, &pong, 0, now);
                } else if (h.msgId == ZONE_SIGNAL_ACK) {
                    auto o = c.out.find(h.cid);
                    if (o != c.out.end()) o->second.acked = true;
                    while (!c.out.empty() && c.out.begin()->second.acked) c.out.erase(c.out.begin());
                } else if (h.msgId == ZONE_PEN_ACK) {
                    onPenAck(c, body.pen_ack.base, body.pen_ack.bitmap, now);
                } else if (h.msgId == ZONE_GET) {
                    onGet(c, body.get, now);
                }
                break;
            }
            default:
                break;
        }
        wb_bin_stream_destroy(&s);
    }

    void timers(uint64_t now) {
        std::vector<uint32_t> gone;
        for (auto& [sid, c] : clients) {
            if (now - c.last_heard_us > config.client_timeout_us) {
                gone.push_back(sid);
                continue;
            }
            uint32_t first = c.out.empty() ? 0 : c.out.begin()->first;
            for (auto& [cid, o] : c.out) {
                if (cid - first >= kOrderInFlight) break;
                if (o.acked || now - o.sent_us < config.order_rto_us) continue;
                o.sent_us = now;
                Bytes copy = o.data;
                wb_mach_put_4(copy.data(), c.sid ^ ZONE_SID_MASK);
                rawSend(copy, c.addr, now);
            }
            for (auto& [id, p] : c.pen_out) {
                if (p.acked || now - p.sent_us < config.pen_rto_us) continue;
                transmitPen(c, id, p, now);
            }
            if (now - c.last_ping_us >= config.ping_interval_us) {
                c.last_ping_us = now;
                zone_ping_t ping{now};
                sendFree(c, ZONE_PING, &ping, 0, now);
            }
        }
        for (uint32_t sid : gone) removeClient(sid, now, true);
        flushDelayed(now);
    }
};

RoomServer::RoomServer() : RoomServer(Config{}) {}

RoomServer::RoomServer(const Config& config) : config_(config), impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
    impl_->config = config;
    impl_->next_sid = config.first_sid;
    wb_bin_stream_init(&impl_->enc);
}

RoomServer::~RoomServer() {
    stop();
    wb_bin_stream_destroy(&impl_->enc);
}

bool RoomServer::start(uint16_t port) {
    if (fd_ >= 0) return false;
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd_ < 0) return false;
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

void RoomServer::stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void RoomServer::run() {
    uint8_t buf[2048];
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        int ready = ::poll(&p, 1, 2);
        std::lock_guard<std::mutex> lock(mutex_);
        uint64_t now = nowUs();
        if (ready > 0) {
            for (;;) {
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

void RoomServer::setImpairment(const Impairment& impairment) {
    std::lock_guard<std::mutex> lock(mutex_);
    impl_->imp = impairment;
    impl_->rng.seed(impairment.seed);
}

void RoomServer::setSilent(bool silent) {
    std::lock_guard<std::mutex> lock(mutex_);
    impl_->silent = silent;
}

void RoomServer::setRefuse(uint32_t result) {
    std::lock_guard<std::mutex> lock(mutex_);
    impl_->refuse = result;
}

bool RoomServer::notice(uint32_t zid, uint32_t uid, uint16_t msg_id, const void* body) {
    std::lock_guard<std::mutex> lock(mutex_);
    bool any = false;
    uint64_t now = nowUs();
    for (Client* c : impl_->roomClients(zid)) {
        if (uid != 0 && c->uid != uid) continue;
        zone_code_t copy{};
        if (body) copy = *static_cast<const zone_code_t*>(body);
        impl_->sendOrdered(*c, msg_id, body ? &copy : nullptr, now);
        any = true;
    }
    return any;
}

bool RoomServer::sendKickout(uint32_t zid, uint32_t uid) { return notice(zid, uid, ZONE_KICKOUT_NOTIFY, nullptr); }
bool RoomServer::sendClassOver(uint32_t zid, uint32_t uid) { return notice(zid, uid, ZONE_CLASSOVER_NOTIFY, nullptr); }
bool RoomServer::sendRebalance(uint32_t zid, uint32_t uid) { return notice(zid, uid, ZONE_NODE_REBALANCE, nullptr); }
bool RoomServer::sendLock(uint32_t zid, uint32_t uid) { return notice(zid, uid, ZONE_LOCK_NOTIFY, nullptr); }
bool RoomServer::sendError(uint32_t zid, uint32_t uid, uint32_t code) {
    zone_code_t c{code};
    return notice(zid, uid, ZONE_ERROR_NOTIFY, &c);
}
bool RoomServer::sendWarn(uint32_t zid, uint32_t uid, uint32_t code) {
    zone_code_t c{code};
    return notice(zid, uid, ZONE_WARN_NOTIFY, &c);
}

std::vector<uint32_t> RoomServer::members(uint32_t zid) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<uint32_t> out;
    for (Client* c : impl_->roomClients(zid)) out.push_back(c->uid);
    return out;
}

size_t RoomServer::kvCount(uint32_t zid) {
    std::lock_guard<std::mutex> lock(mutex_);
    return impl_->rooms[zid].kv.size();
}

size_t RoomServer::penHistory(uint32_t zid) {
    std::lock_guard<std::mutex> lock(mutex_);
    return impl_->rooms[zid].pens.size();
}

}  // namespace room_test
