/*
 * Runs a table of addresses through the static reader that tells bridge requests from ordinary
 * ones, and compares its verdict, the request type and the parameter map. No web engine or page is
 * involved.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUrl>

#include "ClassroomWindow/CoursewareSource/CoursewarePageMessage.h"

namespace {

using Lyn::CoursewarePageMessage;
using Params = QMap<QString, QString>;

TEST(H5CWUrlInterceptorTest, BridgeRequestsAndTheirParameters) {
    // The rows pin the parsing rules: a pair splits at its first "=", so "k=v=w" gives k the value
    // "v=w"; a piece without "=" is dropped; the later of two equal keys wins; percent escapes
    // stay as written; a lone "=" gives an empty key; the scheme must be in lower case.
    const struct {
        const char* url;
        CoursewarePageMessage::BridgeRead read;
        const char* type;
        Params params;
    } cases[] = {
        // As the engine asks for them: resolved against the page's address.
        {"https://127.0.0.1:4433/local/web/h5/qor_bridge://SEND_PLAYER_PAGE?totalPage=10&activePage=3&slideId=a1",
         CoursewarePageMessage::BridgeRequest,
         "SEND_PLAYER_PAGE",
         {{"totalPage", "10"}, {"activePage", "3"}, {"slideId", "a1"}}},
        {"qor_bridge://SEND_PLAYER_INIT?totalPage=4",
         CoursewarePageMessage::BridgeRequest,
         "SEND_PLAYER_INIT",
         {{"totalPage", "4"}}},
        {"https://h/qor_bridge://SEND_PLAYER_PAGE", CoursewarePageMessage::BridgeWithoutRequest, "", {}},
        {"https://h/qor_bridge://T?k=v=w", CoursewarePageMessage::BridgeRequest, "T", {{"k", "v=w"}}},
        {"https://h/qor_bridge://T?x&y=1", CoursewarePageMessage::BridgeRequest, "T", {{"y", "1"}}},
        {"https://h/qor_bridge://T?a=1&a=2", CoursewarePageMessage::BridgeRequest, "T", {{"a", "2"}}},
        {"https://h/qor_bridge://T?a=%20b&&=", CoursewarePageMessage::BridgeRequest, "T", {{"a", "%20b"}, {"", ""}}},
        // A third party's address that only carries the text in its query goes on.
        {"https://cdn.example.com/pixel.png?ref=qor_bridge://SEND_PLAYER_PAGE?totalPage=9",
         CoursewarePageMessage::NotBridge,
         "",
         {}},
        {"https://h/QOR_BRIDGE://T?a=1", CoursewarePageMessage::NotBridge, "", {}},
        {"https://h/index.html", CoursewarePageMessage::NotBridge, "", {}},
        {"", CoursewarePageMessage::NotBridge, "", {}},
    };
    for (const auto& c : cases) {
        // Both outputs start with leftovers, so a row that expects an empty type and map also
        // proves that the reader clears them, even when it answers NotBridge.
        QString type = QStringLiteral("stale");
        Params params{{"stale", "1"}};
        EXPECT_EQ(CoursewarePageMessage::readBridgeRequest(QString::fromUtf8(c.url), &type, &params), c.read) << c.url;
        EXPECT_EQ(type, QString::fromUtf8(c.type)) << c.url;
        EXPECT_EQ(params, c.params) << c.url;
    }
}

}  // namespace
