#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "su_platform.h"
#include "wb_trans_log.h"

namespace {

struct Replayed {
    uint16_t channel;
    std::string data;
};

void collect(void* ctx, uint16_t channel, const uint8_t* data, uint32_t len) {
    static_cast<std::vector<Replayed>*>(ctx)->push_back(
        {channel, std::string(reinterpret_cast<const char*>(data), len)});
}

uint64_t g_offset_ms = 0;
uint64_t shifted_now() { return su_cur_time() + g_offset_ms; }

void touch(const std::string& path, int64_t age_s) {
    std::ofstream(path) << "x";
    timeval tv[2];
    gettimeofday(&tv[0], nullptr);
    tv[0].tv_sec -= age_s;
    tv[1] = tv[0];
    utimes(path.c_str(), tv);
}

class ParloTransLog : public ::testing::Test {
protected:
    void SetUp() override {
        g_offset_ms = 0;
        ops_ = *trans_log_default_ops();
        ops_.now_ms = shifted_now;
    }
    std::string file(uint32_t zid, uint32_t uid, uint32_t n) const {
        char name[64];
        snprintf(name, sizeof(name), TRANS_LOG_NAME_FORMAT, zid, uid, n);
        return dir_.path() + "/" + name;
    }
    TempDir dir_;
    trans_log_ops_t ops_;
};

TEST_F(ParloTransLog, NamesAndNextFileNumber) {
    touch(file(12, 34, 3), 0);
    touch(file(12, 34, 7), 0);
    touch(file(12, 35, 9), 0);                                     // another user
    touch(dir_.path() + "/trans_log_v1_z00000012_u00000034_", 0);  // nothing after the prefix
    EXPECT_EQ(file(12, 34, 3), dir_.path() + "/trans_log_v1_z00000012_u00000034_3");
    EXPECT_EQ(current_file_seq(&ops_, dir_.path().c_str(), 12, 34), 7u);
    trans_log_t* log = trans_log_create(&ops_, dir_.path().c_str(), 12, 34);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->seq, 8u);
    struct stat st;
    ASSERT_EQ(stat(file(12, 34, 8).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    trans_log_destory(log);
}

TEST_F(ParloTransLog, CreatesItsDirectoryAndCleansOnlyItsOwnOldFiles) {
    std::string sub = dir_.path() + "/trans_log";
    trans_log_t* log = trans_log_create(&ops_, sub.c_str(), 1, 2);
    ASSERT_NE(log, nullptr);
    trans_log_destory(log);
    touch(sub + "/trans_log_v1_z00000009_u00000009_1", 2 * 86400);
    touch(sub + "/notes.txt", 2 * 86400);
    touch(sub + "/trans_log_v1_z00000009_u00000009_2", 3600);
    log = trans_log_create(&ops_, sub.c_str(), 1, 2);
    ASSERT_NE(log, nullptr);
    EXPECT_NE(su_file_exist((sub + "/trans_log_v1_z00000009_u00000009_1").c_str()), 0);
    EXPECT_EQ(su_file_exist((sub + "/notes.txt").c_str()), 0);  // not ours: never deleted
    EXPECT_EQ(su_file_exist((sub + "/trans_log_v1_z00000009_u00000009_2").c_str()), 0);
    trans_log_destory(log);
    EXPECT_EQ(trans_log_create(&ops_, "/proc/no/such/dir", 1, 2), nullptr);
}

TEST_F(ParloTransLog, EntrySizeLimit) {
    trans_log_t* log = trans_log_create(&ops_, dir_.path().c_str(), 1, 2);
    ASSERT_NE(log, nullptr);
    std::string data(1011, 'd');
    EXPECT_EQ(trans_log_put(log, TRANS_LOG_PEN, data.data(), 1010, 1), 0);
    EXPECT_EQ(trans_log_put(log, TRANS_LOG_PEN, data.data(), 1011, 2), -1);
    struct stat st;
    stat(file(1, 2, 1).c_str(), &st);
    EXPECT_EQ(st.st_size, 1024);
    trans_log_destory(log);
}

// Writes a previous file, then replays it through the next connection's log.
class ParloTransLogReplay : public ParloTransLog {
protected:
    trans_log_t* previous() { return trans_log_create(&ops_, dir_.path().c_str(), 5, 6); }
    int replay(std::vector<Replayed>* out) {
        trans_log_t* next = trans_log_create(&ops_, dir_.path().c_str(), 5, 6);
        EXPECT_NE(next, nullptr);
        int r = trans_log_replay(next, out, collect);
        trans_log_destory(next);
        return r;
    }
};

TEST_F(ParloTransLogReplay, ForwardAndAcknowledgeRemoveDeliveredEntries) {
    trans_log_t* log = previous();
    for (uint32_t id = 7; id <= 11; ++id) {
        std::string d = "pen" + std::to_string(id);
        ASSERT_EQ(trans_log_put(log, TRANS_LOG_PEN, d.data(), static_cast<uint32_t>(d.size()), id), 0);
    }
    ASSERT_EQ(trans_log_forward(log, TRANS_LOG_PEN, 10), 0);
    ASSERT_EQ(trans_log_ack(log, TRANS_LOG_PEN, 11), 0);
    ASSERT_EQ(trans_log_put(log, TRANS_LOG_SIGNAL, "sig", 3, 4), 0);
    ASSERT_EQ(trans_log_put(log, TRANS_LOG_PEN, "old", 3, 9), 0);  // below the floor: ignored
    EXPECT_EQ(trans_log_put_signal(log, "x", 1, 1), 0);
    trans_log_destory(log);
    std::vector<Replayed> out;
    EXPECT_EQ(replay(&out), 0);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].channel, TRANS_LOG_SIGNAL);  // signal entries first
    EXPECT_EQ(out[0].data, "sig");
    EXPECT_EQ(out[1].channel, TRANS_LOG_PEN);
    EXPECT_EQ(out[1].data, "pen10");
}

TEST_F(ParloTransLogReplay, StaleFileIsNotReplayed) {
    trans_log_t* log = previous();
    trans_log_put(log, TRANS_LOG_PEN, "a", 1, 0);
    trans_log_destory(log);
    g_offset_ms = 31 * 60 * 1000;
    std::vector<Replayed> out;
    EXPECT_EQ(replay(&out), 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(ParloTransLogReplay, TruncatedFileReplaysCompleteEntries) {
    trans_log_t* log = previous();
    trans_log_put(log, TRANS_LOG_PEN, "first", 5, 0);
    trans_log_put(log, TRANS_LOG_PEN, "second", 6, 1);
    trans_log_destory(log);
    std::string path = file(5, 6, 1);
    ASSERT_EQ(truncate(path.c_str(), 19 + 16), 0);  // into the second entry
    std::vector<Replayed> out;
    EXPECT_EQ(replay(&out), -1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].data, "first");
}

TEST_F(ParloTransLogReplay, DamagedEntriesStopTheReplay) {
    struct Damage {
        size_t offset;
        uint8_t value;
        const char* what;
    } cases[] = {{19 + 14, 'X', "data byte of the second entry (crc)"},
                 {19 + 4, 0xFF, "size byte of the second entry (too long)"}};
    for (const Damage& d : cases) {
        trans_log_t* log = previous();
        trans_log_put(log, TRANS_LOG_PEN, "first", 5, 0);
        trans_log_put(log, TRANS_LOG_PEN, "second", 6, 1);
        trans_log_put(log, TRANS_LOG_PEN, "third", 5, 2);
        uint32_t seq = log->seq;
        trans_log_destory(log);
        std::string path = file(5, 6, seq);
        FILE* f = fopen(path.c_str(), "r+b");
        fseek(f, static_cast<long>(d.offset), SEEK_SET);
        fputc(d.value, f);
        fclose(f);
        trans_log_t* next = trans_log_create(&ops_, dir_.path().c_str(), 5, 6);
        std::vector<Replayed> out;
        EXPECT_EQ(trans_log_replay(next, &out, collect), -1) << d.what;
        ASSERT_EQ(out.size(), 1u) << d.what;
        EXPECT_EQ(out[0].data, "first");
        trans_log_destory(next);
    }
}

TEST_F(ParloTransLogReplay, TinyOrMissingPreviousFile) {
    trans_log_t* log = previous();
    trans_log_destory(log);  // empty file
    std::vector<Replayed> out;
    EXPECT_EQ(replay(&out), -1);
    // No previous file at all for a first connection.
    trans_log_t* first = trans_log_create(&ops_, dir_.path().c_str(), 77, 78);
    EXPECT_EQ(trans_log_replay(first, &out, collect), 0);
    trans_log_destory(first);
    EXPECT_TRUE(out.empty());
}

}  // namespace
