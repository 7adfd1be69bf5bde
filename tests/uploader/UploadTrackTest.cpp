// Tracking reports, MD5 and Base64 of the upload library, and the credential headers' transform.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "AuthTable.h"
#include "Base64.h"
#include "CTrack.h"
#include "MD5.h"
#include "TestWait.h"

namespace {

// Collects the reports a track hands to its sink. The sink can run on the track's own thread while
// the test reads, so both sides take m_mutex.
class Reports {
public:
    // The sink keeps a plain pointer to this object, so the track must have stopped delivering
    // before the object goes away.
    explicit Reports(CTrack& track) {
        track.SetReportSink([this](const std::string& r) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_reports.push_back(r);
        });
    }
    // Returns a copy made under the lock, so the caller can walk it while further reports arrive.
    std::vector<std::string> get() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }
    // Polls every 2 ms on the steady clock, which a change of the system time does not move. The
    // count is a minimum: more than n reports also satisfy it.
    bool waitForCount(size_t n) const {
        for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(SkyvaneTest::kWaitMs);
             std::chrono::steady_clock::now() < until;) {
            if (get().size() >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A last look after the deadline catches a report that came during the final sleep.
        return get().size() >= n;
    }

private:
    // Mutable because the const readers lock it too.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_reports;
};

// The report without its time stamp.
std::string withoutTs(const std::string& report) {
    // Turns "ts":1700000000123,"body" into "ts":0,"body", so that whole reports can be compared as
    // text. A report without the field comes back unchanged.
    const size_t at = report.find("\"ts\":");
    if (at == std::string::npos) return report;
    // The number ends at the next comma, so the field must not be the last one of the report;
    // "body" follows it here.
    const size_t end = report.find(',', at);
    return report.substr(0, at) + "\"ts\":0" + report.substr(end);
}

}  // namespace

TEST(UploadTrackTest, ReportText) {
    CTrack track;
    // Of these values the text below takes the client version. The uid comes from the data, which
    // is why 1001 does not appear in it.
    track.SetTrackInfo("1.3.0.11", 1001, "13800138000", 42);
    TrackData data;
    data.order_id = "o-1";
    data.ver = 1;
    data.terminal = 4;
    data.ts = 1700000000123;
    data.step = 700;
    data.roomid = 42;
    data.uid = -1;  // written unsigned
    data.code = 201;
    std::string text;
    TrackMarkUploadSuccData succ;
    succ.file_name = "velto_1001_0_a.txt";
    succ.total_time = 3;
    succ.speed = 4096;
    succ.file_size = 1000000;
    succ.ratio = 26;
    track.GetTrackJsonData(data, &succ, text);
    // The whole text is compared, so the order of the fields counts as well: in the mark,
    // file_name comes last although it was set first. The uid of -1 appears as 2^32 - 1 =
    // 4294967295, and the delay, which was not set, as 0.
    EXPECT_EQ(text,
              R"({"order_id":"o-1","ver":1,"terminal":4,"ts":1700000000123,"body":{"step":700,"roomid":42,)"
              R"("uid":4294967295,"code":201,"delay":0,"client_ver":"1.3.0.11","mark":{"total_time":3,"speed":4096,)"
              R"("ratio":26,"file_size":1000000,"file_name":"velto_1001_0_a.txt"}}})");

    TrackMarkUploadFailData fail;
    fail.file_name = "velto_1001_0_a.txt";
    fail.code = 209;
    fail.detail = "Couldn't connect to server";
    track.GetTrackJsonData(data, &fail, text);
    // The mark has a code of its own, 209, independent of the 201 still held in data. The envelope
    // was compared above, so a search for the mark is enough.
    EXPECT_NE(
        text.find(R"("mark":{"code":209,"detail":"Couldn't connect to server","file_name":"velto_1001_0_a.txt"})"),
        std::string::npos)
        << text;
    // Without a mark the field stays in the report as an empty object. The second closing brace in
    // the pattern ends the body, so the mark must be its last field.
    track.GetTrackJsonData(data, nullptr, text);
    EXPECT_NE(text.find(R"("mark":{}})"), std::string::npos) << text;
    EXPECT_EQ(text.find("13800138000"), std::string::npos) << "the account is never reported";
}

TEST(UploadTrackTest, QueuedReports) {
    CTrack track;
    Reports reports(track);
    track.SetTrackInfo("2.0", 0, "acct", 0);
    track.SetOrderId("0");
    track.TrackOrderState(700, 0, nullptr);  // not started: dropped
    track.Start();
    // The order id is "0" at this point, yet step 698 is expected to report 8888888888, while step
    // 700 on the next line reports the "0". The uid and room of 0 are both reported as 88888888.
    track.TrackOrderState(698, 201, nullptr);
    track.TrackOrderState(700, 201, nullptr);
    // The id changes while the previous report may still be queued. That report must show "0" all
    // the same, so the id has to be taken at the call and not when the thread sends it. The empty
    // id is then reported as 8888888888.
    track.SetOrderId("");
    track.TrackOrderState(700, 209, nullptr);
    track.SetUid(5);
    track.SetOrderId("o-9");
    track.TrackOrderState(700, 210, nullptr);
    // Waiting before the stop keeps the test independent of what a stop does with entries still
    // queued.
    ASSERT_TRUE(reports.waitForCount(4));
    track.Stop();
    track.TrackOrderState(700, 0, nullptr);  // stopped: dropped
    const auto got = reports.get();
    // Ends the test on a wrong count, because the loop below uses the same index for expected,
    // which has four entries. The call made before the start would have been a fifth report.
    ASSERT_EQ(got.size(), 4u);
    const char* const expected[] = {
        R"({"order_id":"8888888888","ver":1,"terminal":4,"ts":0,"body":{"step":698,"roomid":88888888,"uid":88888888,"code":201,"delay":0,"client_ver":"2.0","mark":{}}})",
        R"({"order_id":"0","ver":1,"terminal":4,"ts":0,"body":{"step":700,"roomid":88888888,"uid":88888888,"code":201,"delay":0,"client_ver":"2.0","mark":{}}})",
        R"({"order_id":"8888888888","ver":1,"terminal":4,"ts":0,"body":{"step":700,"roomid":88888888,"uid":88888888,"code":209,"delay":0,"client_ver":"2.0","mark":{}}})",
        R"({"order_id":"o-9","ver":1,"terminal":4,"ts":0,"body":{"step":700,"roomid":88888888,"uid":5,"code":210,"delay":0,"client_ver":"2.0","mark":{}}})",
    };
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(withoutTs(got[i]), expected[i]) << i;
    // Time stamps are milliseconds since 1970.
    const long long ts = std::stoll(got[0].substr(got[0].find("\"ts\":") + 5));
    const long long now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The tolerance is one minute in milliseconds. A stamp in seconds would miss by far more.
    EXPECT_NEAR(static_cast<double>(ts), static_cast<double>(now), 60000.0);

    // Started again and stopped with an empty queue: the stop returns once the thread took its
    // wake-up entry.
    track.Start();
    // The explicit async policy matters: a deferred task would not start by itself, and wait_for
    // would answer "deferred" instead of "ready".
    auto stopped = std::async(std::launch::async, [&] { track.Stop(); });
    ASSERT_EQ(stopped.wait_for(std::chrono::milliseconds(SkyvaneTest::kWaitMs)), std::future_status::ready)
        << "the stop did not return";
    track.Stop();  // a second stop does nothing
    EXPECT_TRUE(track.UploadTrack("https://track.skyvane.example", "{}", 0));
    EXPECT_EQ(track.GetOrderPrefix(), "");
}

TEST(UploadTrackTest, Md5Vectors) {
    // RFC 1321, appendix A.5.
    const std::pair<const char*, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The 62-character text leaves no room for MD5's padding and length in its 64-byte block, and
    // the 80-character one is longer than a block, so both need a second one.
    for (const auto& v : vectors) EXPECT_EQ(MD5::md5(std::string(v.first)), v.second) << v.first;
    unsigned char raw[16];
    md5bin("abc", 3, raw);
    EXPECT_EQ(MD5::to_hex(raw), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MD5::md5sum6("abc"), "k1isYo");

    // Streaming over block edges gives the one-shot digest.
    std::string big(200000, '\0');
    // The product repeats every 256 bytes; the shifted part changes every 128 bytes and breaks
    // that cycle, so swapped or repeated blocks would show in the digest.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 131) ^ (i >> 7));
    MD5 ctx;
    // The pieces are 1, 4, 13, 40, 121, 364, 93 bytes and so on, between 1 and 1000, so they start
    // at varying places within a block. The offset moves by the old step before the next one is
    // computed, and std::min shortens the last piece.
    for (size_t at = 0, step = 1; at < big.size(); at += step, step = step * 3 % 1000 + 1) {
        ctx.update(big.data() + at, std::min(step, big.size() - at));
    }
    unsigned char streamed[16];
    ctx.finalize(streamed);
    EXPECT_EQ(MD5::to_hex(streamed), MD5::md5(big));

    // Files: the empty file has the digest of the empty message; a file holds the same digest as
    // its text; a missing file has none.
    QTemporaryDir dir;
    const std::string empty = dir.filePath("empty").toStdString();
    const std::string text = dir.filePath("text").toStdString();
    // Opening for writing creates the file; the temporary QFile closes it at the end of the
    // statement.
    QFile(QString::fromStdString(empty)).open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the QFile, which flushes and closes it before md5file reads the
        // file.
        QFile f(QString::fromStdString(text));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(big.data(), static_cast<qint64>(big.size()));
    }
    EXPECT_EQ(MD5::md5file(empty), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MD5::md5file(text), MD5::md5(big));
    EXPECT_EQ(MD5::md5file(dir.filePath("missing").toStdString()), "");
}

TEST(UploadTrackTest, Base64Vectors) {
    // RFC 4648, section 10.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(Base64::encode(v.first), v.second) << v.first;
        EXPECT_EQ(Base64::decode(v.second), v.first) << v.second;
    }
    // The remaining 28 bytes are zero. Zeros inside the data show that the length decides and not
    // a terminator.
    const unsigned char bytes[32] = {0xff, 0x00, 0x10, 0x80};
    const std::string encoded = Base64::encodeFromArray(bytes, sizeof bytes);
    // 32 bytes are ten groups of three and two bytes over: eleven groups of four characters, 44 in
    // all, with one "=" at the end.
    EXPECT_EQ(encoded.size(), 44u);
    EXPECT_EQ(encoded.back(), '=');
    // The length is given because a string built from the pointer alone would end at the second
    // byte.
    EXPECT_EQ(Base64::decode(encoded), std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
    const std::string hex = MD5::md5("x");
    EXPECT_EQ(Base64::encode(hex).size(), 44u);
    EXPECT_EQ(Base64::encode(hex).back(), '=');
    // Characters outside the alphabet are skipped; a "=" in the third or fourth place ends it.
    EXPECT_EQ(Base64::decode("Zm9v\nYm Fy"), "foobar");
    // The "=" in fourth place leaves two bytes of its group, "fo", and the valid group after it is
    // ignored.
    EXPECT_EQ(Base64::decode("Zm8=Zm9v"), "fo");
    EXPECT_EQ(Base64::decode("Zg==Zm9v"), "f");
}

TEST(UploadTrackTest, CredentialHeadersGoldenVector) {
    // Our transform behind "X-Token", pinned (the credential service computes the same).
    AuthTable::Bytes table{};
    AuthTable::Bytes nonce{};
    for (size_t i = 0; i < 32; ++i) {
        // Gives 0x0b, 0x30, 0x55 and so on, the same bytes as the hex texts further down, so a
        // loaded table can be compared with this one.
        table[i] = static_cast<unsigned char>((i * 37 + 11) & 0xff);
        nonce[i] = static_cast<unsigned char>((0xA5 ^ (i * 7)) & 0xff);
    }
    const AuthTable::Bytes mixed = AuthTable::transform(nonce, table);
    std::string mixedHex;
    for (unsigned char b : mixed) {
        static const char kHex[] = "0123456789abcdef";
        mixedHex += kHex[b >> 4];
        mixedHex += kHex[b & 15];
    }
    EXPECT_EQ(mixedHex, "05bc41032dedfdb60df52d2e2fc55bf51d87c5ba2fe8c6f62b88c4ca6f4b8dd0");
    EXPECT_EQ(AuthTable::xKey(nonce), "paKrsLmGj5SdmuPo8f7HzNXS2yApNj8EDQoTGGFud3w=");
    EXPECT_EQ(AuthTable::xToken(nonce, table), "MDQzYzViMzBlZTE1ODhhNjc5YWM4YjEwMzkzMWE4Mzk=");

    // The table file: 64 hex characters, owner-only.
    QTemporaryDir dir;
    const QString path = dir.filePath("table");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("  0B30557A9FC4E90E33587DA2C7EC1136 5B80A5CAEF14395E83A8CDF2173C6186\n");
    file.close();
    AuthTable loaded;
    // Set before the load, as otherwise the default permissions could give NotOwnerOnly before the
    // content is judged.
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(loaded.load(path.toStdString()), AuthTable::LoadError::BadContent) << "no blanks inside";
    // The same digits without the blank are accepted, in upper case and with a line end.
    ASSERT_TRUE(loaded.parse("0B30557A9FC4E90E33587DA2C7EC11365B80A5CAEF14395E83A8CDF2173C6186\n"));
    EXPECT_EQ(loaded.bytes(), table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("0b30557a9fc4e90e33587da2c7ec11365b80a5caef14395e83a8cdf2173c6186\n");
    file.close();
    EXPECT_EQ(loaded.load(path.toStdString()), AuthTable::LoadError::None);
    EXPECT_EQ(loaded.bytes(), table);
    // The content is still the valid table, so the group's read permission alone must cause the
    // refusal.
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_EQ(loaded.load(path.toStdString()), AuthTable::LoadError::NotOwnerOnly);
    // The earlier load had succeeded; a failed one must not leave the old table in use.
    EXPECT_FALSE(loaded.isSet());
    EXPECT_EQ(loaded.load(dir.filePath("none").toStdString()), AuthTable::LoadError::Unreadable);
    EXPECT_FALSE(loaded.parse("0b30"));
    // The length is right here, but "g" is no hex digit; the text before it was too short.
    EXPECT_FALSE(loaded.parse(std::string(64, 'g')));
}
