#pragma once
// Shared by the peek tests: encoding a message the way the server does, a thread-safe collector of the
// session's log lines and notifications, and waiting for a condition (ParloWait.h).
// A test can have each log line stamped, on the thread that logs it, with a value of its choice (the
// session's tick count): "this line came before tick N" then holds however late the test looks at it.
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../ParloWait.h"
#include "wb_peek_msg.h"

namespace peek_test {

inline std::vector<uint8_t> encode(const pk_header_t& h, const pk_body_t& body) {
    wb_bin_stream_t s;
    std::vector<uint8_t> out;
    if (wb_bin_stream_init(&s) != 0) return out;
    if (pk_encode_msg(&s, &h, &body) == 0) out.assign(s.buf, s.buf + s.used);
    wb_bin_stream_destroy(&s);
    return out;
}

inline pk_header_t header(uint8_t type, uint32_t rid = 0, uint32_t uid = 0) {
    pk_header_t h{};
    h.type = type;
    h.rid = rid;
    h.uid = uid;
    return h;
}

// A PK_DATA part of `payload` bytes, all equal to `fill`.
inline std::vector<uint8_t> dataPart(uint32_t rid, uint32_t uid, uint32_t frame, uint16_t index, uint16_t count,
                                     uint16_t payload, uint8_t fill, uint8_t codec = 0) {
    pk_body_t body{};
    body.data.flags = PK_DATA_FLAG_KEY;
    body.data.frame = frame;
    body.data.index = index;
    body.data.count = count;
    body.data.size = payload;
    for (uint16_t i = 0; i < payload; ++i) body.data.data[i] = fill;
    body.data.codec = codec;
    return encode(header(PK_DATA, rid, uid), body);
}

// Log lines and notifications of one session, from whichever thread they come.
class PeekEvents {
public:
    struct Note {
        int code;
        uint32_t value;
        uint32_t rid;
        uint32_t uid;
    };

    static int log(int level, const char* format, va_list args) {
        char line[1024];
        std::vsnprintf(line, sizeof(line), format, args);
        std::lock_guard<std::mutex> lock(mutex());
        if (std::getenv("PEEK_TEST_LOG")) std::fprintf(stderr, "%d %s", level, line);
        const std::optional<uint64_t> stamp = stamper() ? std::optional<uint64_t>(stamper()()) : std::nullopt;
        lines().push_back(Line{std::to_string(level) + " " + line, stamp});
        return 0;
    }
    static void clearLines() {
        std::lock_guard<std::mutex> lock(mutex());
        lines().clear();
    }
    static size_t count(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex());
        size_t n = 0;
        for (const auto& l : lines()) n += l.text.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    // Lines logged from now on carry `stamp()`, called on the logging thread while the line is taken in;
    // empty: no stamp. Cleared before whatever `stamp` reads goes away.
    static void stampWith(std::function<uint64_t()> stamp) {
        std::lock_guard<std::mutex> lock(mutex());
        stamper() = std::move(stamp);
    }
    // The stamp of the first line containing `text` (none: no such line yet, or it came unstamped).
    static std::optional<uint64_t> firstStamp(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex());
        for (const auto& l : lines())
            if (l.text.find(text) != std::string::npos) return l.stamp;
        return std::nullopt;
    }

    static void notify(void* owner, int code, uint32_t value, void* pointer) {
        auto* self = static_cast<PeekEvents*>(owner);
        Note n{code, value, 0, 0};
        if (pointer) {
            const uint32_t* ids = static_cast<const uint32_t*>(pointer);
            n.rid = ids[0];
            n.uid = ids[1];
        }
        std::lock_guard<std::mutex> lock(self->notes_mutex_);
        self->notes_.push_back(n);
    }
    size_t notes(int code) const {
        std::lock_guard<std::mutex> lock(notes_mutex_);
        size_t k = 0;
        for (const Note& n : notes_) k += n.code == code ? 1 : 0;
        return k;
    }
    std::vector<Note> all() const {
        std::lock_guard<std::mutex> lock(notes_mutex_);
        return notes_;
    }

private:
    struct Line {
        std::string text;
        std::optional<uint64_t> stamp;
    };
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<Line>& lines() {
        static std::vector<Line> l;
        return l;
    }
    static std::function<uint64_t()>& stamper() {
        static std::function<uint64_t()> f;
        return f;
    }
    mutable std::mutex notes_mutex_;
    std::vector<Note> notes_;
};

using parlo_test::waitUntil;

}  // namespace peek_test
