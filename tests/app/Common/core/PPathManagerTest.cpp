#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "Common/core/PPathManager.h"
#include "TempHome.h"
#include "TestWait.h"

using SkyvaneTest::TempHomeTest;

namespace {

class PPathManagerTest : public TempHomeTest {
protected:
    void SetUp() override { pm()->setUserId(QString()); }
    void TearDown() override {
        SkyvaneTest::waitUntil([] { return !pm()->isCleaning(); });
        pm()->setUserId(QString());
    }
    static PPathManager* pm() { return PPathManager::getInstance(); }
};

}  // namespace

TEST_F(PPathManagerTest, LayoutUnderAppData) {
    const QString root = pm()->getAppDataRootPath();
    EXPECT_TRUE(root.startsWith(home.path())) << root.toStdString();
    EXPECT_TRUE(root.endsWith("/Skyvane"));
    EXPECT_EQ(pm()->getLogRootPath(), root + "/log");
    EXPECT_TRUE(QDir(root + "/log").exists());
    EXPECT_EQ(pm()->getCacheRootPath(), root + "/cache");
    pm()->setUserId("13800138000");
    EXPECT_EQ(pm()->getUserRootPath(), root + "/13800138000");
    EXPECT_EQ(pm()->getUserCacheRootPath(), root + "/13800138000/cache");
    EXPECT_EQ(pm()->getUserReplayPath(QStringLiteral("语文.rec")), root + "/13800138000/replays/语文.rec");
    EXPECT_TRUE(QDir(root + "/13800138000/replays").exists());
    EXPECT_FALSE(QFileInfo::exists(root + "/13800138000/replays/语文.rec"));
}

TEST_F(PPathManagerTest, NoAccountFallsBackToSharedCache) {
    EXPECT_EQ(pm()->getUserCacheRootPath(), pm()->getCacheRootPath());
    EXPECT_EQ(pm()->getUserRootPath(), pm()->getAppDataRootPath());
}

TEST_F(PPathManagerTest, JoinCreatesFolderNotFile) {
    pm()->setUserId("u1");
    const QString path = pm()->joinUserCachePath("bs", "board.bs");
    EXPECT_EQ(path, pm()->getUserCacheRootPath() + "/bs/board.bs");
    EXPECT_TRUE(QDir(pm()->getUserCacheRootPath() + "/bs").exists());
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(PPathManagerTest, JoinEdgeCases) {
    EXPECT_EQ(PPathManager::joinPathName("/a", ""), "/a");
    // A path that could not be made stays empty rather than becoming "/name".
    EXPECT_EQ(PPathManager::joinPathName("", "name"), "");
    EXPECT_EQ(PPathManager::joinPathNames("/a", {"b", "", "c"}), "/a/b/c");
}

TEST_F(PPathManagerTest, FailedCreationGivesEmptyPathThatJoinsStayEmpty) {
    // A regular file where a folder should go makes the folder impossible to create.
    const QString blocker = home.path() + "/blocker";
    ASSERT_TRUE(SkyvaneTest::writeFile(blocker, "x"));
    EXPECT_EQ(PPathManager::createPaths(blocker, {"sub"}), "");
    EXPECT_EQ(pm()->joinPath(blocker, "sub", "upload_info"), "");
}

TEST_F(PPathManagerTest, UnsafeAccountsAreRefused) {
    const QStringList refused = {"../x", "..", ".", "a/b", "a\\b", ".hidden", "x\ny", QString(200, 'a'), "用户"};
    for (const QString& id : refused) {
        pm()->setUserId("ok");
        pm()->setUserId(id);
        EXPECT_EQ(pm()->userId(), "") << id.toStdString();
        EXPECT_EQ(pm()->getUserRootPath(), pm()->getAppDataRootPath());
    }
    for (const QString id : {"13800138000", "a.b@c.com", "user_1-2+3"}) {
        pm()->setUserId(id);
        EXPECT_EQ(pm()->userId(), id);
    }
}

TEST_F(PPathManagerTest, RemoveDirectoryNeverFollowsLinksOrClimbs) {
    const QString outside = home.path() + "/outside";
    ASSERT_TRUE(SkyvaneTest::writeFile(outside + "/keep.txt", "precious"));
    const QString parent = home.path() + "/parent";
    const QString target = parent + "/target";
    ASSERT_TRUE(SkyvaneTest::writeFile(target + "/sub/a.txt", "a"));
    ASSERT_TRUE(QFile::link(outside, target + "/link"));
    ASSERT_TRUE(QFile::link(outside + "/keep.txt", target + "/sub/filelink"));

    EXPECT_TRUE(PPathManager::removeDirectory(target));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(SkyvaneTest::readFile(outside + "/keep.txt"), "precious");
    EXPECT_TRUE(QDir(parent).exists()) << "the empty parent stays";
    EXPECT_TRUE(PPathManager::removeDirectory(home.path() + "/missing"));
    EXPECT_FALSE(PPathManager::removeDirectory(""));
}

TEST_F(PPathManagerTest, DirSizeCountsFilesRecursively) {
    const QString dir = home.path() + "/sized";
    ASSERT_TRUE(SkyvaneTest::writeFile(dir + "/a", QByteArray(10, 'a')));
    ASSERT_TRUE(SkyvaneTest::writeFile(dir + "/sub/b", QByteArray(5, 'b')));
    EXPECT_EQ(PPathManager::getDirSize(dir), 15);
    EXPECT_EQ(PPathManager::getDirSize(dir + "/missing"), 0);
}

TEST_F(PPathManagerTest, CleanCacheKeepsSettingsConfigAndLogs) {
    const QString root = pm()->getAppDataRootPath();
    pm()->setUserId("u2");
    ASSERT_TRUE(SkyvaneTest::writeFile(root + "/userdata.ini", "[a]\n"));
    ASSERT_TRUE(SkyvaneTest::writeFile(root + "/config", "ENV=rd\n"));
    ASSERT_TRUE(SkyvaneTest::writeFile(pm()->getLogRootPath() + "/x.txt", "log"));
    ASSERT_TRUE(SkyvaneTest::writeFile(pm()->joinCachePath("update", "pkg"), "p"));
    ASSERT_TRUE(SkyvaneTest::writeFile(pm()->joinUserCachePath("bs", "b.bs"), "b"));

    QSignalSpy started(pm(), &PPathManager::sigClearCacheStarted);
    QSignalSpy finished(pm(), &PPathManager::sigClearCacheFinished);
    // The first job waits on its thread until the second call has been made.
    QSemaphore go;
    pm()->setCleanJobStart([&go] { go.acquire(); });
    struct Release {
        QSemaphore& go;
        ~Release() {
            PPathManager::getInstance()->setCleanJobStart(nullptr);
            go.release(8);  // whatever job is still held goes on
        }
    } release{go};
    pm()->cleanCache();
    EXPECT_TRUE(pm()->isCleaning());
    pm()->cleanCache();  // ignored while the first one runs
    go.release();
    ASSERT_TRUE(SkyvaneTest::waitForSignal(finished));
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    // A later cleaning: its signals come after any more the first could have sent.
    pm()->setCleanJobStart(nullptr);
    pm()->cleanCache();
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return finished.count() == 2; }));
    EXPECT_EQ(started.count(), 2);
    EXPECT_TRUE(QFileInfo::exists(root + "/userdata.ini"));
    EXPECT_TRUE(QFileInfo::exists(root + "/config"));
    EXPECT_TRUE(QFileInfo::exists(root + "/log/x.txt"));
    EXPECT_FALSE(QFileInfo::exists(root + "/cache"));
    EXPECT_FALSE(QFileInfo::exists(root + "/u2"));
}

TEST_F(PPathManagerTest, FreeSpaceIsMeasured) {
    EXPECT_GT(pm()->getAvailableSize(), 0u);
}

TEST_F(PPathManagerTest, ReplaysNeedTwoGigabytesAndUnknownSpaceIsNone) {
    constexpr qint64 kMegabyte = 1024 * 1024;
    const struct {
        qint64 freeBytes;
        quint64 available;
        bool enough;
    } cases[] = {
        {2048 * kMegabyte, 2048 * kMegabyte, true},   // exactly the rule
        {2048 * kMegabyte - 1, 2048 * kMegabyte - 1, false},
        {5000 * kMegabyte, 5000 * kMegabyte, true},
        {0, 0, false},
        {-1, 0, false},  // the volume cannot be read
    };
    QString asked;
    for (const auto& c : cases) {
        pm()->setFreeSpaceProbe([&](const QString& folder) {
            asked = folder;
            return c.freeBytes;
        });
        EXPECT_EQ(pm()->getAvailableSize(), c.available) << c.freeBytes;
        EXPECT_EQ(pm()->isLeftEnoughSpace(), c.enough) << c.freeBytes;
    }
    pm()->setFreeSpaceProbe(nullptr);
    // The volume asked about is that of the application-data folder (or its nearest existing parent).
    EXPECT_TRUE(pm()->getAppDataRootPath().startsWith(asked)) << asked.toStdString();
}

TEST(PPathManagerNameTest, ServerNamesBecomeOneSafeComponent) {
    const struct {
        QString name;
        QString safe;
    } cases[] = {
        {QStringLiteral("语文.rec"), QStringLiteral("语文.rec")},
        {QStringLiteral("数学 1/2.rec"), QStringLiteral("数学 1_2.rec")},
        {QStringLiteral("../../x.rec"), QStringLiteral("____x.rec")},
        {QStringLiteral(".."), QStringLiteral("_")},
        {QStringLiteral("."), QStringLiteral("_")},
        {QStringLiteral("..."), QStringLiteral("_.")},
        {QStringLiteral(".hidden"), QStringLiteral("_hidden")},
        {QStringLiteral("a\\b"), QStringLiteral("a_b")},
        {QStringLiteral("tab\tnew\nline\x7f"), QStringLiteral("tab_new_line_")},
        {QStringLiteral("v1.2..3"), QStringLiteral("v1.2_3")},
        {QStringLiteral("file.tar.gz"), QStringLiteral("file.tar.gz")},
        {QString(), QStringLiteral("_")},
        {QStringLiteral("/"), QStringLiteral("_")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PPathManager::sanitizeFileName(c.name), c.safe) << c.name.toStdString();
    }
}

TEST_F(PPathManagerTest, ReplayNamesFromTheServerStayInReplays) {
    pm()->setUserId("13800138000");
    const QString replays = pm()->getUserRootPath() + "/replays";
    EXPECT_EQ(pm()->getUserReplayPath(QStringLiteral("../../x.rec")), replays + "/____x.rec");
    EXPECT_EQ(pm()->getUserReplayPath(QStringLiteral("数学 1/2.rec")), replays + QStringLiteral("/数学 1_2.rec"));
    EXPECT_EQ(pm()->getUserReplayPath(QStringLiteral("/etc/passwd")), replays + "/_etc_passwd");
    EXPECT_EQ(PPathManager::joinPathName("/a", "../b"), "/a/__b");
    for (const QString name : {"../../x.rec", "..", "a/../../b", "\\..\\..\\c"}) {
        const QString path = pm()->getUserReplayPath(name);
        EXPECT_TRUE(PPathManager::isInsideFolder(path, replays)) << name.toStdString() << " -> " << path.toStdString();
        EXPECT_EQ(QFileInfo(path).absolutePath(), replays) << name.toStdString();
    }
}

TEST(PPathManagerNameTest, InsideFolderMeansStrictlyBelow) {
    const struct {
        const char* path;
        const char* folder;
        bool inside;
    } cases[] = {
        {"/a/b/c.txt", "/a/b", true},   {"/a/b", "/a/b", false},      {"/a/bc/d", "/a/b", false},
        {"/a/b/../c", "/a/b", false},   {"/a/b/./c", "/a/b/", true},  {"/x", "/", true},
        {"", "/a", false},              {"/a/b", "", false},          {"/a/b/c/../d", "/a/b", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PPathManager::isInsideFolder(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
    }
}
