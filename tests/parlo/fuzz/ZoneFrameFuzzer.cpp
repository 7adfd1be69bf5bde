// libFuzzer target: the session facade's dispatch of room and video-channel notifications. One facade
// for the run, never initialised (no threads, no sockets), with a sink that reads every byte a callback
// is given. Each input is a sequence of steps: set the room status or the local state bits, hand a room
// event (any code 100-126, with an arbitrary record, no record, or a payload that is raw, compressed,
// cut short or claims any content size) or a video-channel event, a state report or statistics. Nothing
// may read or write out of bounds, allocate without bound or crash.
#include <zstd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "EventLines.h"
#include "ZoneFrame.h"
#include "ZoneFrameTestAccess.h"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#include "api_zone.h"
#pragma GCC diagnostic pop
#include "parlo/SdkLog.h"

namespace {

// Reads the input front to back; past its end every read gives zeros.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t u16() { return uint16_t(byte() | (byte() << 8)); }
    uint32_t u32() { return uint32_t(u16()) | (uint32_t(u16()) << 16); }
    uint64_t u64() { return uint64_t(u32()) | (uint64_t(u32()) << 32); }
    std::vector<uint8_t> bytes(size_t n) {
        n = std::min(n, size_ - std::min(size_, at_));
        std::vector<uint8_t> out(data_ + at_, data_ + at_ + n);
        at_ += n;
        return out;
    }
    // Fills a record with the next bytes (zeros past the end).
    void fill(void* record, size_t n) {
        std::memset(record, 0, n);
        auto got = bytes(n);
        if (!got.empty()) std::memcpy(record, got.data(), got.size());
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// A payload as the room client could hand it on: raw bytes, a zstd frame of them, a frame cut short, or
// a bare frame header that names any content size.
std::vector<uint8_t> payload(Reader& in) {
    const uint8_t mode = in.byte() % 4;
    std::vector<uint8_t> raw = in.bytes(in.u16() % 2048);
    if (mode == 0) return raw;
    if (mode == 2) {
        std::vector<uint8_t> f = {0x28, 0xB5, 0x2F, 0xFD, 0xE0};
        uint64_t size = in.u64();
        for (int i = 0; i < 8; ++i) f.push_back(uint8_t(size >> (8 * i)));
        f.insert(f.end(), {0x01, 0x00, 0x00});
        return f;
    }
    std::vector<uint8_t> f(ZSTD_compressBound(raw.size()));
    size_t n = ZSTD_compress(f.data(), f.size(), raw.data(), raw.size(), 1);
    f.resize(ZSTD_isError(n) ? 0 : n);
    if (mode == 3) f.resize(std::min<size_t>(f.size(), in.byte()));
    return f;
}

void discardLog(Parlo::SdkLogLevel, const char*) {}

Parlo::WBZoneFrame& facade() {
    static zoneframe_test::EventLines sink([](std::string) {});
    static Parlo::WBZoneFrame* f = [] {
        Parlo::set_log_func(discardLog);
        auto* made = static_cast<Parlo::WBZoneFrame*>(Parlo::create_zone_frame());
        Parlo::WBZoneFrameTestAccess::setEvent(*made, &sink);
        Parlo::WBZoneFrameTestAccess::setDevEvent(*made, &sink);
        return made;
    }();
    return *f;
}

void roomEvent(Parlo::WBZoneFrame& f, Reader& in, uint8_t op) {
    const int code = 100 + in.byte() % 27;
    const uint32_t arg = in.u32();
    if (op & 0x80) {
        f.on_notify(code, arg, nullptr);
        return;
    }
    switch (code) {
        case ZONE_EVT_BLOB: {
            std::vector<uint8_t> bytes = payload(in);
            std::vector<uint8_t> record(sizeof(zone_evt_blob_t) + bytes.size());
            auto* r = reinterpret_cast<zone_evt_blob_t*>(record.data());
            in.fill(r, offsetof(zone_evt_blob_t, data));
            r->len = uint32_t(bytes.size());
            r->data = record.data() + sizeof(zone_evt_blob_t);
            if (!bytes.empty()) std::memcpy(r->data, bytes.data(), bytes.size());
            f.on_notify(code, arg, r);
            return;
        }
        case ZONE_EVT_KV_OP: {
            zone_evt_kv_op_t r{};
            r.op = in.byte();
            r.key = in.u32();
            std::vector<uint8_t> value = payload(in);
            r.len = uint16_t(value.size());
            r.value = value.empty() ? nullptr : value.data();
            f.on_notify(code, arg, &r);
            return;
        }
        case ZONE_EVT_KV_SYNC: {
            zone_evt_kv_entry_t r{};
            r.key = in.u32();
            std::vector<uint8_t> value = payload(in);
            r.len = uint16_t(value.size());
            r.value = value.empty() ? nullptr : value.data();
            f.on_notify(code, arg, &r);
            return;
        }
        case ZONE_EVT_PEN:
        case ZONE_EVT_PEN_SYNC: {
            zone_evt_pen_t r{};
            r.uid = in.u32();
            std::vector<uint8_t> data = payload(in);
            r.len = uint16_t(data.size());
            r.data = data.empty() ? nullptr : data.data();
            f.on_notify(code, arg, &r);
            return;
        }
        case ZONE_EVT_CHAT: {
            zone_evt_chat_t r{};
            in.fill(&r, offsetof(zone_evt_chat_t, message.data));
            std::vector<uint8_t> text = payload(in);
            if (!text.empty()) std::memcpy(r.message.data, text.data(), std::min(text.size(), sizeof(r.message.data)));
            r.group_id = in.u32();
            f.on_notify(code, arg, &r);
            return;
        }
        case ZONE_EVT_TEXT: {
            zone_evt_message_t r{};
            in.fill(&r, offsetof(zone_evt_message_t, data));
            std::vector<uint8_t> text = payload(in);
            if (!text.empty()) std::memcpy(r.data, text.data(), std::min(text.size(), sizeof(r.data)));
            f.on_notify(code, arg, &r);
            return;
        }
        case ZONE_EVT_PUBLISH: {
            zone_evt_publish_t r{};
            r.len = in.u32();
            std::vector<uint8_t> bytes = payload(in);
            if (!bytes.empty()) std::memcpy(r.data, bytes.data(), std::min(bytes.size(), sizeof(r.data)));
            f.on_notify(code, arg, &r);
            return;
        }
        default: {
            // Every other record from the next bytes, whatever lengths and counts they hold.
            union {
                zone_evt_connect_t connect;
                zone_evt_member_t member;
                zone_evt_mic_queue_t mics;
                zone_evt_progress_t progress;
                zone_evt_user_state_t state;
                zone_evt_room_state_t room;
                zone_evt_atomic_t atomic;
            } r;
            size_t n = sizeof(r);
            switch (code) {
                case ZONE_EVT_CONNECT: n = sizeof(r.connect); break;
                case ZONE_EVT_MEMBER: n = sizeof(r.member); break;
                case ZONE_EVT_MIC_QUEUE: n = sizeof(r.mics); break;
                case ZONE_EVT_BLOB_PROGRESS: n = sizeof(r.progress); break;
                case ZONE_EVT_USER_STATE: n = sizeof(r.state); break;
                case ZONE_EVT_ROOM_STATE: n = sizeof(r.room); break;
                case ZONE_EVT_ATOMIC_ID: n = sizeof(r.atomic); break;
                default: n = 0; break;
            }
            std::memset(&r, 0, sizeof(r));
            in.fill(&r, n);
            f.on_notify(code, arg, &r);
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Parlo::WBZoneFrame& f = facade();
    Parlo::WBZoneFrameTestAccess::reset(f);
    Reader in(data, size);
    for (int steps = 0; !in.done() && steps < 64; ++steps) {
        const uint8_t op = in.byte();
        switch (op % 6) {
            case 0:
                Parlo::WBZoneFrameTestAccess::setStatus(f, in.byte() % 4);
                break;
            case 1:
                roomEvent(f, in, op);
                break;
            case 2: {
                const uint16_t code = uint16_t(1000 + in.byte() % 9);
                const uint8_t pic = in.byte();
                f.on_vch_notify(code, pic, in.u32());
                break;
            }
            case 3: {
                std::vector<uint8_t> text = in.bytes(in.byte());
                f.on_state_info(std::string(text.begin(), text.end()).c_str());
                break;
            }
            case 4: {
                const uint32_t sent = in.u32();
                f.on_vch_stats(sent, in.u32());
                break;
            }
            default: {
                Parlo::UserInfo me;
                me.uid = in.u32() % 4;  // often one of the members the events name
                me.state_bits = in.u32();
                Parlo::WBZoneFrameTestAccess::setLocalUser(f, me);
                break;
            }
        }
    }
    return 0;
}
