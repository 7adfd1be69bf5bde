/*
 * Drives the logger through its public calls and compares the text that reaches an installed
 * handler with the exact text expected. The fixture swaps in a handler that stores lines in a
 * global list, so a test sets flags or level, logs, and then reads that list. Logging settings are
 * global too, which is why the fixture saves them before a test and puts them back after it. The
 * later tests cover the value-to-text conversion that builds log content, checked against QDebug's
 * own output, and the scope helpers that log from their destructors, which is why those helpers
 * live in inner blocks.
 */
#include <QDateTime>
#include <QRegularExpression>
#include <QSize>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <type_traits>
#include <string>
#include <thread>
#include <vector>

#include "Common/Log/AutoTimer.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "Common/Log/RuvLogFuncHelper.h"
#include "Common/Log/RuvLogListHelper.h"
#include "TestWait.h"

namespace {

// Holds its own copy of the text, so a line can still be compared after the handler has returned.
struct Captured {
    int level;
    std::string line;
};
std::vector<Captured> g_lines;

// A null line is stored as an empty string, because building a std::string from a null pointer is
// undefined. The list has no lock, so tests using this handler must not log from two threads at
// once.
void captureHandler(int level, const char* line) { g_lines.push_back({level, line ? line : ""}); }

// Restores the global settings after each test and captures every line.
class RuvLogTest : public ::testing::Test {
protected:
    // The settings are copied before the handler is replaced; in the other order TearDown would
    // put the capturing handler back instead of the earlier one.
    void SetUp() override {
        m_saved = Ruv::g_log_settings;
        g_lines.clear();
        Ruv::setLogHandler(captureHandler);
    }
    void TearDown() override { Ruv::g_log_settings = m_saved; }

    Ruv::RuvLogSettings m_saved;
};

// Atomic because the logging thread adds while the test thread reads. The counts are not reset, so
// tests compare two readings instead of expecting an absolute number.
std::atomic<int> g_firstCalls{0};
std::atomic<int> g_secondCalls{0};
void countFirst(int, const char*) { ++g_firstCalls; }
void countSecond(int, const char*) { ++g_secondCalls; }

// Gives the id of the calling thread as signed decimal text, so the expected text must be built on
// the same thread that logged the line.
QString tid() {
    // The handle is a pointer type: it is first turned into an integer of pointer width, then
    // widened to 64 bits so that one QString::number overload fits on every platform.
    return QString::number(static_cast<qint64>(reinterpret_cast<qintptr>(QThread::currentThreadId())));
}

}  // namespace

// Sets neither level nor flags, so it depends on the settings being at their defaults when the
// fixture saved them.
TEST_F(RuvLogTest, DefaultThresholdDropsDebugKeepsInfo) {
    Ruv::ruv_log_out("dropped", "void f()", "a.cpp", "1", Ruv::LOG_LEVEL_DEBUG);
    EXPECT_TRUE(g_lines.empty());
    Ruv::ruv_log_out("kept", "void f()", "a.cpp", "1", Ruv::LOG_LEVEL_INFO);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].level, 1);
}

TEST_F(RuvLogTest, ProgramFlagsBuildFiveBracketedPieces) {
    // With this flag value the line has file, line, function and thread pieces before the content,
    // and no time or level piece.
    Ruv::setLogTypes(Ruv::PLOG_TYPE(29));
    Ruv::ruv_log_out("hello:a=1 ", "bool Lyn::Log::Init()", "/src/app/Base/log/Log.cpp", "42", Ruv::LOG_LEVEL_INFO);
    ASSERT_EQ(g_lines.size(), 1u);
    // The thread id differs from run to run, so it is filled in here. The path has no backslash
    // and stays whole, and the content's trailing blank is kept inside the bracket.
    const QString expected =
        QStringLiteral("[F:/src/app/Base/log/Log.cpp]  [LN:42]  [FUN:Init]  [TID:%1]  [C:hello:a=1 ]").arg(tid());
    EXPECT_EQ(QString::fromStdString(g_lines[0].line), expected);
}

TEST_F(RuvLogTest, FilePieceKeepsOnlyPartAfterLastBackslash) {
    Ruv::setLogTypes(Ruv::PLOG_TYPE_FILE);
    Ruv::ruv_log_out("x", "f", "C:\\src\\app\\Log.cpp", "1", Ruv::LOG_LEVEL_INFO);
    EXPECT_EQ(g_lines.at(0).line, "[F:Log.cpp]  [C:x]");
}

TEST_F(RuvLogTest, AllSixPiecesComeInFixedOrder) {
    Ruv::ruv_log_out("c", "int main(int, char **)", "m.cpp", "7", Ruv::LOG_LEVEL_WARNING);
    const QString line = QString::fromStdString(g_lines.at(0).line);
    // Two blanks separate pieces, while the time piece holds a single blank inside it, so the
    // split gives six pieces plus the content, seven in all.
    const QStringList pieces = line.split(QStringLiteral("  "));
    ASSERT_EQ(pieces.size(), 7);
    // exactMatch needs the whole piece to fit. Milliseconds follow a colon, not a dot.
    EXPECT_TRUE(QRegExp(R"(\[\d{8} \d\d:\d\d:\d\d:\d{3}\])").exactMatch(pieces[0])) << pieces[0].toStdString();
    EXPECT_EQ(pieces[1], "[F:m.cpp]");
    EXPECT_EQ(pieces[2], "[LN:7]");
    EXPECT_EQ(pieces[3], "[LV:LOG_LEVEL_WARNING]");
    EXPECT_EQ(pieces[4], "[FUN:main]");
    EXPECT_EQ(pieces[5], QStringLiteral("[TID:%1]").arg(tid()));
    EXPECT_EQ(pieces[6], "[C:c]");
}

// The thread piece is made once per thread: each thread's lines carry its own id, before and after another
// thread logged.
TEST_F(RuvLogTest, EachThreadsLinesCarryItsOwnId) {
    Ruv::setLogTypes(Ruv::PLOG_TYPE_THREAD);
    std::vector<QString> expected;
    // Logs and records the expected text on the same thread, so both lists grow in step and entry
    // i of one belongs to entry i of the other.
    const auto logHere = [&expected] {
        Ruv::ruv_log_out("x", "f", "a.cpp", "1", Ruv::LOG_LEVEL_INFO);
        expected.push_back(QStringLiteral("[TID:%1]  [C:x]").arg(tid()));
    };
    logHere();
    // One after another, so the capturing handler is never called from two threads at once.
    for (int i = 0; i < 2; ++i) {
        std::thread other([&] {
            logHere();
            logHere();
        });
        // Joining before the next thread starts keeps the unlocked lists in single use and makes
        // their new entries visible here.
        other.join();
    }
    logHere();
    // Six lines: one from this thread, two from each of the two others, and one more from this
    // thread.
    ASSERT_EQ(g_lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(QString::fromStdString(g_lines[i].line), expected[i]) << i;
    // The first two entries come from threads alive at the same time, so their ids must differ.
    // The two helper threads are not compared with each other, as an id may be reused once its
    // thread has ended.
    EXPECT_NE(expected[0], expected[1]);
    EXPECT_EQ(expected[0], expected.back());
}

// Tests install, swap and remove the handler and change the level while the program's other threads log;
// copies of the settings are taken meanwhile. A line whose logging began after a change sees it.
TEST_F(RuvLogTest, HandlerAndLevelChangeWhileAnotherThreadLogs) {
    // A counting handler replaces the capturing one, whose list must not be filled from another
    // thread while this one reads it.
    Ruv::setLogHandler(countFirst);
    std::atomic<bool> stop{false};
    std::atomic<int> logged{0};
    std::thread logger([&] {
        while (!stop.load()) {
            RUV_LOG_INFO(QStringLiteral("from the second thread"));
            // Counts every attempt, whether or not the level let the line through, so progress can
            // be seen even while no handler is called.
            ++logged;
        }
    });
    // Returns once the logger began two more lines after the call: the first may have begun before it, the
    // second surely after.
    const auto twoMoreLines = [&] {
        // If 10 lines are counted, the 11th may already be under way with the old settings;
        // waiting for 12 means that the 12th began after this call.
        const int seen = logged.load();
        return SkyvaneTest::waitUntil([&] { return logged.load() >= seen + 2; });
    };
    // A null entry stands for no handler, so logging must also go on while none is installed.
    const Ruv::LogHandler handlers[] = {countSecond, nullptr, countFirst};
    // Three handlers and two levels pair up differently for six rounds, so twelve rounds meet each
    // pair twice.
    for (int round = 0; round < 12; ++round) {
        const Ruv::LogHandler handler = handlers[round % 3];
        Ruv::setLogHandler(handler);
        Ruv::setLogLevel(round % 2 ? Ruv::LOG_LEVEL_WARNING : Ruv::LOG_LEVEL_INFO);
        // Copies the settings while the other thread is using them; the copy must hold the handler
        // installed just before.
        const Ruv::RuvLogSettings copy = Ruv::g_log_settings;
        EXPECT_EQ(copy.logHandler.load(), handler) << round;
        ASSERT_TRUE(twoMoreLines()) << round;
    }
    // Lines under the threshold reach no handler: once the line under way at the change is done, the count
    // stays while the logger goes on.
    Ruv::setLogHandler(countFirst);
    Ruv::setLogLevel(Ruv::LOG_LEVEL_WARNING);
    ASSERT_TRUE(twoMoreLines());
    // Read after two more lines, when a line that began under the old level can no longer add to
    // the count.
    const int first = g_firstCalls.load();
    ASSERT_TRUE(twoMoreLines());
    EXPECT_EQ(g_firstCalls.load(), first);
    // A handler swapped in gets the lines begun after the swap.
    Ruv::setLogLevel(Ruv::LOG_LEVEL_INFO);
    Ruv::setLogHandler(countSecond);
    // Lines begun after the swap may already be in this reading; the check still holds, because
    // the wait below lets at least one further line begin and end.
    const int second = g_secondCalls.load();
    ASSERT_TRUE(twoMoreLines());
    EXPECT_GT(g_secondCalls.load(), second);
    stop = true;
    // The thread uses locals of this test by reference, so it must end before they go out of
    // scope.
    logger.join();
}

TEST_F(RuvLogTest, ShortFunctionNames) {
    // The expected name is what stands between the last "::" or blank and the opening parenthesis.
    // Without a parenthesis the text stays as it is, and a lone "(" is returned whole instead of
    // as an empty name.
    const std::vector<std::pair<QString, QString>> cases = {
        {"bool Lyn::Log::Init()", "Init"},
        {"int main(int, char **)", "main"},
        {"void Ruv::AutoTimer::doLog(const QString &)", "doLog"},
        {"bareName", "bareName"},
        {"Lyn::Log::Log()", "Log"},
        {"(", "("},
    };
    for (const auto& [function, expected] : cases) {
        EXPECT_EQ(Ruv::shortFunctionName(function), expected) << function.toStdString();
    }
}

// The time piece is local time to the millisecond; lines within one second share their cached part,
// so two lines around a second's turn must each still read their own second.
TEST_F(RuvLogTest, TimePieceIsLocalTimeOfTheLine) {
    Ruv::setLogTypes(Ruv::PLOG_TYPE_TIME);
    const QRegularExpression form(QStringLiteral(R"(^\[(\d{8} \d\d:\d\d:\d\d:\d{3})\]  \[C:x\]$)"));
    // Each round ends by sleeping to 5 ms past the next second: if the round ended at .730, it
    // sleeps 1000 - 730 + 5 = 275 ms. The next line therefore falls into a new second and cannot
    // reuse the cached text.
    for (int i = 0; i < 3; ++i) {
        g_lines.clear();
        // Taking the clock on both sides of the call bounds the logged time without any tolerance:
        // before <= logged <= after, all in milliseconds.
        const QDateTime before = QDateTime::currentDateTime();
        Ruv::ruv_log_out("x", "f", "a", "1", Ruv::LOG_LEVEL_INFO);
        const QDateTime after = QDateTime::currentDateTime();
        ASSERT_EQ(g_lines.size(), 1u);
        const QRegularExpressionMatch match = form.match(QString::fromStdString(g_lines[0].line));
        ASSERT_TRUE(match.hasMatch()) << g_lines[0].line;
        const QDateTime logged = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd hh:mm:ss:zzz"));
        ASSERT_TRUE(logged.isValid()) << g_lines[0].line;
        EXPECT_GE(before.msecsTo(logged), 0) << g_lines[0].line;
        EXPECT_GE(logged.msecsTo(after), 0) << g_lines[0].line;
        // Across the next turn of the second.
        QThread::msleep(static_cast<unsigned long>(1000 - after.time().msec() + 5));
    }
}

TEST_F(RuvLogTest, UnknownLevelPassesAndIsNamed) {
    Ruv::setLogTypes(Ruv::PLOG_TYPE_LEVEL);
    // A number outside the named levels still passes the threshold; it gets the fallback name in
    // the text and reaches the handler unchanged.
    Ruv::ruv_log_out("x", "f", "a", "1", static_cast<Ruv::PLOG_LEVEL>(7));
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].line, "[LV:unknow log level]  [C:x]");
    EXPECT_EQ(g_lines[0].level, 7);
}

TEST_F(RuvLogTest, NoFlagsGivesContentAlone) {
    Ruv::setLogTypes(Ruv::PLOG_TYPE());
    // The separators replace the square brackets around a piece, including the content piece,
    // which is written even with no flag set.
    Ruv::setLogTypeSeparator("<", ">");
    Ruv::ruv_log_out("only", "f", "a", "1", Ruv::LOG_LEVEL_INFO);
    EXPECT_EQ(g_lines.at(0).line, "<C:only>");
}

TEST_F(RuvLogTest, MacroSkipsContentBelowThreshold) {
    int evaluated = 0;
    // Counts how often the macro evaluates its argument: not at all below the threshold, and
    // exactly once above it, so costly content is not built for dropped lines.
    auto content = [&] {
        ++evaluated;
        return QStringLiteral("x");
    };
    RUV_LOG_DEBUG(content());
    EXPECT_EQ(evaluated, 0);
    RUV_LOG_INFO(content());
    EXPECT_EQ(evaluated, 1);
    ASSERT_EQ(g_lines.size(), 1u);
    // Looks for the file name alone, as the directory in front of it depends on how the build
    // names its sources.
    EXPECT_NE(g_lines[0].line.find("RuvLogTest.cpp"), std::string::npos);
}

// The closing blank is part of the format: content such as "a=1 " elsewhere in these tests has it.
// Byte arrays are read as UTF-8, and 1 << 40 shows that 64-bit values are not cut.
TEST(RuvDebugStringTest, ValuesEndInOneBlankAndAreUnquoted) {
    EXPECT_EQ(RuvDebugString(QString()), " ");
    EXPECT_EQ(RuvDebugString(QStringLiteral("abc")), "abc ");
    EXPECT_EQ(RuvDebugString(QByteArray("中文")), QStringLiteral("中文 "));
    EXPECT_EQ(RuvDebugString(false), "false ");
    EXPECT_EQ(RuvDebugString(-12), "-12 ");
    EXPECT_EQ(RuvDebugString(qint64(1) << 40), "1099511627776 ");
    EXPECT_EQ(RuvDebugString(QSize(640, 480)), "QSize(640, 480) ");
    EXPECT_EQ(RuvDebugString(QStringList{"a", "b"}), "(a, b) ");
    EXPECT_EQ(RuvDebugString(QStringList{}), "() ");
}

// Whole numbers are written without a stream: the text must stay the stream's for every width and sign.
template <typename T>
QString streamedText(const T& value) {
    QString text;
    {
        // The stream lives in its own block so that it is destroyed, and all its output is in the
        // string, before the string is read.
        QDebug stream(&text);
        stream.noquote() << value;
    }
    return text;
}

template <typename T>
void expectNumbersAsStreamed() {
    // For unsigned types the minimum is 0 again; a third of the maximum adds a long number that is
    // not at a limit.
    const T values[] = {T(0), T(1), T(42), std::numeric_limits<T>::max(), std::numeric_limits<T>::min(),
                        static_cast<T>(std::numeric_limits<T>::max() / 3)};
    for (const T value : values) EXPECT_EQ(RuvDebugString(value), streamedText(value)) << +value;
    // For an unsigned type -7 would turn into a huge positive number, so the negative case is kept
    // to signed types.
    if (std::is_signed<T>::value) {
        EXPECT_EQ(RuvDebugString(static_cast<T>(-7)), streamedText(static_cast<T>(-7)));
    }
}

// long and qint64 are distinct types even where their widths agree, so both are listed; the same
// goes for their unsigned forms.
TEST(RuvDebugStringTest, WholeNumbersReadAsTheDebugStreamWritesThem) {
    expectNumbersAsStreamed<short>();
    expectNumbersAsStreamed<unsigned short>();
    expectNumbersAsStreamed<int>();
    expectNumbersAsStreamed<unsigned int>();
    expectNumbersAsStreamed<long>();
    expectNumbersAsStreamed<unsigned long>();
    expectNumbersAsStreamed<qint64>();
    expectNumbersAsStreamed<quint64>();
    const qint16 constant = -300;
    EXPECT_EQ(RuvDebugString(constant), "-300 ");
    // Characters and truth values keep the stream's own forms.
    EXPECT_EQ(RuvDebugString('a'), streamedText('a'));
    EXPECT_EQ(RuvDebugString(true), "true ");
}

// Points are written without a stream: the text must stay the stream's, number by number.
TEST(RuvDebugStringTest, PointsReadAsTheDebugStreamWritesThem) {
    // Chosen around the stream's six significant digits: 123456 is written in full, while 1234567
    // becomes 1.23457e+06. Negative zero, the smallest denormal, infinities and NaN cover the
    // special forms.
    const double values[] = {0.0, -0.0, 1.0, -1.5, 19200.0, 123456.0, 1234567.0, 0.1, 1.0 / 3.0, -2.0 / 3.0,
                             1e-5, 1.23456789e-7, 3e11, -4.5e300, 5e-324,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    const auto streamed = [](const QPointF& point) {
        QString text;
        {
            QDebug stream(&text);
            stream.noquote() << point;
        }
        return text;
    };
    for (const double x : values) {
        // Each value is tried as x and as y, since either coordinate could be formatted
        // differently.
        for (const double y : {0.0, 7.25, -99999.5}) {
            EXPECT_EQ(RuvDebugString(QPointF(x, y)), streamed(QPointF(x, y))) << x << " " << y;
            EXPECT_EQ(RuvDebugString(QPointF(y, x)), streamed(QPointF(y, x))) << x << " " << y;
        }
    }
    // A fixed text besides the comparisons: no blank follows the comma, unlike in QSize's form.
    EXPECT_EQ(RuvDebugString(QPointF(12.5, -3)), "QPointF(12.5,-3) ");
}

TEST(RuvDebugStringTest, ListToLogString) {
    // The number after "c" is the element count. Each element brings its own closing blank, which
    // is why a blank stands before each comma.
    EXPECT_EQ(Ruv::listToLogString(QList<int>{1, 2, 3}), "c3(1 ,2 ,3 )");
    EXPECT_EQ(Ruv::listToLogString(QList<int>{}), "c0()");
}

TEST_F(RuvLogTest, FuncHelperLogsEnterAndLeave) {
    Ruv::setLogTypes(Ruv::PLOG_TYPE_FUNCTION);
    { Ruv::RuvLogFuncHelper helper("void A::b()", "a.cpp", "3"); }
    // One line comes from the constructor and one from the destructor, which has run because the
    // block above has ended.
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[0].line, "[FUN:b]  [C:Enter]");
    EXPECT_TRUE(QRegExp(R"(\[FUN:b\]  \[C:Leave,\d+ms\])").exactMatch(QString::fromStdString(g_lines[1].line)));
}

TEST_F(RuvLogTest, ListHelperLogsOnlyWhatWasCollected) {
    Ruv::setLogTypes(Ruv::PLOG_TYPE_LINE);
    { Ruv::RuvLogListHelper empty("f", "a", "1"); }
    EXPECT_TRUE(g_lines.empty());
    {
        Ruv::RuvLogListHelper list("f", "a", "1");
        list.append("a=1 ");
        list.append("b=2 ");
        list.logout("9");
        list.append("c=3 ");
    }
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[0].line, "[LN:9]  [C:a=1 ,b=2 ]");
    EXPECT_EQ(g_lines[1].line, "[LN:9]  [C:c=3 ]");
}

TEST_F(RuvLogTest, AutoTimerLogsIdAndElapsedOnMonotonicClock) {
    Ruv::setLogTypes(Ruv::PLOG_TYPE());
    {
        Ruv::AutoTimer timer("load");
        EXPECT_GE(timer.msec(), 0);
    }
    // The single line comes from the destructor; reading msec() above logs nothing.
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_TRUE(QRegExp(R"(\[C:id=load,msec=\d+,current=AutoTimer Leave:id=load\])")
                    .exactMatch(QString::fromStdString(g_lines[0].line)))
        << g_lines[0].line;
}
