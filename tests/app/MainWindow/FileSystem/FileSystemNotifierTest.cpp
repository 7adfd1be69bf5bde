/*
 * Feeds hand-made socket messages to FileSystemNotifier and checks which of them come out again as
 * fileStatusUpdated, and with what content. The push helper emits the dispatcher's own signal, so
 * a message takes the path from dispatcher to notifier to spy. Messages with id 119 are filtered
 * by the notifier's folder, with failures let through from any folder. The dispatcher is shared,
 * so each notifier alive at the time of a push reacts to it.
 */
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSignalSpy>

#include "MainWindow/FileSystem/Notifier/FileSystemNotifier.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

using namespace Lyn;

namespace {

// The tests read their spies right after this call without running an event loop, so they depend
// on the message being handled before the emit returns.
void push(int id, const QByteArray& body) {
    emit WebSocketJobDispatcher::getInstance()->fileSysNotify(id, QString::fromUtf8(body));
}

TEST(FileSystemNotifierTest, FolderFilterPassesFailuresWhateverTheFolder) {
    struct Case {
        const char* notified;
        const char* body;
        bool passes;
    };
    // The folder is compared as an exact string including its final slash: "/docs" does not match
    // a file in "/docs/", yet that file still passes with trans_status 3. An empty folder means no
    // filter, so even an unparsable body passes, while "/" rejects it. A bare name such as
    // "c.pptx" belongs to "./".
    const Case cases[] = {
        {"/docs/", R"({"filepath":"/docs/a.pptx","trans_status":2})", true},
        {"/docs/", R"({"filepath":"/other/a.pptx","trans_status":2})", false},
        {"/docs/", R"({"filepath":"/other/a.pptx","trans_status":3})", true},
        {"/docs", R"({"filepath":"/docs/a.pptx","trans_status":2})", false},
        {"/docs", R"({"filepath":"/docs/a.pptx","trans_status":3})", true},
        {"", R"({"filepath":"/any/a.pptx","trans_status":1})", true},
        {"", "not json", true},
        {"/", "not json", false},
        {"/", R"({"filepath":"/c.pptx"})", true},
        {"./", R"({"filepath":"c.pptx"})", true},
        {"/课件/", R"({"filepath":"/课件/第一课.pptx","trans_status":2})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.notified) + " " + c.body);
        // A fresh notifier for each case keeps the previous folder and spy count from leaking into
        // the next one.
        FileSystemNotifier notifier;
        notifier.setCurrentNotifiedPath(QString::fromUtf8(c.notified));
        QSignalSpy spy(&notifier, &FileSystemNotifier::fileStatusUpdated);
        push(119, c.body);
        EXPECT_EQ(spy.count(), c.passes ? 1 : 0);
    }
}

TEST(FileSystemNotifierTest, RecordReadsEveryKeyAndWrongTypesBecomeDefaults) {
    FileSystemNotifier notifier;
    QSignalSpy spy(&notifier, &FileSystemNotifier::fileStatusUpdated);
    push(119, R"({"filepath":"/a/b.pptx","trans_status":3,"upload_status":2,"trans_result_code":1005,
                  "trans_url":"https://h/t/","trans_result_msg":"第5页转换失败","trans_zip_url":"https://h/z.zip"})");
    // Wrong values are not converted: a string "3", the fraction 2.5 and 1e12, which exceeds int,
    // all read as 0. The record is still delivered, because no folder is set.
    push(119, R"({"filepath":5,"trans_status":"3","upload_status":2.5,"trans_result_code":1e12})");
    push(119, R"({"filepath":"/a/c.pdf"})");
    ASSERT_EQ(spy.count(), 3);
    const auto full = spy[0][0].value<FileStatusInfo>();
    EXPECT_EQ(full.filepath, "/a/b.pptx");
    EXPECT_EQ(full.trans_status, 3);
    EXPECT_EQ(full.upload_status, 2);
    EXPECT_EQ(full.trans_result_code, 1005);
    EXPECT_EQ(full.trans_url, "https://h/t/");
    EXPECT_EQ(full.trans_result_msg, "第5页转换失败");
    EXPECT_EQ(full.trans_zip_url, "https://h/z.zip");
    const auto wrong = spy[1][0].value<FileStatusInfo>();
    EXPECT_TRUE(wrong.filepath.isEmpty());
    EXPECT_EQ(wrong.trans_status, 0);
    EXPECT_EQ(wrong.upload_status, 0);
    EXPECT_EQ(wrong.trans_result_code, 0);
    EXPECT_EQ(spy[2][0].value<FileStatusInfo>().trans_status, 0);
}

TEST(FileSystemNotifierTest, Message118AndOtherIdsAreSilent) {
    FileSystemNotifier notifier;
    QSignalSpy spy(&notifier, &FileSystemNotifier::fileStatusUpdated);
    // This message is well formed, and isCurrentPathNotification recognises its kind, but it does
    // not raise fileStatusUpdated.
    push(118, R"({"file":{"filepath":"/a/b.pdf"}})");
    push(120, R"({"filepath":"/a/b.pdf","trans_status":3})");
    EXPECT_EQ(spy.count(), 0);
}

TEST(FileSystemNotifierTest, TwoNotifiersFilterEachByItsOwnFolder) {
    FileSystemNotifier a;
    FileSystemNotifier b;
    a.setCurrentNotifiedPath(QStringLiteral("/a/"));
    b.setCurrentNotifiedPath(QStringLiteral("/b/"));
    QSignalSpy spyA(&a, &FileSystemNotifier::fileStatusUpdated);
    QSignalSpy spyB(&b, &FileSystemNotifier::fileStatusUpdated);
    push(119, R"({"filepath":"/a/x.pptx","trans_status":2})");
    push(119, R"({"filepath":"/b/y.pptx","trans_status":2})");
    // The third message fits neither folder but is a failure, so both notifiers report it: one
    // match plus one failure makes 2 for each.
    push(119, R"({"filepath":"/c/z.pptx","trans_status":3})");
    EXPECT_EQ(spyA.count(), 2);
    EXPECT_EQ(spyB.count(), 2);
}

TEST(FileSystemNotifierTest, CurrentPathNotification) {
    FileSystemNotifier n;
    EXPECT_TRUE(n.isCurrentPathNotification(119, QJsonObject{{"filepath", "/x/y.pdf"}}));
    n.setCurrentNotifiedPath(QStringLiteral("/x/"));
    EXPECT_TRUE(n.isCurrentPathNotification(119, QJsonObject{{"filepath", "/x/y.pdf"}}));
    EXPECT_FALSE(n.isCurrentPathNotification(119, QJsonObject{{"filepath", "/z/y.pdf"}}));
    // Message 118 carries its path inside a "file" object and 119 at the top level; a path in the
    // wrong place is not found. Other ids are refused even when the path matches.
    EXPECT_TRUE(n.isCurrentPathNotification(118, QJsonObject{{"file", QJsonObject{{"filepath", "/x/y.pdf"}}}}));
    EXPECT_FALSE(n.isCurrentPathNotification(118, QJsonObject{{"filepath", "/x/y.pdf"}}));
    EXPECT_FALSE(n.isCurrentPathNotification(117, QJsonObject{{"filepath", "/x/y.pdf"}}));
    EXPECT_EQ(FileSystemNotifier::parseFilePath(QJsonObject{{"filepath", "/a/b/c.pptx"}}), "/a/b/");
    // An empty path stays empty and does not become "./".
    EXPECT_EQ(FileSystemNotifier::parseFilePath(QJsonObject{{"filepath", ""}}), "");
}

}  // namespace
