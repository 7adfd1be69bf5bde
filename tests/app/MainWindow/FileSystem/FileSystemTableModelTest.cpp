/*
 * Checks the table model against a local test service: listing folders, roles and columns,
 * filtering, ticking, entering paths, failures and pushed conversion states. A listing runs from
 * reset or enterPath through a request to the service and ends in pathChanged or netError, so the
 * tests wait for those signals before reading rows. Status pushes come in through the dispatcher
 * singleton and change rows that are already loaded. A Qt model tester watches the fixture's model
 * throughout. The last test covers the tooltip texts for failed conversions and needs no service.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "Base/Locale.h"
#include "CloudFileService.h"
#include "CloudFilesTestSupport.h"
#include "MainWindow/FileSystem/FileSystemTableModel.h"
#include "MainWindow/FileSystem/FileSystemToolTip.h"
#include "NetTestEnvironment.h"
#include "PLogin/PLoginManager.h"
#include "TestWait.h"
#include "WebSocket/Job/Dispatcher/WebSocketJobDispatcher.h"

using namespace Lyn;
using SkyvaneServers::CloudFileService;
using namespace CloudFilesTest;
using SkyvaneServers::ServedReply;
using SkyvaneTest::waitUntil;
using Model = Lyn::FileSystemTableModel;

namespace {

// Files default to conversion state 2; tests that need a converting file pass 1. Size and time are
// fixed values.
CloudFileService::File file(const QString& path, quint32 transStatus = 2) {
    CloudFileService::File f;
    f.path = path;
    f.size = 3000;
    f.createTime = 1700000000;
    f.transStatus = transStatus;
    return f;
}

class FileSystemTableModelTest : public CloudNetTest {
protected:
    void SetUp() override {
        CloudNetTest::SetUp();
        model = std::make_unique<Model>();
        // The tester checks the model's structure and signals as it changes and, in Fatal mode,
        // aborts the run on a violation, so a crash here usually points to a broken begin/end pair
        // or index in the model.
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override {
        // The tester watches the model, so it is destroyed first; the model then goes before the
        // service does.
        tester.reset();
        model.reset();
        CloudNetTest::TearDown();
    }

    // Lists path and waits for the listing to be applied.
    bool list(const QString& path, bool isPublic = false) {
        QSignalSpy changed(model.get(), &Model::pathChanged);
        // A refused reset sends no request, so there is no signal to wait for and the helper
        // returns at once.
        if (!model->reset(path, isPublic)) return false;
        return waitUntil([&] { return changed.count() > 0; });
    }
    QStringList names() const {
        QStringList out;
        // The names follow the visible rows in their order, so an active filter changes the
        // result.
        for (int row = 0; row < model->rowCount(); ++row) out << model->getFile(row)->fileName;
        return out;
    }
    // Tests look rows up by name and do not assume the service's order within a listing. A missing
    // name gives -1, for which getFile returns null, so check it before using the result.
    int row(const QString& name) const { return names().indexOf(name); }
    QJsonObject lastListingBody() {
        const auto requests = service().requestsTo("/netdisk/cd_pc");
        // With no request yet, an empty object is returned, whose values read as undefined and do
        // not crash the test.
        return requests.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(requests.last().body).object();
    }
    void push(const QString& json) {
        emit WebSocketJobDispatcher::getInstance()->fileSysNotify(CloudFileService::kFileStatusPush, json);
    }

    std::unique_ptr<Model> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(FileSystemTableModelTest, ListsFoldersFirstWithTheColumnsAndRoles) {
    cloud->addDir(kUid, false, "/");
    cloud->addFile(kUid, false, file("/x.pdf"));
    cloud->addDir(kUid, false, "/b/");
    cloud->addFile(kUid, false, file("/notes.txt"));
    cloud->addDir(kUid, false, "/a/");
    cloud->addFile(kUid, false, file("/lesson.pptx", 1));
    QSignalSpy begin(model.get(), &Model::beginCdDir);
    QSignalSpy changed(model.get(), &Model::pathChanged);
    ASSERT_TRUE(list("/"));
    EXPECT_EQ(begin.count(), 1);
    EXPECT_EQ(changed.takeFirst(), (QVariantList{QStringLiteral("/"), false}));
    EXPECT_EQ(model->currentPath(), "/");
    // The root was added as a folder too but is not a row of its own listing: two folders and
    // three files make 5.
    ASSERT_EQ(model->rowCount(), 5);
    EXPECT_TRUE(model->getFile(0)->isFolder());
    EXPECT_TRUE(model->getFile(1)->isFolder());
    for (int r = 2; r < 5; ++r) EXPECT_FALSE(model->getFile(r)->isFolder()) << r;
    EXPECT_EQ(model->getFile(5), nullptr);
    EXPECT_EQ(model->getFile(-1), nullptr);
    EXPECT_EQ(model->columnCount(), 7);

    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("文件名"));
    EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("大小"));
    EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), QStringLiteral("创建时间"));
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QString());
    // 0x81 is Qt::AlignLeft (0x01) combined with Qt::AlignVCenter (0x80).
    EXPECT_EQ(model->headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 0x81);

    const int deck = row("lesson.pptx");
    ASSERT_GE(deck, 0);
    // The display text starts with five spaces. Code that needs the real name has to read
    // FileNameRole, which returns it without padding.
    EXPECT_EQ(model->index(deck, 1).data().toString(), QStringLiteral("     lesson.pptx"));
    EXPECT_FALSE(model->index(deck, 1).data(Model::NameElidedRole).toBool());
    // Elision is reported for the name column only; elsewhere the role returns an invalid value,
    // which is not the same as false.
    EXPECT_FALSE(model->index(deck, 0).data(Model::NameElidedRole).isValid());
    EXPECT_EQ(model->index(deck, 3).data(Model::TransStatusRole).toUInt(), 1u);
    // Conversion state 1 colours only the status column; the name and size columns keep their
    // usual colours.
    EXPECT_EQ(model->index(deck, 2).data(Qt::ForegroundRole).value<QColor>(), QColor("#1AA5FF"));
    EXPECT_EQ(model->index(deck, 1).data(Qt::ForegroundRole).value<QColor>(), QColor("#2E3D4B"));
    EXPECT_EQ(model->index(deck, 4).data(Qt::ForegroundRole).value<QColor>(), QColor("#7F899A"));
    EXPECT_FALSE(model->index(deck, 0).data(Qt::DisplayRole).isValid());
    EXPECT_FALSE(model->index(deck, 6).data(Qt::DisplayRole).isValid());
    EXPECT_EQ(model->index(deck, 1).data(Model::FileNameRole).toString(), "lesson.pptx");
    EXPECT_FALSE(model->index(deck, 1).data(Model::DropTargetRole).toBool());
    EXPECT_TRUE(model->index(0, 1).data(Model::DropTargetRole).toBool());
    // The folder has not been ticked, yet the role reads true, so a true value here does not by
    // itself mean that an entry is ticked.
    EXPECT_TRUE(model->index(0, 1).data(Model::FolderOrTickRole).toBool());
    // A file of no courseware kind is greyed in every column.
    EXPECT_EQ(model->index(row("notes.txt"), 1).data(Qt::ForegroundRole).value<QColor>(), QColor("#C6CACF"));
    // Hover and tick backgrounds.
    EXPECT_FALSE(model->index(deck, 2).data(Qt::BackgroundRole).isValid());
    // hoverRow is a plain field: setting it emits no signal, and data simply reads it on the next
    // call. -1 stands for no hovered row.
    model->hoverRow = deck;
    EXPECT_EQ(model->index(deck, 2).data(Qt::BackgroundRole).value<QBrush>().color(), QColor("#EEF4FC"));
    model->hoverRow = -1;

    // A long name is elided in the middle to the set width.
    model->setElidedTextWidth(40);
    // The text is cut with the single ellipsis character U+2026, not with three dots. The role
    // tells a cut name from a complete one.
    EXPECT_TRUE(model->index(deck, 1).data(Model::NameElidedRole).toBool());
    EXPECT_TRUE(model->index(deck, 1).data().toString().contains(QChar(0x2026)));
}

TEST_F(FileSystemTableModelTest, FilterCasesAndAFreshListingClearsTheFilter) {
    cloud->addDir(kUid, false, "/");
    for (const char* name : {"/ab.doc", "/Bc.pdf", "/ABC.pdf"}) cloud->addFile(kUid, false, file(name));
    // In this order on the wire: the model keeps it.
    const QJsonObject reply{{"cd_dir", "/"}, {"public", 0}, {"dirs", QJsonArray{}},
                            {"files", QJsonArray{fileJson("/ab.doc", false), fileJson("/Bc.pdf", false),
                                                 fileJson("/ABC.pdf", false)}}};
    // The scripted reply answers the next listing request in place of the stored files, which pins
    // the row order that the cases below compare.
    cloud->failNext("/netdisk/cd_pc", ServedReply::envelope(0, "ok", reply));
    ASSERT_TRUE(list("/"));
    QSignalSpy empty(model.get(), &Model::filterResultEmpty);
    QSignalSpy filter(model.get(), &Model::filterChanged);

    struct Case {
        const char* text;
        QStringList shown;
        bool empty;
    };
    // Matching is a case-sensitive search in the whole name, suffix included: "B" finds "Bc.pdf"
    // and "ABC.pdf" but not "ab.doc", while "b" finds only "ab.doc". "abc" finds nothing, because
    // "ABC.pdf" differs in case.
    const Case cases[] = {
        {"abc", {}, true},
        {"B", {"Bc.pdf", "ABC.pdf"}, false},
        {"b", {"ab.doc"}, false},
        {".pdf", {"Bc.pdf", "ABC.pdf"}, false},
        {"", {"ab.doc", "Bc.pdf", "ABC.pdf"}, false},
    };
    // The filters are set one after another without clearing. Each has to start from the full
    // listing: were "abc", which leaves no row, narrowed further, "B" would find nothing.
    for (const Case& c : cases) {
        empty.clear();
        model->setFilter(QString::fromUtf8(c.text));
        EXPECT_EQ(names(), c.shown) << c.text;
        EXPECT_EQ(empty.count(), c.empty ? 1 : 0) << c.text;
        EXPECT_EQ(filter.takeLast().at(0).toString(), QString::fromUtf8(c.text));
        EXPECT_EQ(model->currentFilter(), QString::fromUtf8(c.text));
    }

    // A listing arriving with a filter set shows every entry and tells hosts the filter is gone.
    model->setFilter("Bc");
    ASSERT_EQ(model->rowCount(), 1);
    filter.clear();
    ASSERT_TRUE(list("/"));
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->currentFilter(), QString());
    // The new listing announces the cleared filter exactly once, with an empty text, so that a
    // search field can follow.
    ASSERT_EQ(filter.count(), 1);
    EXPECT_EQ(filter.at(0).at(0).toString(), QString());
}

TEST_F(FileSystemTableModelTest, TickAllSkipsPublicRowsAndSetDataRules) {
    const QJsonObject reply{
        {"cd_dir", "/"},
        {"public", 0},
        {"dirs", QJsonArray{dirJson("/共享课件/", true), dirJson("/mine/", false)}},
        {"files", QJsonArray{fileJson("/a.pdf", false), fileJson("/b.pdf", true), fileJson("/c.pptx", false)}}};
    cloud->failNext("/netdisk/cd_pc", ServedReply::envelope(0, "ok", reply));
    ASSERT_TRUE(list("/"));
    ASSERT_EQ(model->rowCount(), 5);
    // Of the five entries one folder and one file are public, which leaves three that can be
    // ticked.
    EXPECT_EQ(model->operableItemCount(), 3);
    EXPECT_TRUE(model->index(0, 0).data(Model::PublicRole).toBool());
    EXPECT_FALSE(model->index(0, 1).data(Model::DropTargetRole).toBool());

    model->onCheckAllStateChanged(Qt::Checked);
    EXPECT_EQ(model->getSelectedItemCount(), model->operableItemCount());
    EXPECT_FALSE(model->getFile(0)->selected);
    EXPECT_FALSE(model->getFile(row("b.pdf"))->selected);
    // The vector starts with one null entry to show that getSelectedItems appends: 1 + 3 ticked
    // items = 4, in row order.
    QVector<const FileItem*> picked{nullptr};
    model->getSelectedItems(picked);
    ASSERT_EQ(picked.size(), 4);  // appended, not replaced
    EXPECT_EQ(picked.at(1)->fileName, "mine");
    EXPECT_EQ(picked.at(3)->fileName, "c.pptx");
    EXPECT_EQ(model->index(1, 3).data(Qt::BackgroundRole).value<QBrush>().color(), QColor("#EEF4FC"));

    // The spy is created after ticking, so it counts only what the setData calls below emit.
    QSignalSpy changed(model.get(), &Model::dataChanged);
    // The same tick again: nothing emitted, still accepted.
    EXPECT_TRUE(model->setData(model->index(1, 0), true, Model::FolderOrTickRole));
    EXPECT_EQ(changed.count(), 0);
    // An upload state outside the status column is ignored but accepted.
    EXPECT_TRUE(model->setData(model->index(1, 4), 1, Model::UploadStatusRole));
    // The call reported success although nothing was stored, so the return value alone does not
    // show that the state changed.
    EXPECT_EQ(model->getFile(1)->uploadStatus, 2u);
    EXPECT_EQ(changed.count(), 0);
    // In column 2 the state is accepted, and one dataChanged covers the row from column 0 to 6,
    // because a state can alter more than its own cell.
    EXPECT_TRUE(model->setData(model->index(2, 2), 1, Model::UploadStatusRole));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), model->index(2, 0));
    EXPECT_EQ(changed.at(0).at(1).toModelIndex(), model->index(2, 6));
    // Of the setData calls here, only the one with an invalid index is refused; ignored or
    // unchanged values still return true.
    EXPECT_FALSE(model->setData(QModelIndex(), true, Model::FolderOrTickRole));

    model->onCheckAllStateChanged(Qt::Unchecked);
    EXPECT_EQ(model->getSelectedItemCount(), 0);
}

TEST_F(FileSystemTableModelTest, ASlowListingOfThePreviousFolderDoesNotReplaceTheCurrentOne) {
    cloud->addDir(kUid, false, "/");
    cloud->addDir(kUid, false, "/a/");
    cloud->addDir(kUid, false, "/b/");
    cloud->addFile(kUid, false, file("/b/new.pdf"));
    const QJsonObject slowA{{"cd_dir", "/a/"}, {"public", 0}, {"dirs", QJsonArray{}},
                            {"files", QJsonArray{fileJson("/a/old.pdf", false)}}};
    // The scripted reply goes to the next listing request, so it has to be queued before the reset
    // to "/a/". That request gets the 800 ms delay, and the one for "/b/" is answered normally and
    // overtakes it.
    cloud->failNext("/netdisk/cd_pc", ServedReply::envelope(0, "ok", slowA).withDelay(800));
    QSignalSpy changed(model.get(), &Model::pathChanged);
    ASSERT_TRUE(model->reset("/a/", false));
    // Entering "/b/" while "/a/" is still pending is accepted, and from then on only the newer
    // request may fill the model.
    ASSERT_TRUE(model->enterPath("/b/", false));
    ASSERT_TRUE(waitUntil([&] { return changed.count() == 1; }));
    EXPECT_EQ(model->currentPath(), "/b/");
    // The slow listing has come in by now, and was dropped.
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model->currentPath(), "/b/");
    EXPECT_EQ(names(), QStringList{"new.pdf"});

    // A reply without "cd_dir" keeps the path and still announces the listing with its public flag.
    cloud->failNext("/netdisk/cd_pc", ServedReply::envelope(0, "ok", {{"public", 1}, {"files", QJsonArray{}}}));
    ASSERT_TRUE(model->reset("/b/", false));
    ASSERT_TRUE(waitUntil([&] { return changed.count() == 2; }));
    // The listing was asked for with a public flag of false, but the reply says 1: what is
    // announced is the reply's flag.
    EXPECT_EQ(changed.at(1), (QVariantList{QStringLiteral("/b/"), true}));
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(FileSystemTableModelTest, EnterPathRulesAndFailures) {
    cloud->addDir(kUid, false, "/");
    cloud->addDir(kUid, false, "/a/");
    cloud->addFile(kUid, false, file("/x.pdf"));
    ASSERT_TRUE(list("/"));
    // The number of requests so far is the baseline; the four refused calls below must not raise
    // it.
    const int sent = service().requestsTo("/netdisk/cd_pc").size();
    EXPECT_FALSE(model->enterPath(model->index(1, 1)));   // a file
    EXPECT_FALSE(model->enterPath(model->index(9, 1)));   // past the end
    EXPECT_FALSE(model->enterPath(QModelIndex()));
    EXPECT_FALSE(model->reset(QString(), false));
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_EQ(service().requestsTo("/netdisk/cd_pc").size(), sent);

    QSignalSpy changed(model.get(), &Model::pathChanged);
    ASSERT_TRUE(model->enterPath(model->index(0, 1)));
    ASSERT_TRUE(waitUntil([&] { return changed.count() == 1; }));
    EXPECT_EQ(model->currentPath(), "/a/");
    EXPECT_EQ(lastListingBody().value("cd_dir").toString(), "/a/");

    // The root is always asked for in the own space.
    ASSERT_TRUE(model->enterPath("/", true));
    ASSERT_TRUE(waitUntil([&] { return changed.count() == 2; }));
    // The caller passed true for the public flag, yet the request carries 0, because the path is
    // the root.
    EXPECT_EQ(lastListingBody().value("public").toInt(), 0);
    EXPECT_EQ(model->rowCount(), 2);

    // A service error keeps the rows; a transport failure empties them.
    QSignalSpy failed(model.get(), &Model::netError);
    cloud->failNext("/netdisk/cd_pc", ServedReply::envelope(CloudFileService::kCodeNotFound, "no such folder"));
    ASSERT_TRUE(model->reset("/gone/", false));
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
    EXPECT_EQ(model->rowCount(), 2);
    // The current path changes only with a successful listing, so after the failed "/gone/" it
    // still matches the rows on screen.
    EXPECT_EQ(model->currentPath(), "/");
    // netError is raised for both kinds of failure, but only a reply that never arrives clears the
    // table; with the service error above, the folder and the file stayed.
    cloud->failNext("/netdisk/cd_pc", ServedReply().dropped());
    ASSERT_TRUE(model->reset("/", false));
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 2; }));
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(FileSystemTableModelTest, PushedStatesChangeListedRowsOnly) {
    cloud->addDir(kUid, false, "/");
    cloud->addDir(kUid, false, "/课件/");
    cloud->addDir(kUid, false, "/other/");
    cloud->addFile(kUid, false, file("/课件/第一课.pptx", 1));
    cloud->addFile(kUid, false, file("/课件/notes.pdf", 1));
    ASSERT_TRUE(list("/课件/"));
    const int deck = row("第一课.pptx");
    ASSERT_GE(deck, 0);
    EXPECT_EQ(model->index(deck, 2).data(Model::TransStatusRole).toUInt(), 1u);

    QSignalSpy changed(model.get(), &Model::dataChanged);
    // Another folder: neither a failure nor a success changes anything.
    push(R"({"filepath":"/other/第一课.pptx","trans_status":3,"trans_result_code":1005})");
    push(R"({"filepath":"/other/第一课.pptx","trans_status":2})");
    EXPECT_EQ(changed.count(), 0);

    push(R"({"filepath":"/课件/第一课.pptx","trans_status":3,"upload_status":2,"trans_result_code":1005})");
    ASSERT_EQ(changed.count(), 1);
    // One matching push reports the whole table as changed, from the first cell to the last row's
    // column 6, and not just the row it names. Narrowing that range would fail here.
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), model->index(0, 0));
    EXPECT_EQ(changed.at(0).at(1).toModelIndex(), model->index(model->rowCount() - 1, 6));
    EXPECT_EQ(model->index(deck, 2).data(Model::TransStatusRole).toUInt(), 3u);
    EXPECT_EQ(model->index(deck, 2).data(Model::TransResultCodeRole).toInt(), 1005);
    EXPECT_EQ(model->index(deck, 2).data(Qt::ForegroundRole).value<QColor>(), QColor("#FF4F4F"));

    // A file hidden by the filter still takes its pushed state.
    model->setFilter("第一课");
    ASSERT_EQ(model->rowCount(), 1);
    // Only the other file is visible at this point. The push has to reach the full listing behind
    // the filter, or the state would be lost when the filter is cleared.
    push(R"({"filepath":"/课件/notes.pdf","trans_status":2,"upload_status":2})");
    model->setFilter(QString());
    EXPECT_EQ(model->getFile(row("notes.pdf"))->transStatus, 2u);
}

TEST_F(FileSystemTableModelTest, ARealScriptedConversionFailureTurnsTheRowFailed) {
    cloud->addDir(kUid, false, "/");
    cloud->addFile(kUid, false, file("/第二课.pptx", 1));
    // The service's push goes out over the same entry the socket uses.
    cloud->setPushHook([](quint32, int msgId, const QJsonObject& body) {
        // The body is turned into text first, since the dispatcher's signal carries JSON as a
        // string and the notifier parses it itself.
        const QString json = QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
        // Passing the dispatcher as context makes the lambda run in the dispatcher's thread,
        // whichever thread calls the hook. The id and text are captured by value because the call
        // may run after the hook has returned.
        QMetaObject::invokeMethod(WebSocketJobDispatcher::getInstance(), [msgId, json] {
            emit WebSocketJobDispatcher::getInstance()->fileSysNotify(msgId, json);
        });
    });
    cloud->scriptConversion(kUid, "/第二课.pptx", 3, 1005, 200);
    ASSERT_TRUE(list("/"));
    // The listing has to be in place before this wait, since getFile(0) returns null for an empty
    // model and would be dereferenced.
    ASSERT_TRUE(waitUntil([&] { return model->getFile(0)->transStatus == 3; }));
    EXPECT_EQ(model->getFile(0)->transResultCode(), 1005);
}

TEST(FileSystemToolTipTexts, HeadlinesAndReasons) {
    // This test has no fixture to load the texts, so it fills the locale itself when nothing
    // before it has.
    if (Locale::GetInstance().size() == 0) Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
    struct Case {
        int code;
        const char* name;
        const char* headline;
    };
    // Codes above 1000 carry the page number: 1005 - 1000 = 5, and that headline is used whatever
    // the suffix, even for "movie.mp4". 1000 names no page and, like smaller codes, falls back to
    // a headline chosen by suffix: one for .ppt and .pptx, a general one for the rest.
    const Case cases[] = {
        {1005, "/a/lesson.pptx", "在转码PPT文件第5页内容时导致转码失败!"},
        {1001, "movie.mp4", "在转码PPT文件第1页内容时导致转码失败!"},
        {1000, "lesson.pptx", "PPT文件转码失败！"},
        {3, "/课件/lesson.ppt", "PPT文件转码失败！"},
        {3, "movie.mp4", "文件转码失败！"},
        {0, "book.pdf", "文件转码失败！"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(transFailedTitleText(c.code, QString::fromUtf8(c.name)), QString::fromUtf8(c.headline)) << c.code;
    }
    // The reasons begin with two line breaks, so they can be appended to a headline without a
    // separator, as the tooltip's text below shows.
    const QString reasons = transFailedReasonText();
    EXPECT_TRUE(reasons.startsWith(QStringLiteral("\n\n可能失败原因:\n\n1.PPT中含有音视频\n\n2.")));
    EXPECT_TRUE(reasons.contains(QStringLiteral("\n  并重新保存上传\n\n5.请确认文件处于非只读/未加密状态")));
    EXPECT_TRUE(reasons.endsWith(QStringLiteral("未加密状态")));

    FileSystemToolTip tip;
    // The name contains tags but still ends in .pptx. The headline does not quote the name, and
    // the label is set to plain text, so Qt would not render markup in it.
    tip.setTextWithTransResult(1005, QStringLiteral("<b>x</b>.pptx"));
    EXPECT_EQ(tip.messageLabel()->text(), QStringLiteral("在转码PPT文件第5页内容时导致转码失败!") + reasons);
    EXPECT_EQ(tip.messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(tip.windowFlags().testFlag(Qt::ToolTip));
}

}  // namespace
