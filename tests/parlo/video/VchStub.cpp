/*
 * Replaces the three video channel calls with recordings and scripted answers, all kept in one
 * process-wide state behind one mutex. Sends and rate announcements are appended for a test to
 * read back as copies, while each get is answered from the front of a queue that the test fills.
 * Either kind of call can be held inside the stub; the wait gives the mutex up, so the test can
 * still read the counters and lift the hold.
 */
#include "VchStub.h"

#include <condition_variable>
#include <cstring>

namespace vch_stub {

namespace {

struct State {
    std::mutex mutex;
    std::vector<Send> sends;
    std::vector<Rates> rates;
    std::deque<GetAnswer> answers;
    int refused = 0;
    std::vector<uint32_t> capacities;
    bool hold = false;
    int waiting = 0;
    bool hold_sends = false;
    int sends_waiting = 0;
    // Shared by held gets and held sends. Each waiter rechecks its own flag on waking, so
    // releasing the sends leaves held gets waiting.
    std::condition_variable released;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void reset() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().sends.clear();
    state().rates.clear();
    state().answers.clear();
    state().refused = 0;
    state().capacities.clear();
    // A test that failed while it held the sends does not hold up the next one.
    state().hold_sends = false;
    state().released.notify_all();
}

std::vector<Send> sends() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().sends;
}

std::vector<Rates> rates() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().rates;
}

void queue(GetAnswer answer) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().answers.push_back(std::move(answer));
}

size_t queued() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().answers.size();
}

int refusedForSize() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().refused;
}

std::vector<uint32_t> capacities() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().capacities;
}

void holdGets(bool hold) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().hold = hold;
    if (!hold) state().released.notify_all();
}

int getsWaiting() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().waiting;
}

void holdSends(bool hold) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().hold_sends = hold;
    if (!hold) state().released.notify_all();
}

int sendsWaiting() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().sends_waiting;
}

}  // namespace vch_stub

extern "C" {

int __wrap_api_vch_send(uint8_t pic_id, uint8_t key, uint8_t codec, const uint8_t* data, uint32_t length) {
    std::unique_lock<std::mutex> lock(vch_stub::state().mutex);
    auto& s = vch_stub::state();
    if (s.hold_sends) {
        ++s.sends_waiting;
        // A held send is recorded only after the release, so sends() does not show it while
        // sendsWaiting() counts it.
        s.released.wait(lock, [&] { return !s.hold_sends; });
        --s.sends_waiting;
    }
    s.sends.push_back({pic_id, key, codec, std::vector<uint8_t>(data, data + length)});
    return 0;
}

void __wrap_api_vch_reset_bitrate(uint8_t pic_id, uint32_t min_rate, uint32_t max_rate, uint32_t start_rate) {
    std::lock_guard<std::mutex> lock(vch_stub::state().mutex);
    vch_stub::state().rates.push_back({pic_id, min_rate, max_rate, start_rate});
}

// With a 5000-byte answer queued and room for 4000, the call returns -1 with length 5000 and
// leaves the answer in front. A second call offering 5000 then takes it, and capacities() reads
// 4000, 5000. An empty queue gives -1 with length 0 and records no capacity.
int __wrap_api_vch_get(uint32_t, uint8_t, uint8_t* buffer, uint32_t capacity, uint32_t* length, uint8_t* codec) {
    std::unique_lock<std::mutex> lock(vch_stub::state().mutex);
    auto& s = vch_stub::state();
    if (s.hold) {
        ++s.waiting;
        s.released.wait(lock, [&] { return !s.hold; });
        --s.waiting;
    }
    *length = 0;
    if (s.answers.empty()) return -1;
    const vch_stub::GetAnswer& a = s.answers.front();
    s.capacities.push_back(capacity);
    if (a.bytes.size() > capacity) {
        *length = static_cast<uint32_t>(a.bytes.size());
        ++s.refused;
        return -1;
    }
    std::memcpy(buffer, a.bytes.data(), a.bytes.size());
    *length = static_cast<uint32_t>(a.bytes.size());
    *codec = a.codec;
    // Comes last because a refers to the front element, which this destroys.
    s.answers.pop_front();
    return 0;
}

}  // extern "C"
