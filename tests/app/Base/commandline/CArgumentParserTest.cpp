/*
 * Checks how command-line arguments become a QMap of key/value pairs, through both overloads of
 * the parser: one takes a QStringList, the other a count and a char* array. Most rows go through a
 * small helper that returns the filled map, while the raw overload is called directly. The forms
 * differ: bare words become keys with empty values and "&&" groups are split only in the list
 * form.
 */
#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>
#include <vector>

#include "Base/commandline/CArgumentParser.h"

namespace {

using Map = QMap<QString, QString>;

// The map is taken by value because the parser writes into its argument, so each call starts from
// its own copy.
Map parse(const QStringList& arguments, Map start = {}) {
    CArgumentParser::ParseArguments(arguments, start);
    return start;
}

}  // namespace

TEST(CArgumentParserTest, ListForm) {
    struct Case {
        QStringList arguments;
        Map expected;
    };
    // A group is cut at "&&" and a piece survives only with exactly one "=": "a=1&&b=2=3&&&&c=4"
    // gives a=1, b=2=3, an empty piece and c=4, of which the first and last are kept.
    const Case cases[] = {
        {{"/bin/Skyvane"}, {{"/bin/Skyvane", ""}}},  // the program path is a bare key too
        {{"p", "noCheckUpdate"}, {{"p", ""}, {"noCheckUpdate", ""}}},
        {{"p", "a=1", "b=x y"}, {{"p", ""}, {"a", "1"}, {"b", "x y"}}},
        {{"p", "a=b=c"}, {{"p", ""}}},                               // two "=": ignored
        {{"p", "=v"}, {{"p", ""}, {"", "v"}}},                       // the empty key
        {{"p", "k="}, {{"p", ""}, {"k", ""}}},                       // the empty value
        {{"p", " a = 1 "}, {{"p", ""}, {" a ", " 1 "}}},             // nothing is trimmed
        {{"p", "A=1", "a=2"}, {{"p", ""}, {"A", "1"}, {"a", "2"}}},  // case-sensitive keys
        {{"p", "a=1", "a=2"}, {{"p", ""}, {"a", "2"}}},              // the later pair wins
        {{"p", "a=1&&b=2"}, {{"p", ""}, {"a", "1"}, {"b", "2"}}},
        {{"p", "a=1&&bare&&c=3"}, {{"p", ""}, {"a", "1"}, {"c", "3"}}},  // a bare piece is dropped
        {{"p", "a=1&&b=2=3&&&&c=4"}, {{"p", ""}, {"a", "1"}, {"c", "4"}}},
        {{"p", "&&"}, {{"p", ""}}},
        {{"p", "x&&y"}, {{"p", ""}}},
        {{"p", "-debug"}, {{"p", ""}, {"-debug", ""}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse(c.arguments), c.expected) << c.arguments.join(' ').toStdString();
    }
}

TEST(CArgumentParserTest, KeepsOtherEntriesAndReplacesSameKeys) {
    const Map result = parse({"p", "a=new"}, {{"a", "old"}, {"z", "kept"}});
    EXPECT_EQ(result, (Map{{"p", ""}, {"a", "new"}, {"z", "kept"}}));
}

TEST(CArgumentParserTest, NoCheckUpdateAlone) {
    const Map result = parse({"/usr/bin/Skyvane", "noCheckUpdate"});
    // value() returns an empty string for a missing key too, so presence has to be established
    // first.
    ASSERT_TRUE(result.contains("noCheckUpdate"));
    EXPECT_TRUE(result.value("noCheckUpdate").isEmpty());
}

TEST(CArgumentParserTest, RawFormKeepsOnlyPlainPairs) {
    // This vector owns the bytes that argv points into, so it must outlive argv and not be changed
    // after the pointers are taken.
    std::vector<QByteArray> storage = {"prog", "bare", "a=1", "b=2&&c=3", "d=e=f", "k=\xC3\xA4"};
    std::vector<char*> argv;
    for (QByteArray& s : storage) argv.push_back(s.data());
    Map result;
    CArgumentParser::ParseArguments(static_cast<int>(argv.size()), argv.data(), result);
    EXPECT_EQ(result, (Map{{"a", "1"}, {"k", QString::fromLocal8Bit("\xC3\xA4")}}))
        << "no bare keys, and a \"&&\" group is one argument with three \"=\" parts";

    // The argv pointer stays valid here, so the count alone must make the call a no-op.
    Map untouched{{"x", "1"}};
    CArgumentParser::ParseArguments(0, argv.data(), untouched);
    CArgumentParser::ParseArguments(-1, argv.data(), untouched);
    EXPECT_EQ(untouched, (Map{{"x", "1"}}));
}
