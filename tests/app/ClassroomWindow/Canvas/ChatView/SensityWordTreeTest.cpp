#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ClassroomWindow/Canvas/ChatView/SensityWordTree.h"

namespace {

using Base::SensityWordTree;

struct MatchCase {
    const char* name;
    std::vector<std::wstring> words;
    std::wstring text;
    std::wstring expected;
};

// A row reads as its name in test names and failures.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

// Every word goes in the way the loader puts it in: normalised first.
void fill(SensityWordTree& tree, const std::vector<std::wstring>& words) {
    for (const auto& word : words) tree.AddSensityWord(SensityWordTree::normalise(word));
}

class SensityWordMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(SensityWordMatchTest, FindsTheLeftmostShortestWordAsWritten) {
    const MatchCase& c = GetParam();
    SensityWordTree tree;
    fill(tree, c.words);
    EXPECT_EQ(tree.ContainSensityWord(c.text), c.expected);
}

const wchar_t kObjectReplacement = 0xFFFC;

INSTANTIATE_TEST_SUITE_P(
    Cases, SensityWordMatchTest,
    ::testing::Values(
        MatchCase{"EmptyText", {L"ab"}, L"", L""},
        MatchCase{"CaseKeptFromText", {L"ab"}, L"xAb", L"Ab"},
        MatchCase{"BlankInside", {L"ab"}, L"a b", L"a b"},
        MatchCase{"CommaInside", {L"ab"}, L"a,b", L"a,b"},
        MatchCase{"ReversedIsNoMatch", {L"ab"}, L"ba", L""},
        MatchCase{"ShortestFromLeftmost", {L"ab", L"abc"}, L"abcd", L"ab"},
        MatchCase{"AttemptRunsOutThenNextStart", {L"abc", L"b"}, L"ab", L"b"},
        MatchCase{"UpperCaseWord", {L"AB"}, L"ab", L"ab"},
        MatchCase{"SpacedWord", {L"a b"}, L"ab", L"ab"},
        MatchCase{"SkippedAtStartIsKept", {L"ab"}, L" ab", L" ab"},
        MatchCase{"ChineseWord", {L"代考"}, L"我可以代考哦", L"代考"},
        // The full-width comma of Chinese text is punctuation: passed over inside a word.
        MatchCase{"FullWidthCommaSkipped", {L"代考"}, L"代，考", L"代，考"},
        // An emotion picture in the box is U+FFFC, a symbol: it neither breaks nor starts a word.
        MatchCase{"ObjectReplacementBesideWord", {L"代考"}, std::wstring(L"代考") + kObjectReplacement, L"代考"},
        MatchCase{"ObjectReplacementInsideWord",
                  {L"代考"},
                  std::wstring(L"代") + kObjectReplacement + L"考",
                  std::wstring(L"代") + kObjectReplacement + L"考"},
        // Characters beyond the basic plane are one code point each (an ideograph of extension B) ...
        MatchCase{"NonBmpWord", {L"\U00020000x"}, L"a\U00020000X", L"\U00020000X"},
        MatchCase{"NonBmpNoMatch", {L"\U00020000x"}, L"\U00020001x", L""},
        // ... and an emoji is a symbol, passed over like punctuation.
        MatchCase{"EmojiInsideWordSkipped", {L"ab"}, L"a\U0001F600b", L"a\U0001F600b"},
        MatchCase{"OnlyPunctuationWordAddsNothing", {L",,,"}, L",,,", L""},
        // The attempt from the blank before the word succeeds first: the blank is part of the answer.
        MatchCase{"LatinCaseFolding", {L"Fuck"}, L"oh FUCK", L" FUCK"},
        MatchCase{"LatinAtStart", {L"Fuck"}, L"FUCK off", L"FUCK"},
        MatchCase{"GreekCaseFolding", {L"ΑΒ"}, L"αβ", L"αβ"}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

TEST(SensityWordTreeTest, EmptyWordAddsNothing) {
    SensityWordTree tree;
    tree.AddSensityWord(L"");
    EXPECT_EQ(tree.ContainSensityWord(L"anything"), L"");
}

TEST(SensityWordTreeTest, DeepWordIsFreedWithoutRecursion) {
    // A word of a million characters: a recursive destructor would need a million stack frames.
    SensityWordTree* tree = new SensityWordTree;
    tree->AddSensityWord(std::wstring(1000000, L'a'));
    EXPECT_EQ(tree->ContainSensityWord(L"aaa"), L"");
    delete tree;
}

TEST(SensityWordTreeTest, NormaliseLowersAndDropsSkipped) {
    EXPECT_EQ(SensityWordTree::normalise(L" A,b\t\r\nC。"), L"abc");
}

}  // namespace
