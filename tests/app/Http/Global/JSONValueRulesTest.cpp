#include <gtest/gtest.h>

#include "Http/Global/JSONValueRules.h"

using namespace Lyn;

namespace {

struct Item {
    qint32 n = 9;
    static void RegisterJSONConverter(JSONValueConverter<Item>* c) {
        c->RegisterFieldWith<WholeNumberValue<qint32, JsonMismatch::Keep>>("n", &Item::n);
    }
};

struct Record {
    qint32 code = -1;
    qint32 zero = 5;
    qint32 keep = 5;
    quint32 uid = 7;
    QString text = QStringLiteral("d");
    QVector<Item> items;
    static void RegisterJSONConverter(JSONValueConverter<Record>* c) {
        c->RegisterFieldWith<ServiceCodeValue>("code", &Record::code);
        c->RegisterFieldWith<WholeNumberValue<qint32>>("zero", &Record::zero);
        c->RegisterFieldWith<WholeNumberValue<qint32, JsonMismatch::Keep>>("keep", &Record::keep);
        c->RegisterFieldWith<WholeNumberValue<quint32>>("uid", &Record::uid);
        c->RegisterFieldWith<TextValue>("text", &Record::text);
        c->RegisterFieldWith<RecordListValue<Item>>("items", &Record::items);
    }
};

Record read(const char* json) {
    Record r;
    JSONRecordReader<Record>::read(QByteArray(json), &r);
    return r;
}

}  // namespace

TEST(JSONValueRulesTest, AWrongKindNeverConvertsAndNeverStopsTheReading) {
    struct Case {
        const char* json;
        int code, zero, keep;
        quint32 uid;
        const char* text;
    };
    const Case cases[] = {
        {R"({})", -1, 5, 5, 7, "d"},
        {R"({"code":3,"zero":4,"keep":4,"uid":3000000000,"text":"t"})", 3, 4, 4, 3000000000u, "t"},
        {R"({"code":"3","zero":"4","keep":"4","uid":"1","text":1})", -1, 0, 5, 0, ""},
        {R"({"code":3.5,"zero":4.5,"keep":4.5,"uid":-1,"text":true})", -1, 0, 5, 0, ""},
        {R"({"code":2147483648,"zero":-2147483649,"keep":1e300,"uid":4294967296,"text":[]})", -1, 0, 5, 0, ""},
        {R"({"code":null,"zero":null,"keep":null,"uid":null,"text":null})", -1, 5, 5, 7, "d"},
        {R"({"code":{},"text":"after"})", -1, 5, 5, 7, "after"},
    };
    for (const Case& c : cases) {
        const Record r = read(c.json);
        EXPECT_EQ(r.code, c.code) << c.json;
        EXPECT_EQ(r.zero, c.zero) << c.json;
        EXPECT_EQ(r.keep, c.keep) << c.json;
        EXPECT_EQ(r.uid, c.uid) << c.json;
        EXPECT_EQ(r.text, QString::fromUtf8(c.text)) << c.json;
    }
}

TEST(JSONValueRulesTest, ListsTakeEveryElementAndNothingElse) {
    Record r = read(R"({"items":[{"n":1},5,{"n":"x"},{}]})");
    ASSERT_EQ(r.items.size(), 4);
    EXPECT_EQ(r.items[0].n, 1);
    EXPECT_EQ(r.items[1].n, 9);
    EXPECT_EQ(r.items[2].n, 9);
    EXPECT_EQ(r.items[3].n, 9);
    EXPECT_TRUE(read(R"({"items":{"n":1}})").items.isEmpty());
    EXPECT_TRUE(read(R"({"items":"x"})").items.isEmpty());
    // The variant form reads alike.
    Record v;
    JSONRecordReader<Record>::converter().Convert(
        QVariant(QVariantMap{{"code", 2}, {"items", QVariantList{QVariantMap{{"n", 4}}}}}), &v);
    EXPECT_EQ(v.code, 2);
    ASSERT_EQ(v.items.size(), 1);
    EXPECT_EQ(v.items[0].n, 4);
}
