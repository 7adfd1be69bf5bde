/*
 * Runs PDownloadObject against a local HTTPS endpoint and checks what it leaves in three places:
 * its status signals, the files beside the target and the requests the server counted. A download
 * asks for the size and date with a HEAD, fetches ranged parts into a data file while a state file
 * records the missing chunks, then moves the data file to the target. The fixture supplies the
 * endpoint, a temporary folder and an owner for the objects; reply hooks delay or fail chosen
 * parts, so a test can cancel or break a download at a known point. In the status lists, 3 covers
 * the HEAD, 4 the parts, and 6, 7 and 8 are the ends: canceled, error and finished.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>

#include "Common/network/PDownloadObject.h"
#include "Common/network/PDownloadRequestAction.h"
#include "Common/network/PNetworkAccessManager.h"
#include "EngineTestSupport.h"
#include "NetTestEnvironment.h"
#include "StaticFileEndpoint.h"
#include "TempHome.h"
#include "TestWait.h"

using SkyvaneNetTest::NetTestEnvironment;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneServers::StaticFileEndpoint;
using SkyvaneTest::readFile;
using SkyvaneTest::waitUntil;
using SkyvaneTest::writeFile;

namespace {

constexpr quint64 kMiB = 1048576;
// 5.5 MiB: the half MiB left over is joined to the last chunk instead of making a sixth, so chunk
// 4 holds 1572864 bytes.
constexpr int kFileSize = 5767168;  // chunks 0-3 of 1 MiB and chunk 4 of 1.5 MiB
const QByteArray kDate = QByteArrayLiteral("Sun, 20 Dec 2026 10:00:00 GMT");
// The position in this list is the chunk's number. A request without one of these ranges, such as
// the HEAD, gives -1 from indexOf, so hooks that test for 2 or more leave it alone.
const QList<QByteArray> kRanges = {"bytes=0-1048575", "bytes=1048576-2097151", "bytes=2097152-3145727",
                                   "bytes=3145728-4194303", "bytes=4194304-5767167"};
// A delay that outlasts every wait of a test: the part stays in flight until it is canceled.
constexpr int kForeverMs = 10 * SkyvaneTest::kWaitMs;
// Request timing of these tests: 3 retries with a scaled delay (the real: 100 ms), and a time-out no attempt
// reaches by itself; the test of the time-out ends one by hand.
const PRequesAction::Timing kTiming{kForeverMs, 3, 20};

// Bytes that show where they belong and which version they come from. Another seed shifts every
// byte: the first is 0 for seed 0, 51 for seed 3 and 153 for seed 9. The i / 4099 term breaks the
// 251-byte period, so a chunk written at the wrong offset does not match either.
QByteArray pattern(int size, int seed = 0) {
    QByteArray bytes(size, '\0');
    char* out = bytes.data();
    for (int i = 0; i < size; ++i) out[i] = static_cast<char>((i * 131 + seed * 17 + i / 4099) % 251);
    return bytes;
}

// Counts lines, not occurrences: a line with the text twice adds one.
int countLines(const SkyvaneNetTest::LogCapture& log, const QString& text) {
    int count = 0;
    for (const QString& line : log.lines()) count += line.contains(text) ? 1 : 0;
    return count;
}

bool isFinal(int status) {
    return status == PDownloadObject::STATUS_CANCELED || status == PDownloadObject::STATUS_ERROR ||
           status == PDownloadObject::STATUS_FINISHED;
}

// The status is the signal's first argument; the list keeps the order of emission, so repeated or
// skipped states show up.
QList<int> statuses(const QSignalSpy& spy) {
    QList<int> out;
    for (const QList<QVariant>& args : spy) out << args.at(0).toInt();
    return out;
}

// The part requests that exist now.
QList<PRequesAction*> partActions() {
    QList<PRequesAction*> parts;
    // The live actions include the HEAD's, so they are narrowed to downloads of the part type.
    for (PRequesAction* action : PRequesAction::liveActions()) {
        auto* download = qobject_cast<PDownloadRequestAction*>(action);
        if (download && download->type() == PDownloadRequestAction::TYPE_PART) parts << action;
    }
    return parts;
}

// Runs `then` on the event-loop turn after the object asked for its first parts: every one of them is out,
// and none has come back (whatever they bring is posted after this turn).
void whenPartsGoOut(PDownloadObject* object, std::function<void()> then) {
    // Shared because the connected lambda outlives this call. It makes `then` run once, even if
    // the status is signaled again.
    auto done = std::make_shared<bool>(false);
    QObject::connect(object, &PDownloadObject::sigStateUpdated, object, [object, then, done](int status) {
        if (status != PDownloadObject::STATUS_DOWNLOADING || *done) return;
        *done = true;
        // Queued, as a direct call would run inside the signal, while the object may still be
        // sending its parts. With the object as context the call is dropped if the object is
        // deleted first. A `then` that captures test locals by reference has to run before the
        // test body returns, since the object belongs to the fixture.
        QMetaObject::invokeMethod(object, then, Qt::QueuedConnection);
    });
}

// Fixture for one download to a target in a fresh folder. Tests set up the endpoint first, then
// make an object and run it; `content` holds what the server should deliver, so tests that replace
// the file on the server change both.
class PDownloadObjectTest : public SkyvaneNetTest::NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        content = pattern(kFileSize);
        file = std::make_unique<StaticFileEndpoint>(service(), "/files/v_2.0.0.pkg");
        file->setContent(content);
        file->setLastModified(kDate);
    }
    void TearDown() override {
        // Canceled parts close their connections; their actions and replies go on the next turns.
        EXPECT_TRUE(waitUntil([this] { return file->inFlight() == 0; }));
        // Has to come before the base class's TearDown: a retry still pending would otherwise send
        // its request after this test's server state is gone.
        EXPECT_TRUE(SkyvaneNetTest::waitForEngineIdle());
        NetTest::TearDown();
    }

    QString target() const { return m_dir.filePath(QStringLiteral("update/v_2.0.0.pkg")); }
    // The state and data files sit beside the target under its full name, which lets a second
    // object for the same target find what the first one left.
    QString stateFile() const { return target() + QStringLiteral(".cfg.ini"); }
    QString dataFile() const { return target() + QStringLiteral(".temp"); }

    // Only a null URL selects the endpoint's; an empty but non-null one would be passed on. The
    // objects belong to m_owner, so a test deletes one only when it needs it gone early.
    PDownloadObject* make(const QString& url = QString()) {
        // The target lies in a subfolder that a new temporary folder does not have.
        QDir().mkpath(QFileInfo(target()).absolutePath());
        auto* object = new PDownloadObject(target(), url.isNull() ? file->url() : url, &m_owner);
        // Set before start(), so the requests made from then on use the short retry delay and the
        // distant time-out.
        object->setActionTiming(kTiming);
        return object;
    }
    // Starts and waits for status 6, 7 or 8.
    int run(PDownloadObject* object) {
        object->start();
        // The result of the wait is not needed: when it runs out, the status returned is not a
        // final one and the caller's comparison fails.
        waitUntil([object] { return isFinal(object->status()); });
        return object->status();
    }
    // A first attempt that wrote chunks 0 and 1 and was canceled with chunks 2, 3 and 4 in flight.
    void downloadTwoChunksThenCancel() {
        file->setReplyHook([](const ServedRequest& r, ServedReply& reply) {
            // Four parts go out at first, chunks 0 to 3. Chunks 0 and 1 are answered, and the
            // first of them written lets chunk 4 go out, which is held like 2 and 3.
            if (kRanges.indexOf(r.header("Range")) >= 2) reply.delayMs = kForeverMs;
        });
        PDownloadObject* first = make();
        QSignalSpy progress(first, &PDownloadObject::sigProcessUpdated);
        first->start();
        // Both conditions are needed: 2 MiB of progress shows that chunks 0 and 1 are written,
        // three requests in flight show that chunk 4 has reached the server too.
        ASSERT_TRUE(waitUntil([&] { return first->status() == PDownloadObject::STATUS_DOWNLOADING && file->inFlight() == 3 &&
                                           !progress.isEmpty() && progress.last().at(0).toULongLong() == 2 * kMiB; }));
        first->cancel();
        // Checked without an event loop in between, so cancel() has to set the status before it
        // returns.
        EXPECT_EQ(first->status(), PDownloadObject::STATUS_CANCELED);
        EXPECT_TRUE(first->lastError().isEmpty());
        // The held requests must have left the server before the counts are reset, so the next
        // attempt starts from a quiet endpoint.
        ASSERT_TRUE(waitUntil([this] { return file->inFlight() == 0; }));
        delete first;
        // Without the hook the next attempt gets chunks 2 to 4 at once, and with fresh counts its
        // requests are the only ones counted.
        file->setReplyHook(nullptr);
        file->resetCounts();
    }
    QString stateValue(const char* key) const {
        // The multi-line option makes ^ and $ match at each line, so a key is found only at the
        // start of one. The value comes back raw, with the quotes the file puts around a list; a
        // missing key or file gives an empty string.
        const QRegularExpression re(QStringLiteral("(?m)^%1=(.*)$").arg(QLatin1String(key)));
        return re.match(QString::fromUtf8(readFile(stateFile()))).captured(1);
    }

    QByteArray content;
    std::unique_ptr<StaticFileEndpoint> file;
    QTemporaryDir m_dir;
    // Declared last and so destroyed first: the objects left in it go before the folder and the
    // endpoint they use.
    QObject m_owner;
};

TEST_F(PDownloadObjectTest, FetchesFiveRangedPartsAtMostFourAtATime) {
    // What the state file said when each request arrived (with its range), and a delay so the first four
    // overlap on the server too.
    auto seen = std::make_shared<std::pair<std::mutex, QList<QPair<QByteArray, QByteArray>>>>();
    // The hook gets copies of the path and the shared list instead of the fixture, and the mutex
    // guards the list between the hook and the test body.
    const QString state = stateFile();
    file->setReplyHook([seen, state](const ServedRequest& r, ServedReply& reply) {
        QFile f(state);
        // Stands for a request that came before the state file had a size, as the HEAD does; read
        // as a number below, it would count as 0.
        QByteArray size = "none";
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray text = f.readAll();
            const int at = text.indexOf("downloadSize=");
            // "downloadSize=" has 13 characters, so for "downloadSize=1048576" this takes the text
            // from after the equals sign to the line's end, "1048576".
            if (at >= 0) size = text.mid(at + 13, text.indexOf('\n', at) - at - 13);
        }
        std::lock_guard<std::mutex> lock(seen->first);
        seen->second << qMakePair(r.header("Range"), size);
        reply.delayMs = 300;
    });
    PDownloadObject* object = make();
    QSignalSpy states(object, &PDownloadObject::sigStateUpdated);
    QSignalSpy progress(object, &PDownloadObject::sigProcessUpdated);
    // The parts out once the first ones were asked for, and after each written chunk (when the next is
    // asked for): never more than four at a time.
    QList<QByteArray> firstOut;
    QString writtenWhileFirstOut;
    int mostAtOnce = 0;
    const auto countOut = [&mostAtOnce] {
        mostAtOnce = std::max(mostAtOnce, static_cast<int>(SkyvaneNetTest::runningReplies().size()));
    };
    whenPartsGoOut(object, [&] {
        for (QNetworkReply* reply : SkyvaneNetTest::runningReplies()) firstOut << reply->request().rawHeader("Range");
        // Read in the same turn as the ranges, before any reply can be handled, so it shows the
        // state the first parts started from.
        writtenWhileFirstOut = stateValue("downloadSize");
        countOut();
    });
    QObject::connect(object, &PDownloadObject::sigProcessUpdated, object, countOut);
    ASSERT_EQ(run(object), PDownloadObject::STATUS_FINISHED) << object->lastError().toStdString();

    // Each status is signaled once, and 8 comes last.
    EXPECT_EQ(statuses(states), (QList<int>{3, 4, 8}));
    EXPECT_EQ(readFile(target()), content);
    // A finished download leaves neither of its helper files behind; a leftover state file could
    // make a later attempt resume onto nothing.
    EXPECT_FALSE(QFile::exists(stateFile()));
    EXPECT_FALSE(QFile::exists(dataFile()));

    EXPECT_EQ(file->headCount(), 1);
    EXPECT_EQ(file->getCount(), 5);
    for (const QByteArray& range : kRanges) EXPECT_EQ(file->countForRange(range), 1) << range.constData();
    // Exactly four: fewer would mean the parts do not overlap, more that the limit is broken.
    EXPECT_EQ(mostAtOnce, 4);
    // The first four went out together, and nothing was written while they did.
    std::sort(firstOut.begin(), firstOut.end(), [](const QByteArray& a, const QByteArray& b) {
        // Sorted by chunk number, since which four went out matters here and not their order.
        return kRanges.indexOf(a) < kRanges.indexOf(b);
    });
    EXPECT_EQ(firstOut, kRanges.mid(0, 4));
    EXPECT_EQ(writtenWhileFirstOut, QStringLiteral("0"));
    EXPECT_EQ(file->rangeRequests().size(), 5);
    {
        // The fifth waited for a written chunk.
        std::lock_guard<std::mutex> lock(seen->first);
        ASSERT_EQ(seen->second.size(), 6);  // the HEAD and five parts
        for (const auto& entry : seen->second) {
            if (entry.first == kRanges.at(4)) {
                // At least 1 MiB and not exactly: other chunks may be written before the request
                // reaches the server.
                EXPECT_GE(entry.second.toULongLong(), kMiB);
            }
        }
    }

    // One signal for each written chunk. The first is 1 MiB because chunk 4 is asked for only
    // after another chunk is written, and chunks 0 to 3 have 1 MiB each.
    ASSERT_EQ(progress.size(), 5);
    EXPECT_EQ(progress.first().at(0).toULongLong(), kMiB);
    EXPECT_EQ(progress.last().at(0).toULongLong(), static_cast<quint64>(kFileSize));
    EXPECT_EQ(progress.last().at(1).toULongLong(), static_cast<quint64>(kFileSize));
    for (const ServedRequest& r : service().requestsTo("/files/v_2.0.0.pkg")) {
        // Qt asks for compressed replies and unpacks them unless the request sets this header
        // itself. Ranges and lengths have to count the file's own bytes, so compression is
        // refused.
        EXPECT_EQ(r.header("Accept-Encoding"), QByteArray("none"));
    }
}

TEST_F(PDownloadObjectTest, ACanceledDownloadResumesWithOnlyTheMissingChunks) {
    downloadTwoChunksThenCancel();
    // The data file has its full size from the start, with chunks 2 to 4 still unwritten, so its
    // size says nothing about how much is done; the state file does.
    EXPECT_EQ(QFileInfo(dataFile()).size(), kFileSize);
    // The first and last missing chunk, both included: 2, 3 and 4.
    EXPECT_EQ(stateValue("rangData"), QStringLiteral("\"2,4\""));
    EXPECT_EQ(stateValue("downloadSize"), QStringLiteral("2097152"));

    SkyvaneNetTest::LogCapture log;
    PDownloadObject* second = make();
    QSignalSpy progress(second, &PDownloadObject::sigProcessUpdated);
    ASSERT_EQ(run(second), PDownloadObject::STATUS_FINISHED) << second->lastError().toStdString();
    EXPECT_EQ(readFile(target()), content);
    EXPECT_EQ(file->countForRange(kRanges.at(0)), 0);
    EXPECT_EQ(file->countForRange(kRanges.at(1)), 0);
    // The three ranges the first attempt had in flight are asked for anew; nothing of those
    // replies was kept.
    for (int i = 2; i < 5; ++i) EXPECT_EQ(file->countForRange(kRanges.at(i)), 1) << i;
    EXPECT_EQ(countLines(log, QStringLiteral("httpType=2 ,")), 3);
    ASSERT_EQ(progress.size(), 3);
    // On from the recorded size: chunk 2 or 3 (1 MiB) or chunk 4 (1.5 MiB) came first.
    const quint64 firstStep = progress.first().at(0).toULongLong();
    // Progress starts at the 2 MiB on disk, not at 0: the first step gives 3145728 after a 1 MiB
    // chunk, or 3670016 after chunk 4.
    EXPECT_TRUE(firstStep == 3 * kMiB || firstStep == 2 * kMiB + 1572864) << firstStep;
}

// What differs between the canceled attempt and the next one: the first two on the server, the
// last two in the data file on disk.
enum class Change { Date, Size, ResizedData, MissingData };

const char* nameOf(Change change) {
    switch (change) {
        case Change::Date: return "Date";
        case Change::Size: return "Size";
        case Change::ResizedData: return "ResizedData";
        case Change::MissingData: return "MissingData";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that checks enum switches can report a new enumerator without a name.
    return "Unknown";
}

// GoogleTest finds this by argument lookup and prints the name in its messages instead of a raw
// value.
void PrintTo(Change change, std::ostream* os) { *os << nameOf(change); }

class PDownloadObjectStartOverTest : public PDownloadObjectTest, public ::testing::WithParamInterface<Change> {};

TEST_P(PDownloadObjectStartOverTest, AChangedFileOrDataFileStartsOver) {
    downloadTwoChunksThenCancel();
    switch (GetParam()) {
        // The bytes and the size stay the same, so the date alone has to make the recorded chunks
        // invalid.
        case Change::Date: file->setLastModified("Mon, 21 Dec 2026 08:00:00 GMT"); break;
        case Change::Size:
            // 5771264 bytes of another seed: still five chunks, with the last one 4096 bytes
            // longer. An old chunk kept by mistake would spoil the comparison below.
            content = pattern(kFileSize + 4096, 3);
            file->setContent(content);
            break;
        // One byte short is enough, although the state file still matches the server.
        case Change::ResizedData: ASSERT_TRUE(QFile::resize(dataFile(), kFileSize - 1)); break;
        case Change::MissingData: ASSERT_TRUE(QFile::remove(dataFile())); break;
    }
    PDownloadObject* second = make();
    ASSERT_EQ(run(second), PDownloadObject::STATUS_FINISHED) << second->lastError().toStdString();
    EXPECT_EQ(readFile(target()), content);
    // A resume would need three GETs; five mean that chunks 0 and 1 were fetched again.
    EXPECT_EQ(file->getCount(), 5);
    // Chunk 4 is left out because its range ends at 5771263 in the Size case and is not in the
    // list; the total of five covers it.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(file->countForRange(kRanges.at(i)), 1) << i;
}

INSTANTIATE_TEST_SUITE_P(PDownloadObjectTest, PDownloadObjectStartOverTest,
                         ::testing::Values(Change::Date, Change::Size, Change::ResizedData, Change::MissingData),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(nameOf(info.param)); });

// Header names are case-insensitive; servers and proxies send them in any case.
struct HeaderCase {
    const char* name;
    // Maps the name of a header the endpoint is about to send to the one that goes out; the value
    // is not touched.
    std::function<QByteArray(const QByteArray&)> rename;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class PDownloadObjectHeaderCaseTest : public PDownloadObjectTest, public ::testing::WithParamInterface<HeaderCase> {
protected:
    // Every header the endpoint sends goes out under the case's name, and the parts from the third on
    // wait when hold is set.
    void serveRenamed(bool hold) {
        // Copied out of the test parameter, so the hook carries what it needs. Each call of this
        // function sets a new hook, so calling it with false also ends the holding.
        const auto rename = GetParam().rename;
        file->setReplyHook([rename, hold](const ServedRequest& r, ServedReply& reply) {
            for (auto& header : reply.headers) header.first = rename(header.first);
            if (hold && kRanges.indexOf(r.header("Range")) >= 2) reply.delayMs = kForeverMs;
        });
    }
};

TEST_P(PDownloadObjectHeaderCaseTest, TheSizeAndTheDateAreReadInAnyCase) {
    // The size: the whole file comes.
    serveRenamed(false);
    PDownloadObject* whole = make();
    ASSERT_EQ(run(whole), PDownloadObject::STATUS_FINISHED) << whole->lastError().toStdString();
    EXPECT_EQ(readFile(target()), content);
    delete whole;
    // A target that already has the announced size ends the download without any GET, so the file
    // must go before the next part.
    ASSERT_TRUE(QFile::remove(target()));
    file->resetCounts();

    // The date: an attempt cut after two chunks, then the file is replaced on the server by one of the same
    // size with another date. The next attempt starts over instead of resuming onto the old chunks.
    serveRenamed(true);
    PDownloadObject* first = make();
    QSignalSpy progress(first, &PDownloadObject::sigProcessUpdated);
    first->start();
    // The same cut as in downloadTwoChunksThenCancel, done here by hand because that helper would
    // set its own hook and lose the renamed headers.
    ASSERT_TRUE(waitUntil([&] { return file->inFlight() == 3 && !progress.isEmpty() &&
                                       progress.last().at(0).toULongLong() == 2 * kMiB; }));
    first->cancel();
    ASSERT_TRUE(waitUntil([this] { return file->inFlight() == 0; }));
    delete first;
    // The recorded date proves that the renamed header was read. Without it the replaced file
    // could not be told from the old one.
    EXPECT_TRUE(stateValue("timestamp").contains(QString::fromLatin1(kDate))) << stateValue("timestamp").toStdString();
    // Another seed at the same size changes every byte, so old chunks 0 and 1 would show in the
    // result.
    content = pattern(kFileSize, 9);
    file->setContent(content);
    file->setLastModified("Mon, 21 Dec 2026 08:00:00 GMT");
    serveRenamed(false);
    file->resetCounts();
    PDownloadObject* second = make();
    ASSERT_EQ(run(second), PDownloadObject::STATUS_FINISHED) << second->lastError().toStdString();
    EXPECT_EQ(readFile(target()), content);
    // All five ranges, each once: nothing was resumed.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(file->countForRange(kRanges.at(i)), 1) << i;
}

// The third case leaves Content-Length as it is, so a fault in reading the date cannot hide behind
// one in reading the size.
INSTANTIATE_TEST_SUITE_P(
    PDownloadObjectTest, PDownloadObjectHeaderCaseTest,
    ::testing::Values(HeaderCase{"LowerCase", [](const QByteArray& n) { return n.toLower(); }},
                      HeaderCase{"UpperCase", [](const QByteArray& n) { return n.toUpper(); }},
                      HeaderCase{"OnlyTheDateLowerCase",
                                 [](const QByteArray& n) { return n == "Last-Modified" ? n.toLower() : n; }}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST_F(PDownloadObjectTest, AnAlwaysFailingPartCancelsAfterFourAttempts) {
    file->setGetStatus(500);
    PDownloadObject* object = make();
    QSignalSpy states(object, &PDownloadObject::sigStateUpdated);
    ASSERT_EQ(run(object), PDownloadObject::STATUS_CANCELED);
    // A part that has used up its retries ends the object as canceled (6), not as an error (7).
    EXPECT_EQ(statuses(states), (QList<int>{3, 4, 6}));
    // 401 is Qt's own code for an internal server error, not the HTTP status; that one is the 500
    // beside it.
    EXPECT_TRUE(object->lastError().contains(QStringLiteral("failed: netCode=401 statusCode=500")))
        << object->lastError().toStdString();
    int most = 0;
    for (const QByteArray& range : kRanges) most = std::max(most, file->countForRange(range));
    // One attempt and the 3 retries of kTiming. Only the highest count is compared, because the
    // first part to give up ends the download while others may have had fewer attempts.
    EXPECT_EQ(most, 4);
    EXPECT_FALSE(QFile::exists(target()));
    // Finished chunks (none here) stay recorded for a resume.
    EXPECT_EQ(stateValue("downloadSize"), QStringLiteral("0"));
}

TEST_F(PDownloadObjectTest, AStalledServerIsAbortedAtTheTimeOutWithoutRetry) {
    file->setStall(kForeverMs);
    SkyvaneNetTest::LogCapture log;
    PDownloadObject* object = make();
    object->start();
    // The four parts wait on the silent server, timed with the object's timing; then one's time-out comes.
    ASSERT_TRUE(waitUntil([&] { return file->getCount() == 4 && file->inFlight() == 4; }));
    const QList<PRequesAction*> parts = partActions();
    ASSERT_EQ(parts.size(), 4);
    for (PRequesAction* part : parts) EXPECT_EQ(part->timing().timeoutMs, kTiming.timeoutMs);
    // The time-out is set to ten times the longest wait, so it is triggered by hand, on one part
    // only.
    parts.first()->onHttpTimeout();
    ASSERT_TRUE(waitUntil([&] { return isFinal(object->status()); }));
    EXPECT_EQ(object->status(), PDownloadObject::STATUS_CANCELED);
    // 5 is Qt's code for a canceled operation, which an aborted reply gets; no status line ever
    // came, so the HTTP status is 0.
    EXPECT_TRUE(object->lastError().contains(QStringLiteral("netCode=5 statusCode=0"))) << object->lastError().toStdString();
    // One attempt per part, on both sides.
    ASSERT_TRUE(SkyvaneNetTest::waitForEngineIdle());
    // Counted after the engine is idle, when a retry would have shown. Chunk 4 was not asked for,
    // as no chunk was written.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(file->countForRange(kRanges.at(i)), 1) << i;
    EXPECT_EQ(countLines(log, QStringLiteral("httpType=2 ,")), 4);
    // One part timed out, but all four end with the abort code: the object aborts the other three
    // as it stops.
    EXPECT_EQ(countLines(log, QStringLiteral("http is finished::m_replayStatusData=netCode=5 ")), 4);
}

TEST_F(PDownloadObjectTest, NotFoundOnTheHeadEndsInSix) {
    file->setHeadStatus(404);
    PDownloadObject* object = make();
    QSignalSpy states(object, &PDownloadObject::sigStateUpdated);
    ASSERT_EQ(run(object), PDownloadObject::STATUS_CANCELED);
    // Status 4 is missing: without a HEAD reply no part is asked for.
    EXPECT_EQ(statuses(states), (QList<int>{3, 6}));
    // The HEAD is retried like a part: one attempt and 3 retries, even for a 404.
    EXPECT_EQ(file->headCount(), 4);
    EXPECT_EQ(file->getCount(), 0);
    EXPECT_TRUE(object->lastError().startsWith(QStringLiteral("HEAD failed"))) << object->lastError().toStdString();
    EXPECT_TRUE(object->lastError().contains(QStringLiteral("statusCode=404")));
}

TEST_F(PDownloadObjectTest, AServerIgnoringTheRangeEndsInSixWithTheChunkOutstanding) {
    file->setIgnoreRange(true);
    PDownloadObject* object = make();
    ASSERT_EQ(run(object), PDownloadObject::STATUS_CANCELED);
    // Each reply brings the whole 5767168 bytes where 1048576 were asked for. Writing that at the
    // chunk's offset would run over its neighbors, so the length is checked first.
    EXPECT_TRUE(object->lastError().contains(QStringLiteral("bytes instead of"))) << object->lastError().toStdString();
    // All five chunks are still missing, from 0 to 4: the refused reply is not counted as done.
    EXPECT_EQ(stateValue("rangData"), QStringLiteral("\"0,4\""));
    EXPECT_EQ(stateValue("downloadSize"), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(target()));
}

// How the HEAD announces the length: `value` is sent as it stands, and with `send` false the
// header is left out.
struct HeadLengthCase {
    const char* name;
    const char* value;
    bool send;
};

void PrintTo(const HeadLengthCase& c, std::ostream* os) { *os << c.name; }

class PDownloadObjectHeadLengthTest : public PDownloadObjectTest, public ::testing::WithParamInterface<HeadLengthCase> {};

TEST_P(PDownloadObjectHeadLengthTest, AHeadWithoutUsableContentLengthEndsInSeven) {
    file->setHeadContentLength(GetParam().value, GetParam().send);
    PDownloadObject* object = make();
    QSignalSpy states(object, &PDownloadObject::sigStateUpdated);
    ASSERT_EQ(run(object), PDownloadObject::STATUS_ERROR);
    // An answered HEAD without a size is an error (7), while a HEAD that fails ends in 6.
    EXPECT_EQ(statuses(states), (QList<int>{3, 7}));
    EXPECT_EQ(object->lastError(), QStringLiteral("the HEAD reply has no usable Content-Length"));
    EXPECT_EQ(file->getCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(PDownloadObjectTest, PDownloadObjectHeadLengthTest,
                         ::testing::Values(HeadLengthCase{"None", "", false}, HeadLengthCase{"Zero", "0", true},
                                           HeadLengthCase{"Letters", "abc", true},
                                           HeadLengthCase{"Negative", "-5", true}),
                         [](const ::testing::TestParamInfo<HeadLengthCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PDownloadObjectTest, AnExistingDifferentFileAtTheTargetIsReplaced) {
    // 20 bytes, which is not the announced size, so the file does not pass for a finished
    // download.
    ASSERT_TRUE(writeFile(target(), "the previous package"));
    PDownloadObject* object = make();
    ASSERT_EQ(run(object), PDownloadObject::STATUS_FINISHED) << object->lastError().toStdString();
    EXPECT_EQ(readFile(target()), content);
}

TEST_F(PDownloadObjectTest, ATargetOfTheAnnouncedSizeIsFinishedWithoutAnyGet) {
    ASSERT_TRUE(writeFile(target(), content));
    ASSERT_TRUE(writeFile(dataFile(), "left from an earlier attempt"));
    PDownloadObject* object = make();
    QSignalSpy states(object, &PDownloadObject::sigStateUpdated);
    QSignalSpy progress(object, &PDownloadObject::sigProcessUpdated);
    ASSERT_EQ(run(object), PDownloadObject::STATUS_FINISHED);
    // From the HEAD straight to finished: status 4 is skipped and no progress is signaled.
    EXPECT_EQ(statuses(states), (QList<int>{3, 8}));
    EXPECT_EQ(file->getCount(), 0);
    EXPECT_TRUE(progress.isEmpty());
    // The leftover data file is removed as well, though this attempt did not write it.
    EXPECT_FALSE(QFile::exists(dataFile()));
}

TEST_F(PDownloadObjectTest, AnUntrustedCertificateFails) {
    StaticFileEndpoint other(NetTestEnvironment::instance()->untrusted(), "/files/v_2.0.0.pkg");
    other.setContent(content);
    PDownloadObject* object = make(other.url());
    ASSERT_EQ(run(object), PDownloadObject::STATUS_CANCELED);
    // 6 is Qt's code for a failed TLS handshake.
    EXPECT_TRUE(object->lastError().contains(QStringLiteral("netCode=6 "))) << object->lastError().toStdString();
    // The handshake comes before the request, so the endpoint does not even see the HEAD.
    EXPECT_EQ(other.headCount(), 0);
    EXPECT_FALSE(QFile::exists(target()));
}

TEST_F(PDownloadObjectTest, AFailedRenameIsSevenNeverEight) {
    // A folder with something in it cannot be replaced by the file.
    ASSERT_TRUE(writeFile(target() + QStringLiteral("/inside"), "x"));
    PDownloadObject* object = make();
    QSignalSpy states(object, &PDownloadObject::sigStateUpdated);
    ASSERT_EQ(run(object), PDownloadObject::STATUS_ERROR);
    EXPECT_FALSE(statuses(states).contains(8));
    EXPECT_TRUE(object->lastError().startsWith(QStringLiteral("cannot move the data file"))) << object->lastError().toStdString();
    // Every chunk is kept: the data file is complete.
    EXPECT_EQ(readFile(dataFile()), content);
}

TEST_F(PDownloadObjectTest, AChunkThatCannotBeWrittenEndsInSeven) {
    // The first three parts to arrive stay unanswered; the fourth is answered, and its chunk finds the data
    // file gone: it was removed as the parts went out.
    auto gets = std::make_shared<std::atomic<int>>(0);
    file->setReplyHook([gets](const ServedRequest& r, ServedReply& reply) {
        // The method is tested first, so the HEAD does not raise the count. The fourth GET to
        // arrive is the one answered, whichever chunk it asks for.
        if (r.method == "GET" && ++*gets <= 3) reply.delayMs = kForeverMs;
    });
    PDownloadObject* object = make();
    QSignalSpy states(object, &PDownloadObject::sigStateUpdated);
    bool removed = false;
    whenPartsGoOut(object, [&] { removed = QFile::remove(dataFile()); });
    object->start();
    ASSERT_TRUE(waitUntil([&] { return isFinal(object->status()); }));
    // Without this the test could pass for another reason, or the removal might not have happened
    // in time.
    ASSERT_TRUE(removed);
    EXPECT_EQ(object->status(), PDownloadObject::STATUS_ERROR);
    EXPECT_TRUE(object->lastError().startsWith(QStringLiteral("cannot write chunk"))) << object->lastError().toStdString();
    EXPECT_FALSE(statuses(states).contains(8));
    // Nothing further is requested after the failure: every request the object made is over.
    ASSERT_TRUE(SkyvaneNetTest::waitForEngineIdle());
    ASSERT_TRUE(waitUntil([this] { return file->inFlight() == 0; }));
    // The four parts of the start and no more: chunk 4 would be asked for only after a chunk was
    // written.
    EXPECT_EQ(file->getCount(), 4);
    // The failed write must not create the file again, which would leave a data file holding one
    // chunk.
    EXPECT_FALSE(QFile::exists(dataFile()));
}

TEST_F(PDownloadObjectTest, StartChecksTheUrlFirstThenThePath) {
    // Built directly, since make() would replace the null URL with the endpoint's.
    auto* both = new PDownloadObject(QString(), QString(), &m_owner);
    QSignalSpy states(both, &PDownloadObject::sigStateUpdated);
    both->start();
    EXPECT_EQ(both->status(), PDownloadObject::STATUS_ERROR);
    EXPECT_EQ(both->lastError(), QStringLiteral("url is empty"));
    // Checked right after start(), with no event loop run: the arguments are tested before the
    // first request, so status 3 does not appear.
    EXPECT_EQ(statuses(states), (QList<int>{7}));
    auto* noPath = new PDownloadObject(QString(), file->url(), &m_owner);
    noPath->start();
    EXPECT_EQ(noPath->lastError(), QStringLiteral("filePath is empty"));
    EXPECT_EQ(noPath->status(), PDownloadObject::STATUS_ERROR);
    EXPECT_TRUE(service().requests().isEmpty());
}

TEST_F(PDownloadObjectTest, APartWhoseRetryWasPendingAtTheCancelIsIgnored) {
    // The first three parts to arrive stay in flight; the fourth fails once and is retried.
    struct Arrivals {
        std::mutex lock;
        int gets = 0;
        QByteArray failedRange;
    };
    auto arrivals = std::make_shared<Arrivals>();
    file->setReplyHook([arrivals](const ServedRequest& r, ServedReply& reply) {
        // The HEAD passes unchanged and is not counted. From the fifth GET on, which is the retry,
        // replies go out unchanged too.
        if (r.method != "GET") return;
        std::lock_guard<std::mutex> lock(arrivals->lock);
        if (++arrivals->gets <= 3) {
            reply.delayMs = kForeverMs;
        } else if (arrivals->gets == 4) {
            arrivals->failedRange = r.header("Range");
            reply.status = 500;
            reply.body = "busy";
        }
    });
    PDownloadObject* object = make();
    QSignalSpy states(object, &PDownloadObject::sigStateUpdated);
    QSignalSpy progress(object, &PDownloadObject::sigProcessUpdated);
    SkyvaneNetTest::LogCapture log;
    // The cancel comes right after the failed part's action dealt with its failure (connected after it):
    // its retry is scheduled, the other three are in flight.
    bool canceled = false;
    int getsAtCancel = -1;
    whenPartsGoOut(object, [&] {
        for (QNetworkReply* reply : SkyvaneNetTest::runningReplies()) {
            // Qt calls slots in the order they were connected. The action connected to its reply
            // when it made the request, so by now it has scheduled the retry.
            QObject::connect(reply, &QNetworkReply::finished, object, [&] {
                // cancel() aborts the other replies, which finish in turn and come back here; the
                // flag keeps them from canceling again.
                if (canceled) return;
                canceled = true;
                // Taken before the cancel, to show that the retry had not reached the server yet.
                getsAtCancel = file->getCount();
                object->cancel();
            });
        }
    });
    object->start();
    ASSERT_TRUE(waitUntil([&] { return canceled; }));
    EXPECT_EQ(getsAtCancel, 4);
    EXPECT_EQ(countLines(log, QStringLiteral("netCode=401 ,statusCode=500 ")), 1);
    QByteArray failedRange;
    {
        std::lock_guard<std::mutex> lock(arrivals->lock);
        failedRange = arrivals->failedRange;
    }
    // The retry goes out and gets the whole chunk; its record, the retry's last word, changes nothing.
    ASSERT_TRUE(waitUntil([&] { return file->countForRange(failedRange) == 2 && file->inFlight() == 0; }));
    ASSERT_TRUE(SkyvaneNetTest::waitForEngineIdle());
    EXPECT_EQ(object->status(), PDownloadObject::STATUS_CANCELED);
    EXPECT_EQ(statuses(states), (QList<int>{3, 4, 6}));
    // The retry delivers a full, valid chunk, yet no progress is signaled and the state file still
    // says 0: a canceled object takes nothing more.
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_EQ(stateValue("downloadSize"), QStringLiteral("0"));
    // Four first attempts and the one retry; chunk 4 is not asked for.
    EXPECT_EQ(file->getCount(), 5);
}

}  // namespace
