#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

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
    ASSERT_TRUE(writeBytes(path("crlf.txt"), QByteArray("ab\r\n\xe4\xbb\xa3\xe8\x80\x83\r\n\r\ncd\r\nef\r\nlast")));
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
    ASSERT_TRUE(writeBytes(path("ext-b.txt"), QStringLiteral("\U00020000x\nab\ncd\nef\ngh").toUtf8()));
    SensityWordUtility utility;
    load(utility, path("ext-b.txt"));
    EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("a\U00020000X")), QStringLiteral("\U00020000X"));
    EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("\U00020001x")), QString());
}

// A list that yields no word (it cannot be opened, it is empty or blank, or it is a web page such as an
// error page a proxy answered 200 with) would let every text pass for the whole class: the built-in list
// is loaded instead.
TEST_F(SensityWordUtilityTest, AListWithoutWordsLoadsTheBuiltInOne) {
    const struct {
        const char* name;
        const char* bytes;  // nullptr: no such file
    } cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"blank lines", "\n\r\n  \n\t\n"},
        {"only punctuation", "，。\n!!\n"},
        {"error page", "<!DOCTYPE html>\n<html><head><title>502 Bad Gateway</title></head>\n"
                       "<body><center><h1>502 Bad Gateway</h1></center></body></html>\n"},
        {"page after a byte-order mark and blanks", "\xef\xbb\xbf\n  <html>\n<body>words</body>\n</html>"},
        {"xml answer", "<?xml version=\"1.0\"?>\r\n<Error><Code>NoSuchKey</Code></Error>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name) + QStringLiteral(".txt"));
        if (c.bytes) ASSERT_TRUE(writeBytes(file, QByteArray(c.bytes)));
        SensityWordUtility utility;
        load(utility, file);
        ASSERT_TRUE(utility.isLoaded());
        EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("同学们可以加微信吗")), QStringLiteral("加微信"));
        EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("502 Bad Gateway words")), QString());
    }
}

// An answer is judged as a whole. One with success that is no list of words (an error body, a portal's notice,
// a page whose first line is cut, a line or two of clean words such as "Forbidden") would load as a few junk
// words and let every text pass: the built-in list is loaded instead. A list whose words merely look like
// markup, its first among them, is still a list.
TEST_F(SensityWordUtilityTest, AnAnswerIsJudgedAsAWholeForAListOfWords) {
    const struct {
        const char* name;
        const char* bytes;
        bool list;  // loaded as it is; else the built-in list instead
    } cases[] = {
        {"JSON error body", "{\"code\":404,\"msg\":\"not found\"}", false},
        {"JSON body over lines", "{\n  \"code\": 500,\n  \"msg\": \"internal error\"\n}\n", false},
        {"plain notice", "Network access is restricted.\r\nPlease sign in at the portal to continue.\r\n", false},
        {"plain notice in Chinese", "当前网络需要认证，请登录后访问。\n", false},
        {"two-line notice", "Service Unavailable\nThe server is temporarily unable to serve your request.\n", false},
        {"page whose first line is cut",
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"\n"
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head><title>维护</title></head>\n<body>\n系统维护中\n"
         "</body>\n</html>\n",
         false},
        {"one word", "Forbidden", false},
        {"one phrase", "Access denied\r\n", false},
        {"a notice without its full stop", "当前网络需要认证，请登录后访问\n", false},
        {"two lines", "Forbidden\nAccess denied\n", false},
        {"first word starts a tag", "<script\nab\ncd\nef\ngh", true},
        {"first word in brackets", "<script>\nab\ncd\nef\ngh\n", true},
        {"a word in brackets after a byte-order mark", "\xef\xbb\xbf<b>\nab\n代 考\nfuck!\ngh\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name) + QStringLiteral(".txt"));
        ASSERT_TRUE(writeBytes(file, QByteArray(c.bytes)));
        SensityWordUtility utility;
        load(utility, file);
        ASSERT_TRUE(utility.isLoaded());
        EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("同学们可以加微信吗")),
                  c.list ? QString() : QStringLiteral("加微信"));
        if (c.list) {
            EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("xab")), QStringLiteral("ab"));
        }
    }
    // Clean words, one fewer than the least a list holds, and that many.
    for (const int count : {SensityWordUtility::kMinWords - 1, SensityWordUtility::kMinWords}) {
        SCOPED_TRACE(testing::Message() << count << " words");
        QByteArray list("ab\n");
        for (int i = 1; i < count; ++i) list += "w" + QByteArray::number(i) + '\n';
        const QString file = path(QStringLiteral("%1-words.txt").arg(count));
        ASSERT_TRUE(writeBytes(file, list));
        SensityWordUtility utility;
        load(utility, file);
        ASSERT_TRUE(utility.isLoaded());
        const bool asItIs = count >= SensityWordUtility::kMinWords;
        EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("xab")), asItIs ? QStringLiteral("ab") : QString());
        EXPECT_EQ(utility.ContainSensityWord(QStringLiteral("同学们可以加微信吗")),
                  asItIs ? QString() : QStringLiteral("加微信"));
    }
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

// The owner that forgot to stop and wait: the destructor stops the loader and joins it. The utility lives
// on a thread of the test's, so the test itself can bound the destructor's wait and say so when it hangs.
TEST_F(SensityWordUtilityTest, DestroyingDuringALoadStopsAndJoins) {
    QByteArray list;
    for (int i = 0; i < 200000; ++i) list += "w" + QByteArray::number(i) + '\n';
    ASSERT_TRUE(writeBytes(path("long2.txt"), list));
    const QString listPath = path("long2.txt");
    std::atomic<bool> started{false};
    std::atomic<bool> loaderEnded{false};
    std::atomic<bool> endedBeforeTheDestructorReturned{false};
    std::atomic<bool> destroyed{false};
    std::thread owner([&] {
        auto* utility = new SensityWordUtility;
        QObject::connect(utility, &QThread::started, utility, [&] { started = true; }, Qt::DirectConnection);
        QObject::connect(utility, &QThread::finished, utility, [&] { loaderEnded = true; }, Qt::DirectConnection);
        utility->setListPath(listPath);
        utility->LoadSensityWordFile();
        while (!started.load()) std::this_thread::yield();
        delete utility;
        endedBeforeTheDestructorReturned = loaderEnded.load();
        destroyed = true;
    });
    if (!SkyvaneTest::waitUntil([&] { return destroyed.load(); })) {
        ADD_FAILURE() << "the destructor did not join its loader within " << SkyvaneTest::kWaitMs << " ms";
        // The owner thread still waits in the destructor; nothing can end it from here.
        std::abort();
    }
    owner.join();
    EXPECT_TRUE(endedBeforeTheDestructorReturned.load()) << "the loader still ran when its object was gone";
}

}  // namespace
