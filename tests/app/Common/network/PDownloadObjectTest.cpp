#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "Common/network/PDownloadObject.h"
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
constexpr int kFileSize = 5767168;  // chunks 0-3 of 1 MiB and chunk 4 of 1.5 MiB
const QByteArray kDate = QByteArrayLiteral("Sun, 20 Dec 2026 10:00:00 GMT");
const QList<QByteArray> kRanges = {"bytes=0-1048575", "bytes=1048576-2097151", "bytes=2097152-3145727",
                                   "bytes=3145728-4194303", "bytes=4194304-5767167"};
// Scaled request timing of these tests (the real: 30000 ms, 3 retries, 100 ms).
const PRequesAction::Timing kTiming{3000, 3, 20};
// A delay that outlasts every test: the part stays in flight until it is canceled.
constexpr int kForeverMs = 20000;

QByteArray pattern(int size, int seed = 0) {
    QByteArray bytes(size, '\0');
    char* out = bytes.data();
    for (int i = 0; i < size; ++i) out[i] = static_cast<char>((i * 131 + seed * 17 + i / 4099) % 251);
    return bytes;
}

int countLines(const SkyvaneNetTest::LogCapture& log, const QString& text) {
    int count = 0;
    for (const QString& line : log.lines()) count += line.contains(text) ? 1 : 0;
    return count;
}

bool isFinal(int status) {
    return status == PDownloadObject::STATUS_CANCELED || status == PDownloadObject::STATUS_ERROR ||
           status == PDownloadObject::STATUS_FINISHED;
}

QList<int> statuses(const QSignalSpy& spy) {
    QList<int> out;
    for (const QList<QVariant>& args : spy) out << args.at(0).toInt();
    return out;
}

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
        EXPECT_TRUE(waitUntil([this] { return file->inFlight() == 0; }, 10000));
        EXPECT_TRUE(SkyvaneNetTest::waitForEngineIdle());
        NetTest::TearDown();
    }

    QString target() const { return m_dir.filePath(QStringLiteral("update/v_2.0.0.pkg")); }
    QString stateFile() const { return target() + QStringLiteral(".cfg.ini"); }
    QString dataFile() const { return target() + QStringLiteral(".temp"); }

    PDownloadObject* make(const QString& url = QString()) {
        QDir().mkpath(QFileInfo(target()).absolutePath());
        auto* object = new PDownloadObject(target(), url.isNull() ? file->url() : url, &m_owner);
        object->setActionTiming(kTiming);
        return object;
    }
    // Starts and waits for status 6, 7 or 8.
    int run(PDownloadObject* object, int timeout_ms = 20000) {
        object->start();
        waitUntil([object] { return isFinal(object->status()); }, timeout_ms);
        return object->status();
    }
    // A first attempt that wrote chunks 0 and 1 and was canceled with chunks 2, 3 and 4 in flight.
    void downloadTwoChunksThenCancel() {
        file->setReplyHook([](const ServedRequest& r, ServedReply& reply) {
            if (kRanges.indexOf(r.header("Range")) >= 2) reply.delayMs = kForeverMs;
        });
        PDownloadObject* first = make();
        QSignalSpy progress(first, &PDownloadObject::sigProcessUpdated);
        first->start();
        ASSERT_TRUE(waitUntil([&] { return first->status() == PDownloadObject::STATUS_DOWNLOADING && file->inFlight() == 3 &&
                                           !progress.isEmpty() && progress.last().at(0).toULongLong() == 2 * kMiB; },
                              10000));
        first->cancel();
        EXPECT_EQ(first->status(), PDownloadObject::STATUS_CANCELED);
        EXPECT_TRUE(first->lastError().isEmpty());
        ASSERT_TRUE(waitUntil([this] { return file->inFlight() == 0; }, 5000));
        delete first;
        file->setReplyHook(nullptr);
        file->resetCounts();
    }
    QString stateValue(const char* key) const {
        const QRegularExpression re(QStringLiteral("(?m)^%1=(.*)$").arg(QLatin1String(key)));
        return re.match(QString::fromUtf8(readFile(stateFile()))).captured(1);
    }

    QByteArray content;
    std::unique_ptr<StaticFileEndpoint> file;
    QTemporaryDir m_dir;
    QObject m_owner;
};

TEST_F(PDownloadObjectTest, FetchesFiveRangedPartsAtMostFourAtATime) {
    // What the state file said when each part request arrived, and a delay so the first four overlap.
    auto seen = std::make_shared<std::pair<std::mutex, QList<QByteArray>>>();
    const QString state = stateFile();
    file->setReplyHook([seen, state](const ServedRequest&, ServedReply& reply) {
        QFile f(state);
        QByteArray size = "none";
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray text = f.readAll();
            const int at = text.indexOf("downloadSize=");
            if (at >= 0) size = text.mid(at + 13, text.indexOf('\n', at) - at - 13);
        }
        std::lock_guard<std::mutex> lock(seen->first);
        seen->second << size;
        reply.delayMs = 300;
    });
    PDownloadObject* object = make();
    QSignalSpy states(object, &PDownloadObject::sigStateUpdated);
    QSignalSpy progress(object, &PDownloadObject::sigProcessUpdated);
    ASSERT_EQ(run(object), PDownloadObject::STATUS_FINISHED) << object->lastError().toStdString();

    EXPECT_EQ(statuses(states), (QList<int>{3, 4, 8}));
    EXPECT_EQ(readFile(target()), content);
    EXPECT_FALSE(QFile::exists(stateFile()));
    EXPECT_FALSE(QFile::exists(dataFile()));

    EXPECT_EQ(file->headCount(), 1);
    EXPECT_EQ(file->getCount(), 5);
    for (const QByteArray& range : kRanges) EXPECT_EQ(file->countForRange(range), 1) << range.constData();
    EXPECT_EQ(file->maxInFlight(), 4);
    const QList<StaticFileEndpoint::RangeRequest> arrived = file->rangeRequests();
    ASSERT_EQ(arrived.size(), 5);
    QList<QByteArray> firstFour;
    for (int i = 0; i < 4; ++i) firstFour << arrived.at(i).range;
    std::sort(firstFour.begin(), firstFour.end(), [](const QByteArray& a, const QByteArray& b) {
        return kRanges.indexOf(a) < kRanges.indexOf(b);
    });
    EXPECT_EQ(firstFour, kRanges.mid(0, 4));
    EXPECT_EQ(arrived.at(4).range, kRanges.at(4));
    {
        std::lock_guard<std::mutex> lock(seen->first);
        ASSERT_EQ(seen->second.size(), 6);  // the HEAD and five parts
        // Nothing was written while the first four went out; the fifth waited for a written chunk.
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(seen->second.at(i), QByteArray("0")) << i;
        EXPECT_GE(seen->second.at(5).toULongLong(), kMiB);
    }

    ASSERT_EQ(progress.size(), 5);
    EXPECT_EQ(progress.first().at(0).toULongLong(), kMiB);
    EXPECT_EQ(progress.last().at(0).toULongLong(), static_cast<quint64>(kFileSize));
    EXPECT_EQ(progress.last().at(1).toULongLong(), static_cast<quint64>(kFileSize));
    for (const ServedRequest& r : service().requestsTo("/files/v_2.0.0.pkg")) {
        EXPECT_EQ(r.header("Accept-Encoding"), QByteArray("none"));
    }
}

TEST_F(PDownloadObjectTest, ACanceledDownloadResumesWithOnlyTheMissingChunks) {
    downloadTwoChunksThenCancel();
    EXPECT_EQ(QFileInfo(dataFile()).size(), kFileSize);
    EXPECT_EQ(stateValue("rangData"), QStringLiteral("\"2,4\""));
    EXPECT_EQ(stateValue("downloadSize"), QStringLiteral("2097152"));

    SkyvaneNetTest::LogCapture log;
    PDownloadObject* second = make();
    QSignalSpy progress(second, &PDownloadObject::sigProcessUpdated);
    ASSERT_EQ(run(second), PDownloadObject::STATUS_FINISHED) << second->lastError().toStdString();
    EXPECT_EQ(readFile(target()), content);
    EXPECT_EQ(file->countForRange(kRanges.at(0)), 0);
    EXPECT_EQ(file->countForRange(kRanges.at(1)), 0);
    for (int i = 2; i < 5; ++i) EXPECT_EQ(file->countForRange(kRanges.at(i)), 1) << i;
    EXPECT_EQ(countLines(log, QStringLiteral("httpType=2 ,")), 3);
    ASSERT_EQ(progress.size(), 3);
    // On from the recorded size: chunk 2 or 3 (1 MiB) or chunk 4 (1.5 MiB) came first.
    const quint64 firstStep = progress.first().at(0).toULongLong();
    EXPECT_TRUE(firstStep == 3 * kMiB || firstStep == 2 * kMiB + 1572864) << firstStep;
}

enum class Change { Date, Size, ResizedData, MissingData };

class PDownloadObjectStartOverTest : public PDownloadObjectTest, public ::testing::WithParamInterface<Change> {};

TEST_P(PDownloadObjectStartOverTest, AChangedFileOrDataFileStartsOver) {
    downloadTwoChunksThenCancel();
    switch (GetParam()) {
        case Change::Date: file->setLastModified("Mon, 21 Dec 2026 08:00:00 GMT"); break;
        case Change::Size:
            content = pattern(kFileSize + 4096, 3);
            file->setContent(content);
            break;
        case Change::ResizedData: ASSERT_TRUE(QFile::resize(dataFile(), kFileSize - 1)); break;
        case Change::MissingData: ASSERT_TRUE(QFile::remove(dataFile())); break;
    }
    PDownloadObject* second = make();
    ASSERT_EQ(run(second), PDownloadObject::STATUS_FINISHED) << second->lastError().toStdString();
    EXPECT_EQ(readFile(target()), content);
    EXPECT_EQ(file->getCount(), 5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(file->countForRange(kRanges.at(i)), 1) << i;
}

INSTANTIATE_TEST_SUITE_P(PDownloadObjectTest, PDownloadObjectStartOverTest,
                         ::testing::Values(Change::Date, Change::Size, Change::ResizedData, Change::MissingData));

TEST_F(PDownloadObjectTest, AnAlwaysFailingPartCancelsAfterFourAttempts) {
    file->setGetStatus(500);
    PDownloadObject* object = make();
    QSignalSpy states(object, &PDownloadObject::sigStateUpdated);
    ASSERT_EQ(run(object), PDownloadObject::STATUS_CANCELED);
    EXPECT_EQ(statuses(states), (QList<int>{3, 4, 6}));
    EXPECT_TRUE(object->lastError().contains(QStringLiteral("failed: netCode=401 statusCode=500")))
        << object->lastError().toStdString();
    int most = 0;
    for (const QByteArray& range : kRanges) most = std::max(most, file->countForRange(range));
    EXPECT_EQ(most, 4);
    EXPECT_FALSE(QFile::exists(target()));
    // Finished chunks (none here) stay recorded for a resume.
    EXPECT_EQ(stateValue("downloadSize"), QStringLiteral("0"));
}

TEST_F(PDownloadObjectTest, AStalledServerIsAbortedAtTheTimeOutWithoutRetry) {
    file->setStall(kForeverMs);
    SkyvaneNetTest::LogCapture log;
    PDownloadObject* object = make();
    object->setActionTiming({500, 3, 20});
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(run(object), PDownloadObject::STATUS_CANCELED);
    EXPECT_GE(clock.elapsed(), 450);  // a coarse timer may fire 5 % early
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(object->lastError().contains(QStringLiteral("netCode=5 statusCode=0"))) << object->lastError().toStdString();
    // One attempt per part, on both sides.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(file->countForRange(kRanges.at(i)), 1) << i;
    EXPECT_EQ(countLines(log, QStringLiteral("httpType=2 ,")), 4);
    EXPECT_EQ(countLines(log, QStringLiteral("http is finished::m_replayStatusData=netCode=5 ")), 4);
}

TEST_F(PDownloadObjectTest, NotFoundOnTheHeadEndsInSix) {
    file->setHeadStatus(404);
    PDownloadObject* object = make();
    QSignalSpy states(object, &PDownloadObject::sigStateUpdated);
    ASSERT_EQ(run(object), PDownloadObject::STATUS_CANCELED);
    EXPECT_EQ(statuses(states), (QList<int>{3, 6}));
    EXPECT_EQ(file->headCount(), 4);
    EXPECT_EQ(file->getCount(), 0);
    EXPECT_TRUE(object->lastError().startsWith(QStringLiteral("HEAD failed"))) << object->lastError().toStdString();
    EXPECT_TRUE(object->lastError().contains(QStringLiteral("statusCode=404")));
}

TEST_F(PDownloadObjectTest, AServerIgnoringTheRangeEndsInSixWithTheChunkOutstanding) {
    file->setIgnoreRange(true);
    PDownloadObject* object = make();
    ASSERT_EQ(run(object), PDownloadObject::STATUS_CANCELED);
    EXPECT_TRUE(object->lastError().contains(QStringLiteral("bytes instead of"))) << object->lastError().toStdString();
    EXPECT_EQ(stateValue("rangData"), QStringLiteral("\"0,4\""));
    EXPECT_EQ(stateValue("downloadSize"), QStringLiteral("0"));
    EXPECT_FALSE(QFile::exists(target()));
}

struct HeadLengthCase {
    const char* value;
    bool send;
};

class PDownloadObjectHeadLengthTest : public PDownloadObjectTest, public ::testing::WithParamInterface<HeadLengthCase> {};

TEST_P(PDownloadObjectHeadLengthTest, AHeadWithoutUsableContentLengthEndsInSeven) {
    file->setHeadContentLength(GetParam().value, GetParam().send);
    PDownloadObject* object = make();
    QSignalSpy states(object, &PDownloadObject::sigStateUpdated);
    ASSERT_EQ(run(object), PDownloadObject::STATUS_ERROR);
    EXPECT_EQ(statuses(states), (QList<int>{3, 7}));
    EXPECT_EQ(object->lastError(), QStringLiteral("the HEAD reply has no usable Content-Length"));
    EXPECT_EQ(file->getCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(PDownloadObjectTest, PDownloadObjectHeadLengthTest,
                         ::testing::Values(HeadLengthCase{"", false}, HeadLengthCase{"0", true},
                                           HeadLengthCase{"abc", true}, HeadLengthCase{"-5", true}));

TEST_F(PDownloadObjectTest, AnExistingDifferentFileAtTheTargetIsReplaced) {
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
    EXPECT_EQ(statuses(states), (QList<int>{3, 8}));
    EXPECT_EQ(file->getCount(), 0);
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_FALSE(QFile::exists(dataFile()));
}

TEST_F(PDownloadObjectTest, AnUntrustedCertificateFails) {
    StaticFileEndpoint other(NetTestEnvironment::instance()->untrusted(), "/files/v_2.0.0.pkg");
    other.setContent(content);
    PDownloadObject* object = make(other.url());
    ASSERT_EQ(run(object), PDownloadObject::STATUS_CANCELED);
    EXPECT_TRUE(object->lastError().contains(QStringLiteral("netCode=6 "))) << object->lastError().toStdString();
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
    file->setGetDelay(300);
    PDownloadObject* object = make();
    QSignalSpy states(object, &PDownloadObject::sigStateUpdated);
    object->start();
    ASSERT_TRUE(waitUntil([&] { return object->status() == PDownloadObject::STATUS_DOWNLOADING; }, 10000));
    ASSERT_TRUE(QFile::remove(dataFile()));
    ASSERT_TRUE(waitUntil([&] { return isFinal(object->status()); }, 10000));
    EXPECT_EQ(object->status(), PDownloadObject::STATUS_ERROR);
    EXPECT_TRUE(object->lastError().startsWith(QStringLiteral("cannot write chunk"))) << object->lastError().toStdString();
    EXPECT_FALSE(statuses(states).contains(8));
    // Nothing further is requested after the failure.
    QTest::qWait(500);
    EXPECT_EQ(file->getCount(), 4);
    EXPECT_FALSE(QFile::exists(dataFile()));
}

TEST_F(PDownloadObjectTest, StartChecksTheUrlFirstThenThePath) {
    auto* both = new PDownloadObject(QString(), QString(), &m_owner);
    QSignalSpy states(both, &PDownloadObject::sigStateUpdated);
    both->start();
    EXPECT_EQ(both->status(), PDownloadObject::STATUS_ERROR);
    EXPECT_EQ(both->lastError(), QStringLiteral("url is empty"));
    EXPECT_EQ(statuses(states), (QList<int>{7}));
    auto* noPath = new PDownloadObject(QString(), file->url(), &m_owner);
    noPath->start();
    EXPECT_EQ(noPath->lastError(), QStringLiteral("filePath is empty"));
    EXPECT_EQ(noPath->status(), PDownloadObject::STATUS_ERROR);
    EXPECT_TRUE(service().requests().isEmpty());
}

TEST_F(PDownloadObjectTest, APartWhoseRetryWasPendingAtTheCancelIsIgnored) {
    // Chunk 0 fails once and is retried late; the others stay in flight.
    auto firstTry = std::make_shared<std::atomic<bool>>(true);
    file->setReplyHook([firstTry](const ServedRequest& r, ServedReply& reply) {
        const int index = kRanges.indexOf(r.header("Range"));
        if (index == 0 && firstTry->exchange(false)) {
            reply.status = 500;
            reply.body = "busy";
        } else if (index > 0) {
            reply.delayMs = kForeverMs;
        }
    });
    PDownloadObject* object = make();
    object->setActionTiming({5000, 3, 800});
    QSignalSpy states(object, &PDownloadObject::sigStateUpdated);
    QSignalSpy progress(object, &PDownloadObject::sigProcessUpdated);
    SkyvaneNetTest::LogCapture log;
    object->start();
    // The failure has come back and the retry waits; the other three are in flight.
    ASSERT_TRUE(waitUntil([&] { return countLines(log, QStringLiteral("netCode=401 ,statusCode=500 ")) == 1 && file->inFlight() == 3; },
                          10000));
    object->cancel();
    // The retry goes out and gets the whole chunk; its record changes nothing.
    ASSERT_TRUE(waitUntil([&] { return file->countForRange(kRanges.at(0)) == 2 && file->inFlight() == 0; }, 5000));
    QTest::qWait(200);
    EXPECT_EQ(object->status(), PDownloadObject::STATUS_CANCELED);
    EXPECT_EQ(statuses(states), (QList<int>{3, 4, 6}));
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_EQ(stateValue("downloadSize"), QStringLiteral("0"));
    EXPECT_EQ(file->getCount(), 5);
}

}  // namespace
