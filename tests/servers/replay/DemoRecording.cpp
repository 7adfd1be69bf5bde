#include "DemoRecording.h"

#include <algorithm>
#include <vector>

#include "RecordedClassWriter.h"

extern "C" {
#include "wb_stream.h"
#include "wb_zone_msg.h"
}

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kTeacher = 9;
constexpr uint8_t kStudent = 6;

struct Person {
    uint32_t uid;
    uint8_t identity;
    const char* nick;
};
// The demo accounts of the local service.
const Person kPeople[] = {{10001, kTeacher, "王芳"}, {10002, kStudent, "李明"}, {10003, kStudent, "张伟"}};

Bytes datagram(uint32_t room, uint16_t msgId, void* body) {
    wb_bin_stream_t s;
    wb_bin_stream_init(&s);
    zone_header_t h{};
    h.sid = 1;
    h.version = ZONE_PROTOCOL_VERSION;
    h.channel = ZONE_CHANNEL_ORDERED;
    h.msgId = msgId;
    h.zid = room;
    zone_encode_msg(&s, &h, body);
    Bytes out(s.buf, s.buf + s.used);
    wb_bin_stream_destroy(&s);
    return out;
}

zone_member_t member(const Person& p) {
    zone_member_t m{};
    m.identity = p.identity;
    m.uid = p.uid;
    const std::string nick(p.nick);
    m.nick.len = static_cast<uint16_t>(std::min<size_t>(nick.size(), sizeof m.nick.data));
    std::copy(nick.begin(), nick.begin() + m.nick.len, m.nick.data);
    return m;
}

Bytes members(uint32_t room, bool enter, std::vector<Person> people) {
    // Large: kept off the stack.
    static zone_user_notify_t n;
    n = zone_user_notify_t{};
    n.enter = enter ? 1 : 0;
    n.count = static_cast<uint8_t>(people.size());
    for (size_t i = 0; i < people.size(); ++i) n.members[i] = member(people[i]);
    return datagram(room, ZONE_USER_NOTIFY, &n);
}

Bytes state(uint32_t room, uint32_t uid, uint32_t bits) {
    static zone_usrstat_t u;
    u = zone_usrstat_t{};
    u.count = 1;
    u.entries[0].uid = uid;
    u.entries[0].state = bits;
    return datagram(room, ZONE_USRSTAT_NOTIFY, &u);
}

}  // namespace

bool writeDemoRecording(const std::string& path, uint32_t room, int64_t startMs, uint32_t durationMs) {
    RecordedClassWriter writer;
    if (!writer.open(path, startMs, "skyvane-tap/1 room=" + std::to_string(room))) return false;
    const Person& teacher = kPeople[0];
    const Person& li = kPeople[1];
    const Person& zhang = kPeople[2];
    struct Entry {
        uint32_t at;
        Bytes data;
    };
    const uint32_t d = durationMs;
    const Entry entries[] = {
        {0, members(room, true, {teacher})},
        {2000, members(room, true, {li, zhang})},
        {d / 6, state(room, li.uid, 0x01)},
        {d / 3, state(room, li.uid, 0x00)},
        {d / 2, members(room, false, {zhang})},
        {d * 2 / 3, members(room, true, {zhang})},
        {d - 1000, members(room, false, {li, zhang})},
        {d, members(room, false, {teacher})},
    };
    bool ok = true;
    for (const Entry& e : entries)
        ok = writer.write(e.at, RecordedClassWriter::kZone, e.data.data(), static_cast<uint32_t>(e.data.size())) && ok;
    writer.close(d);
    return ok;
}
