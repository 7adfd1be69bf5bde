#pragma once
// Stands in for the video channel in the recorder and player tests: the test binary links with
// --wrap=api_vch_send,--wrap=api_vch_get,--wrap=api_vch_reset_bitrate, so the recorder's sends and rate
// announcements are recorded here and the player's gets are answered from a script.
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace vch_stub {

struct Send {
    uint8_t pic;
    uint8_t key;
    uint8_t codec;
    std::vector<uint8_t> bytes;
};

struct Rates {
    uint8_t pic;
    uint32_t min_rate, max_rate, start_rate;
};

// One answer of api_vch_get: a picture with its codec, or (ret -1, length > 0) "needs a larger buffer".
struct GetAnswer {
    std::vector<uint8_t> bytes;
    uint8_t codec = 0;
};

void reset();
std::vector<Send> sends();
std::vector<Rates> rates();
void queue(GetAnswer answer);
size_t queued();
// How many gets were answered with "needs a larger buffer", and the capacities the player offered.
int refusedForSize();
std::vector<uint32_t> capacities();
// While held, every get waits inside the call (as one blocked on the channel's lock would) until released;
// how many wait there now.
void holdGets(bool hold);
int getsWaiting();
// The same for sends: each waits inside the call, as one blocked on the channel's mutex would while the
// channel calls its owner back.
void holdSends(bool hold);
int sendsWaiting();

}  // namespace vch_stub
