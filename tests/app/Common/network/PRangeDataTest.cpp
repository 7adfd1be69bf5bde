#include <QStringList>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "Common/network/PRangeData.h"

namespace {

using Ranges = PRangeData::RangeList;

// A ranges text as a test name: "0,3,,9" gives "0_3__9", "-1,3" "minus1_3", "" "empty".
std::string textName(const std::string& text) {
    if (text.empty()) return "empty";
    std::string name;
    for (char ch : text) {
        if (ch == '-') {
            name += "minus";
        } else if (std::isalnum(static_cast<unsigned char>(ch))) {
            name += ch;
        } else {
            name += '_';
        }
    }
    return name;
}

std::string rangesName(const Ranges& ranges) {
    std::string name;
    for (const auto& r : ranges) {
        name += (name.empty() ? "" : "_") + std::to_string(r.first) + "_" + std::to_string(r.second);
    }
    return name.empty() ? "none" : name;
}

struct ParseCase {
    const char* text;
    bool valid;
    Ranges ranges;  // what was read, also when not valid
};

std::string nameOf(const ParseCase& c) { return textName(c.text); }
void PrintTo(const ParseCase& c, std::ostream* os) { *os << nameOf(c); }

class PRangeDataParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PRangeDataParseTest, ReadsTheSavedForm) {
    const ParseCase& c = GetParam();
    const PRangeData data{QString::fromLatin1(c.text)};
    EXPECT_EQ(data.isValid(), c.valid) << c.text;
    EXPECT_EQ(data.ranges(), c.ranges) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    PRangeDataTest, PRangeDataParseTest,
    ::testing::Values(ParseCase{"0,3,5,9", true, {{0, 3}, {5, 9}}}, ParseCase{"0,4", true, {{0, 4}}},
                      ParseCase{"1,1,3,4", true, {{1, 1}, {3, 4}}},
                      ParseCase{"0,3,3,9", false, {{0, 3}}},       // overlap
                      ParseCase{"0,3,4,9", true, {{0, 3}, {4, 9}}},  // adjacent ranges are fine
                      ParseCase{"3,1", false, {}},                  // reversed
                      ParseCase{"0,3,5", false, {}},                // odd count
                      ParseCase{"a,3", false, {}},                  // not a number
                      ParseCase{"", false, {}},                     // one empty part
                      ParseCase{"0,3,", false, {}},                 // odd with an empty part
                      ParseCase{"0,3,,9", false, {{0, 3}}},         // empty number
                      ParseCase{"-1,3", false, {}},                 // negative
                      ParseCase{"5,9,0,3", false, {{5, 9}}},        // descending
                      ParseCase{"0,99999999999", false, {}},        // beyond 32 bits
                      ParseCase{"0,2147483647", true, {{0, 2147483647}}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return nameOf(info.param); });

TEST(PRangeDataTest, OneRangeIsValidOnlyInOrderButStoredEitherWay) {
    EXPECT_TRUE(PRangeData(0, 0).isValid());
    EXPECT_TRUE(PRangeData(2, 7).isValid());
    const PRangeData reversed(5, 3);
    EXPECT_FALSE(reversed.isValid());
    EXPECT_EQ(reversed.ranges(), (Ranges{{5, 3}}));
    EXPECT_EQ(reversed.getMax(), 0u);
    EXPECT_EQ(PRangeData(2, 7).getMax(), 7u);
}

TEST(PRangeDataTest, FormatsTheRangesText) {
    PRangeData data(0, 4);
    EXPECT_EQ(data.toFormatString(), QStringLiteral("0,4"));
    data.remove(0);
    data.remove(2);
    EXPECT_EQ(data.toFormatString(), QStringLiteral("1,1,3,4"));
    for (quint64 i : {1, 3, 4}) data.remove(i);
    EXPECT_TRUE(data.isFinished());
    EXPECT_EQ(data.toFormatString(), QString());
    EXPECT_EQ(data.getMax(), 0u);
}

struct RemoveCase {
    Ranges before;
    quint64 index;
    const char* after;
};

std::string nameOf(const RemoveCase& c) { return rangesName(c.before) + "_without_" + std::to_string(c.index); }
void PrintTo(const RemoveCase& c, std::ostream* os) { *os << nameOf(c); }

class PRangeDataRemoveTest : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(PRangeDataRemoveTest, RemovesOneChunk) {
    const RemoveCase& c = GetParam();
    PRangeData data(c.before.first().first, c.before.first().second);
    if (c.before.size() > 1) {
        QStringList parts;
        for (const auto& r : c.before) parts << QString::number(r.first) << QString::number(r.second);
        data = PRangeData(parts.join(QLatin1Char(',')));
    }
    data.remove(c.index);
    EXPECT_EQ(data.toFormatString(), QString::fromLatin1(c.after));
    EXPECT_TRUE(data.isValid());
}

INSTANTIATE_TEST_SUITE_P(PRangeDataTest, PRangeDataRemoveTest,
                         ::testing::Values(RemoveCase{{{0, 9}}, 4, "0,3,5,9"}, RemoveCase{{{0, 9}}, 0, "1,9"},
                                           RemoveCase{{{0, 9}}, 9, "0,8"}, RemoveCase{{{5, 5}}, 5, ""},
                                           RemoveCase{{{0, 3}, {5, 9}}, 4, "0,3,5,9"},  // not outstanding
                                           RemoveCase{{{0, 3}, {5, 9}}, 12, "0,3,5,9"},
                                           RemoveCase{{{0, 3}, {5, 9}}, 5, "0,3,6,9"},
                                           RemoveCase{{{0, 3}, {5, 9}}, 3, "0,2,5,9"},
                                           RemoveCase{{{1, 1}, {3, 4}}, 1, "3,4"}),
                         [](const ::testing::TestParamInfo<RemoveCase>& info) { return nameOf(info.param); });

TEST(PRangeDataTest, RemovedChunkIsFinishedWhenNothingIsLeft) {
    PRangeData data(5, 5);
    EXPECT_FALSE(data.isFinished());
    data.remove(5);
    EXPECT_TRUE(data.isFinished());
    data.remove(5);  // nothing left: no effect
    EXPECT_TRUE(data.isFinished());
}

TEST(PRangeDataTest, RemovingAnIndexNotOutstandingStillDropsItFromTheFetched) {
    PRangeData data(QStringLiteral("0,3,5,9"));
    ASSERT_TRUE(data.appendDoingIndex(4));
    EXPECT_FALSE(data.appendDoingIndex(4));
    data.remove(4);
    EXPECT_EQ(data.toFormatString(), QStringLiteral("0,3,5,9"));
    EXPECT_TRUE(data.doingIndexes().isEmpty());
}

struct PieceCase {
    PRangeData::Range range;
    quint64 index;
    Ranges pieces;
};

std::string nameOf(const PieceCase& c) { return rangesName({c.range}) + "_without_" + std::to_string(c.index); }
void PrintTo(const PieceCase& c, std::ostream* os) { *os << nameOf(c); }

class PRangeDataPieceTest : public ::testing::TestWithParam<PieceCase> {};

TEST_P(PRangeDataPieceTest, RemovePairOneGivesThePieces) {
    const PieceCase& c = GetParam();
    EXPECT_EQ(PRangeData::removePairOne(c.range, c.index), c.pieces);
}

INSTANTIATE_TEST_SUITE_P(PRangeDataTest, PRangeDataPieceTest,
                         ::testing::Values(PieceCase{{3, 3}, 3, {}}, PieceCase{{3, 7}, 3, {{4, 7}}},
                                           PieceCase{{3, 7}, 7, {{3, 6}}}, PieceCase{{3, 7}, 5, {{3, 4}, {6, 7}}},
                                           PieceCase{{3, 7}, 2, {}}, PieceCase{{3, 7}, 8, {}},
                                           PieceCase{{0, 1}, 0, {{1, 1}}}),
                         [](const ::testing::TestParamInfo<PieceCase>& info) { return nameOf(info.param); });

TEST(PRangeDataTest, FreeIndexSkipsTheChunksBeingFetched) {
    PRangeData ten(0, 9);
    for (quint64 i : {0, 1, 2}) ASSERT_TRUE(ten.appendDoingIndex(i));
    bool ok = false;
    EXPECT_EQ(ten.getFreeIndex(ok), 3u);
    EXPECT_TRUE(ok);

    PRangeData split(QStringLiteral("0,1,5,9"));
    split.appendDoingIndex(0);
    split.appendDoingIndex(1);
    EXPECT_EQ(split.getFreeIndex(ok), 5u);
    EXPECT_TRUE(ok);

    PRangeData busy(QStringLiteral("2,3"));
    busy.appendDoingIndex(3);
    busy.appendDoingIndex(2);
    EXPECT_EQ(busy.getFreeIndex(ok), 0u);
    EXPECT_FALSE(ok);
}

TEST(PRangeDataTest, FreeIndexHandsOutEachChunkOnceLowestFirst) {
    PRangeData data(QStringLiteral("1,2,6,7"));
    QList<quint64> handed;
    bool ok = true;
    for (int i = 0; i < 6; ++i) {
        const quint64 index = data.getFreeIndex(ok);
        if (!ok) break;
        handed << index;
    }
    EXPECT_EQ(handed, (QList<quint64>{1, 2, 6, 7}));
    EXPECT_FALSE(ok);
    // A done chunk leaves both lists; the others stay handed out.
    data.remove(2);
    EXPECT_EQ(data.doingIndexes(), (QList<quint64>{1, 6, 7}));
    EXPECT_EQ(data.getFreeIndex(ok), 0u);
    EXPECT_FALSE(ok);
}

TEST(PRangeDataTest, NoFreeIndexInASetThatIsNotValidOrEmpty) {
    bool ok = true;
    PRangeData bad(QStringLiteral("3,1"));
    EXPECT_EQ(bad.getFreeIndex(ok), 0u);
    EXPECT_FALSE(ok);
    PRangeData done(4, 4);
    done.remove(4);
    ok = true;
    EXPECT_EQ(done.getFreeIndex(ok), 0u);
    EXPECT_FALSE(ok);
}

TEST(PRangeDataTest, ContainsOnlyOutstandingIndexes) {
    const PRangeData data(QStringLiteral("1,2,6,7"));
    for (quint64 i : {1, 2, 6, 7}) EXPECT_TRUE(data.contains(i)) << i;
    for (quint64 i : {0, 3, 5, 8}) EXPECT_FALSE(data.contains(i)) << i;
}

}  // namespace
