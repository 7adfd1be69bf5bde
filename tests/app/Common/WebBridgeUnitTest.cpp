#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "Common/WebCourseInfoMsg.h"
#include "Common/WebEngineJsContext.h"
#include "Http/Global/JSONValueConverter.h"

// The record reads through the one JSON converter of the program, with its rules.
TEST(WebCourseInfoMsgTest, ReadsTheThreeKeysThroughTheConverter) {
    struct Case {
        const char* json;
        bool ok;
        const char* url;
        const char* courseName;
        int gameType;
    };
    const Case cases[] = {
        {R"({"url":"https://h5.example/c/1","courseName":"数学","gameType":3})", true, "https://h5.example/c/1", "数学", 3},
        {R"({"courseName":"n"})", true, "", "n", 0},
        {R"({"url":null,"gameType":"7"})", true, "", "", 7},
        {R"({"url":5,"gameType":true})", true, "5", "", 1},
        {R"({"gameType":2.6})", true, "", "", 3},  // numbers into an int are rounded
        // A value of the wrong kind stops the reading; members read before it keep their values.
        {R"({"url":"u","courseName":{"x":1},"gameType":4})", false, "u", "", 0},
        {R"({"url":["a"]})", false, "", "", 0},
        {R"({"url":"u","gameType":[4]})", false, "u", "", 0},
        // Text that is no number still converts, to 0, as every record of the program reads it.
        {R"({"url":"u","gameType":"many"})", true, "u", "", 0},
        {R"([1,2])", true, "", "", 0},
    };
    Lyn::JSONValueConverter<Lyn::WebCourseInfoMsg> converter;
    Lyn::WebCourseInfoMsg::RegisterJSONConverter(&converter);
    ASSERT_EQ(converter.fieldCount(), 3u);
    for (const Case& c : cases) {
        Lyn::WebCourseInfoMsg record;
        EXPECT_EQ(converter.Convert(QByteArray(c.json), &record), c.ok) << c.json;
        EXPECT_EQ(record.url, QString::fromUtf8(c.url)) << c.json;
        EXPECT_EQ(record.courseName, QString::fromUtf8(c.courseName)) << c.json;
        EXPECT_EQ(record.gameType, c.gameType) << c.json;
    }
    // Text that is not JSON leaves the record as it was.
    Lyn::WebCourseInfoMsg untouched;
    untouched.gameType = 9;
    EXPECT_FALSE(converter.Convert(QByteArray("{url"), &untouched));
    EXPECT_EQ(untouched.gameType, 9);
}

TEST(WebEngineJsContextTest, EscapesTheMessageForASingleQuotedLiteral) {
    const struct {
        QString text;
        QString escaped;
    } cases[] = {
        {QStringLiteral("plain 文字"), QStringLiteral("plain 文字")},
        {QStringLiteral("it's"), QStringLiteral("it\\'s")},
        {QStringLiteral("back\\slash \"q\""), QStringLiteral("back\\\\slash \"q\"")},
        {QStringLiteral("a\nb\rc"), QStringLiteral("a\\nb\\rc")},
        {QStringLiteral("x") + QChar(0x2028) + QChar(0x2029), QStringLiteral("x\\u2028\\u2029")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lyn::WebEngineJsContext::escapeForScriptString(c.text), c.escaped) << c.text.toStdString();
    }
}

TEST(WebEngineJsContextTest, PageValuesAreSortedIntoTextJsonOrNothing) {
    Lyn::WebEngineJsContext context;
    QStringList texts;
    QList<QJsonValue> jsons;
    QObject::connect(&context, &Lyn::WebEngineJsContext::recvdMsg, [&texts](const QString& msg) { texts << msg; });
    QObject::connect(&context, &Lyn::WebEngineJsContext::recvdJsonMsg,
                     [&jsons](const QJsonValue& json) { jsons << json; });

    // What the web channel hands over for a page's text, number, boolean, object, array, null, undefined.
    context.onMsg(QStringLiteral("abc"));
    context.onMsg(5.0);
    context.onMsg(true);
    context.onMsg(QVariantMap{{QStringLiteral("url"), QStringLiteral("u")}});
    context.onMsg(QVariantList{1, QStringLiteral("two")});
    context.onMsg(QVariant::fromValue(nullptr));
    context.onMsg(QVariant());
    context.onMsg(QVariant::fromValue(QJsonValue(QJsonObject{{QStringLiteral("k"), 1}})));

    EXPECT_EQ(texts, (QStringList{QStringLiteral("abc"), QStringLiteral("5"), QStringLiteral("true")}));
    ASSERT_EQ(jsons.size(), 3);
    EXPECT_EQ(jsons[0], QJsonValue(QJsonObject{{QStringLiteral("url"), QStringLiteral("u")}}));
    EXPECT_EQ(jsons[1], QJsonValue(QJsonArray{1, QStringLiteral("two")}));
    EXPECT_EQ(jsons[2], QJsonValue(QJsonObject{{QStringLiteral("k"), 1}}));
}
