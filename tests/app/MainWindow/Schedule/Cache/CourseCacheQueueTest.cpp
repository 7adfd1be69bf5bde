/*
 * Checks the waiting queue of courseware cache tasks, the record of name, URL and hash that a
 * cache path is built from, and the reference and time bookkeeping of a single task. The queue
 * tests put in tasks made by the factory and read the order back by emptying the queue. The
 * record's tests tie its hash and kind to the task the factory makes from it, because removal from
 * the queue goes by the resulting path.
 */
#include <gtest/gtest.h>

#include <QUrl>

#include "Common/core/FileUtility.h"
#include "Http/Course/MateInfo.h"
#include "MainWindow/Schedule/Cache/CourseCacheQueue.h"
#include "MainWindow/Schedule/Cache/CourseCompressedCacheTask.h"
#include "MainWindow/Schedule/Cache/CoursewareCacheNecessaryInfo.h"
#include "MainWindow/Schedule/Cache/CoursewareCacheTaskFactory.h"
#include "TempHome.h"

using Lyn::CourseCacheQueue;
using Lyn::CourseCacheTask;
using Lyn::CourseCompressedCacheTask;
using Lyn::CoursewareCacheNecessaryInfo;
using Lyn::CoursewareCacheTaskFactory;
using Lyn::MateInfo;

namespace {

// The URL is built from the name, so two tasks of one name share URL, hash and cache path. The
// removal test relies on this to get a path without holding on to the queued task.
QSharedPointer<CourseCacheTask> task(const QString& name) {
    return CoursewareCacheTaskFactory::createSharedTask(name, QStringLiteral("https://h/") + name);
}

// A null pointer from dequeue() ends the loop, so a blocked queue would give an empty list
// although tasks still wait in it.
QStringList drain(CourseCacheQueue& q) {
    QStringList out;
    while (auto t = q.dequeue()) out << t->info().name;
    return out;
}

class CourseCacheQueueTest : public SkyvaneTest::TempHomeTest {};

}  // namespace

struct OrderCase {
    QList<qint64> keys;
    QStringList expected;
};

TEST_F(CourseCacheQueueTest, EarliestKeyFirstAndLastInAmongEqualKeys) {
    // Tasks are named after their position, so keys -1, 7, -1, 0 belong to k0 to k3: k2 leaves
    // before k0 because it came later with an equal key, then k3 with 0 and k1 with 7. The last
    // pair lies near both ends of qint64; its difference overflows, so an order found by
    // subtracting keys would fail.
    const QList<OrderCase> cases{
        {{30, 10, 20}, {"k1", "k2", "k0"}},
        {{5, 5, 5}, {"k2", "k1", "k0"}},
        {{-1, 7, -1, 0}, {"k2", "k0", "k3", "k1"}},
        {{0x7fffffffffffffffLL, -0x7fffffffffffffffLL}, {"k1", "k0"}},
    };
    for (const OrderCase& c : cases) {
        CourseCacheQueue q;
        for (int i = 0; i < c.keys.size(); ++i) q.enqueue(c.keys[i], task(QStringLiteral("k%1").arg(i)));
        EXPECT_EQ(drain(q), c.expected);
        EXPECT_TRUE(q.empty());
    }
}

TEST_F(CourseCacheQueueTest, BlockedQueueLooksEmptyAndKeepsItsTasks) {
    CourseCacheQueue q;
    EXPECT_TRUE(q.empty());
    EXPECT_TRUE(q.dequeue().isNull());
    q.enqueue(1, task("a"));
    EXPECT_FALSE(q.empty());
    q.setBlocked(true);
    EXPECT_TRUE(q.isBlocked());
    EXPECT_TRUE(q.empty());
    EXPECT_TRUE(q.dequeue().isNull());
    // size() still counts what the block hides, so code that must know whether tasks wait has to
    // ask size(), not empty().
    EXPECT_EQ(q.size(), 1);
    q.setBlocked(false);
    EXPECT_EQ(drain(q), QStringList{"a"});
    q.enqueue(1, task("b"));
    q.setBlocked(true);
    // Clearing works on a blocked queue too and does not lift the block.
    q.clear();
    EXPECT_EQ(q.size(), 0);
    EXPECT_TRUE(q.isBlocked());
}

TEST_F(CourseCacheQueueTest, RemoveIfDropsEveryTaskOfThePathAndKeepsTheOrder) {
    struct Case {
        QStringList names;
        QString removed;
        QStringList left;
    };
    const QList<Case> cases{
        {{"a", "x", "b", "x", "c"}, "x", {"a", "b", "c"}},
        {{"a", "b"}, "none", {"a", "b"}},
        {{"x", "x"}, "x", {}},
    };
    for (const Case& c : cases) {
        CourseCacheQueue q;
        qint64 key = 0;
        for (const QString& n : c.names) q.enqueue(key++, task(n));
        // A fresh task of the same name supplies the path; the match is by path and not by object,
        // so both "x" tasks go at once.
        q.removeIf(task(c.removed)->getDownloadFilePath());
        EXPECT_EQ(drain(q), c.left);
    }
}

TEST(CoursewareCacheNecessaryInfoTest, MateInfoPicksTheUrlAndHashesItsEncodedForm) {
    struct Case {
        MateInfo mate;
        QString url;
    };
    auto mate = [](QString zipMd5, QString zipUrl, QString trans, QString origin) {
        MateInfo m;
        m.net_path = QStringLiteral("/课件/第 1 讲.pptx");
        m.trans_zip_md5 = zipMd5;
        m.trans_zip_url = zipUrl;
        m.trans_url = trans;
        m.origin_url = origin;
        return m;
    };
    // The zip URL wins when both it and its md5 are set. Otherwise trans_url is taken, and
    // origin_url when that is empty too: the last row has an md5 but no zip URL and so falls
    // through to the original.
    const QList<Case> cases{
        {mate("d", "https://h/z.zip", "https://h/t.pdf", "https://h/o.pptx"), "https://h/z.zip"},
        {mate("", "https://h/z.zip", "https://h/t.pdf", "https://h/o.pptx"), "https://h/t.pdf"},
        {mate("", "https://h/z.zip", "", "https://h/o.pptx"), "https://h/o.pptx"},
        {mate("d", "", "", "https://h/o.pptx"), "https://h/o.pptx"},
    };
    for (const Case& c : cases) {
        const CoursewareCacheNecessaryInfo info(c.mate);
        EXPECT_EQ(info.url, c.url);
        EXPECT_EQ(info.name, QStringLiteral("第 1 讲.pptx"));
        EXPECT_EQ(info.md5, Lyn::FileUtility::GetFileUrlMd5(c.url.toUtf8()));
        EXPECT_TRUE(info.checkValid());
    }
    // The same courseware through (name, fully encoded URL) hashes the same text.
    MateInfo m = mate("", "", QStringLiteral("https://h/文件 a.pdf"), "");
    const CoursewareCacheNecessaryInfo fromMate(m);
    // The record keeps the URL as given but hashes its encoded form, so a raw and an encoded
    // spelling of one address end at the same cache path.
    const QString encoded = QString::fromLatin1(QUrl(m.trans_url).toEncoded(QUrl::FullyEncoded));
    const CoursewareCacheNecessaryInfo direct(fromMate.name, encoded);
    EXPECT_EQ(fromMate.md5, direct.md5);
    EXPECT_EQ(fromMate.url, m.trans_url);
    EXPECT_EQ(fromMate.md5.size(), 32);
    EXPECT_EQ(fromMate.cachedPath(), direct.cachedPath());
    EXPECT_TRUE(fromMate.cachedPath().endsWith(QStringLiteral("/第 1 讲.pptx_") + fromMate.md5));
}

TEST(CoursewareCacheNecessaryInfoTest, ValidityKindAndReset) {
    EXPECT_FALSE(CoursewareCacheNecessaryInfo().checkValid());
    EXPECT_TRUE(CoursewareCacheNecessaryInfo().md5.isEmpty());
    EXPECT_FALSE(CoursewareCacheNecessaryInfo("", "https://h/a").checkValid());
    EXPECT_FALSE(CoursewareCacheNecessaryInfo("a", "").checkValid());
    EXPECT_TRUE(CoursewareCacheNecessaryInfo("a", "").md5.isEmpty());
    // As a path component ".." would name the parent of the cache folder, so it is refused like an
    // empty name.
    EXPECT_FALSE(CoursewareCacheNecessaryInfo("..", "https://h/a").checkValid());
    MateInfo noUrl;
    noUrl.net_path = "/a.pdf";
    EXPECT_TRUE(CoursewareCacheNecessaryInfo(noUrl).md5.isEmpty());
    struct Kind {
        const char* url;
        bool zip;
    };
    // The kind depends on a case-sensitive ".zip" at the very end of the URL, so an upper-case
    // suffix or a query string makes a plain task.
    for (const Kind& k : {Kind{"https://h/a.zip", true}, Kind{"https://h/a.ZIP", false},
                          Kind{"https://h/a.zip?x=1", false}, Kind{"https://h/a.pdf", false}}) {
        const CoursewareCacheNecessaryInfo info("n", QString::fromLatin1(k.url));
        EXPECT_EQ(info.isCompressionTask(), k.zip) << k.url;
        auto t = CoursewareCacheTaskFactory::createSharedTask(info);
        ASSERT_TRUE(t);
        EXPECT_EQ(qobject_cast<CourseCompressedCacheTask*>(t.data()) != nullptr, k.zip) << k.url;
        // The shared pointer owns the task; a QObject parent would delete it a second time.
        EXPECT_EQ(t->parent(), nullptr);
        EXPECT_EQ(t->getDownloadFilePath(), info.cachedPath());
        EXPECT_EQ(t->getUrl(), info.url);
    }
    EXPECT_TRUE(CoursewareCacheTaskFactory::createSharedTask("", "https://h/a").isNull());
    CoursewareCacheNecessaryInfo info("a", "https://h/1");
    const QString before = info.md5;
    info.reset("b", "https://h/2");
    EXPECT_EQ(info.name, "b");
    EXPECT_NE(info.md5, before);
    // A null argument leaves the hash as the one taken from the current URL.
    info.calculateMd5(QString());
    EXPECT_EQ(info.md5, Lyn::FileUtility::GetFileUrlMd5("https://h/2"));
}

TEST(CourseCacheTaskRefsTest, ReferencesAndTimeKey) {
    SkyvaneTest::TempHome home;
    auto t = task("r");
    t->addRef("a");
    // References are kept by name without duplicates: "a" twice and "b" once count as 2, and one
    // removeRef("a") is enough to drop "a".
    t->addRef("a");
    t->addRef("b");
    EXPECT_EQ(t->refCount(), 2);
    t->removeRef("a");
    EXPECT_EQ(t->refCount(), 1);
    t->setTimeKey(-5);
    EXPECT_EQ(t->timeKey(), -5);
    EXPECT_FALSE(t->isCached());
}
