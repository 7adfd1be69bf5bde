/*
 * Checks the order of sort keys built from QVariant pairs, their passage through a QVariant, and
 * the texts looked up for numeric type codes. The helpers build a key in one expression, so the
 * comparison cases fit in a table that is run through ==, != and <. The metatype test registers
 * the type before looking it up by name, and the text test loads a locale before its first lookup.
 */
#include "Common/core/RUV_DEFINES.h"

#include <QVariant>

#include <gtest/gtest.h>

#include "Base/Locale.h"

using RUV_DEFINES::SortData;

namespace {

// The order of the arguments is the order of comparison: the first pair weighs most.
SortData key(std::initializer_list<QPair<QVariant, QVariant>> pairs) {
    SortData data;
    for (const auto& pair : pairs) data.data.append(pair);
    return data;
}

QPair<QVariant, QVariant> p(const QVariant& first, const QVariant& second) { return qMakePair(first, second); }

}  // namespace

TEST(RuvDefinesTest, SortDataComparisons) {
    struct Case {
        const char* name;
        SortData left;
        SortData right;
        bool equal;
        bool less;  // left < right
    };
    // Pairs are compared from the front, first value before second, and length matters only when
    // one key is a prefix of the other. In "first differing pair decides over length", z against b
    // settles it, so the shorter key is not less. 2 sorts before 10 because numbers are not
    // compared as text.
    const Case cases[] = {
        {"two empty keys", {}, {}, true, false},
        {"empty before any", {}, key({p("a", 1)}), false, true},
        {"same pairs", key({p("zhang", 1), p("san", 2)}), key({p("zhang", 1), p("san", 2)}), true, false},
        {"shorter prefix is less", key({p("li", 1), p("si", 2)}), key({p("li", 1), p("si", 2), p("x", 0)}), false, true},
        {"first value decides", key({p("li", 9)}), key({p("wang", 1)}), false, true},
        {"first value decides, reversed", key({p("wang", 1)}), key({p("li", 9)}), false, false},
        {"second value breaks a tie", key({p("li", 1)}), key({p("li", 2)}), false, true},
        {"second value breaks a tie, reversed", key({p("li", 2)}), key({p("li", 1)}), false, false},
        {"first differing pair decides over length", key({p("a", 1), p("z", 0)}), key({p("a", 1), p("b", 0), p("c", 0)}),
         false, false},
        {"numbers compare as numbers", key({p(2, QVariant())}), key({p(10, QVariant())}), false, true},
        {"equal firsts, text seconds decide", key({p("li", "a")}), key({p("li", "b")}), false, true},
        {"text by code unit: upper case first", key({p("B", 0)}), key({p("a", 0)}), false, true},
        {"a text and a number by QVariant's order", key({p("1", 0)}), key({p(2, 0)}), false,
         RUV_DEFINES::variantLess(QVariant("1"), QVariant(2))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.left == c.right, c.equal) << c.name;
        EXPECT_EQ(c.left != c.right, !c.equal) << c.name;
        EXPECT_EQ(c.left < c.right, c.less) << c.name;
        // Sorting needs a strict order: equal keys are not less in either direction, and two keys
        // cannot each be less than the other.
        if (c.equal || c.less) {
            EXPECT_FALSE(c.right < c.left) << c.name;
        }
    }
    const SortData shared = key({p("x", 1)});
    const SortData copy = shared;  // the same list
    EXPECT_TRUE(copy == shared);
    EXPECT_FALSE(copy < shared);
}

TEST(RuvDefinesTest, SortDataTravelsInAVariantUnderItsName) {
    const int id = RUV_DEFINES::registerMetaTypes();
    // A second registration must return the same id.
    EXPECT_EQ(RUV_DEFINES::registerMetaTypes(), id);
    EXPECT_EQ(QMetaType::type("RUV_DEFINES::SortData"), id);
    EXPECT_EQ(qMetaTypeId<SortData>(), id);

    const SortData a = key({p("li", 1), p("si", 2)});
    const SortData b = key({p("wang", 1)});
    const QVariant va = QVariant::fromValue(a);
    EXPECT_EQ(va.userType(), id);
    EXPECT_TRUE(va.value<SortData>() == a);
    // The two variants hold separate copies, so equality must come from the contents and not from
    // addresses.
    EXPECT_TRUE(va == QVariant::fromValue(a));
    EXPECT_FALSE(va == QVariant::fromValue(b));
}

TEST(RuvDefinesTest, TypeTexts) {
    // Must run before the lookups: the expected network texts, such as 无网络, are in the language of
    // this locale.
    Lyn::Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    struct Case {
        QString (*lookup)(int);
        int type;
        QString text;
    };
    // Numbers without a text, such as 0 and 8 for client types or 1 for system types, give an
    // empty string. QString's == treats null and empty alike, so the cases do not tell these
    // apart.
    const Case cases[] = {
        {RUV_DEFINES::getClientTypeContent, 1, QStringLiteral("Windows")},
        {RUV_DEFINES::getClientTypeContent, 2, QStringLiteral("Mac")},
        {RUV_DEFINES::getClientTypeContent, 4, QStringLiteral("iOS-iPad")},
        {RUV_DEFINES::getClientTypeContent, 6, QStringLiteral("Android-pad")},
        {RUV_DEFINES::getClientTypeContent, 7, QStringLiteral("WEB")},
        {RUV_DEFINES::getClientTypeContent, 0, QString()},
        {RUV_DEFINES::getClientTypeContent, 8, QString()},
        {RUV_DEFINES::getNetworkTypeContent, 1, QStringLiteral("无网络")},
        {RUV_DEFINES::getNetworkTypeContent, 2, QStringLiteral("2G")},
        {RUV_DEFINES::getNetworkTypeContent, 5, QStringLiteral("无线")},
        {RUV_DEFINES::getNetworkTypeContent, 6, QStringLiteral("有线")},
        {RUV_DEFINES::getNetworkTypeContent, 7, QStringLiteral("5G")},
        {RUV_DEFINES::getNetworkTypeContent, 8, QString()},
        {RUV_DEFINES::getNetworkTypeContent, 0, QString()},
        {RUV_DEFINES::getSystemTypeContent, 10, QStringLiteral("PC")},
        {RUV_DEFINES::getSystemTypeContent, 30, QStringLiteral("Android")},
        {RUV_DEFINES::getSystemTypeContent, 50, QStringLiteral("iOS")},
        {RUV_DEFINES::getSystemTypeContent, 70, QStringLiteral("Mac")},
        {RUV_DEFINES::getSystemTypeContent, 1, QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(c.lookup(c.type), c.text) << c.type;
}
