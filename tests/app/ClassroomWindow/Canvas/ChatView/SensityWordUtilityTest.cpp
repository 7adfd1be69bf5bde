#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

#include "ClassroomWindow/Canvas/ChatView/SensityWordUtility.h"
#include "TestWait.h"

namespace {

using Lyn::SensityWordUtility;

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class SensityWordUtilityTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Loads the list at path and waits for the loader to end.
    void load(SensityWordUtility& utility, const QString& listPath) {
        utility.setListPath(listPath);
        utility.LoadSensityWordFile();
        ASSERT_TRUE(utility.wait(SkyvaneTest::kWaitMs));
    }
    QTemporaryDir m_dir;
};

TEST_F(SensityWordUtilityTest, NothingMatchesBeforeTheListIsLoaded) {
    SensityWordUtility utility;
    EXPECT_FALSE(utility.isLoaded());
    EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("代考")), QString());
}

TEST_F(SensityWordUtilityTest, CrLfLinesLoadWithoutTheirEnds) {
    ASSERT_TRUE(writeBytes(path("crlf.txt"), QByteArray("ab\r\n\xe4\xbb\xa3\xe8\x80\x83\r\n\r\nlast")));
    SensityWordUtility utility;
    load(utility, path("crlf.txt"));
    EXPECT_TRUE(utility.isLoaded());
    EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("xab")), QStringLiteral("ab"));
    // "ab\r" would never match text that has no CR.
    EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("我要代考")), QStringLiteral("代考"));
    EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("LAST one")), QStringLiteral("LAST"));
    EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("clean text")), QString());
}

TEST_F(SensityWordUtilityTest, SurrogatePairsAreOneCharacter) {
    ASSERT_TRUE(writeBytes(path("ext-b.txt"), QStringLiteral("\U00020000x").toUtf8()));
    SensityWordUtility utility;
    load(utility, path("ext-b.txt"));
    EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("a\U00020000X")), QStringLiteral("\U00020000X"));
    EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("\U00020001x")), QString());
}

TEST_F(SensityWordUtilityTest, MissingFileLoadsNothing) {
    SensityWordUtility utility;
    load(utility, path("none.txt"));
    EXPECT_FALSE(utility.isLoaded());
}

TEST_F(SensityWordUtilityTest, BuiltInListLoads) {
    SensityWordUtility utility;
    load(utility, SensityWordUtility::kResourceListPath);
    ASSERT_TRUE(utility.isLoaded());
    EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("同学们可以加微信吗")), QStringLiteral("加微信"));
    EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("老师好，这道题我不会")), QString());
}

TEST_F(SensityWordUtilityTest, StopEndsALongLoadAndTheWaitReturns) {
    QByteArray list;
    for (int i = 0; i < 200000; ++i) list += "word" + QByteArray::number(i) + '\n';
    ASSERT_TRUE(writeBytes(path("long.txt"), list));
    auto* utility = new SensityWordUtility;
    QThread* loader = nullptr;
    std::atomic<bool> started{false};
    QObject::connect(utility, &QThread::started, utility, [&] { started = true; }, Qt::DirectConnection);
    utility->setListPath(path("long.txt"));
    utility->LoadSensityWordFile();
    loader = utility;
    ASSERT_TRUE(SkyvaneTest::waitUntil([&] { return started.load(); }));
    utility->stop();
    ASSERT_TRUE(loader->wait(SkyvaneTest::kWaitMs));
    // What was read before the stop is whole words, and the trie is final: another load does not start.
    EXPECT_TRUE(utility->isLoaded());
    utility->LoadSensityWordFile();
    EXPECT_FALSE(utility->isRunning());
    delete utility;
}

TEST_F(SensityWordUtilityTest, DestroyingDuringALoadStopsAndJoins) {
    QByteArray list;
    for (int i = 0; i < 200000; ++i) list += "w" + QByteArray::number(i) + '\n';
    ASSERT_TRUE(writeBytes(path("long2.txt"), list));
    auto* utility = new SensityWordUtility;
    utility->setListPath(path("long2.txt"));
    utility->LoadSensityWordFile();
    delete utility;  // stops and waits; must not hang or leave the thread running
    SUCCEED();
}

}  // namespace
