#include <gtest/gtest.h>

#include "Http/Global/JSONValueConverter.h"

using Lyn::JSONValueConverter;

namespace {

struct CommonRecord {
    int code = -1;
    QString msg;
    static void RegisterJSONConverter(JSONValueConverter<CommonRecord>* c) {
        c->RegisterField("code", &CommonRecord::code);
        c->RegisterField("msg", &CommonRecord::msg);
    }
};

struct FileRecord {
    QString name;
    long long size = 0;
    static void RegisterJSONConverter(JSONValueConverter<FileRecord>* c) {
        c->RegisterField("name", &FileRecord::name);
        c->RegisterField("size", &FileRecord::size);
    }
};

struct DirRecord {
    QString path;
    static void RegisterJSONConverter(JSONValueConverter<DirRecord>* c) { c->RegisterField("path", &DirRecord::path); }
};

struct ListingRecord {
    QString cd_dir;
    QVector<FileRecord> files;
    QVector<DirRecord> dirs;
    bool is_public = false;
    FileRecord file;
    QVector<QString> tags;
    QVector<int> ids;
    static void RegisterJSONConverter(JSONValueConverter<ListingRecord>* c) {
        c->RegisterField("cd_dir", &ListingRecord::cd_dir);
        c->RegisterField("files", &ListingRecord::files);
        c->RegisterField("dirs", &ListingRecord::dirs);
        c->RegisterField("public", &ListingRecord::is_public);
        c->RegisterField("file", &ListingRecord::file);
        c->RegisterField("tags", &ListingRecord::tags);
        c->RegisterField("ids", &ListingRecord::ids);
    }
};

struct AllTypes {
    int i = 0;
    bool b = false;
    double d = 0;
    QString s;
    unsigned int u = 0;
    long long ll = 0;
    unsigned long long ull = 0;
    static void RegisterJSONConverter(JSONValueConverter<AllTypes>* c) {
        c->RegisterField("i", &AllTypes::i);
        c->RegisterField("b", &AllTypes::b);
        c->RegisterField("d", &AllTypes::d);
        c->RegisterField("s", &AllTypes::s);
        c->RegisterField("u", &AllTypes::u);
        c->RegisterField("ll", &AllTypes::ll);
        c->RegisterField("ull", &AllTypes::ull);
    }
};

template <typename T>
bool convert(const QByteArray& json, T* record) {
    JSONValueConverter<T> converter;
    T::RegisterJSONConverter(&converter);
    return converter.Convert(json, record);
}

// The variant form must give the same result as the JSON form.
template <typename T>
bool convertViaVariant(const QByteArray& json, T* record) {
    JSONValueConverter<T> converter;
    T::RegisterJSONConverter(&converter);
    return converter.Convert(QJsonDocument::fromJson(json).object().toVariantMap(), record);
}

}  // namespace

TEST(JSONValueConverterTest, CodeAndMessageFillTheEnvelope) {
    struct Case {
        const char* json;
        bool ok;
        int code;
        const char* msg;
    };
    const Case cases[] = {
        {R"({"code":0,"msg":"done"})", true, 0, "done"},
        {R"({"code":3})", true, 3, ""},
        {R"({"code":"5","msg":7})", true, 5, "7"},
        {R"({"code":1.6})", true, 2, ""},
        {R"({"code":-1.4})", true, -1, ""},
        {R"({"code":"abc"})", true, 0, ""},
        {R"({"code":{"x":1},"msg":"late"})", false, -1, ""},
        {R"({"code":null,"msg":"m"})", true, -1, "m"},
        {R"({"code":[1]})", false, -1, ""},
        {R"({"msg":true})", true, -1, "true"},
    };
    for (const Case& c : cases) {
        for (int form = 0; form < 2; ++form) {
            CommonRecord record;
            const bool ok = form == 0 ? convert(c.json, &record) : convertViaVariant(c.json, &record);
            EXPECT_EQ(ok, c.ok) << c.json << " form " << form;
            EXPECT_EQ(record.code, c.code) << c.json << " form " << form;
            EXPECT_EQ(record.msg, QString::fromUtf8(c.msg)) << c.json << " form " << form;
        }
    }
}

TEST(JSONValueConverterTest, TextThatIsNotAnObjectLeavesTheRecord) {
    CommonRecord record;
    record.msg = QStringLiteral("kept");
    EXPECT_FALSE(convert("not json", &record));
    EXPECT_FALSE(convert("", &record));
    EXPECT_TRUE(convert("[1,2]", &record));
    EXPECT_EQ(record.code, -1);
    EXPECT_EQ(record.msg, QStringLiteral("kept"));
}

TEST(JSONValueConverterTest, BasicConversionsFollowQVariant) {
    AllTypes record;
    ASSERT_TRUE(convert(R"({"i":"42","b":"false","d":"2.5","s":12.5,"u":"7","ll":9007199254740993,"ull":"18446744073709551615"})",
                        &record));
    EXPECT_EQ(record.i, 42);
    EXPECT_FALSE(record.b);
    EXPECT_DOUBLE_EQ(record.d, 2.5);
    EXPECT_EQ(record.s, QStringLiteral("12.5"));
    EXPECT_EQ(record.u, 7u);
    EXPECT_EQ(record.ull, 18446744073709551615ull);
    AllTypes second;
    ASSERT_TRUE(convert(R"({"b":"0","i":true})", &second));
    EXPECT_FALSE(second.b);
    EXPECT_EQ(second.i, 1);
    ASSERT_TRUE(convert(R"({"b":"yes"})", &second));
    EXPECT_TRUE(second.b);
    ASSERT_TRUE(convert(R"({"b":0})", &second));
    EXPECT_FALSE(second.b);
}

TEST(JSONValueConverterTest, ListsAndNestedRecords) {
    ListingRecord record;
    ASSERT_TRUE(convert(R"({"cd_dir":"/a","files":[{"name":"x.pdf","size":10},{"name":"y"}],"dirs":[{"path":"/a/b"}],
                          "public":true,"file":{"name":"one","size":null},"tags":["t1","t2"],"ids":[1,"2",3.4]})",
                        &record));
    EXPECT_EQ(record.cd_dir, QStringLiteral("/a"));
    ASSERT_EQ(record.files.size(), 2);
    EXPECT_EQ(record.files[0].name, QStringLiteral("x.pdf"));
    EXPECT_EQ(record.files[0].size, 10);
    EXPECT_EQ(record.files[1].size, 0);
    ASSERT_EQ(record.dirs.size(), 1);
    EXPECT_TRUE(record.is_public);
    EXPECT_EQ(record.file.name, QStringLiteral("one"));
    EXPECT_EQ(record.tags, (QVector<QString>{QStringLiteral("t1"), QStringLiteral("t2")}));
    EXPECT_EQ(record.ids, (QVector<int>{1, 2, 3}));
}

TEST(JSONValueConverterTest, AFailingListElementStopsTheReading) {
    for (int form = 0; form < 2; ++form) {
        ListingRecord record;
        const QByteArray json = R"({"cd_dir":"/a","files":[{"name":"first"},7],"dirs":[{"path":"/b"}],"public":true})";
        EXPECT_FALSE(form == 0 ? convert(json, &record) : convertViaVariant(json, &record));
        EXPECT_EQ(record.cd_dir, QStringLiteral("/a"));
        ASSERT_EQ(record.files.size(), 1) << form;
        EXPECT_EQ(record.files[0].name, QStringLiteral("first"));
        EXPECT_TRUE(record.dirs.isEmpty());
        EXPECT_FALSE(record.is_public);
    }
}

TEST(JSONValueConverterTest, NestedRecordMustBeAnObject) {
    for (const char* json : {R"({"file":"x"})", R"({"files":{"name":"x"}})", R"({"tags":"a"})", R"({"ids":[{}]})"}) {
        ListingRecord record;
        EXPECT_FALSE(convert(json, &record)) << json;
        ListingRecord viaVariant;
        EXPECT_FALSE(convertViaVariant(json, &viaVariant)) << json;
    }
    ListingRecord record;
    EXPECT_TRUE(convert(R"({"file":null,"files":null})", &record));
}

TEST(JSONValueConverterTest, DirectReadsMatchTheVariantRules) {
    const char* values[] = {"0", "-1.5", "-2.5", "2.5", "1.49999", "2147483647.4", "2147483648", "-2147483649",
                            "4294967295.4", "4294967296", "-0.6", "1e19", "true", "\"17\"", "\"x\""};
    for (const char* v : values) {
        QByteArray json = "{";
        for (const char* key : {"i", "b", "d", "s", "u", "ll", "ull"}) {
            json += QByteArray("\"") + key + "\":" + v + ",";
        }
        json.chop(1);
        json += "}";
        AllTypes direct;
        AllTypes viaVariant;
        EXPECT_EQ(convert(json, &direct), convertViaVariant(json, &viaVariant)) << v;
        EXPECT_EQ(direct.i, viaVariant.i) << v;
        EXPECT_EQ(direct.b, viaVariant.b) << v;
        EXPECT_EQ(direct.d, viaVariant.d) << v;
        EXPECT_EQ(direct.s, viaVariant.s) << v;
        EXPECT_EQ(direct.u, viaVariant.u) << v;
        EXPECT_EQ(direct.ll, viaVariant.ll) << v;
        EXPECT_EQ(direct.ull, viaVariant.ull) << v;
    }
}
