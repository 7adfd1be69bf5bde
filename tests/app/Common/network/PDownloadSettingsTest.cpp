/*
 * Checks how PDownloadSettings records a chunked download so that it can resume: the chunks still
 * to fetch, the state file next to the target, and the data file that becomes the target once the
 * last chunk is in. The fixture works in a temporary directory, where prepare() leaves files as an
 * interrupted download would. Tests then build a second object on the same path, so its knowledge
 * comes from disk, and call update(), which keeps a matching state and otherwise starts from zero.
 * The parameterised suites run one body over a table of file sizes, changes or damaged state
 * files.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <ostream>
#include <string>

#include "Common/network/PDownloadSettings.h"
#include "TempHome.h"

using SkyvaneTest::readFile;
using SkyvaneTest::writeFile;
using SkyvaneTest::writeSettingsFile;

namespace {

constexpr quint64 kMiB = 1048576;
const QByteArray kDate = QByteArrayLiteral("Sun, 20 Dec 2026 10:00:00 GMT");

// Bytes that differ per position, so a chunk at the wrong place shows.
QByteArray pattern(quint64 size, quint64 from = 0) {
    // QByteArray takes an int length here, so size must fit one; the multi-gibibyte test therefore
    // makes a pattern for a single chunk.
    QByteArray bytes(static_cast<int>(size), '\0');
    char* out = bytes.data();
    for (quint64 i = 0; i < size; ++i) out[i] = static_cast<char>(((from + i) * 131 + 7) % 251);
    return bytes;
}

// GoogleTest builds a new fixture object for each test, so no test sees files left by another.
class PDownloadSettingsTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp() skips the test body, so nothing runs against a directory that
    // could not be created.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString target() const { return m_dir.filePath(QStringLiteral("v_1.2.3.pkg")); }
    // Both suffixes are spelled out here rather than asked of the class, so a changed file name
    // shows up as a failure.
    QString stateFile() const { return target() + QStringLiteral(".cfg.ini"); }
    QString dataFile() const { return target() + QStringLiteral(".temp"); }

    // A state as the downloader leaves it: the data file prepared and the chunks written.
    void prepare(quint64 fileSize, const QList<quint64>& written, const QByteArray& date = kDate) {
        // This object is gone when prepare() returns; what a test finds afterwards has passed
        // through the files. The ASSERT macros below leave prepare() but not the calling test,
        // which carries on with the failure recorded.
        PDownloadSettings settings(target());
        settings.update(target(), fileSize, date);
        for (quint64 index : written) {
            bool ok = false;
            const quint64 pos = settings.getIndexPos(index, ok);
            ASSERT_TRUE(ok);
            // The pattern starts at the chunk's own position, so the finished file must equal
            // pattern(fileSize). The chunks are written without a call to getFreeIndex() first, in
            // whatever order the list gives.
            ASSERT_EQ(settings.writeToFile(index, pattern(settings.getIndexChunkSize(index), pos)),
                      static_cast<qint64>(settings.getIndexChunkSize(index)));
        }
    }

    QTemporaryDir m_dir;
};

// 5767168 bytes are 5.5 times 1048576, which makes five chunks, 0 to 4, the last one half as long
// again. With 0 and 2 written, 2 * 1048576 = 2097152 bytes are done. rangData lists what is left
// as pairs of first and last index, both included: 1,1 is chunk 1 and 3,4 is chunks 3 and 4.
TEST_F(PDownloadSettingsTest, StateFileIsTheWorkedExampleByteForByte) {
    prepare(5767168, {0, 2});
    const QByteArray expected =
        "[General]\n"
        "chunkSize=1048576\n"
        "downloadSize=2097152\n"
        "fileSize=5767168\n"
        "rangData=\"1,1,3,4\"\n"
        "timestamp=\"@ByteArray(Sun, 20 Dec 2026 10:00:00 GMT)\"\n";
    EXPECT_EQ(readFile(stateFile()), expected);
}

TEST_F(PDownloadSettingsTest, AKeptStateResumesWithTheRecordedChunks) {
    prepare(5767168, {0, 2});
    PDownloadSettings settings(target());
    EXPECT_EQ(settings.getChunkSize(), 1048576);
    EXPECT_EQ(settings.getFileSize(), 5767168u);
    EXPECT_EQ(settings.getDownloadSize(), 2097152u);
    EXPECT_EQ(settings.getTimestamp(), kDate);
    EXPECT_EQ(settings.rangeData().toFormatString(), QStringLiteral("1,1,3,4"));
    EXPECT_TRUE(settings.isValid());
    // Path, size, date and data file are as recorded, so update() must leave the progress alone.
    settings.update(target(), 5767168, kDate);
    EXPECT_EQ(settings.getDownloadSize(), 2097152u);
    EXPECT_EQ(settings.rangeData().toFormatString(), QStringLiteral("1,1,3,4"));
    // The written chunks are still in the data file.
    EXPECT_EQ(readFile(dataFile()).left(static_cast<int>(kMiB)), pattern(kMiB));
    bool ok = false;
    // Each call hands out another outstanding chunk and passes over the written 0 and 2. The index
    // is not given out twice although nothing has been written in between.
    EXPECT_EQ(settings.getFreeIndex(ok), 1u);
    EXPECT_EQ(settings.getFreeIndex(ok), 3u);
    EXPECT_EQ(settings.getFreeIndex(ok), 4u);
    EXPECT_TRUE(ok);
}

// Holds the same values as the worked example in reverse order, so a reader that relied on line
// positions would fail here.
TEST_F(PDownloadSettingsTest, KeysAreFoundByNameInAnyOrder) {
    prepare(5767168, {0, 2});
    ASSERT_TRUE(
        writeSettingsFile(stateFile(),
                          "[General]\ntimestamp=\"@ByteArray(Sun, 20 Dec 2026 10:00:00 GMT)\"\nrangData=\"1,1,3,4\"\n"
                          "fileSize=5767168\ndownloadSize=2097152\nchunkSize=1048576\n"));
    PDownloadSettings settings(target());
    EXPECT_TRUE(settings.isValid());
    EXPECT_EQ(settings.rangeData().toFormatString(), QStringLiteral("1,1,3,4"));
}

struct ChunkCase {
    quint64 fileSize;
    int chunkSize;
    const char* ranges;
    QList<quint64> sizes;  // per chunk
};

// GoogleTest accepts only letters, digits and underscores in a parameter name, and the names
// within a suite must differ.
std::string nameOf(const ChunkCase& c) {
    return "File" + std::to_string(c.fileSize) + "_Chunk" + std::to_string(c.chunkSize);
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChunkCase; otherwise a failure would show the raw bytes of the object.
void PrintTo(const ChunkCase& c, std::ostream* os) { *os << nameOf(c); }

class PDownloadSettingsChunkTest : public PDownloadSettingsTest, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(PDownloadSettingsChunkTest, LaysTheChunksDown) {
    const ChunkCase& c = GetParam();
    PDownloadSettings settings(target());
    settings.update(target(), c.fileSize, kDate);
    EXPECT_EQ(settings.getChunkSize(), c.chunkSize);
    EXPECT_EQ(settings.rangeData().toFormatString(), QString::fromLatin1(c.ranges));
    EXPECT_EQ(QFileInfo(dataFile()).size(), static_cast<qint64>(c.fileSize));
    quint64 sum = 0;
    for (int i = 0; i < c.sizes.size(); ++i) {
        bool ok = false;
        // Chunk i starts at i * chunkSize even when the last chunk is longer, because the extra
        // bytes are at the end.
        EXPECT_EQ(settings.getIndexPos(static_cast<quint64>(i), ok), static_cast<quint64>(i) * c.chunkSize);
        EXPECT_TRUE(ok);
        EXPECT_EQ(settings.getIndexChunkSize(static_cast<quint64>(i)), c.sizes.at(i)) << i;
        sum += c.sizes.at(i);
    }
    // Together with the positions above, this shows that the chunks cover the file with no gap and
    // no overlap.
    EXPECT_EQ(sum, c.fileSize);
    // Beyond the last chunk.
    bool ok = true;
    EXPECT_EQ(settings.getIndexChunkSize(static_cast<quint64>(c.sizes.size())), 0u);
    // Position 0 is also the correct answer for chunk 0, so ok alone tells the two apart. It
    // starts as true to prove that the call clears it.
    EXPECT_EQ(settings.getIndexPos(static_cast<quint64>(c.sizes.size()), ok), 0u);
    EXPECT_FALSE(ok);
}

// The remainder goes into the last chunk instead of forming a short one: 1048577 and 2097151 bytes
// both stay a single chunk, and 2097152 is the first size with two. A file below 1048576 bytes
// takes its own size as the chunk size, as with 500000.
INSTANTIATE_TEST_SUITE_P(
    PDownloadSettingsTest, PDownloadSettingsChunkTest,
    ::testing::Values(ChunkCase{5767168, 1048576, "0,4", {kMiB, kMiB, kMiB, kMiB, 1572864}},
                      ChunkCase{2097152, 1048576, "0,1", {kMiB, kMiB}}, ChunkCase{500000, 500000, "0,0", {500000}},
                      ChunkCase{1048576, 1048576, "0,0", {kMiB}}, ChunkCase{1048577, 1048576, "0,0", {1048577}},
                      ChunkCase{2097151, 1048576, "0,0", {2097151}}),
    [](const ::testing::TestParamInfo<ChunkCase>& info) { return nameOf(info.param); });

// The count is fileSize / chunkSize without the remainder, so 29 / 10 gives 2, but a file smaller
// than one chunk still counts as 1. A zero on either side gives 0, which also keeps a zero chunk
// size from being divided by.
TEST(PDownloadSettingsCountTest, ChunkCountRoundsDown) {
    struct Case {
        quint64 fileSize, chunkSize, count;
    };
    for (const Case& c : {Case{0, 10, 0}, Case{10, 0, 0}, Case{5, 10, 1}, Case{10, 10, 1}, Case{11, 10, 1},
                          Case{20, 10, 2}, Case{29, 10, 2}, Case{5767168, kMiB, 5}}) {
        EXPECT_EQ(PDownloadSettings::getChunkCount(c.fileSize, c.chunkSize), c.count) << c.fileSize << "/" << c.chunkSize;
    }
}

// 2098152 bytes make two chunks, the second 1048576 + 1000 long. That one is written first, so the
// download is completed by chunk 0: what counts is that nothing is outstanding, not that the
// highest index arrived. The file already at the target must be replaced.
TEST_F(PDownloadSettingsTest, LastChunkMovesTheDataFileToTheTarget) {
    ASSERT_TRUE(writeFile(target(), "an older package"));
    prepare(2097152 + 1000, {1});
    PDownloadSettings settings(target());
    settings.update(target(), 2097152 + 1000, kDate);
    ASSERT_FALSE(settings.isFinished());
    ASSERT_EQ(settings.writeToFile(0, pattern(kMiB)), static_cast<qint64>(kMiB));
    EXPECT_TRUE(settings.isFinished());
    EXPECT_FALSE(QFile::exists(dataFile()));
    EXPECT_EQ(readFile(target()), pattern(2097152 + 1000));
    // The state file says nothing is left; the downloader removes it on finishing.
    EXPECT_TRUE(readFile(stateFile()).contains("rangData=\n"));
    // The line end belongs to the search text, so a longer number with the same leading digits
    // would not match.
    EXPECT_TRUE(readFile(stateFile()).contains("downloadSize=2098152\n"));
}

TEST_F(PDownloadSettingsTest, AChangedDateStartsOverWithZeroedData) {
    prepare(5767168, {0, 2});
    PDownloadSettings settings(target());
    settings.update(target(), 5767168, QByteArrayLiteral("Mon, 21 Dec 2026 10:00:00 GMT"));
    EXPECT_EQ(settings.getDownloadSize(), 0u);
    EXPECT_EQ(settings.rangeData().toFormatString(), QStringLiteral("0,4"));
    EXPECT_EQ(readFile(dataFile()), QByteArray(5767168, '\0'));
    // The new state is on disk at once: a stop now cannot pass the old chunks off as written.
    PDownloadSettings reloaded(target());
    EXPECT_EQ(reloaded.rangeData().toFormatString(), QStringLiteral("0,4"));
    EXPECT_EQ(reloaded.getDownloadSize(), 0u);
    EXPECT_TRUE(reloaded.isValid());
}

// Each value changes one thing that update() compares with the record: an argument (Date, Size,
// OtherPath) or the data file on disk (ResizedData, MissingData).
enum class Change { Date, Size, ResizedData, MissingData, OtherPath };

const char* nameOf(Change change) {
    switch (change) {
        case Change::Date: return "Date";
        case Change::Size: return "Size";
        case Change::ResizedData: return "ResizedData";
        case Change::MissingData: return "MissingData";
        case Change::OtherPath: return "OtherPath";
    }
    return "Unknown";
}

void PrintTo(Change change, std::ostream* os) { *os << nameOf(change); }

class PDownloadSettingsStartOverTest : public PDownloadSettingsTest, public ::testing::WithParamInterface<Change> {};

TEST_P(PDownloadSettingsStartOverTest, StartsOver) {
    prepare(5767168, {0, 2});
    quint64 size = 5767168;
    QByteArray date = kDate;
    QString path = target();
    switch (GetParam()) {
        case Change::Date: date = "Sun, 20 Dec 2026 10:00:01 GMT"; break;
        // One byte more still gives five chunks, the last now 1572865 long, so the expected range
        // 0,4 holds for this case too.
        case Change::Size: size = 5767169; break;
        case Change::ResizedData: ASSERT_TRUE(QFile::resize(dataFile(), 100)); break;
        case Change::MissingData: ASSERT_TRUE(QFile::remove(dataFile())); break;
        case Change::OtherPath: path = m_dir.filePath(QStringLiteral("other.pkg")); break;
    }
    // The object is always built on the original target, so it loads the old state; with OtherPath
    // only update() learns of the new path, and the data file must then appear beside that one.
    PDownloadSettings settings(target());
    settings.update(path, size, date);
    EXPECT_EQ(settings.getDownloadSize(), 0u);
    EXPECT_EQ(settings.rangeData().toFormatString(), QStringLiteral("0,4"));
    EXPECT_EQ(settings.getFileSize(), size);
    EXPECT_EQ(settings.getTimestamp(), date);
    EXPECT_EQ(QFileInfo(path + QStringLiteral(".temp")).size(), static_cast<qint64>(size));
    EXPECT_TRUE(settings.isValid());
}

INSTANTIATE_TEST_SUITE_P(PDownloadSettingsTest, PDownloadSettingsStartOverTest,
                         ::testing::Values(Change::Date, Change::Size, Change::ResizedData, Change::MissingData,
                                           Change::OtherPath),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(nameOf(info.param)); });

// State files as they might be found: damaged, edited, from another program. Each is not valid, and
// the next update starts over.
struct BadStateCase {
    const char* name;
    QByteArray text;
};

// The row's name with every character but letters and digits as '_'.
std::string nameOf(const BadStateCase& c) {
    std::string name = c.name;
    for (char& ch : name) {
        // The cast matters because isalnum() is undefined for a negative char. Row names must
        // still differ after the replacement.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

void PrintTo(const BadStateCase& c, std::ostream* os) { *os << nameOf(c); }

class PDownloadSettingsBadStateTest : public PDownloadSettingsTest,
                                      public ::testing::WithParamInterface<BadStateCase> {};

TEST_P(PDownloadSettingsBadStateTest, IsNotValidAndStartsOver) {
    prepare(5767168, {0, 2});
    // Only the state file is replaced; the data file from prepare() stays good, so the text alone
    // has to cause the rejection.
    ASSERT_TRUE(writeSettingsFile(stateFile(), GetParam().text));
    PDownloadSettings settings(target());
    EXPECT_FALSE(settings.isValid()) << GetParam().name;
    // A finished download also has no ranges left, so a state whose ranges are missing or
    // unreadable must not be taken for one.
    EXPECT_FALSE(settings.isFinished()) << GetParam().name;
    settings.update(target(), 5767168, kDate);
    EXPECT_EQ(settings.getDownloadSize(), 0u) << GetParam().name;
    EXPECT_EQ(settings.rangeData().toFormatString(), QStringLiteral("0,4")) << GetParam().name;
    EXPECT_TRUE(settings.isValid()) << GetParam().name;
}

// Carries the same date as kDate, so rows that end with it cannot be turned down because of the
// timestamp.
const QByteArray kGoodTail = "timestamp=\"@ByteArray(Sun, 20 Dec 2026 10:00:00 GMT)\"\n";

// Several rows agree within themselves and fail on one point. Chunk size 7 does give 823881
// chunks, 0 to 823880, so the size itself is refused; 4194304 bytes do give chunks 0 to 3, but the
// data file has 5767168. In the row where the sizes disagree, two chunks are written, which needs
// 2097152 rather than 1048576. The garbage row passes its length because it begins with a zero
// byte, where a plain C string would end.
INSTANTIATE_TEST_SUITE_P(
    PDownloadSettingsTest, PDownloadSettingsBadStateTest,
    ::testing::Values(
        BadStateCase{"empty", ""},
        BadStateCase{"garbage", QByteArray("\x00\xff\x13[[[=\n==\x7f", 12)},
        BadStateCase{"chunkSize not a number",
                     "[General]\nchunkSize=abc\ndownloadSize=2097152\nfileSize=5767168\nrangData=\"1,1,3,4\"\n" + kGoodTail},
        BadStateCase{"fileSize not a number",
                     "[General]\nchunkSize=1048576\ndownloadSize=2097152\nfileSize=5767168x\nrangData=\"1,1,3,4\"\n" +
                         kGoodTail},
        BadStateCase{"downloadSize negative",
                     "[General]\nchunkSize=1048576\ndownloadSize=-1\nfileSize=5767168\nrangData=\"1,1,3,4\"\n" + kGoodTail},
        BadStateCase{"overlapping ranges",
                     "[General]\nchunkSize=1048576\ndownloadSize=2097152\nfileSize=5767168\nrangData=\"1,1,1,4\"\n" +
                         kGoodTail},
        BadStateCase{"ranges past the chunks",
                     "[General]\nchunkSize=1048576\ndownloadSize=0\nfileSize=5767168\nrangData=\"0,9\"\n" + kGoodTail},
        BadStateCase{"download size disagrees",
                     "[General]\nchunkSize=1048576\ndownloadSize=1048576\nfileSize=5767168\nrangData=\"1,1,3,4\"\n" +
                         kGoodTail},
        BadStateCase{"download size above the file",
                     "[General]\nchunkSize=1048576\ndownloadSize=9999999\nfileSize=5767168\nrangData=\"0,4\"\n" + kGoodTail},
        BadStateCase{"odd chunk size",
                     "[General]\nchunkSize=7\ndownloadSize=0\nfileSize=5767168\nrangData=\"0,823880\"\n" + kGoodTail},
        BadStateCase{"chunk size 0", "[General]\nchunkSize=0\ndownloadSize=0\nfileSize=5767168\nrangData=\"0,4\"\n" + kGoodTail},
        BadStateCase{"file size 0", "[General]\nchunkSize=1048576\ndownloadSize=0\nfileSize=0\nrangData=\"0,0\"\n" + kGoodTail},
        BadStateCase{"ranges not a list",
                     "[General]\nchunkSize=1048576\ndownloadSize=0\nfileSize=5767168\nrangData=@Invalid()\n" + kGoodTail},
        BadStateCase{"ranges missing", "[General]\nchunkSize=1048576\ndownloadSize=0\nfileSize=5767168\n" + kGoodTail},
        BadStateCase{"size of another data file",
                     "[General]\nchunkSize=1048576\ndownloadSize=0\nfileSize=4194304\nrangData=\"0,3\"\n" + kGoodTail}),
    [](const ::testing::TestParamInfo<BadStateCase>& info) { return nameOf(info.param); });

TEST_F(PDownloadSettingsTest, AChunkIsWrittenOnlyWholeAndOutstanding) {
    prepare(5767168, {0});
    PDownloadSettings settings(target());
    settings.update(target(), 5767168, kDate);
    EXPECT_EQ(settings.writeToFile(0, pattern(kMiB)), -1);      // already written
    EXPECT_EQ(settings.writeToFile(1, pattern(kMiB - 1)), -1);  // short
    EXPECT_EQ(settings.writeToFile(9, pattern(kMiB)), -1);      // no such chunk
    // The three refused writes leave the state as it was: one chunk done, 1 to 4 outstanding.
    EXPECT_EQ(settings.getDownloadSize(), kMiB);
    EXPECT_EQ(settings.rangeData().toFormatString(), QStringLiteral("1,4"));
    EXPECT_TRUE(settings.isValid());
}

TEST_F(PDownloadSettingsTest, AMissingDataFileFailsTheWriteAndKeepsTheChunk) {
    prepare(5767168, {});
    PDownloadSettings settings(target());
    settings.update(target(), 5767168, kDate);
    bool ok = false;
    ASSERT_EQ(settings.getFreeIndex(ok), 0u);
    ASSERT_TRUE(QFile::remove(dataFile()));
    EXPECT_EQ(settings.writeToFile(0, pattern(kMiB)), -1);
    // Not re-created as a short file behind the state's back.
    EXPECT_FALSE(QFile::exists(dataFile()));
    // Chunk 0 has been handed out, yet it stays in the saved ranges until it is written, so a
    // restart would fetch it again.
    EXPECT_EQ(settings.rangeData().toFormatString(), QStringLiteral("0,4"));
    EXPECT_EQ(settings.rangeData().doingIndexes(), (QList<quint64>{0}));
    EXPECT_EQ(settings.getDownloadSize(), 0u);
    EXPECT_FALSE(settings.isValid());
}

TEST_F(PDownloadSettingsTest, FilesOfTwoGibibytesAndMoreAreSparse) {
    // 3221237817 bytes exceed a signed 32-bit integer, so a size or position cut to int anywhere
    // on the way would show.
    const quint64 size = 3ull * 1024 * 1024 * 1024 + 12345;
    PDownloadSettings settings(target());
    settings.update(target(), size, kDate);
    ASSERT_TRUE(settings.isValid());
    EXPECT_EQ(QFileInfo(dataFile()).size(), static_cast<qint64>(size));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dataFile()).constData(), &st), 0);
    // st_blocks counts units of 512 bytes actually allocated, while the file size above is the
    // nominal length. A file system that allocates the full length would fail this check.
    EXPECT_LT(static_cast<quint64>(st.st_blocks) * 512, 16 * kMiB);  // not written out
    const quint64 last = settings.getChunkCount(size, kMiB) - 1;
    EXPECT_EQ(settings.rangeData().toFormatString(), QStringLiteral("0,%1").arg(last));
    const quint64 lastSize = settings.getIndexChunkSize(last);
    // There are 3072 chunks, so the last is 3071 and starts at 3220176896; the 12345 spare bytes
    // are added to it.
    EXPECT_EQ(lastSize, kMiB + 12345);
    ASSERT_EQ(settings.writeToFile(last, pattern(lastSize)), static_cast<qint64>(lastSize));
    // The last chunk ends exactly at the end of the file, so writing it must not change the
    // length.
    EXPECT_EQ(QFileInfo(dataFile()).size(), static_cast<qint64>(size));
    QFile file(dataFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.seek(static_cast<qint64>(last * kMiB)));
    EXPECT_EQ(file.read(static_cast<qint64>(lastSize)), pattern(lastSize));
}

// update() is not called here, so the values and file names come from the constructor alone. A
// chunk size of 0 is the default and does not count as a valid state.
TEST_F(PDownloadSettingsTest, WithoutAStateFileEverythingTakesItsDefault) {
    PDownloadSettings settings(target());
    EXPECT_EQ(settings.getChunkSize(), 0);
    EXPECT_EQ(settings.getFileSize(), 0u);
    EXPECT_EQ(settings.getDownloadSize(), 0u);
    EXPECT_TRUE(settings.getTimestamp().isEmpty());
    EXPECT_FALSE(settings.isValid());
    EXPECT_EQ(settings.getSettingsFile(), stateFile());
    EXPECT_EQ(PDownloadSettings::getSettingsFile(target()), stateFile());
    EXPECT_EQ(settings.getTempFile(), dataFile());
}

}  // namespace
