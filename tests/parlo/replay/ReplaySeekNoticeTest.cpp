// The replay reader's seek notices over small written recordings: one notice per seek, carrying its
// result (0 also for a target in the idle stretch after the last entry, a failure for a damaged entry),
// and the seek's timing line in the SDK log, not on standard output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../protocol/LogCapture.h"
#include "RecordedClassWriter.h"
#include "ReplayFixtures.h"

extern "C" {
#include "api_replayer.h"
}

using namespace replaytest;

namespace {

// Standard output goes to a file while this lives.
class StdoutCapture {
public:
    explicit StdoutCapture(const std::string& path) : path_(path) {
        std::fflush(stdout);
        saved_ = ::dup(STDOUT_FILENO);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ::dup2(::fileno(f), STDOUT_FILENO);
        std::fclose(f);
    }
    // Ends the capture and gives what was written.
    std::string end() {
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
        std::ifstream in(path_, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::string path_;
    int saved_ = -1;
};

class ReplaySeek : public ::testing::Test {
protected:
    Sink sink;
    std::filesystem::path dir;
    std::string path;
    RecordedClassWriter writer;

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("replay-seek-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        path = (dir / "class.rec").string();
    }
    void TearDown() override {
        api_stop_replayer();
        std::filesystem::remove_all(dir);
    }
    int count(char kind, int code) {
        int n = 0;
        for (const auto& e : sink.events()) n += e.kind == kind && e.code == code ? 1 : 0;
        return n;
    }
};

// Entries at 0 and 30 s of a minute's recording. A seek between them reaches its target; one past the last
// entry finds the entries run out, with the room rebuilt up to the end: both succeed (0). Either way the
// replay plays on and ends: the end notice follows the seek's notices, so a second seek notice would have
// come before it.
TEST_F(ReplaySeek, OneNoticePerSeekWithItsResult) {
    ASSERT_TRUE(writer.open(path, 1700000000123, "skyvane-tap/1 room=42"));
    const Bytes a = text(1, "a"), b = text(1, "b");
    ASSERT_TRUE(writer.write(0, RecordedClassWriter::kZone, a.data(), static_cast<uint32_t>(a.size())));
    ASSERT_TRUE(writer.write(30000, RecordedClassWriter::kZone, b.data(), static_cast<uint32_t>(b.size())));
    writer.close(60000);
    LogCapture log;
    StdoutCapture out((dir / "stdout.txt").string());
    rep_callbacks_t cb = sink.callbacks();
    ASSERT_EQ(api_start_replayer(&sink, path.c_str(), &cb), 0);
    ASSERT_TRUE(sink.waitNotice(REP_NOTICE_END));  // the idle stretch is skipped
    struct Case {
        uint32_t target_ms;
        int result;
    };
    int seeks = 0;
    for (const Case& c : {Case{15000, 0}, Case{45000, 0}}) {
        sink.clear();
        ASSERT_EQ(api_seek_replayer(c.target_ms), 0);
        ++seeks;
        ASSERT_TRUE(sink.waitNotice(REP_NOTICE_END)) << c.target_ms;
        EXPECT_EQ(count('n', REP_NOTICE_SEEK), 1) << c.target_ms;
        for (const auto& e : sink.events()) {
            if (e.kind == 'n' && e.code == REP_NOTICE_SEEK) {
                EXPECT_EQ(e.a, c.result) << c.target_ms;
            }
        }
    }
    api_stop_replayer();
    const std::string written = out.end();
    EXPECT_EQ(written.find("cost"), std::string::npos) << "standard output got: " << written;
    EXPECT_EQ(log.count(", cost "), static_cast<size_t>(seeks)) << "one timing line per seek in the log";
}

// The same recording with a damaged entry after the one at 30 s: a seek that reaches it fails with the
// read's -2 (one notice), whether the entry is cut short by the file's end or malformed.
TEST_F(ReplaySeek, ADamagedEntryFailsTheSeek) {
    struct Damage {
        const char* what;
        Bytes bytes;
    };
    // u32 offset, u8 kind, u16 length, payload.
    const Damage damages[] = {
        {"cut in its header", {0x40, 0x9c, 0x00}},
        {"cut in its payload", {0x40, 0x9c, 0x00, 0x00, RecordedClassWriter::kZone, 0x10, 0x00, 0x01, 0x02}},
        {"of length 0", {0x40, 0x9c, 0x00, 0x00, RecordedClassWriter::kZone, 0x00, 0x00}},
    };
    for (const Damage& d : damages) {
        ASSERT_TRUE(writer.open(path, 1700000000123, "skyvane-tap/1 room=42")) << d.what;
        const Bytes a = text(1, "a"), b = text(1, "b");
        ASSERT_TRUE(writer.write(0, RecordedClassWriter::kZone, a.data(), static_cast<uint32_t>(a.size())));
        ASSERT_TRUE(writer.write(30000, RecordedClassWriter::kZone, b.data(), static_cast<uint32_t>(b.size())));
        ASSERT_TRUE(writer.writeRaw(d.bytes.data(), d.bytes.size()));
        writer.close(60000);
        sink.clear();
        rep_callbacks_t cb = sink.callbacks();
        ASSERT_EQ(api_start_replayer(&sink, path.c_str(), &cb), 0) << d.what;
        ASSERT_TRUE(sink.waitNotice(REP_NOTICE_END)) << d.what;
        sink.clear();
        ASSERT_EQ(api_seek_replayer(45000), 0);
        ASSERT_TRUE(sink.waitNotice(REP_NOTICE_END)) << d.what;
        EXPECT_EQ(count('n', REP_NOTICE_SEEK), 1) << d.what;
        for (const auto& e : sink.events()) {
            if (e.kind == 'n' && e.code == REP_NOTICE_SEEK) {
                EXPECT_EQ(e.a, -2) << d.what;
            }
        }
        api_stop_replayer();
    }
}

}  // namespace
