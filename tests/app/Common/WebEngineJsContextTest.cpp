#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

#include "Common/WebCourseInfoMsg.h"
#include "Http/Global/JSONValueConverter.h"
#include "Common/WebEngineJsContext.h"
#include "TestWait.h"

namespace {

// Time for the web engine to start its renderer and load the page.
constexpr int kPageLoadTimeoutMs = 60000;
constexpr int kMessageTimeoutMs = SkyvaneTest::kWaitMs;

// A real view with the bridge published as "context", as the program's web views set it up.
class WebBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An off-the-record profile: test processes running side by side share no profile folder.
        profile = std::make_unique<QWebEngineProfile>();
        view = std::make_unique<QWebEngineView>();
        view->setPage(new QWebEnginePage(profile.get(), view.get()));
        auto* channel = new QWebChannel(view.get());
        context = new Lyn::WebEngineJsContext(view.get());
        channel->registerObject(QStringLiteral("context"), context);
        view->page()->setWebChannel(channel);
        QObject::connect(context, &Lyn::WebEngineJsContext::recvdMsg,
                         [this](const QString& msg) { texts << msg; });
        QObject::connect(context, &Lyn::WebEngineJsContext::recvdJsonMsg,
                         [this](const QJsonValue& json) { jsons << json; });
        view->resize(320, 240);
        view->show();
        view->load(QUrl(QStringLiteral("qrc:/WebBridgeTest/bridge.html")));
        ASSERT_TRUE(SkyvaneTest::waitUntil([this] { return texts.contains(QStringLiteral("ready")); },
                                           kPageLoadTimeoutMs));
        texts.clear();
    }

    // Pages go before their profile.
    void TearDown() override {
        view.reset();
        profile.reset();
    }

    // Runs a page script and waits until a message with the text "end", sent after it, has arrived.
    void runInPage(const QString& script) {
        view->page()->runJavaScript(script + QStringLiteral(";context.onMsg('end');"));
        ASSERT_TRUE(SkyvaneTest::waitUntil([this] { return texts.contains(QStringLiteral("end")); },
                                           kMessageTimeoutMs));
        texts.removeAll(QStringLiteral("end"));
    }

    std::unique_ptr<QWebEngineProfile> profile;
    std::unique_ptr<QWebEngineView> view;
    Lyn::WebEngineJsContext* context = nullptr;
    QStringList texts;
    QList<QJsonValue> jsons;
};

}  // namespace

TEST_F(WebBridgeTest, SentTextsReachThePageUnchanged) {
    const QString texts[] = {
        QStringLiteral("abc"),
        QStringLiteral("it's a 'quote' and \"double\""),
        QStringLiteral("back\\slash \\' \\n \\\\"),
        QStringLiteral("line\nfeed\r\ncarriage\rreturn"),
        QStringLiteral("sep") + QChar(0x2028) + QStringLiteral("para") + QChar(0x2029) + QStringLiteral("end"),
        QStringLiteral("');alert(1);//</script> 中文 ") + QString::fromUcs4(U"\U0001F600"),
        QString(),
    };
    int calls = 0;
    for (const QString& text : texts) {
        jsons.clear();
        context->sendMsg(view->page(), text);
        ASSERT_TRUE(SkyvaneTest::waitUntil([this] { return !jsons.isEmpty(); }, kMessageTimeoutMs))
            << text.toStdString();
        ++calls;
        const QJsonObject echo = jsons.first().toObject();
        EXPECT_EQ(echo.value(QStringLiteral("echo")).toString(), text);
        EXPECT_EQ(echo.value(QStringLiteral("length")).toInt(), text.size());
        const QJsonArray codes = echo.value(QStringLiteral("codes")).toArray();
        ASSERT_EQ(codes.size(), text.size());
        for (int i = 0; i < text.size(); ++i) EXPECT_EQ(codes[i].toInt(), text[i].unicode()) << i;
        // recvMessage ran exactly once per message.
        EXPECT_EQ(echo.value(QStringLiteral("calls")).toInt(), calls);
    }
}

TEST_F(WebBridgeTest, PageValuesArriveAsTextOrJson) {
    runInPage(QStringLiteral("context.onMsg('abc'); context.onMsg(5); context.onMsg(true); context.onMsg('')"));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("abc"), QStringLiteral("5"), QStringLiteral("true"), QString()}));
    EXPECT_TRUE(jsons.isEmpty());

    texts.clear();
    runInPage(QStringLiteral(
        "context.onMsg({url: 'https://h5.example/c', courseName: '课', gameType: 2}); context.onMsg([1, 'two'])"));
    EXPECT_TRUE(texts.isEmpty());
    ASSERT_EQ(jsons.size(), 2);
    ASSERT_TRUE(jsons[0].isObject());
    Lyn::JSONValueConverter<Lyn::WebCourseInfoMsg> converter;
    Lyn::WebCourseInfoMsg::RegisterJSONConverter(&converter);
    Lyn::WebCourseInfoMsg record;
    EXPECT_TRUE(converter.ConvertObject(jsons[0].toObject(), &record));
    EXPECT_EQ(record.url, QStringLiteral("https://h5.example/c"));
    EXPECT_EQ(record.courseName, QStringLiteral("课"));
    EXPECT_EQ(record.gameType, 2);
    EXPECT_EQ(jsons[1].toArray(), (QJsonArray{1, QStringLiteral("two")}));
}

TEST_F(WebBridgeTest, JunkFromThePageIsDropped) {
    runInPage(QStringLiteral("context.onMsg(null); context.onMsg(); context.onMsg(undefined);"
                             "context.onMsg(function () {}); context.onMsg(NaN);"
                             "context.onMsg({url: {deep: [null]}, gameType: 'x'}); context.onMsg(1, 2, 3)"));
    // Nothing but the one object arrives, as JSON; its reader refuses it without touching the record.
    EXPECT_TRUE(texts.isEmpty()) << texts.join('|').toStdString();
    ASSERT_EQ(jsons.size(), 1);
    Lyn::JSONValueConverter<Lyn::WebCourseInfoMsg> converter;
    Lyn::WebCourseInfoMsg::RegisterJSONConverter(&converter);
    Lyn::WebCourseInfoMsg record;
    EXPECT_FALSE(converter.ConvertObject(jsons[0].toObject(), &record));
    EXPECT_TRUE(record.url.isEmpty());
    EXPECT_EQ(record.gameType, 0);
    // The page is still connected afterwards.
    runInPage(QStringLiteral("context.onMsg('alive')"));
    EXPECT_TRUE(texts.contains(QStringLiteral("alive")));
}
