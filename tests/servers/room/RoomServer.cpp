/*
 * Runs a room server on loopback UDP sockets for tests, with one thread that polls the sockets,
 * handles what arrived and then runs the timers. A datagram goes through onDatagram to the handler
 * of its channel, which changes the client and room records and queues copies for the other
 * members. Ordered messages and pen packets are numbered, kept and repeated until acknowledged,
 * while free messages are sent once. Nearly everything sent passes rawSend, where the configured
 * loss, delay and reordering are applied. The public calls and the thread share the state in Impl
 * under mutex_, which Impl's own methods expect to be held already.
 */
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

// Monotonic time, so a change of the wall clock neither fires nor stalls the repeat and timeout
// timers.
uint64_t nowUs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Pen window of the server towards one client: ids base .. base+30 in flight.
constexpr uint32_t kPenSpan = 31;
// Width of the ordered send window in message ids, counted from the oldest entry still kept in a
// client's out map.
constexpr uint32_t kOrderInFlight = 256;
// Bytes of page data carried by one synchronisation segment.
constexpr uint32_t kSegment = 900;
constexpr uint8_t kDefaultIdentity = 6;
constexpr uint32_t kDefaultState = 4;  // chat allowed
constexpr uint8_t kIdentityTeacher = 9;
constexpr uint8_t kIdentityAdmin = 12;
// A connect whose token belongs to another room or member.
constexpr uint32_t kResultInvalidConnect = 101;
// A request the member's role does not allow.
constexpr uint32_t kErrorForbidden = 902;
// Top bytes of the room keys only a teacher or an administrator writes: the open praise ranking, the
// answer sheet, the team contest's meta and its member packages.
constexpr uint32_t kPraiseRankingKeyKind = 0x07;
constexpr uint32_t kAnswerSheetKeyKind = 0x08;
constexpr uint32_t kContestMetaKeyKind = 0x09;
constexpr uint32_t kContestPackageKeyKind = 0x0A;
// Looks at the kind in the top byte only: 0x08000003 >> 24 is 0x08, an answer sheet key, whatever
// the lower 24 bits hold.
bool privilegedKey(uint32_t key) {
    const uint32_t kind = key >> 24;
    return kind == kPraiseRankingKeyKind || kind == kAnswerSheetKeyKind || kind == kContestMetaKeyKind ||
           kind == kContestPackageKeyKind;
}
// The stage-rotation entry: the teacher's to start and stop for everyone.
constexpr uint32_t kRotateStageKey = 0x06000000;
// The placement of the tiles on the canvas: the teacher's to lay out for everyone (the keys after it,
// of the same kind, are board objects any member with the pen writes).
constexpr uint32_t kTileLayoutKey = 0x05000000;
constexpr uint32_t kRoomMode = 2;      // lecture
constexpr uint16_t kRoomState = 2;     // normal
constexpr size_t kAudioCache = 100;
// Control operations, as the program uses them.
constexpr uint8_t kCtrlRoomState = 1;
constexpr uint8_t kCtrlRoomMode = 2;
constexpr uint8_t kCtrlSetMemberBits = 3;
constexpr uint8_t kCtrlClearMemberBits = 4;
constexpr uint8_t kCtrlSetRoomBits = 5;
constexpr uint8_t kCtrlClearRoomBits = 6;
// The room bits travel in the mode word above its mode byte: bit 1 as 0x100, 2 as 0x200, 4 as 0x400.
constexpr uint32_t kModeByte = 0xFF;
// Example: mode 2 with room bits 1 and 4 gives 2 | (5 << 8) = 0x502.
constexpr uint32_t kRoomBitsShift = 8;

using Bytes = std::vector<uint8_t>;

// An entry can be acknowledged and still be kept: it leaves the map only when every older one is
// acknowledged too. A sent_us of 0 means it has not been sent yet.
struct OutOrdered {
    Bytes data;  // encoded datagram; the sid is patched at each send
    uint64_t sent_us = 0;
    bool acked = false;
};

// A pen packet on its way to one client. It has no id of its own: the id is given when it moves
// from pen_waiting to pen_out, where it is the key.
struct OutPen {
    Bytes payload;
    uint32_t from = 0;
    uint64_t sent_us = 0;
    bool acked = false;
};

// State of one connection, not of one person: a member who connects again gets a new record with a
// new sid, and all counters start over.
struct Client {
    uint32_t sid = 0;
    uint32_t uid = 0;
    uint32_t zid = 0;
    sockaddr_in addr{};
    // An index into the server's sockets. Replies leave through the socket the client last used,
    // so they come from the address it is talking to.
    size_t sock = 0;  // the server address it last reached
    // An ended connection is out of its room; it only finishes acknowledging until it is forgotten.
    bool ended = false;
    uint64_t ended_us = 0;
    uint64_t last_heard_us = 0;
    uint64_t last_ping_us = 0;
    zone_member_t member{};
    // The id of the connect request and the id of the reply to it; onConnect uses both to tell a
    // repeated request from a new connection.
    uint32_t connect_cid = 0;
    uint32_t connect_ack_cid = 0;
    // ordered, client to server
    uint32_t rx_base = 0;
    // Decoded messages that arrived ahead of a gap, by id.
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
    // Packets that found the pen window full, in the order they must go out.
    std::deque<OutPen> pen_waiting;
    // audio sent by this client, for resend requests
    std::map<uint32_t, Bytes> audio;
    // loss of that audio on the way in, measured between two pongs
    bool audio_seen = false;
    // The frames expected since the last measurement are audio_highest - audio_base;
    // audio_received counts those that came.
    uint32_t audio_base = 0;
    uint32_t audio_highest = 0;
    uint32_t audio_received = 0;
};

// What a room holds apart from its connections. It outlives its members: nothing here removes a
// room, so a later joiner still receives the stored keys and pens.
struct Room {
    std::vector<uint32_t> sids;  // join order
    std::map<uint32_t, Bytes> kv;
    // Pen packets with the uid of their author, in the order they were released to the room, for
    // joiners to replay.
    std::vector<std::pair<uint32_t, Bytes>> pens;
    std::vector<uint32_t> mic_queue;
    // The next free id for each id type, handed out in ranges.
    std::map<uint8_t, uint32_t> atomic_next;
    uint16_t state = kRoomState;
    uint32_t mode = kRoomMode;
    uint32_t bits = 0;  // room bits: 1 chat prohibited, 2 all microphones open, 4 answer sheet running
    uint32_t modeWord() const { return (mode & kModeByte) | (bits << kRoomBitsShift); }
};

struct Delayed {
    uint64_t due_us;
    Bytes data;
    sockaddr_in to;
    size_t sock;
};

}  // namespace

// The server's state and protocol logic. None of these methods locks; callers hold the owner's
// mutex_, which is not recursive, so a method here must not call the owner's public functions.
struct RoomServer::Impl {
    RoomServer* owner = nullptr;
    RoomServer::Tap tap;
    // The message last given to the tap: its copies to the other members of the room follow at once.
    struct Tapped {
        uint32_t zid = 0;
        uint64_t now = 0;
        Bytes body;  // message id and body, without the per-member header fields
    } tapped;
    Config config;
    Impairment imp;
    std::mt19937 rng{1};
    bool silent = false;
    std::vector<bool> silent_address;
    bool pen_input_blocked = false;
    std::map<uint16_t, uint32_t> drop_next;  // message id -> datagrams still to lose
    std::map<uint16_t, uint64_t> heard;      // message id -> datagrams read
    // Result code given to every new connection; 0 lets them in.
    uint32_t refuse = 0;
    uint32_t next_sid = 1;
    struct IssuedToken {
        uint32_t zid = 0;
        uint32_t uid = 0;
        uint8_t identity = kDefaultIdentity;
    };
    std::map<std::string, IssuedToken> tokens;  // raw token text -> what it admits
    std::map<uint32_t, Client> clients;  // by sid
    std::map<uint32_t, Room> rooms;
    std::vector<Delayed> delayed;
    wb_bin_stream_t enc{};

    // A zero percentage draws nothing from the generator, so impairments that are switched off do
    // not shift the random sequence of those that are on.
    bool chance(double pct) { return pct > 0 && std::uniform_real_distribution<double>(0, 100)(rng) < pct; }

    // True when the whole server or just this address is mute. An index beyond the list counts as
    // not muted.
    bool quiet(size_t sock) const { return silent || (sock < silent_address.size() && silent_address[sock]); }

    // A datagram's message id, read from its masked header.
    static uint16_t msgIdOf(const Bytes& data) {
        // Data too short for a header gives 0 instead of reading past its end.
        return data.size() >= ZONE_HEADER_BYTES ? uint16_t(wb_mach_get_2(data.data() + 4) ^ ZONE_MSGID_MASK) : 0;
    }

    // Decides the fate of one outgoing datagram. The checks run in a fixed order: silence, a
    // requested loss of this message id, random loss, delay, reordering. The first that applies
    // ends it, so a muted datagram uses up neither a requested loss nor a random draw.
    void rawSend(const Bytes& data, const sockaddr_in& to, size_t sock, uint64_t now) {
        if (quiet(sock)) return;
        auto lose = drop_next.find(msgIdOf(data));
        if (lose != drop_next.end() && lose->second > 0) {
            lose->second--;
            owner->stats_.dropped++;
            return;
        }
        if (chance(imp.drop_pct)) {
            owner->stats_.dropped++;
            return;
        }
        if (chance(imp.delay_pct)) {
            delayed.push_back({now + imp.delay_us, data, to, sock});
            return;
        }
        if (chance(imp.reorder_pct)) {
            // Holding one datagram back while later ones go straight out is what changes the
            // order; it works like a delay with its own time.
            delayed.push_back({now + imp.reorder_hold_us, data, to, sock});
            return;
        }
        ::sendto(owner->fds_[sock], data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
        owner->stats_.sent++;
    }

    // Sends what has come due without drawing for loss or delay a second time. Silence is tested
    // again, because the address may have been muted while the datagram waited.
    void flushDelayed(uint64_t now) {
        for (size_t i = 0; i < delayed.size();) {
            if (delayed[i].due_us <= now) {
                if (!quiet(delayed[i].sock))
                    ::sendto(owner->fds_[delayed[i].sock], delayed[i].data.data(), delayed[i].data.size(), 0,
                             reinterpret_cast<const sockaddr*>(&delayed[i].to), sizeof(delayed[i].to));
                delayed.erase(delayed.begin() + static_cast<long>(i));
            } else {
                // Advances only when nothing was erased, since erase moves the next element into
                // position i.
                ++i;
            }
        }
    }

    // All encoding shares the one stream enc, so the result is copied out before the next message
    // overwrites it.
    Bytes encode(zone_header_t& h, void* body) {
        zone_encode_msg(&enc, &h, body);
        return Bytes(enc.buf, enc.buf + enc.used);
    }

    // Fills in the fields common to messages to this client: its own sid and room, and the uid the
    // message comes from, 0 for the server itself. The caller sets the cid.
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

    // Sends once and keeps nothing. Used for acknowledgements, pings and pongs, where a later one
    // makes up for a lost one.
    void sendFree(Client& c, uint16_t msg_id, void* body, uint32_t cid, uint64_t now, uint32_t from_uid = 0) {
        zone_header_t h = header(c, msg_id, ZONE_CHANNEL_FREE, from_uid);
        h.cid = cid;
        rawSend(encode(h, body), c.addr, c.sock, now);
    }

    // A fan-out sends the same message id and body to every member in one pass; only the first copy is
    // recorded.
    void tapMessage(uint32_t zid, const Bytes& data, uint64_t now) {
        if (!tap || data.size() < ZONE_HEADER_BYTES) return;
        // Builds the identity of a message from its id, sender and body. The sid in the first four
        // bytes and the cid differ from member to member and are left out, otherwise each copy of
        // a fan-out would look new.
        Bytes key(data.begin() + 4, data.begin() + 6);
        key.insert(key.end(), data.begin() + 8, data.begin() + 12);  // the sender
        key.insert(key.end(), data.begin() + ZONE_HEADER_BYTES, data.end());
        // All datagrams of one poll pass share the same now, so the copies of one fan-out compare
        // equal here and only the first goes on to the tap.
        if (tapped.zid == zid && tapped.now == now && tapped.body == key) return;
        tapped = {zid, now, key};
        tap(zid, data.data(), data.size());
    }

    // Numbers a message, keeps it for repeats and sends it at once if the window allows. Beyond
    // the window it is only stored, with sent_us left at 0, and timers() sends it when older
    // entries are gone. The tap sees it at this point either way.
    void sendOrdered(Client& c, uint16_t msg_id, void* body, uint64_t now, uint32_t from_uid = 0) {
        zone_header_t h = header(c, msg_id, ZONE_CHANNEL_ORDERED, from_uid);
        h.cid = c.tx_next++;
        OutOrdered o;
        o.data = encode(h, body);
        tapMessage(c.zid, o.data, now);
        uint32_t first = c.out.empty() ? h.cid : c.out.begin()->first;
        // With 10 as the oldest kept id, 265 still goes out (a distance of 255) and 266 waits. For
        // an empty map the distance is 0.
        if (h.cid - first < kOrderInFlight) {
            o.sent_us = now;
            rawSend(o.data, c.addr, c.sock, now);
        }
        c.out.emplace(h.cid, std::move(o));
    }

    void ack(Client& c, uint32_t cid, uint64_t now) { sendFree(c, ZONE_SIGNAL_ACK, nullptr, cid, now); }

    // The connected members in join order, empty for an unknown room, which is not created by
    // asking. The pointers lead into the clients map and stay good until that client is erased;
    // adding or erasing others does not move them.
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

    // Tells one client who entered or left, split into notices of at most ZONE_MEMBERS_MAX
    // members. An empty list sends nothing.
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
            // Small pages go as they are. Larger ones are compressed, but the packed form is used
            // only when it succeeded and really is shorter; the flag tells the receiver which form
            // it has.
            if (page.size() >= config.pack_min_bytes) {
                Bytes packed(ZSTD_compressBound(page.size()));
                size_t n = ZSTD_compress(packed.data(), packed.size(), page.data(), page.size(), 3);
                if (!ZSTD_isError(n) && n < page.size()) {
                    packed.resize(n);
                    wire = std::move(packed);
                    zflag = SYNC_ZSTD_FLAG;
                }
            }
            // Cuts a page into segments: 2000 bytes become 900, 900 and 200, the first flag on the
            // one at offset 0 and the last flag on the one at 1800. A page that fits one segment
            // carries both flags. The total is the size as sent, so the packed size for a
            // compressed page.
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
        // Sent even when there was no page at all, so the joiner of an empty room also learns that
        // this kind is complete.
        zone_sync_seg_t done{};
        done.flags = SYNC_COMPLETE_FLAG;
        sendOrdered(c, kind, &done, now);
    }

    // Sends a new member the room's store and then its pen history. Both go over the ordered
    // channel, so changes made after this call arrive behind the snapshot.
    void syncJoiner(Client& c, Room& room, uint64_t now) {
        std::vector<std::pair<uint32_t, Bytes>> pages;
        Bytes page;
        for (const auto& [key, value] : room.kv) {
            // A page is closed before an entry that would overflow it, never in the middle of one.
            // The test for an empty page lets a value larger than page_bytes through on a page of
            // its own. The 6 is the key (4) and the length (2) written before each value.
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
            // A change of author also closes the page, because the uid is sent once per page in
            // the segment headers. Packets of members 7, 7, 8, 7 make three pages, which also
            // keeps the drawing order.
            if (!page.empty() && (uid != page_uid || page.size() + packet.size() > config.page_bytes)) {
                pages.emplace_back(page_uid, std::move(page));
                page.clear();
            }
            page_uid = uid;
            page.insert(page.end(), packet.begin(), packet.end());
        }
        // The loop closes a page only when a following packet does not fit, so the last one is
        // still open here.
        if (!page.empty()) pages.emplace_back(page_uid, std::move(page));
        sendPages(c, ZONE_PEN_SYNC, pages, now);
    }

    // The connection is over: the member leaves its room (the others are told). The record stays a while
    // to acknowledge what the client repeats; a new connect of the member replaces it at once.
    void endClient(uint32_t sid, uint64_t now) {
        auto it = clients.find(sid);
        // Ending twice does nothing, so the others are told of a departure once.
        if (it == clients.end() || it->second.ended) return;
        Client& c = it->second;
        c.ended = true;
        c.ended_us = now;
        // Pens are dropped, but the ordered queue is kept: a kickout or class-over notice queued
        // just before this must still be repeated until it is acknowledged.
        c.pen_out.clear();
        c.pen_waiting.clear();
        uint32_t zid = c.zid;
        zone_member_t member = c.member;
        Room& room = rooms[zid];
        // Taking the sid out first means the notice below reaches the remaining members and not
        // the one who left.
        room.sids.erase(std::remove(room.sids.begin(), room.sids.end(), sid), room.sids.end());
        uint32_t uid = member.uid;  // the record is packed: no reference into it
        auto mic = std::find(room.mic_queue.begin(), room.mic_queue.end(), uid);
        if (mic != room.mic_queue.end()) room.mic_queue.erase(mic);
        for (Client* other : roomClients(zid)) memberNotice(*other, 0, {&member}, now);
    }

    // Erases the record at once, telling the others first if that has not happened yet. Callers
    // walking the clients map must collect the sids and call this after their loop.
    void forgetClient(uint32_t sid, uint64_t now) {
        endClient(sid, now);
        clients.erase(sid);
    }

    // Handles a connect request in four steps: answer a repeat, work out role and result, refuse,
    // or replace the member's old connection with a new one. The new client gets, in this order on
    // the ordered channel, the reply, the member list, the store and the pens.
    void onConnect(const zone_header_t& h, const zone_connect_t& req, const sockaddr_in& from, size_t sock,
                   uint64_t now) {
        // The same request again while its reply is not acknowledged yet: acknowledge once more (the reply
        // is repeated by its own timer). Once the client has the reply it never repeats the request, so
        // any later connect, whatever its id and port, is a new connection.
        for (auto& [sid, c] : clients) {
            auto reply = c.out.find(c.connect_ack_cid);
            if (!c.ended && c.uid == h.uid && c.zid == h.zid && c.connect_cid == h.cid &&
                c.addr.sin_port == from.sin_port && reply != c.out.end() && !reply->second.acked) {
                ack(c, h.cid, now);
                return;
            }
        }
        // The role is the one the token was issued with.
        uint8_t identity = kDefaultIdentity;
        uint32_t result = refuse;
        const std::string token(reinterpret_cast<const char*>(req.token.data),
                                std::min<size_t>(req.token.len, sizeof req.token.data));
        // A request without a token, or with text that was never issued, keeps the default
        // identity. An issued token has to match both the room and the member.
        const auto issued = token.empty() ? tokens.end() : tokens.find(token);
        if (issued != tokens.end()) {
            if (issued->second.zid != h.zid || issued->second.uid != h.uid) {
                // A refusal set through setRefuse keeps its own code and is not replaced by the
                // token's.
                if (result == 0) result = kResultInvalidConnect;
            } else {
                identity = issued->second.identity;
            }
        }
        Room& room = rooms[h.zid];
        zone_connect_ack_t reply{};
        reply.result = result;
        reply.cid = h.cid;
        reply.pen_first = 0;
        reply.state = kDefaultState;
        reply.identity = identity;
        reply.mode = room.modeWord();
        reply.zone_state = static_cast<uint8_t>(room.state);
        if (result != 0) {
            // Nothing is kept, and the request is not acknowledged: the client repeats it until one of
            // these answers reaches it (the answer acknowledges the request).
            owner->stats_.refused++;
            zone_header_t rh{};
            // The sid is shown but not used up, so the next accepted client gets the same number.
            // The cid 1 is what a new connection's first ordered message carries.
            rh.sid = next_sid;
            rh.msgId = ZONE_CONNECT_ACK;
            rh.version = ZONE_PROTOCOL_VERSION;
            rh.channel = ZONE_CHANNEL_ORDERED;
            rh.zid = h.zid;
            rh.cid = 1;
            rawSend(encode(rh, &reply), from, sock, now);
            return;
        }
        // A previous connection of the member ends here.
        std::vector<uint32_t> previous;
        for (const auto& [sid, c] : clients)
            if (c.uid == h.uid && c.zid == h.zid) previous.push_back(sid);
        for (uint32_t sid : previous) forgetClient(sid, now);
        owner->stats_.connects++;
        Client c;
        c.sid = next_sid++;
        c.uid = h.uid;
        c.zid = h.zid;
        c.addr = from;
        c.sock = sock;
        c.last_heard_us = now;
        c.last_ping_us = now;
        c.connect_cid = h.cid;
        // The connect itself counts as the last message handled, so the first ordered message
        // expected is h.cid + 1.
        c.rx_base = h.cid;
        // The request names the last pen id the client had acknowledged: 0 when none was (its next id is
        // then 0), otherwise the client goes on after it.
        c.pen_rx_base = req.pen_acked == 0 ? 0 : req.pen_acked + 1;
        c.member.identity = identity;
        c.member.uid = h.uid;
        c.member.state = kDefaultState;
        c.member.nick = req.nick;
        c.member.group_id = req.group_id;
        c.member.group_name = req.group_name;
        ack(c, h.cid, now);

        // Read only now, after the previous connection was forgotten: that removed the member's
        // old place in the queue, which must not show up in the reply.
        reply.mic_count = static_cast<uint16_t>(std::min<size_t>(ZONE_MIC_QUEUE_MAX, room.mic_queue.size()));
        std::copy(room.mic_queue.begin(), room.mic_queue.begin() + reply.mic_count, reply.mic);
        uint32_t sid = c.sid;
        auto& stored = clients.emplace(sid, std::move(c)).first->second;
        // Noted before sendOrdered takes the number; for a new record this is 1.
        stored.connect_ack_cid = stored.tx_next;
        sendOrdered(stored, ZONE_CONNECT_ACK, &reply, now);
        std::vector<const zone_member_t*> present;
        // The newcomer is not in room.sids yet, so this loop visits the others only: each is told
        // of the newcomer and is added to the list the newcomer gets.
        for (Client* other : roomClients(h.zid)) {
            present.push_back(&other->member);
            memberNotice(*other, 1, {&stored.member}, now);
        }
        // From here on the newcomer receives the room's fan-outs. Doing this before the loop above
        // would make it announce itself.
        room.sids.push_back(sid);
        memberNotice(stored, 1, present, now);
        syncJoiner(stored, room, now);
    }

    // One user-state notice to every member, listing the members whose bits changed.
    void userState(uint32_t zid, const std::vector<Client*>& changed, uint64_t now) {
        for (size_t i = 0; i < changed.size(); i += ZONE_USRSTAT_MAX) {
            zone_usrstat_t st{};
            st.count = static_cast<uint8_t>(std::min<size_t>(ZONE_USRSTAT_MAX, changed.size() - i));
            for (uint8_t k = 0; k < st.count; ++k) {
                st.entries[k].uid = changed[i + k]->uid;
                st.entries[k].state = changed[i + k]->member.state;
            }
            for (Client* c : roomClients(zid)) sendOrdered(*c, ZONE_USRSTAT_NOTIFY, &st, now);
        }
    }

    // Sends the room's current state, mode and bits as a whole to everyone, including the member
    // whose request changed them.
    void roomState(Room& room, uint32_t zid, uint64_t now) {
        zone_roomstat_t rs{};
        rs.zid = zid;
        rs.state = room.state;
        rs.mode = room.modeWord();
        for (Client* c : roomClients(zid)) sendOrdered(*c, ZONE_ROOMSTAT_NOTIFY, &rs, now);
    }

    // Finds a connected member. Ended connections are no longer in the room's list, so they give
    // nullptr, as does an unknown uid.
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
                // A target of 0 means everyone else in the room; otherwise only the member with
                // that uid gets it. The sender gets no copy.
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
                // The open praise ranking, the answer sheet, the team contest, the stage rotation and the
                // tiles' placement are the teacher's to show and close on every screen.
                const bool privileged =
                    c.member.identity == kIdentityTeacher || c.member.identity == kIdentityAdmin;
                if ((privilegedKey(key) || key == kRotateStageKey || key == kTileLayoutKey) && !privileged) {
                    zone_code_t forbidden{kErrorForbidden};
                    sendOrdered(c, ZONE_ERROR_NOTIFY, &forbidden, now);
                    return;
                }
                // A set replaces the earlier value and deleting an absent key changes nothing. The
                // change is passed on in both cases, so members see each operation and not just
                // the net effect.
                if (body.kv.op == KV_OP_SET)
                    room.kv[key] = Bytes(body.kv.value.data, body.kv.value.data + body.kv.value.len);
                else if (body.kv.op == KV_OP_DEL)
                    room.kv.erase(key);
                // The recording holds every change of the room's store, also one no member is sent (the
                // teacher alone in the room making the board): a replay builds the store from these.
                if (tap) {
                    // Built with the same id, sender and body as the copies sent below, so
                    // tapMessage recognises those as repeats and the change is recorded once.
                    zone_header_t recorded = header(c, ZONE_KV_OP, ZONE_CHANNEL_ORDERED, c.uid);
                    tapMessage(zid, encode(recorded, &body), now);
                }
                // With the echo on, the member who made the change gets it back as well; otherwise
                // only the others do.
                const bool echo = owner->kvEcho_;
                for (Client* other : roomClients(zid))
                    if (echo || other->sid != sid) sendOrdered(*other, ZONE_KV_OP, &body, now, c.uid);
                return;
            }
            case ZONE_CTRL: {
                uint32_t value = body.ctrl.state;
                // Students and observers change no room state and no other member's bits.
                const bool privileged =
                    c.member.identity == kIdentityTeacher || c.member.identity == kIdentityAdmin;
                // The exception to the rule: setting or clearing bits is open to a member who
                // names its own uid. A request for someone else or for the whole room falls
                // through to the refusal.
                const bool ownBits = (body.ctrl.op == kCtrlSetMemberBits || body.ctrl.op == kCtrlClearMemberBits) &&
                                     body.ctrl.uid == c.uid;
                if (!privileged && !ownBits) {
                    zone_code_t forbidden{kErrorForbidden};
                    sendOrdered(c, ZONE_ERROR_NOTIFY, &forbidden, now);
                    return;
                }
                switch (body.ctrl.op) {
                    case kCtrlRoomState:
                        room.state = static_cast<uint16_t>(value);
                        roomState(room, zid, now);
                        return;
                    case kCtrlRoomMode:
                        // The mode byte only: the room bits above it change through their own operations.
                        room.mode = value & kModeByte;
                        roomState(room, zid, now);
                        return;
                    case kCtrlSetMemberBits:
                    case kCtrlClearMemberBits: {
                        // uid 0: every member at once.
                        std::vector<Client*> targets;
                        if (body.ctrl.uid == 0) {
                            targets = roomClients(zid);
                        } else if (Client* t = byUid(zid, body.ctrl.uid)) {
                            targets.push_back(t);
                        }
                        // The named member is not in the room, so nothing changed and no notice is
                        // due.
                        if (targets.empty()) return;
                        for (Client* t : targets) {
                            if (body.ctrl.op == kCtrlSetMemberBits)
                                t->member.state |= value;
                            else
                                t->member.state &= ~value;
                        }
                        // Sent once after all records are updated. It carries each member's full
                        // resulting state, so receivers need not apply the bits themselves.
                        userState(zid, targets, now);
                        return;
                    }
                    case kCtrlSetRoomBits:
                        room.bits |= value;
                        roomState(room, zid, now);
                        return;
                    case kCtrlClearRoomBits:
                        room.bits &= ~value;
                        roomState(room, zid, now);
                        return;
                    default:
                        return;
                }
            }
            // Joining twice, joining a full queue or leaving without being in it changes nothing,
            // yet the whole queue is sent to everybody each time, which also brings the asking
            // client up to date.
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
                // Hands out a range and moves the counter past it, so two requests never overlap.
                // From 0, a request for 10 gets 0 up to but not including 10, and the next starts
                // at 10. Each type has its own counter, and only the asking client is answered.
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
                owner->stats_.disconnects++;
                endClient(sid, now);
                return;
            default:
                return;
        }
    }

    void onOrderedDatagram(Client& c, const zone_header_t& h, wb_bin_stream_t* s, uint64_t now) {
        // Repeats and early messages are acknowledged too. If the acknowledgement of an earlier
        // copy was lost, the client would otherwise go on repeating a message that was handled
        // long ago.
        ack(c, h.cid, now);
        if (c.ended) return;  // acknowledged so the client stops repeating it, and nothing more
        // The signed difference keeps working when ids wrap: cid 0 after 0xFFFFFFFF is 1 ahead.
        // Zero or less is a message already handled.
        int32_t ahead = static_cast<int32_t>(h.cid - c.rx_base);
        if (ahead <= 0) return;
        auto body = std::make_shared<zone_msg_body_t>();
        std::memset(body.get(), 0, sizeof(zone_msg_body_t));
        zone_decode_msg(s, h.msgId, h.version, body.get());
        // A second copy of a parked message is ignored, as emplace keeps the first.
        c.parked.emplace(h.cid, std::make_pair(h, body));
        uint32_t sid = c.sid;
        // Handles every message that is now in sequence. With rx_base 5, message 7 is parked and
        // nothing runs; when 6 arrives, 6 and then 7 are handled. The client is looked up again
        // each round because a message such as a disconnect can end it, and anything parked behind
        // that is left alone.
        for (;;) {
            auto it = clients.find(sid);
            if (it == clients.end() || it->second.ended) return;
            Client& cc = it->second;
            auto next = cc.parked.find(cc.rx_base + 1);
            if (next == cc.parked.end()) return;
            // Copied out before the erase; the shared pointer keeps the body alive while it is
            // handled.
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

    // Used for the first send and for repeats. The datagram is encoded afresh under the same id,
    // and sent_us is set so that the repeat timer counts from this send.
    void transmitPen(Client& c, uint32_t id, OutPen& p, uint64_t now) {
        zone_header_t h = header(c, ZONE_PEN, ZONE_CHANNEL_RELIABLE, p.from);
        h.cid = id;
        zone_pen_t body{};
        body.data.len = static_cast<uint16_t>(std::min<size_t>(ZONE_SEGMENT_CAPACITY, p.payload.size()));
        std::memcpy(body.data.data, p.payload.data(), body.data.len);
        p.sent_us = now;
        rawSend(encode(h, &body), c.addr, c.sock, now);
    }

    void pumpPen(Client& c, uint64_t now) {
        // Fills the window in order. With base 0, ids 0 to 30 go out and the next packet waits
        // until the base moves.
        while (!c.pen_waiting.empty() && c.pen_tx_next < c.pen_tx_base + kPenSpan) {
            uint32_t id = c.pen_tx_next++;
            auto& p = c.pen_out.emplace(id, std::move(c.pen_waiting.front())).first->second;
            c.pen_waiting.pop_front();
            transmitPen(c, id, p, now);
        }
    }

    void onPenAck(Client& c, uint32_t base, uint32_t bitmap, uint64_t now) {
        // Ignores acknowledgements that were overtaken by a newer one, and those that claim
        // packets not sent yet.
        if (static_cast<int32_t>(base - c.pen_tx_base) < 0 || base > c.pen_tx_next) return;
        // The base is the first id the client still lacks, so everything before it has arrived.
        while (!c.pen_out.empty() && static_cast<int32_t>(c.pen_out.begin()->first - base) < 0)
            c.pen_out.erase(c.pen_out.begin());
        c.pen_tx_base = base;
        // Bit i stands for id base + i. Base 5 with bitmap 6 (bits 1 and 2) means 6 and 7 arrived
        // and 5 is missing: only 5 is repeated, and the two others stay until the base passes
        // them.
        for (uint32_t i = 0; i < 32; ++i) {
            if (!(bitmap & (1u << i))) continue;
            auto it = c.pen_out.find(base + i);
            if (it != c.pen_out.end()) it->second.acked = true;
        }
        // A higher base makes room in the window, so waiting packets can go out now.
        pumpPen(c, now);
    }

    // Takes a client's pen packet, releases to the room whatever is now in sequence, and answers
    // with the full receive state.
    void onPen(Client& c, const zone_header_t& h, wb_bin_stream_t* s, uint64_t now) {
        zone_pen_t pen{};
        zone_decode_msg(s, ZONE_PEN, h.version, &pen);
        int32_t ahead = static_cast<int32_t>(h.cid - c.pen_rx_base);
        // Keeps only packets within 32 ids of the next one due, the span the acknowledgement's
        // bitmap can describe. Older, farther and already parked ones are dropped.
        if (ahead >= 0 && ahead < 32 && !c.pen_parked.count(h.cid))
            c.pen_parked.emplace(h.cid, Bytes(pen.data.data, pen.data.data + pen.data.len));
        Room& room = rooms[c.zid];
        for (;;) {
            auto it = c.pen_parked.find(c.pen_rx_base);
            if (it == c.pen_parked.end()) break;
            Bytes payload = std::move(it->second);
            c.pen_parked.erase(it);
            c.pen_rx_base++;
            // A full history stops growing, so later joiners get the earliest packets; the relay
            // to present members goes on regardless.
            if (room.pens.size() < config.pen_history_max) room.pens.emplace_back(c.uid, payload);
            // Relayed pens do not pass through the tap on their way out, so the packet is recorded
            // here, once, even if nobody else is in the room.
            if (tap) {
                zone_header_t h = header(c, ZONE_PEN, ZONE_CHANNEL_RELIABLE, c.uid);
                zone_pen_t body{};
                body.data.len = static_cast<uint16_t>(std::min<size_t>(ZONE_SEGMENT_CAPACITY, payload.size()));
                std::memcpy(body.data.data, payload.data(), body.data.len);
                tapMessage(c.zid, encode(h, &body), now);
            }
            for (Client* other : roomClients(c.zid)) {
                if (other->sid == c.sid) continue;
                queuePen(*other, c.uid, payload, now);
                owner->stats_.pens_relayed++;
            }
        }
        // Sent for repeats as well, so a lost acknowledgement is made good. Example: with 10 due
        // and 12 and 13 parked, the base is 10 and bits 2 and 3 are set, a bitmap of 12.
        zone_pen_ack_t a{};
        a.base = c.pen_rx_base;
        for (const auto& [id, payload] : c.pen_parked) {
            uint32_t bit = id - c.pen_rx_base;
            if (bit < 32) a.bitmap |= 1u << bit;
        }
        sendFree(c, ZONE_PEN_ACK, &a, 0, now);
    }

    // Relays a frame as received, without sequencing or repeats; a member that misses one asks for
    // it with a get, which onGet serves from this cache.
    void onAudio(Client& c, const zone_header_t& h, const uint8_t* data, size_t len, uint64_t now) {
        uint32_t seq = h.cid;
        owner->stats_.audio_frames++;
        if (!c.audio_seen) {
            c.audio_seen = true;
            c.audio_base = c.audio_highest = seq;
        }
        // A frame still in the cache is a repeat and must not hide the loss of another.
        if (!c.audio.count(seq)) c.audio_received++;
        if (static_cast<int32_t>(seq - c.audio_highest) > 0) c.audio_highest = seq;
        Bytes raw(data, data + len);
        c.audio[seq] = raw;
        while (c.audio.size() > kAudioCache) c.audio.erase(c.audio.begin());
        tapMessage(c.zid, raw, now);
        for (Client* other : roomClients(c.zid)) {
            if (other->sid == c.sid) continue;
            Bytes copy = raw;
            // Only the sid is replaced, masked as the header expects it; the sender's uid and
            // sequence number stay as they were, and members need them to ask for a resend.
            wb_mach_put_4(copy.data(), other->sid ^ ZONE_SID_MASK);
            rawSend(copy, other->addr, other->sock, now);
        }
    }

    // Per mille of the client's audio frames lost on the way in since the previous call, measured as the
    // client measures its players.
    static uint16_t audioLoss(Client& c) {
        // No newer frame has arrived, so there is nothing to divide by; the counters are left as
        // they are.
        if (!c.audio_seen || c.audio_highest == c.audio_base) return 0;
        // With base 100, highest 200 and 95 frames received, 95 * 1000 / 100 = 950, a loss of 50
        // per mille. The first measurement also counts the frame at the base itself, so the ratio
        // can pass 1000, which the return below turns into 0.
        uint64_t ratio = uint64_t(c.audio_received) * 1000 / (c.audio_highest - c.audio_base);
        c.audio_base = c.audio_highest;
        c.audio_received = 0;
        return ratio >= 1000 ? 0 : static_cast<uint16_t>(1000 - ratio);
    }

    // Route traces are answered to whoever sends them: the client's router probes addresses it is not
    // connected through.
    void onTrace(const zone_header_t& h, wb_bin_stream_t* s, const sockaddr_in& from, size_t sock, uint64_t now) {
        zone_trace_t trace{};
        zone_decode_msg(s, ZONE_TRACE_PING, h.version, &trace);
        trace.route = config.route_byte;
        zone_header_t rh = h;
        rh.msgId = ZONE_TRACE_PONG;
        rh.channel = ZONE_CHANNEL_FREE;
        rh.cid = 0;
        owner->stats_.traces++;
        rawSend(encode(rh, &trace), from, sock, now);
    }

    // Answers a resend request from the sender's cached frames. If the sender has left or the
    // frame is no longer cached, there is no reply.
    void onGet(Client& c, const zone_get_t& get, uint64_t now) {
        Client* sender = byUid(c.zid, get.uid);
        if (!sender) return;
        auto it = sender->audio.find(get.seq);
        if (it == sender->audio.end()) return;
        Bytes copy = it->second;
        wb_mach_put_4(copy.data(), c.sid ^ ZONE_SID_MASK);
        rawSend(copy, c.addr, c.sock, now);
    }

    void onDatagram(const uint8_t* data, size_t len, const sockaddr_in& from, size_t sock, uint64_t now) {
        if (len < ZONE_HEADER_BYTES) return;
        // Counted before silence and simulated loss, so a test can see that a client is still
        // sending to a server that does not answer.
        heard[uint16_t(wb_mach_get_2(data + 4) ^ ZONE_MSGID_MASK)]++;
        if (quiet(sock)) return;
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
        // Connects and route traces are handled before the lookup by sid because their senders may
        // have no connection here.
        if (h.msgId == ZONE_CONNECT && h.channel == ZONE_CHANNEL_ORDERED) {
            zone_connect_t req{};
            zone_decode_msg(&s, ZONE_CONNECT, h.version, &req);
            onConnect(h, req, from, sock, now);
            wb_bin_stream_destroy(&s);
            return;
        }
        if (h.msgId == ZONE_TRACE_PING) {
            onTrace(h, &s, from, sock, now);
            wb_bin_stream_destroy(&s);
            return;
        }
        auto it = clients.find(h.sid);
        // An ended connection gets only two things handled: ordered messages, to be acknowledged,
        // and acknowledgements, which stop the repeats of its last notices.
        if (it == clients.end() || (it->second.ended && h.channel != ZONE_CHANNEL_ORDERED &&
                                    !(h.channel == ZONE_CHANNEL_FREE && h.msgId == ZONE_SIGNAL_ACK))) {
            wb_bin_stream_destroy(&s);
            return;
        }
        // The audio rule loses frames at a fixed beat: with audio_drop_every 10, ids 9, 19, 29 and
        // so on. A blocked pen packet is not acknowledged.
        if ((h.msgId == ZONE_PEN && pen_input_blocked) ||
            (h.msgId == ZONE_AUDIO && imp.audio_drop_every && h.cid % imp.audio_drop_every == imp.audio_drop_every - 1)) {
            owner->stats_.dropped++;
            wb_bin_stream_destroy(&s);
            return;
        }
        Client& c = it->second;
        c.addr = from;  // the client may have rebound its socket or moved to another server address
        c.sock = sock;
        // Any datagram accepted this far counts as a sign of life, not just a ping or pong.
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
                    // Decoded only to count frames whose payload starts with these two letters;
                    // what is relayed is the untouched datagram.
                    if (zone_decode_msg(&s, h.msgId, h.version, &body) == 0 && body.audio.frame.len >= 4 &&
                        body.audio.frame.data[0] == 'P' && body.audio.frame.data[1] == 'C')
                        owner->stats_.combined_audio_frames++;
                    onAudio(c, h, data, len, now);
                    break;
                }
                zone_decode_msg(&s, h.msgId, h.version, &body);
                if (h.msgId == ZONE_PING) {
                    // Returns the client's own timestamp and the audio loss since its previous
                    // ping; asking for the loss starts a new measurement.
                    zone_pong_t pong{body.ping.ts, audioLoss(c), 0};
                    sendFree(c, ZONE_PONG, &pong, 0, now);
                } else if (h.msgId == ZONE_SIGNAL_ACK) {
                    // Marks the entry, then removes acknowledged ones from the front only. If 4 is
                    // acknowledged before 3, both stay until 3 is, then both go. That keeps the
                    // oldest id of the map at the first gap, where the send window starts.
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

    // Runs once per poll pass: drops connections that lingered or were silent too long, repeats
    // what is overdue, pings, and sends held datagrams that have come due.
    void timers(uint64_t now) {
        std::vector<uint32_t> gone;
        for (auto& [sid, c] : clients) {
            if ((c.ended && now - c.ended_us > config.ended_linger_us) ||
                now - c.last_heard_us > config.client_timeout_us) {
                gone.push_back(sid);
                continue;
            }
            uint32_t first = c.out.empty() ? 0 : c.out.begin()->first;
            for (auto& [cid, o] : c.out) {
                // The map is sorted by id, so everything after the first entry outside the window
                // is outside too.
                if (cid - first >= kOrderInFlight) break;
                // An entry that was waiting outside the window has sent_us 0 and so counts as
                // overdue: this is where it is sent for the first time.
                if (o.acked || now - o.sent_us < config.order_rto_us) continue;
                o.sent_us = now;
                Bytes copy = o.data;
                wb_mach_put_4(copy.data(), c.sid ^ ZONE_SID_MASK);
                rawSend(copy, c.addr, c.sock, now);
            }
            // An ended connection still gets its ordered messages repeated above, but no pens or
            // pings.
            if (c.ended) continue;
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
        // Done after the loop, as it erases clients and queues leave notices for the others.
        for (uint32_t sid : gone) forgetClient(sid, now);
        flushDelayed(now);
    }
};

RoomServer::RoomServer() : RoomServer(Config{}) {}

RoomServer::RoomServer(const Config& config) : config_(config), impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
    impl_->config = config;
    kvEcho_ = config.kv_echo;
    impl_->next_sid = config.first_sid;
    wb_bin_stream_init(&impl_->enc);
}

RoomServer::~RoomServer() {
    // The thread has to be finished before its encoding stream is destroyed.
    stop();
    wb_bin_stream_destroy(&impl_->enc);
}

// Opens one loopback socket per address and starts the thread. Only the first uses the given port;
// the rest, and a port of 0, get a free one from the system. Returns false when already started or
// when a socket cannot be bound.
bool RoomServer::start(uint16_t port, int addresses) {
    if (!fds_.empty() || addresses < 1) return false;
    for (int i = 0; i < addresses; ++i) {
        int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(i == 0 ? port : 0);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
            // This socket is not in fds_ yet, so stop() would miss it; stop() closes the ones
            // opened before it.
            if (fd >= 0) ::close(fd);
            stop();
            return false;
        }
        // Reads back the port actually bound, which is not known in advance when the system chose
        // it.
        socklen_t len = sizeof(a);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        fds_.push_back(fd);
        ports_.push_back(ntohs(a.sin_port));
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        impl_->silent_address.assign(fds_.size(), false);
    }
    stop_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

// Joins the thread before closing the sockets it polls. The caller must not hold mutex_, as the
// thread needs it to finish its pass. A second call finds nothing left to do.
void RoomServer::stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : fds_) ::close(fd);
    fds_.clear();
    ports_.clear();
}

void RoomServer::run() {
    uint8_t buf[2048];
    std::vector<pollfd> polls;
    for (int fd : fds_) polls.push_back(pollfd{fd, POLLIN, 0});
    while (!stop_) {
        for (auto& p : polls) p.revents = 0;
        // The wait of at most 2 ms sets how finely the timers run and how soon stop() is noticed.
        // The lock is taken only afterwards, so public calls get in during the wait.
        int ready = ::poll(polls.data(), polls.size(), 2);
        std::lock_guard<std::mutex> lock(mutex_);
        // One time for the whole pass; tapMessage relies on it to recognise the copies of a
        // fan-out.
        uint64_t now = nowUs();
        for (size_t i = 0; ready > 0 && i < polls.size(); ++i) {
            if (!(polls[i].revents & POLLIN)) continue;
            // Reads until the socket is empty, so a burst is handled in one pass. The socket's
            // index i is the address number the handlers keep as sock.
            for (;;) {
                sockaddr_in from{};
                socklen_t len = sizeof(from);
                ssize_t n =
                    ::recvfrom(polls[i].fd, buf, sizeof(buf), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
                if (n <= 0) break;
                impl_->onDatagram(buf, static_cast<size_t>(n), from, i, now);
            }
        }
        impl_->timers(now);
    }
}

void RoomServer::setImpairment(const Impairment& impairment) {
    std::lock_guard<std::mutex> lock(mutex_);
    impl_->imp = impairment;
    // Seeding again here makes the random sequence start from the same point each time the same
    // settings are applied.
    impl_->rng.seed(impairment.seed);
}

void RoomServer::setSilent(bool silent) {
    std::lock_guard<std::mutex> lock(mutex_);
    impl_->silent = silent;
}

void RoomServer::setSilent(int address, bool silent) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The list gets its size in start(), so a call before that, or with an unknown address, has no
    // effect.
    if (address >= 0 && size_t(address) < impl_->silent_address.size()) impl_->silent_address[address] = silent;
}

void RoomServer::setPenInputBlocked(bool blocked) {
    std::lock_guard<std::mutex> lock(mutex_);
    impl_->pen_input_blocked = blocked;
}

void RoomServer::dropNextSent(uint16_t msg_id, uint32_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces what was left of an earlier request and does not add to it; 0 cancels it.
    impl_->drop_next[msg_id] = count;
}

void RoomServer::setRefuse(uint32_t result) {
    std::lock_guard<std::mutex> lock(mutex_);
    impl_->refuse = result;
}

// Queues one message for a member, or for the whole room when uid is 0, and ends those connections
// if asked. Returns false when nobody matched.
bool RoomServer::notice(uint32_t zid, uint32_t uid, uint16_t msg_id, const void* body, bool ends) {
    std::lock_guard<std::mutex> lock(mutex_);
    uint64_t now = nowUs();
    // Sids are collected before anything is sent, because endClient removes members from the list
    // being walked.
    std::vector<uint32_t> to;
    for (Client* c : impl_->roomClients(zid))
        if (uid == 0 || c->uid == uid) to.push_back(c->sid);
    for (uint32_t sid : to) {
        zone_code_t copy{};
        if (body) copy = *static_cast<const zone_code_t*>(body);
        // Queued before the connection ends: the ordered queue survives endClient, so the notice
        // is still repeated if its first copy is lost.
        impl_->sendOrdered(impl_->clients.at(sid), msg_id, body ? &copy : nullptr, now);
        if (ends) impl_->endClient(sid, now);
    }
    return !to.empty();
}

bool RoomServer::sendKickout(uint32_t zid, uint32_t uid) { return notice(zid, uid, ZONE_KICKOUT_NOTIFY, nullptr, true); }
bool RoomServer::sendClassOver(uint32_t zid, uint32_t uid) {
    return notice(zid, uid, ZONE_CLASSOVER_NOTIFY, nullptr, true);
}
bool RoomServer::sendRebalance(uint32_t zid, uint32_t uid) {
    return notice(zid, uid, ZONE_NODE_REBALANCE, nullptr, true);
}
bool RoomServer::sendLock(uint32_t zid, uint32_t uid) { return notice(zid, uid, ZONE_LOCK_NOTIFY, nullptr, false); }
bool RoomServer::sendError(uint32_t zid, uint32_t uid, uint32_t code) {
    zone_code_t c{code};
    return notice(zid, uid, ZONE_ERROR_NOTIFY, &c, false);
}
bool RoomServer::sendWarn(uint32_t zid, uint32_t uid, uint32_t code) {
    zone_code_t c{code};
    return notice(zid, uid, ZONE_WARN_NOTIFY, &c, false);
}

// Sends an acknowledgement with values chosen by the test. The server's own receive state is not
// touched, so its next regular acknowledgement reports the real one.
bool RoomServer::sendPenAck(uint32_t zid, uint32_t uid, uint32_t base, uint32_t bitmap) {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint64_t now = nowUs();
    bool sent = false;
    for (Client* c : impl_->roomClients(zid)) {
        if (c->uid != uid) continue;
        zone_pen_ack_t a{};
        a.base = base;
        a.bitmap = bitmap;
        impl_->sendFree(*c, ZONE_PEN_ACK, &a, 0, now);
        sent = true;
    }
    return sent;
}

// Remembers a random text of 32 hex digits for this room, member and role; onConnect looks it up.
// A token is not used up by connecting, so the member can come back with it.
std::string RoomServer::issueToken(uint32_t zid, uint32_t uid, uint8_t identity) {
    std::lock_guard<std::mutex> lock(mutex_);
    static const char kDigits[] = "0123456789abcdef";
    // Apart from the impairment's seeded generator, whose sequence tests rely on.
    std::random_device device;
    std::string token;
    do {
        token.clear();
        for (int i = 0; i < 32; ++i) token += kDigits[device() % 16];
    } while (impl_->tokens.count(token));
    impl_->tokens[token] = Impl::IssuedToken{zid, uid, identity};
    return token;
}

std::vector<uint32_t> RoomServer::members(uint32_t zid) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<uint32_t> out;
    for (Client* c : impl_->roomClients(zid)) out.push_back(c->uid);
    return out;
}

// Number of the server address the member was last heard on, or -1 when it is not in the room.
int RoomServer::addressOf(uint32_t zid, uint32_t uid) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Client* c : impl_->roomClients(zid))
        if (c->uid == uid) return static_cast<int>(c->sock);
    return -1;
}

uint64_t RoomServer::heard(uint16_t msg_id) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = impl_->heard.find(msg_id);
    return it == impl_->heard.end() ? 0 : it->second;
}

size_t RoomServer::kvCount(uint32_t zid) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Asking for an unknown room creates it empty, which gives 0.
    return impl_->rooms[zid].kv.size();
}

size_t RoomServer::penHistory(uint32_t zid) {
    std::lock_guard<std::mutex> lock(mutex_);
    return impl_->rooms[zid].pens.size();
}

// Counts how often the bytes occur in the stored packets, without overlaps: "aa" is found twice in
// "aaaa". Each packet is searched on its own, so a match running across two packets does not
// count.
size_t RoomServer::penHistoryCount(uint32_t zid, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    // An empty search text would match without ever moving forward, and the loop below would not
    // end.
    if (bytes.empty()) return n;
    for (const auto& entry : impl_->rooms[zid].pens) {
        const std::string packet(entry.second.begin(), entry.second.end());
        for (size_t at = packet.find(bytes); at != std::string::npos; at = packet.find(bytes, at + bytes.size())) ++n;
    }
    return n;
}

// An empty function removes the tap. The tap is called with mutex_ held, so once this returns no
// call to the old one is running; for the same reason a tap must not call back into the server.
void RoomServer::setTap(Tap tap) {
    std::lock_guard<std::mutex> lock(mutex_);
    impl_->tap = std::move(tap);
}

}  // namespace room_test
