// The frame schedule the recorder paces its pictures by, on a simulated clock: a source at the configured
// rate keeps every picture and is not held back by one late picture, a faster source is thinned to the
// rate with the newest picture sent, and a stall is not followed by a burst.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "object/FrameSchedule.h"

namespace {

using Parlo::FrameSchedule;

struct Sent {
    size_t picture;
    uint64_t at_us;
};

// The recorder's use of the schedule: a slot that keeps only the newest picture, sent as soon as the
// schedule lets it go. `arrivals` are the pictures' arrival times, in order.
std::vector<Sent> run(FrameSchedule& schedule, const std::vector<uint64_t>& arrivals) {
    std::vector<Sent> sent;
    size_t next = 0;
    bool pending = false;
    size_t picture = 0;
    uint64_t now = 0;
    while (next < arrivals.size() || pending) {
        if (!pending) {
            now = arrivals[next];
            picture = next++;
            pending = true;
            continue;
        }
        const uint64_t go = now + schedule.WaitUs(now);
        if (next < arrivals.size() && arrivals[next] <= go) {
            now = arrivals[next];  // a newer picture replaces the waiting one
            picture = next++;
            continue;
        }
        now = go;
        schedule.Sent(now);
        sent.push_back({picture, now});
        pending = false;
    }
    return sent;
}

std::vector<uint64_t> evenly(uint64_t from_us, uint64_t interval_us, size_t count) {
    std::vector<uint64_t> out;
    for (size_t i = 0; i < count; ++i) out.push_back(from_us + i * interval_us);
    return out;
}

TEST(FrameSchedule, TheFirstPictureGoesAtOnceAndTheNextAnIntervalLater) {
    FrameSchedule schedule(30);
    // A thousandth short of 33 333 µs.
    EXPECT_EQ(schedule.IntervalUs(), 33300u);
    EXPECT_EQ(schedule.WaitUs(5000000), 0u);
    schedule.Sent(5000000);
    EXPECT_EQ(schedule.WaitUs(5000000), 33300u);
    EXPECT_EQ(schedule.WaitUs(5030000), 3300u);
    EXPECT_EQ(schedule.WaitUs(5033300), 0u);
}

TEST(FrameSchedule, ARateThatIsNotPositiveIsOneASecond) {
    EXPECT_EQ(FrameSchedule(0).IntervalUs(), 999000u);
    EXPECT_EQ(FrameSchedule(-5).IntervalUs(), 999000u);
    EXPECT_EQ(FrameSchedule(1).IntervalUs(), 999000u);
}

TEST(FrameSchedule, ASourceAtTheRateKeepsEveryPictureWithNoWait) {
    FrameSchedule schedule(30);
    const auto arrivals = evenly(1000000, 33333, 300);
    const auto sent = run(schedule, arrivals);
    ASSERT_EQ(sent.size(), arrivals.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].picture, i);
        EXPECT_EQ(sent[i].at_us, arrivals[i]) << i;
    }
}

TEST(FrameSchedule, ALatePictureDoesNotHoldBackTheOnesAfterIt) {
    // Every fourth picture comes 12 ms late and every seventh 3 ms early: the on-time pictures after a late
    // one still go the moment they come (a schedule counted from each send would hold them 12 ms).
    FrameSchedule schedule(30);
    auto arrivals = evenly(1000000, 33333, 300);
    for (size_t i = 1; i < arrivals.size(); ++i) {
        if (i % 4 == 0) arrivals[i] += 12000;
        if (i % 7 == 0) arrivals[i] -= 3000;
    }
    const auto sent = run(schedule, arrivals);
    ASSERT_EQ(sent.size(), arrivals.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].picture, i);
        // An early picture may wait for its slot, never longer than it was early.
        EXPECT_LE(sent[i].at_us, 1000000 + i * 33333 + (i % 4 == 0 ? 12000 : 0)) << i;
        if (i % 7 != 0) {
            EXPECT_EQ(sent[i].at_us, arrivals[i]) << i;
        }
    }
}

TEST(FrameSchedule, ACameraWhoseClockRunsALittleFastIsNeverHeld) {
    // A hundred parts in a million faster than thirty a second, over ten minutes.
    FrameSchedule schedule(30);
    const auto arrivals = evenly(0, 33330, 30 * 600);
    const auto sent = run(schedule, arrivals);
    ASSERT_EQ(sent.size(), arrivals.size());
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i].at_us, arrivals[i]) << i;
}

TEST(FrameSchedule, AFasterSourceIsThinnedToTheRateWithTheNewestPictureSent) {
    // Thirty pictures a second into twelve, from 5 ms on: twelve sends in each of the first seconds (the
    // thousandth of headroom adds one in a thousand), each the newest picture there was, never two closer
    // than the interval.
    FrameSchedule schedule(12);
    const auto arrivals = evenly(5000, 33333, 30 * 10);
    const auto sent = run(schedule, arrivals);
    std::vector<int> per_second(11, 0);
    for (const auto& s : sent) {
        per_second[s.at_us / 1000000]++;
        EXPECT_EQ(s.picture, (s.at_us - 5000) / 33333) << s.at_us;
    }
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(per_second[i], 12) << "second " << i;
    int in_ten_seconds = 0;
    for (size_t i = 0; i < 10; ++i) in_ten_seconds += per_second[i];
    EXPECT_GE(in_ten_seconds, 120);
    EXPECT_LE(in_ten_seconds, 121);
    for (size_t i = 1; i < sent.size(); ++i) EXPECT_GE(sent[i].at_us - sent[i - 1].at_us, schedule.IntervalUs()) << i;
}

TEST(FrameSchedule, AfterAStallTheStreamResumesAtItsRateWithoutABurst) {
    // One second of pictures, a second with none, then a device that hands over its backlog a picture a
    // millisecond before going on at its rate: after the stall at most one picture goes early, by half an
    // interval, and none is closer than that to the one before.
    FrameSchedule schedule(30);
    auto arrivals = evenly(0, 33333, 30);
    const uint64_t resume = 2000000;
    for (size_t i = 0; i < 30; ++i) arrivals.push_back(resume + i * 1000);
    for (size_t i = 1; i <= 60; ++i) arrivals.push_back(resume + 30000 + i * 33333);
    const auto sent = run(schedule, arrivals);
    size_t first_after = 0;
    while (first_after < sent.size() && sent[first_after].at_us < resume) ++first_after;
    ASSERT_LT(first_after + 10, sent.size());
    EXPECT_EQ(sent[first_after].at_us, resume);
    const uint64_t interval = schedule.IntervalUs();
    for (size_t i = 1; i < sent.size(); ++i) EXPECT_GE(sent[i].at_us - sent[i - 1].at_us, interval / 2) << i;
    // In any window after the stall, no more pictures than the window holds intervals, plus the one.
    for (size_t i = first_after; i < sent.size(); ++i) {
        for (size_t j = i + 1; j < sent.size(); ++j) {
            const uint64_t span = sent[j].at_us - sent[i].at_us;
            EXPECT_LE(j - i, span / interval + 1) << i << ".." << j;
        }
    }
}

}  // namespace
