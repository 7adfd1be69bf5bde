/*
 * Checks how a character-to-pinyin table is parsed, loaded and queried, from single lines up to
 * the whole table shipped as a Qt resource. The lookup tests share one engine that is loaded on
 * first use and only read afterwards, so their order does not matter. Loading is tested on
 * separate engines with small files in temporary folders, and on the getInstance() object with the
 * full table. The last test compares the output of the Python generator with the table in the
 * source tree.
 */
#include "Common/core/PPinYinEngine.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestPaths.h"

namespace {

const QString kTablePath = QStringLiteral(":/Locales/pinyin.txt");

// Returns an empty path when the file cannot be opened. The QFile destructor flushes and closes on
// return, so an engine reads the complete content. The folder is deleted with dir, so dir must
// outlive the use of the path.
QString writeFixture(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath(QStringLiteral("pinyin.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write(content);
    return path;
}

// One engine over the program's table for the lookup tests (loading is the slow part).
const PPinYinEngine& tableEngine() {
    // The static local is initialised once, by the first caller. The engine is never deleted, so
    // the returned reference stays valid until the process ends.
    static PPinYinEngine* engine = [] {
        auto* e = new PPinYinEngine;
        e->init(kTablePath);
        return e;
    }();
    return *engine;
}

}  // namespace

TEST(PPinYinEngineTest, ProgramTableHasTheLineFormatAndEveryLineParses) {
    QFile file(kTablePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    ASSERT_FALSE(content.startsWith("\xEF\xBB\xBF"));
    ASSERT_FALSE(content.contains('\r'));
    const QList<QByteArray> lines = content.split('\n');
    ASSERT_TRUE(lines.first().startsWith("# version: "));
    ASSERT_TRUE(lines.last().isEmpty());  // the last line ends with LF

    // The first field takes any characters, even a quote or a comma, since the key itself may be
    // one; its length is checked below. Empty readings are refused here, which is stricter than
    // parseLine(), where 'ma,,ba' passes.
    const QRegularExpression entry(QStringLiteral("^'(.+)', '([^ ',]+(?:,[^ ',]+)*)', '([a-zv]+(?:,[a-zv]+)*)'$"));
    uint previous = 0;
    int entries = 0;
    // Starts after the version line and stops before the empty element that split() leaves behind
    // the final LF.
    for (int i = 1; i + 1 < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines.at(i));
        const QRegularExpressionMatch m = entry.match(line);
        ASSERT_TRUE(m.hasMatch()) << "line " << i + 1;
        // Counts code points, not QChars: U+20000 takes two QChars but gives one element here.
        const QVector<uint> units = m.captured(1).toUcs4();
        ASSERT_EQ(units.size(), 1) << "line " << i + 1;
        // Strictly rising code points rule out duplicates, so the number of lines can be compared
        // with keyCount() at the end.
        ASSERT_GT(units.first(), previous) << "ordered by code point, each once; line " << i + 1;
        previous = units.first();
        ASSERT_EQ(m.captured(2).count(','), m.captured(3).count(',')) << "line " << i + 1;
        PPinYinEngine::Info info;
        bool ok = false;
        PPinYinEngine::parseLine(line, info, ok);
        ASSERT_TRUE(ok) << "line " << i + 1;
        ++entries;
    }
    // The checks per line would also pass for a table cut short, hence a lower bound on its size.
    EXPECT_GT(entries, 40000);
    EXPECT_EQ(tableEngine().keyCount(), entries);
}

TEST(PPinYinEngineTest, LooksUpCharactersByCodePoint) {
    struct Case {
        char32_t ch;
        const char* pinyin;
        QStringList pinyins;  // leading readings, in table order
        const char* initial;
    };
    const Case cases[] = {
        {U'张', "zhang", {"zhang"}, "z"},
        {U'行', "xing", {"xing", "hang"}, "x"},  // polyphonic: the first reading wins
        {U'长', "zhang", {"zhang", "chang"}, "z"},
        {U'绿', "lv", {"lv", "lu"}, "l"},        // u-umlaut is written v
        {U'\U00020000', "he", {"he"}, "h"},     // outside the Basic Multilingual Plane
    };
    const PPinYinEngine& engine = tableEngine();
    for (const Case& c : cases) {
        const QString text = QString::fromUcs4(&c.ch, 1);
        EXPECT_EQ(engine.getCharPinYin(c.ch), QString::fromUtf8(c.pinyin)) << text.toStdString();
        const PPinYinEngine::Info info = engine.getCharInfo(c.ch);
        EXPECT_EQ(info.character, text);
        EXPECT_EQ(info.pinyin, QString::fromUtf8(c.pinyin));
        EXPECT_EQ(info.initial, QString::fromUtf8(c.initial));
        ASSERT_GE(info.pinyins.size(), c.pinyins.size()) << text.toStdString();
        EXPECT_EQ(info.pinyins.mid(0, c.pinyins.size()), c.pinyins) << text.toStdString();
        // In these entries each reading has its initial at the same index, such as "zhang" and
        // "z". An empty reading would break that pairing, as the parser test shows.
        EXPECT_EQ(info.initials.size(), info.pinyins.size());
        for (int i = 0; i < info.pinyins.size(); ++i) EXPECT_EQ(info.initials.at(i), info.pinyins.at(i).left(1));
    }
    // A single surrogate half is no character of the table.
    EXPECT_TRUE(engine.getCharInfo(QChar(0xD840)).character.isEmpty());
    EXPECT_EQ(engine.getCharPinYin(QChar(u'张')), QStringLiteral("zhang"));
}

TEST(PPinYinEngineTest, TextPinyinKeepsWhatTheTableLacks) {
    struct Case {
        QString text;
        QString pinyin;
    };
    // 0xD840 is the first half of the pair for U+20000 and is no character alone. Followed by 李 it
    // must not swallow that character, and at the end of the text nothing may be read past it.
    const QString highHalf(QChar(0xD840));
    // Readings are joined without separators, and Latin letters, digits and blanks are copied:
    // "Tom张 2班" turns into Tom, zhang, a blank, 2 and ban.
    const Case cases[] = {
        {QStringLiteral("张三"), QStringLiteral("zhangsan")},
        {QStringLiteral("Tom张 2班"), QStringLiteral("Tomzhang 2ban")},
        {QString::fromUtf8("\xF0\xA0\x80\x80行"), QStringLiteral("hexing")},  // U+20000 then a BMP character
        {highHalf + QStringLiteral("李"), highHalf + QStringLiteral("li")},   // an unpaired half passes through
        {QStringLiteral("李") + highHalf, QStringLiteral("li") + highHalf},
        {QString(), QString()},
        {QStringLiteral("☺é"), QStringLiteral("☺é")},
    };
    for (const Case& c : cases) EXPECT_EQ(tableEngine().getTextPinyin(c.text), c.pinyin) << c.text.toStdString();
}

TEST(PPinYinEngineTest, EmptyEngineAndMissingFileFallBackToTheCharacter) {
    PPinYinEngine engine;
    // getCharPinYin() falls back to the character itself, while getCharInfo() below returns empty
    // fields, so the latter shows whether the table had an entry.
    EXPECT_EQ(engine.getCharPinYin(U'张'), QStringLiteral("张"));
    EXPECT_EQ(engine.getCharPinYin(U'\U00020000'), QString::fromUtf8("\xF0\xA0\x80\x80"));
    EXPECT_EQ(engine.getTextPinyin(QStringLiteral("张三a")), QStringLiteral("张三a"));
    const PPinYinEngine::Info info = engine.getCharInfo(U'张');
    EXPECT_TRUE(info.character.isEmpty() && info.initial.isEmpty() && info.pinyin.isEmpty());
    EXPECT_TRUE(info.initials.isEmpty() && info.pinyins.isEmpty());
    EXPECT_FALSE(engine.init(QStringLiteral("/nonexistent/pinyin.txt")));
    EXPECT_EQ(engine.keyCount(), 0);
}

TEST(PPinYinEngineTest, ParseLineAcceptsAndRejects) {
    struct Case {
        const char* line;
        bool ok;
        const char* pinyin;
        QStringList pinyins;
        QStringList initials;
    };
    // 'ma,,ba' keeps its empty middle reading in pinyins but adds no initial for it, giving three
    // readings and two initials. With ',ba' pinyin is empty while initial is still "b", because it
    // equals the first entry of initials.
    const Case cases[] = {
        {"'a', 'líng,yuán,xīng', 'ling,yuan,xing'", true, "ling", {"ling", "yuan", "xing"}, {"l", "y", "x"}},
        {"'a', 'x', 'lv'", true, "lv", {"lv"}, {"l"}},
        {"'a', 'x,y,z', 'ma,,ba'", true, "ma", {"ma", "", "ba"}, {"m", "b"}},
        {"'a', 'x,y', ',ba'", true, "", {"", "ba"}, {"b"}},  // an empty first reading leaves pinyin empty
        {"'a', 'ling'", false, "", {}, {}},                  // two fields
        {"'a','ling', 'ling'", false, "", {}, {}},           // blank missing after a comma
        {"a, 'ling', 'ling'", false, "", {}, {}},            // unquoted first field
        {"'', 'ling', 'ling'", false, "", {}, {}},           // nothing between the quotes
        {"'a', '', ''", false, "", {}, {}},                  // two empty quotes: "pinyin is empty"
        {"'a', 'x', 'ling', 'x'", false, "", {}, {}},        // four fields
        {"", false, "", {}, {}},
    };
    for (const Case& c : cases) {
        PPinYinEngine::Info info;
        // A marker that a rejected line must leave untouched.
        info.character = QStringLiteral("keep");
        // Starts as the opposite of the expected value, so a parseLine() that did not set ok would
        // be noticed.
        bool ok = !c.ok;
        PPinYinEngine::parseLine(QString::fromUtf8(c.line), info, ok);
        EXPECT_EQ(ok, c.ok) << c.line;
        if (!c.ok) {
            EXPECT_EQ(info.character, QStringLiteral("keep")) << c.line;
            // Rejected cases list no initials, and first() below must not be called on an empty
            // list.
            continue;
        }
        EXPECT_EQ(info.character, QStringLiteral("a"));
        EXPECT_EQ(info.pinyin, QString::fromUtf8(c.pinyin)) << c.line;
        EXPECT_EQ(info.pinyins, c.pinyins) << c.line;
        EXPECT_EQ(info.initials, c.initials) << c.line;
        EXPECT_EQ(info.initial, c.initials.first()) << c.line;
    }
}

TEST(PPinYinEngineTest, LoadingSkipsCommentsAndBadLinesAndTheLastLineWins) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Holds a NUL byte, so its length comes from the array.
    static const char kContent[] =
        "# version: test\n"
        "   #  indented comment\n"
        "'\xE5\xBC\xA0', 'zh\xC4\x81ng', 'zhang'\n"  // 张
        "'\xE6\x9D\x8E',  'l\xC7\x90',\t'li'  \r\n"   // 李, extra white space and CRLF
        "'\xF0\xA0\x80\x80', 'h\xC4\x93', 'he'\n"    // U+20000
        "'\xE8\xA1\x8C', 'x', 'xing'\n"              // 行
        "'\xE8\xA1\x8C', 'h', 'hang'\n"              // 行 again: replaces the first
        "'\xE7\x8E\x8B', 'w', 'wang'\0garbage\n"     // 王, cut at the NUL byte
        "broken line\n"
        "\n"
        "'x', '', ''";                               // last line without LF, rejected
    // sizeof counts the terminating NUL, hence the minus one. Building the array from the pointer
    // alone would stop at the NUL inside the 王 line and lose the lines after it.
    const QString path = writeFixture(dir, QByteArray(kContent, sizeof(kContent) - 1));
    ASSERT_FALSE(path.isEmpty());
    PPinYinEngine engine;
    ASSERT_TRUE(engine.init(path));
    // Five keys: 张, 李, U+20000, 行 and 王. The two 行 lines share one key, and "hang" in the text
    // below shows that the later one is kept.
    EXPECT_EQ(engine.keyCount(), 5);
    EXPECT_EQ(engine.getTextPinyin(QString::fromUtf8("\xE5\xBC\xA0\xE6\x9D\x8E\xF0\xA0\x80\x80\xE8\xA1\x8C\xE7\x8E\x8B")),
              QStringLiteral("zhanglihehangwang"));
    // Loading again replaces key by key: the count stays.
    ASSERT_TRUE(engine.init(path));
    EXPECT_EQ(engine.keyCount(), 5);
    // An empty file loads (nothing) and is no error.
    PPinYinEngine empty;
    // writeFixture() reuses the same file name and truncates the file, so this must come after the
    // last load of path.
    EXPECT_TRUE(empty.init(writeFixture(dir, QByteArray())));
    EXPECT_EQ(empty.keyCount(), 0);
}

TEST(PPinYinEngineTest, SecondLoadOfTheProgramTableKeepsTheKeyCount) {
    PPinYinEngine* engine = PPinYinEngine::getInstance();
    ASSERT_TRUE(engine->init(kTablePath));
    const int keys = engine->keyCount();
    ASSERT_TRUE(engine->init(kTablePath));
    EXPECT_EQ(engine->keyCount(), keys);
}

TEST(PPinYinEngineTest, GeneratorReproducesTheCommittedTable) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
    if (!QFile::exists(QStringLiteral("/usr/share/unicode/Unihan_Readings.txt.bz2")) &&
        !QFile::exists(QStringLiteral("/usr/share/unicode/Unihan_Readings.txt"))) {
        GTEST_SKIP() << "unicode-data is not installed";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString output = dir.filePath(QStringLiteral("pinyin.txt"));
    QProcess tool;
    tool.start(python, {SkyvaneTest::sourceDir() + QStringLiteral("/tools/pinyin/make_pinyin_table.py"),
                        QStringLiteral("--output"), output});
    ASSERT_TRUE(tool.waitForFinished(120000));
    // exitCode() is only meaningful after a normal exit, so a crash is ruled out first.
    ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    QFile generated(output);
    QFile committed(SkyvaneTest::sourceDir() + QStringLiteral("/app/resources/Locales/pinyin.txt"));
    ASSERT_TRUE(generated.open(QIODevice::ReadOnly));
    ASSERT_TRUE(committed.open(QIODevice::ReadOnly));
    // A plain comparison, because EXPECT_EQ would print both tables on a mismatch.
    EXPECT_TRUE(generated.readAll() == committed.readAll()) << "rerun tools/pinyin/make_pinyin_table.py";
}
