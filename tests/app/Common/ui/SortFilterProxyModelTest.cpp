/*
 * Tests for the proxy model that sorts by stored keys and filters by column values and text. Rows
 * carry their sort keys, filter values and filter texts under custom item roles, and the proxy
 * writes a filtered flag back into the source model's header. Most tests share a five-person model
 * that the fixture attaches and sorts ascending by name, then filter it and compare the names
 * still shown. The last test builds its own proxy and changes the source step by step, to check
 * that the order keeps up with each change.
 */
#include <gtest/gtest.h>

#include <QStandardItemModel>
#include <memory>

#include "Common/core/PPinYinEngine.h"
#include "Common/core/RUV_DEFINES.h"
#include "Common/ui/PSortFilterProxyModel.h"

namespace {

using RUV_DEFINES::SortData;

constexpr int kValueRole = 257;
constexpr int kTextRole = 258;
constexpr int kPrimaryRole = 259;
constexpr int kSecondaryRole = 260;
// Same number as kSecondaryRole, but without a clash: this one is read from header data, the other
// from the items.
constexpr int kFilterableRole = 260;
constexpr int kFilteredRole = 261;

// Builds a sort key with a single pair. Without a second argument the pair's second half is an
// invalid QVariant.
SortData key(const QVariant& first, const QVariant& second = QVariant()) {
    SortData data;
    data.data.append(qMakePair(first, second));
    return data;
}

// The engine and its table are loaded once, on the first call, and shared by the later ones. A
// failed load is reported in each test that asks for pinyin, not just in the first.
const PPinYinEngine& pinyin() {
    static PPinYinEngine engine;
    static const bool loaded = engine.init(QStringLiteral(":/Locales/pinyin.txt"));
    EXPECT_TRUE(loaded);
    return engine;
}

// Exposes the comparison for direct checks.
class Proxy : public PSortFilterProxyModel {
public:
    using PSortFilterProxyModel::lessThan;
};

// A user list: column 0 the name (sorted by its pinyin), column 1 the group, column 2 the role.
struct Person {
    QString name;
    int group;
    QString role;
};

// Builds three columns per person. The raw new is fine here because setItem() hands ownership of
// each item to the model.
std::unique_ptr<QStandardItemModel> makePeople(const QList<Person>& people) {
    auto model = std::make_unique<QStandardItemModel>(people.size(), 3);
    for (int row = 0; row < people.size(); ++row) {
        const Person& p = people.at(row);
        auto* name = new QStandardItem(p.name);
        // The key pairs the pinyin with the name itself, so two names with the same pinyin still
        // have something to be ordered by.
        name->setData(QVariant::fromValue(key(pinyin().getTextPinyin(p.name), p.name)), kPrimaryRole);
        name->setData(p.name, kValueRole);
        name->setData(p.name, kTextRole);
        model->setItem(row, 0, name);
        auto* group = new QStandardItem(QString::number(p.group));
        group->setData(p.group, kValueRole);
        // Value and text differ on purpose: filtering compares the number, while a filter list
        // shows the text, such as 第1组.
        group->setData(QStringLiteral("第%1组").arg(p.group), kTextRole);
        model->setItem(row, 1, group);
        auto* role = new QStandardItem(p.role);
        role->setData(p.role, kValueRole);
        role->setData(p.role, kTextRole);
        model->setItem(row, 2, role);
    }
    // Marks group and role as filterable; the name column gets no mark, which a later test relies
    // on.
    model->setHeaderData(1, Qt::Horizontal, true, kFilterableRole);
    model->setHeaderData(2, Qt::Horizontal, true, kFilterableRole);
    return model;
}

const QList<Person> kPeople = {
    {QStringLiteral("张三"), 1, QStringLiteral("学生")}, {QStringLiteral("李四"), 2, QStringLiteral("学生")},
    {QStringLiteral("王五"), 1, QStringLiteral("助教")}, {QStringLiteral("赵六"), 3, QStringLiteral("学生")},
    {QStringLiteral("阿明"), 2, QStringLiteral("助教")},
};

// Reads through the proxy row by row, so one comparison checks both which rows pass and their
// order.
QStringList shownNames(const QAbstractItemModel& proxy) {
    QStringList names;
    for (int row = 0; row < proxy.rowCount(); ++row) names << proxy.index(row, 0).data().toString();
    return names;
}

class SortFilterProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        source = makePeople(kPeople);
        proxy.setSourceModel(source.get());
        proxy.setFilterKeyColumn(0);
        proxy.sort(0, Qt::AscendingOrder);
    }
    // Declared before the proxy, so it is destroyed after it, and the proxy does not outlive its
    // source.
    std::unique_ptr<QStandardItemModel> source;
    Proxy proxy;
};

TEST_F(SortFilterProxyTest, SortsChineseNamesByPinyinKeys) {
    // The order is a, li, wang, zhang, zhao. 张 comes before 赵 because "zhan" sorts before "zhao".
    EXPECT_EQ(shownNames(proxy), QStringList({"阿明", "李四", "王五", "张三", "赵六"}));
    proxy.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(shownNames(proxy), QStringList({"赵六", "张三", "王五", "李四", "阿明"}));
}

TEST_F(SortFilterProxyTest, EqualPrimaryKeysFallBackToSecondaryKeys) {
    QStandardItemModel model(4, 1);
    const struct {
        SortData primary;
        QVariant secondary;  // a SortData, or something that is not a sort key
    } rows[] = {
        {key(QStringLiteral("li")), QVariant::fromValue(key(2))},
        {key(QStringLiteral("li")), QVariant::fromValue(key(1))},
        {key(QStringLiteral("li")), QVariant::fromValue(key(1))},
        {key(QStringLiteral("li")), QStringLiteral("not a key")},
    };
    for (int row = 0; row < 4; ++row) {
        model.setData(model.index(row, 0), QVariant::fromValue(rows[row].primary), kPrimaryRole);
        model.setData(model.index(row, 0), rows[row].secondary, kSecondaryRole);
    }
    proxy.setSourceModel(&model);
    // lessThan() expects indexes of the source model, not of the proxy.
    const auto at = [&model](int row) { return model.index(row, 0); };
    // All primary keys are "li", so the secondary keys decide: 1 in row 1 against 2 in row 0. Both
    // directions are checked, as a sort needs a strict order.
    EXPECT_TRUE(proxy.lessThan(at(1), at(0)));
    EXPECT_FALSE(proxy.lessThan(at(0), at(1)));
    // Equal on both keys: neither is less.
    EXPECT_FALSE(proxy.lessThan(at(1), at(2)));
    EXPECT_FALSE(proxy.lessThan(at(2), at(1)));
    // A value that is not a sort key is the empty key, which sorts before any other.
    EXPECT_TRUE(proxy.lessThan(at(3), at(1)));
    EXPECT_FALSE(proxy.lessThan(at(1), at(3)));
}

TEST_F(SortFilterProxyTest, ValueFiltersAndTextFilterCombine) {
    // Values within one column are alternatives, while columns and text must all match. Groups {1,
    // 2} leave four people, adding the role 助教 leaves 阿明 and 王五, and the text 王 leaves only 王五.
    const struct {
        QList<QVariant> groups;
        QList<QVariant> roles;
        QString text;
        QStringList expected;
    } cases[] = {
        {{}, {}, QString(), {"阿明", "李四", "王五", "张三", "赵六"}},
        {{1}, {}, QString(), {"王五", "张三"}},
        {{1, 2}, {}, QString(), {"阿明", "李四", "王五", "张三"}},
        {{1, 2}, {QStringLiteral("助教")}, QString(), {"阿明", "王五"}},
        {{1, 2}, {QStringLiteral("助教")}, QStringLiteral("王"), {"王五"}},
        {{}, {}, QStringLiteral("四"), {"李四"}},
        {{3}, {QStringLiteral("助教")}, QString(), {}},
    };
    for (const auto& c : cases) {
        // The cases run on one proxy, so doFilter() has to replace a column's earlier list, and an
        // empty list has to lift the restriction. The sixth case would find nothing if the role
        // filter before it were kept.
        proxy.doFilter(1, c.groups, true);
        proxy.doFilter(2, c.roles, true);
        // FixedString takes the text literally, not as a pattern, and an empty text matches each
        // row.
        proxy.setFilterRegExp(QRegExp(c.text, Qt::CaseInsensitive, QRegExp::FixedString));
        EXPECT_EQ(shownNames(proxy), c.expected) << c.text.toStdString();
        EXPECT_EQ(source->headerData(1, Qt::Horizontal, kFilteredRole).toBool(), !c.groups.isEmpty());
        EXPECT_EQ(proxy.getFilterDatas(1), c.groups);
    }
}

TEST_F(SortFilterProxyTest, TextFilterIsCaseInsensitiveAndIgnoresInvalidKeyColumn) {
    // Only the displayed text changes; the stored sort key stays as it was. The text filter
    // therefore has to look at the display text to find "AMI" in "Aming".
    source->item(4, 0)->setText(QStringLiteral("Aming"));
    proxy.setFilterRegExp(QRegExp(QStringLiteral("AMI"), Qt::CaseInsensitive, QRegExp::FixedString));
    EXPECT_EQ(shownNames(proxy), QStringList({"Aming"}));
    // With key column -1 the text filter is ignored, so all five rows return although "AMI" is
    // still set.
    proxy.setFilterKeyColumn(-1);
    EXPECT_EQ(proxy.rowCount(), 5);
}

TEST_F(SortFilterProxyTest, EmptyValueListRestrictsNothingButFlagsTheHeaderFalse) {
    // Set to true beforehand, so that the false read below must have been written by doFilter().
    // The isValid() check tells a stored false from a missing value.
    source->setHeaderData(1, Qt::Horizontal, true, kFilteredRole);
    proxy.doFilter(1, {}, true);
    EXPECT_EQ(proxy.rowCount(), 5);
    EXPECT_FALSE(source->headerData(1, Qt::Horizontal, kFilteredRole).toBool());
    EXPECT_TRUE(source->headerData(1, Qt::Horizontal, kFilteredRole).isValid());
}

TEST_F(SortFilterProxyTest, FilterWithoutUpdateWaitsForTheNextRefilter) {
    // With false as the last argument the list is only stored: neither the rows nor the header
    // flag change until invalidate() filters again. Only 赵六 is in group 3.
    proxy.doFilter(1, {3}, false);
    EXPECT_EQ(proxy.rowCount(), 5);
    EXPECT_FALSE(source->headerData(1, Qt::Horizontal, kFilteredRole).isValid());
    proxy.invalidate();
    EXPECT_EQ(shownNames(proxy), QStringList({"赵六"}));
}

TEST_F(SortFilterProxyTest, DistinctValuesAreOrderedWithFirstTextsAndCheckedFlags) {
    QStandardItemModel model(5, 1);
    // The distinct values come back sorted as 1, 2, 3, each with the text of the first row that
    // holds it: 1 from row 1, 2 from row 3 and 3 from row 0.
    const int values[] = {3, 1, 3, 2, 1};
    for (int row = 0; row < 5; ++row) {
        model.setData(model.index(row, 0), values[row], kValueRole);
        model.setData(model.index(row, 0), QStringLiteral("row%1").arg(row), kTextRole);
    }
    proxy.setSourceModel(&model);
    // Value 7 occurs in no row and adds no item. Values 1 and 3 are still listed although the
    // filter hides their rows, so the list is built from the source and not from the visible rows.
    proxy.doFilter(0, {2, 7}, true);
    const QList<RuvFilter::Data> items = proxy.getFilterItemDatas(0);
    ASSERT_EQ(items.size(), 3);
    const struct {
        int value;
        const char* text;
        bool checked;
    } expected[] = {{1, "row1", false}, {2, "row3", true}, {3, "row0", false}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items.at(i).value, QVariant(expected[i].value));
        EXPECT_EQ(items.at(i).text, QString::fromLatin1(expected[i].text));
        EXPECT_EQ(items.at(i).checked, expected[i].checked);
    }
    // Columns outside the model, above or below its range, give an empty list.
    EXPECT_TRUE(proxy.getFilterItemDatas(1).isEmpty());
    EXPECT_TRUE(proxy.getFilterItemDatas(-1).isEmpty());
}

TEST_F(SortFilterProxyTest, DistinctValuesOfChineseGroupsAndWithoutSource) {
    const QList<RuvFilter::Data> items = proxy.getFilterItemDatas(1);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0).text, QStringLiteral("第1组"));
    EXPECT_EQ(items.at(2).value, QVariant(3));
    // A proxy without a source must answer with empty or false results and must not touch a null
    // model.
    PSortFilterProxyModel empty;
    EXPECT_TRUE(empty.getFilterItemDatas(0).isEmpty());
    EXPECT_FALSE(empty.isFilteredSection(0));
    empty.updateFiltered(0, true);  // nothing to write to
}

TEST_F(SortFilterProxyTest, FilterableSectionsComeFromTheHeader) {
    // Column 0 has no header value under the role, and a missing value counts as not filterable.
    EXPECT_FALSE(proxy.isFilteredSection(0));
    EXPECT_TRUE(proxy.isFilteredSection(1));
    EXPECT_TRUE(proxy.isFilteredSection(2));
}

TEST_F(SortFilterProxyTest, ClearShowsTheHiddenRowsAtOnceAndResetsFlags) {
    proxy.doFilter(1, {1}, true);
    proxy.doFilter(2, {QStringLiteral("学生")}, true);
    // Group 1 holds 张三 and 王五, and only 张三 is a 学生, so both filters are in effect before clear()
    // is called.
    ASSERT_EQ(shownNames(proxy), QStringList({"张三"}));
    proxy.clear();
    EXPECT_EQ(shownNames(proxy), QStringList({"阿明", "李四", "王五", "张三", "赵六"}));
    EXPECT_FALSE(source->headerData(1, Qt::Horizontal, kFilteredRole).toBool());
    EXPECT_FALSE(source->headerData(2, Qt::Horizontal, kFilteredRole).toBool());
    EXPECT_TRUE(proxy.getFilterDatas(1).isEmpty());
}

TEST_F(SortFilterProxyTest, NewSourceResetsTheOldModelsFlagsFirst) {
    auto other = makePeople(kPeople.mid(0, 2));
    proxy.doFilter(0, {QStringLiteral("张三")}, true);
    // The model has columns 0 to 2, so this filter names a column that does not exist. It must not
    // disturb the switch to the new source.
    proxy.doFilter(3, {1}, true);
    EXPECT_TRUE(source->headerData(0, Qt::Horizontal, kFilteredRole).toBool());
    proxy.setSourceModel(other.get());
    // The flags live in the source's header, so the old model has to be reset while the proxy
    // still knows it. The new model's header stays unwritten.
    EXPECT_FALSE(source->headerData(0, Qt::Horizontal, kFilteredRole).toBool());
    EXPECT_FALSE(other->headerData(0, Qt::Horizontal, kFilteredRole).isValid());
    EXPECT_TRUE(proxy.getFilterDatas(0).isEmpty());
    // Both rows show, so the filter on 张三 is gone; had it been kept, just one of the two would be
    // left.
    EXPECT_EQ(proxy.rowCount(), 2);
}

}  // namespace

TEST(SortFilterProxyKeyTest, TheOrderFollowsEveryChangeOfTheSource) {
    auto source = makePeople(kPeople);
    Proxy proxy;
    proxy.setSourceModel(source.get());
    proxy.sort(0, Qt::AscendingOrder);
    ASSERT_EQ(shownNames(proxy), QStringList({"阿明", "李四", "王五", "张三", "赵六"}));
    // Updates the text and the key together, because sorting uses only the stored key; changing
    // the text alone would leave the row in its old place.
    const auto rename = [&](int row, const QString& name) {
        QStandardItem* item = source->item(row, 0);
        item->setText(name);
        item->setData(QVariant::fromValue(key(pinyin().getTextPinyin(name), name)), kPrimaryRole);
    };
    // A key changed in place: 张三 (row 0) becomes 艾一, first now.
    rename(0, QStringLiteral("艾一"));
    EXPECT_EQ(shownNames(proxy), QStringList({"艾一", "阿明", "李四", "王五", "赵六"}));
    // Rows inserted at the top shift every source row under the keys read so far.
    source->insertRow(0, makePeople({{QStringLiteral("周七"), 1, QStringLiteral("学生")}})->takeRow(0));
    EXPECT_EQ(shownNames(proxy), QStringList({"艾一", "阿明", "李四", "王五", "赵六", "周七"}));
    // After the insertion 周七 is row 0 and 艾一 row 1, so removing two rows makes 李四 row 0. Keys
    // remembered by row number would now belong to the wrong people.
    source->removeRows(0, 2);  // 周七 and 艾一
    EXPECT_EQ(shownNames(proxy), QStringList({"阿明", "李四", "王五", "赵六"}));
    rename(0, QStringLiteral("安安"));  // 李四, now the source's first row
    // 阿 (a) sorts before 安 (an), so the renamed row comes second.
    EXPECT_EQ(shownNames(proxy), QStringList({"阿明", "安安", "王五", "赵六"}));
    // Another column, then back, and a new source of its own.
    proxy.sort(1, Qt::AscendingOrder);
    // Sorting by the group column in between makes the proxy change its sort column twice, so the
    // name keys have to be right again after the return.
    proxy.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(shownNames(proxy), QStringList({"赵六", "王五", "安安", "阿明"}));
    auto other = makePeople({{QStringLiteral("李四"), 1, QString()}, {QStringLiteral("阿明"), 1, QString()}});
    proxy.setSourceModel(other.get());
    // The sort order was descending until here, so ascending is requested again for the new
    // source.
    proxy.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(shownNames(proxy), QStringList({"阿明", "李四"}));
}
