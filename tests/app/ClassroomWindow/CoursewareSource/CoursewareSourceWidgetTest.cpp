/*
 * Drives the courseware source panel against a fake cloud file service and local web pages, and
 * checks what comes out of it: signals, toasts, requests and the addresses it opens. Each test
 * gets a fresh panel from the fixture, then either lists cloud files and clicks a row, or opens
 * the extension page, whose site talks back over a web channel. Replies, page loads and page
 * messages arrive asynchronously, so a test waits for a visible effect before it checks what must
 * not have happened. A good choice makes the panel delete itself, so a test may end with no panel
 * left.
 */
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QStackedLayout>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWindow>

#include <memory>

#include "CloudFileService.h"
#include "ClassroomWindow/Canvas/PPT/CustomWebEngineView.h"
#include "ClassroomWindow/CoursewareSource/CoursewareSourceTabBar.h"
#include "ClassroomWindow/CoursewareSource/CoursewareSourceWidget.h"
#include "ClassroomWindow/CoursewareSource/TabWidget.h"
#include "Common/ui/ToastWidget.h"
#include "Http/FileSystem/FSGetFileResponse.h"
#include "Http/Global/HttpUiHooks.h"
#include "MainWindow/FileSystem/FileItem.h"
#include "MainWindow/FileSystem/FileSystemTableView.h"
#include "MainWindow/FileSystem/FileSystemWidget.h"
#include "TestPaths.h"
#include "TestWait.h"
#include "WebCoursewareTestSupport.h"

using SkyvaneNetTest::LogCapture;
using SkyvaneServers::CloudFileService;
using SkyvaneServers::ServedReply;
using SkyvaneTest::waitForSignal;
using SkyvaneTest::waitUntil;

namespace WebCoursewareTest {
namespace {

// Builds the record the service serves for a path. A fetchesUntilStored above zero also sets
// uploadStatus to 1, so cloudFile(path, 2, 1) is refused as still being handled at its first fetch
// although its transStatus is that of a deck that opens.
CloudFileService::File cloudFile(const QString& path, quint32 transStatus, int fetchesUntilStored = 0) {
    CloudFileService::File f;
    f.path = path;
    f.size = 4096;
    f.createTime = 1700000000;
    f.transStatus = transStatus;
    f.fileUrl = QStringLiteral("https://127.0.0.1/files") + path;
    f.fetchesUntilStored = fetchesUntilStored;
    if (fetchesUntilStored > 0) f.uploadStatus = 1;
    return f;
}

// Counts the cloud files the panel hands on (the item pointer is valid only during the signal).
struct ChoiceCounter {
    // The lambda holds this counter's address and the connection lasts as long as the panel, so
    // the counter must neither be copied nor go away while the panel can still emit.
    explicit ChoiceCounter(Lyn::CoursewareSourceWidget* panel) {
        QObject::connect(panel, &Lyn::CoursewareSourceWidget::fileSelected, [this](const Lyn::FileItem*) { ++n; });
    }
    int count() const { return n; }
    int n = 0;
};

class CoursewareSourceWidgetTest : public WebCoursewareTest {
protected:
    void SetUp() override {
        // The base goes first because the cloud service is installed on the service() inherited
        // from it.
        WebCoursewareTest::SetUp();
        cloud = std::make_unique<CloudFileService>();
        cloud->install(service());
        // Plays the classroom the panel belongs to; its C-42 comes back as courseid=C-42 in the
        // opened addresses. The hook is global, so every SetUp sets it anew, also after the test
        // that sets it to null.
        Lyn::HttpUiHooks::classroomCourse = [](unsigned int& roomId, QString& courseId) {
            roomId = 9;
            courseId = QStringLiteral("C-42");
            return true;
        };
        panel = new Lyn::CoursewareSourceWidget(nullptr);
    }
    void TearDown() override {
        // The pointer is null when the panel has already closed itself, and deleting null does
        // nothing.
        delete panel.data();
        // Carries out pending deleteLater calls now, while the service is still there, instead of
        // leaving them to a later event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cloud.reset();
        WebCoursewareTest::TearDown();
    }
    // The texts of the toasts the panel shows.
    QStringList toasts() const {
        // The search covers all descendants and also finds toasts of earlier steps that still
        // exist, so callers ask whether a text is contained and not how many there are. The list
        // is empty once the panel is gone.
        QStringList out;
        if (!panel) return out;
        for (auto* toast : panel->findChildren<Lyn::ToastWidget*>()) out << toast->label()->text();
        return out;
    }
    // The extension page with the first source's site loaded and its channel up.
    void openExtensionPage() {
        // Shown before the click because the right tab is enabled by role when the panel shows,
        // and click() does nothing on a disabled button. A failed ASSERT here leaves only this
        // helper, not the test that called it.
        panel->show();
        panel->rightTab()->click();
        // The tabs are built from the reply to the source request, so their number tells that it
        // has been handled.
        ASSERT_TRUE(waitUntil([&] { return panel->tabBar()->tabs().size() == 2; }));
        ASSERT_NE(panel->webView(), nullptr);
        ASSERT_TRUE(waitReady(panel->webView()));
    }
    // Asks for the root listing without waiting for it; the rows appear with the reply, which
    // click() waits for.
    void listRoot() {
        cloud->addDir(kUid, false, "/");
        panel->cloudPage()->view->update(QStringLiteral("/"), false);
    }
    // getFile gives null past the last row, which ends the loop. The result is -1 while the path
    // isn't listed, and it holds only until the next listing.
    int rowOf(const QString& path) {
        Lyn::FileSystemTableView* table = panel->cloudPage()->view;
        for (int row = 0; table->getFile(row); ++row) {
            if (table->getFile(row)->filePath == path) return row;
        }
        return -1;
    }
    // Emits the table's own signal instead of a mouse press, so neither scrolling nor the row's
    // position matters. The row is looked up again after the wait because the listing may have
    // changed meanwhile.
    void click(const QString& path) {
        ASSERT_TRUE(waitUntil([&] { return rowOf(path) >= 0; })) << path.toStdString();
        Lyn::FileSystemTableView* table = panel->cloudPage()->view;
        emit table->rowClicked(table->model()->index(rowOf(path), 1));
    }

    std::unique_ptr<CloudFileService> cloud;
    // Turns null when the panel deletes itself, which lets tests check for that and TearDown run
    // either way.
    QPointer<Lyn::CoursewareSourceWidget> panel;
};

TEST_F(CoursewareSourceWidgetTest, LayoutAndTheRightTabByRole) {
    EXPECT_EQ(panel->size(), QSize(730, 550));
    EXPECT_EQ(panel->objectName(), QStringLiteral("CoursewareSourceWidget"));
    // With this attribute Qt deletes the widget after an accepted close, through a deferred
    // delete.
    EXPECT_TRUE(panel->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(panel->leftTab()->text(), QStringLiteral("文档云盘"));
    EXPECT_EQ(panel->rightTab()->text(), QStringLiteral("扩展资源"));
    EXPECT_TRUE(panel->leftTab()->isChecked());
    EXPECT_EQ(panel->pagesStack()->currentIndex(), 0);
    // The panel isn't shown yet, so isVisible() would be false in any case; isVisibleTo tells
    // whether the picture would show along with the panel.
    EXPECT_FALSE(panel->noResourcesPicture()->isVisibleTo(panel));
    EXPECT_EQ(panel->noResourcesPicture()->pos(), QPoint(200, 169));
    // Only the teacher gets the extension tab; nullopt is the case where no identity is known.
    const struct {
        std::optional<uint32_t> identity;
        bool enabled;
    } cases[] = {{Parlo::ezone_teacher, true},
                 {Parlo::ezone_student, false},
                 {Parlo::ezone_observer, false},
                 {Parlo::ezone_admin, false},
                 {std::nullopt, false}};
    for (const auto& c : cases) {
        setIdentity(c.identity);
        // The role is taken up when the panel shows, and show() on a visible widget does nothing,
        // so it's hidden first.
        panel->hide();
        panel->show();
        EXPECT_EQ(panel->rightTab()->isEnabled(), c.enabled) << (c.identity ? int(*c.identity) : -1);
    }
    EXPECT_EQ(panel->leftTab()->pos(), QPoint(278, 11));
    EXPECT_EQ(panel->rightTab()->pos(), QPoint(368, 11));
    EXPECT_TRUE(service().requestsTo("/netdisk/source_info").isEmpty());  // nothing fetched yet
}

// Follows one message from the page's script over the channel to webCoursewareSelected, whose
// arguments are address, name and game type, then repeats it from a foreign origin.
TEST_F(CoursewareSourceWidgetTest, TheSiteOpensWebCoursewareOnlyFromItsOwnOrigin) {
    LogCapture log;
    QSignalSpy selected(panel.data(), &Lyn::CoursewareSourceWidget::webCoursewareSelected);
    openExtensionPage();
    // Two of the three sources are for this business type; the first one's site is shown.
    EXPECT_EQ(panel->tabBar()->tabs()[0]->text(), QStringLiteral("课件资源"));
    EXPECT_EQ(panel->tabBar()->tabs()[1]->text(), QStringLiteral("习题库"));
    QStringList keys;
    const QUrl shown = panel->webView()->url();
    // Collects the keys alone, in order, so a failed comparison doesn't print the token.
    for (const auto& item : QUrlQuery(shown).queryItems()) keys << item.first;
    EXPECT_EQ(keys, (QStringList{"uid", "token", "role", "courseid"}));
    EXPECT_EQ(shown.path(), QStringLiteral("/local/sources/1/index.html"));
    // The icons arrive later than the tabs, hence a wait of their own.
    ASSERT_TRUE(waitUntil([&] { return !panel->tabBar()->tabs()[1]->icon().isNull(); }));

    // The script returns before its message has crossed the channel, so the wait is on the signal.
    eval(panel->webView(), QStringLiteral("send(1); 'sent'"));
    ASSERT_TRUE(waitUntil([&] { return selected.count() == 1; }, kScriptTimeoutMs));
    const QUrl origin(pageUrl("/"));
    EXPECT_EQ(selected.first()[0].toString(),
              pageUrl("/local/web/h5/operable.html") + QStringLiteral("?game=1&courseid=C-42"));
    EXPECT_EQ(selected.first()[1].toString(), QStringLiteral("口算大闯关"));
    EXPECT_EQ(selected.first()[2].toInt(), 1);
    savePicture(panel, QStringLiteral("CoursewareSourceWidget_site.png"));

    // The same tab again: no reload. The panel decides in the click; a load it began would start before the
    // one of the link below, which is then the only one.
    QSignalSpy started(panel->webView(), &QWebEngineView::loadStarted);
    panel->tabBar()->tabs()[0]->click();
    EXPECT_EQ(started.count(), 0);

    // A page of another origin the site links to may not open anything.
    eval(panel->webView(), QStringLiteral("document.getElementById('other').click(); 'gone'"));
    ASSERT_TRUE(waitUntil([&] { return panel->webView()->url().host() == QLatin1String("localhost"); },
                          kPageLoadTimeoutMs));
    // The channel must be up again before the send; otherwise the message would be lost and the
    // count below would prove nothing.
    ASSERT_TRUE(waitReady(panel->webView()));
    EXPECT_EQ(started.count(), 1) << "the same tab again loaded nothing";
    eval(panel->webView(), QStringLiteral("send(); 'sent'"));
    // The log line shows that the message arrived and was refused; only then does an unchanged
    // count of 1 mean something.
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("page message from another origin ignored")); },
                          kScriptTimeoutMs));
    EXPECT_EQ(selected.count(), 1);
    for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(QString::fromLatin1(kToken))) << line.toStdString();

    // The canvas refuses (one web courseware at a time), then accepts.
    panel->onOpenCoursewareFailed();
    EXPECT_TRUE(toasts().contains(QStringLiteral("扩展资源只能打开一个,请先关闭已打开的扩展资源")));
    panel->onOpenCoursewareSucceed();
    // The deletion is deferred, so the pointer turns null only once the event has been handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull());
}

// Calls the static check directly, so no page or channel is involved.
TEST_F(CoursewareSourceWidgetTest, PageMessagesAreChecked) {
    const QUrl site(QStringLiteral("https://res.example.com/home?uid=1"));
    const QUrl page(QStringLiteral("https://res.example.com/list/2"));
    // The site and the page differ in path yet share an origin, so page is accepted; another host,
    // or http for https, is refused. An accepted address gets the course id unless it has one:
    // ?x=1&courseid=9 stays as it is. Where the query sits inside the fragment, the id joins it
    // there, so #/r?x=1 becomes #/r?x=1&courseid=C-42. The javascript line uses the raw string
    // delimiter j because its text contains a parenthesis followed by a quote, which would end a
    // plain raw string.
    const struct {
        const char* json;
        QUrl page;
        bool opens;
        // The expected address, compared only when opens is true.
        const char* url;
    } cases[] = {
        {R"({"url":"https://cw.example.com/a.html","courseName":"A","gameType":2})", page, true,
         "https://cw.example.com/a.html?courseid=C-42"},
        {R"({"url":"https://cw.example.com/a.html?x=1&courseid=9"})", page, true,
         "https://cw.example.com/a.html?x=1&courseid=9"},
        {R"({"url":"https://cw.example.com/#/r?x=1"})", page, true, "https://cw.example.com/#/r?x=1&courseid=C-42"},
        {R"({"url":"https://cw.example.com/a.html"})", QUrl("https://other.example.com/"), false, ""},
        {R"({"url":"https://cw.example.com/a.html"})", QUrl("http://res.example.com/"), false, ""},
        {R"j({"url":"javascript:alert(1)"})j", page, false, ""},
        {R"({"url":"file:///etc/passwd"})", page, false, ""},
        {R"({"url":""})", page, false, ""},
        {R"({"courseName":"no address"})", page, false, ""},
        {"not json", page, false, ""},
        {R"(["https://cw.example.com/a.html"])", page, false, ""},
    };
    for (const auto& c : cases) {
        QString url;
        QString name;
        int game = -1;
        LogCapture log;
        EXPECT_EQ(Lyn::CoursewareSourceWidget::readSourceMessage(QString::fromUtf8(c.json), c.page, site, &url, &name,
                                                                 &game),
                  c.opens)
            << c.json << log.lines().join(QLatin1Char('\n')).toStdString();
        if (c.opens) {
            EXPECT_EQ(url, QString::fromLatin1(c.url)) << c.json;
        }
    }
    QString url;
    QString name;
    int game = -1;
    ASSERT_TRUE(Lyn::CoursewareSourceWidget::readSourceMessage(
        QStringLiteral(R"({"url":"https://cw.example.com/a.html","courseName":"函数","gameType":2})"), page, site, &url,
        &name, &game));
    EXPECT_EQ(name, QStringLiteral("函数"));
    EXPECT_EQ(game, 2);
    // Outside a classroom no course id is added.
    Lyn::HttpUiHooks::classroomCourse = nullptr;
    ASSERT_TRUE(Lyn::CoursewareSourceWidget::readSourceMessage(QStringLiteral(R"({"url":"https://cw.example.com/a"})"),
                                                               page, site, &url, &name, &game));
    EXPECT_EQ(url, QStringLiteral("https://cw.example.com/a"));
}

// Checks that a request still under way isn't repeated, while a return after its reply does ask
// again.
TEST_F(CoursewareSourceWidgetTest, BackAndForthBeforeTheReplySendsOneRequest) {
    service().clearHandlers();
    service().on("GET", "/netdisk/source_info", [](const SkyvaneServers::ServedRequest&) {
        QJsonArray sources;
        sources.append(QJsonObject{{"url", "https://127.0.0.1/a"}, {"name", "A"}});
        // The delay keeps the first request unanswered during all three clicks.
        return ServedReply::json(QJsonObject{{"code", 0}, {"sourceInfo", sources}}).withDelay(500);
    });
    panel->show();
    panel->rightTab()->click();
    panel->leftTab()->click();
    panel->rightTab()->click();
    // The page switches with the click, without waiting for the sources.
    EXPECT_EQ(panel->pagesStack()->currentIndex(), 1);
    ASSERT_TRUE(waitUntil([&] { return panel->tabBar()->tabs().size() == 1; }));
    EXPECT_EQ(service().requestsTo("/netdisk/source_info").size(), 1);
    // Back and forth once the reply is in asks again; a second request of the clicks before would have come
    // ahead of this one, and so be counted once this one's answer has rebuilt the tabs.
    const Lyn::TabWidget* first = panel->tabBar()->tabs().first();
    panel->leftTab()->click();
    panel->rightTab()->click();
    ASSERT_TRUE(
        waitUntil([&] { return panel->tabBar()->tabs().size() == 1 && panel->tabBar()->tabs().first() != first; }));
    EXPECT_EQ(service().requestsTo("/netdisk/source_info").size(), 2);
}

TEST_F(CoursewareSourceWidgetTest, ConfigurationFailuresAndAnEmptyList) {
    service().clearHandlers();
    service().on("GET", "/netdisk/source_info", [](const SkyvaneServers::ServedRequest&) {
        return ServedReply::raw(500, "down");
    });
    panel->show();
    panel->rightTab()->click();
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(QStringLiteral("更新资源库失败,请重试")); }));
    EXPECT_TRUE(panel->tabBar()->tabs().isEmpty());
    service().clearHandlers();
    service().on("GET", "/netdisk/source_info", [](const SkyvaneServers::ServedRequest&) {
        return ServedReply::json(QJsonObject{{"code", 0}, {"sourceInfo", QJsonArray{}}});
    });
    // Leaving and coming back is what triggers the next request, so a failed fetch can be tried
    // again without a new panel.
    panel->leftTab()->click();
    panel->rightTab()->click();
    ASSERT_TRUE(waitUntil([&] { return panel->noResourcesPicture()->isVisible(); }));
    EXPECT_EQ(panel->noResourcesPicture()->pixmap(Qt::ReturnByValue).size(), QSize(330, 212));
    panel->leftTab()->click();
    // The picture belongs to the extension page and must not stay over the cloud files.
    EXPECT_FALSE(panel->noResourcesPicture()->isVisible());
}

// Goes through the refusals first, since the first accepted choice ends the panel.
TEST_F(CoursewareSourceWidgetTest, CloudFilesOpenByTheirState) {
    cloud->addFile(kUid, false, cloudFile("/讲义.pdf", 0));
    cloud->addFile(kUid, false, cloudFile("/第一课.pptx", 2));
    cloud->addFile(kUid, false, cloudFile("/新课.pptx", 2, 1));  // still being handled at the first fetch
    cloud->addFile(kUid, false, cloudFile("/录像.mp4", 3));
    cloud->addFile(kUid, false, cloudFile("/页面.html", 0));
    cloud->addDir(kUid, false, "/资料/");
    listRoot();
    panel->show();
    ChoiceCounter chosen(panel.data());
    QStringList paths;
    // Copies the path inside the signal, because the item may not be used afterwards.
    QObject::connect(panel.data(), &Lyn::CoursewareSourceWidget::fileSelected,
                     [&](const Lyn::FileItem* item) { paths << item->filePath; });

    click(QStringLiteral("/页面.html"));
    // Checked without a wait: the format is refused within the click, before any record is asked
    // for.
    EXPECT_TRUE(toasts().contains(QStringLiteral("不支持的文件格式")));
    click(QStringLiteral("/录像.mp4"));  // the fresh record is asked first
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(QStringLiteral("转码失败，请删除后重新打开")); }));
    click(QStringLiteral("/新课.pptx"));
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(QStringLiteral("正在处理，请稍后打开")); }));
    EXPECT_EQ(chosen.count(), 0);
    // The record fetch fails in transport: said so too.
    cloud->failNext("/netdisk/file", ServedReply::raw(500, "down"));
    click(QStringLiteral("/第一课.pptx"));
    ASSERT_TRUE(waitUntil([&] { return toasts().contains(QStringLiteral("获取文件信息失败，请检查网络")); }));
    // A folder is entered.
    click(QStringLiteral("/资料/"));
    // The root's files leaving the table show that the folder's listing has replaced them.
    ASSERT_TRUE(waitUntil([&] { return rowOf(QStringLiteral("/讲义.pdf")) < 0; }));
    listRoot();
    // A deck opens after a fresh record.
    const int fetches = service().requestsTo("/netdisk/file").size();
    click(QStringLiteral("/第一课.pptx"));
    ASSERT_TRUE(waitUntil([&] { return chosen.count() == 1; }));
    EXPECT_EQ(service().requestsTo("/netdisk/file").size(), fetches + 1);
    EXPECT_EQ(paths, QStringList{QStringLiteral("/第一课.pptx")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull());  // a good choice closes the panel
}

TEST_F(CoursewareSourceWidgetTest, APrivatePdfOpensAtOnce) {
    cloud->addFile(kUid, false, cloudFile("/讲义.pdf", 0));
    listRoot();
    panel->show();
    ChoiceCounter chosen(panel.data());
    click(QStringLiteral("/讲义.pdf"));
    // No wait here: the signal comes within the click, unlike for a deck, whose record is fetched
    // first.
    EXPECT_EQ(chosen.count(), 1);
    // A request the choice made would have reached the service by then.
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_TRUE(service().requestsTo("/netdisk/file").isEmpty());
}

// Hands an item straight to onFileSelected, so the outcome depends on role, type, transStatus and
// publicFlag alone and is there when the call returns. With transStatus 1, a public document opens
// for the teacher but not for the admin, a private one opens even for a student, and a video is
// refused.
TEST_F(CoursewareSourceWidgetTest, RefusalsByRoleAndState) {
    const struct {
        uint32_t identity;
        Lyn::FileItem::FILE_TYPE type;
        quint32 transStatus;
        bool isPublic;
        const char* toast;  // null: it opens
    } cases[] = {
        {Parlo::ezone_teacher, Lyn::FileItem::DOCUMENT, 1, true, nullptr},
        {Parlo::ezone_admin, Lyn::FileItem::DOCUMENT, 1, true, "只有主持人可以打开正在转码中的公共文档"},
        {Parlo::ezone_student, Lyn::FileItem::DOCUMENT, 1, false, nullptr},
        {Parlo::ezone_teacher, Lyn::FileItem::VIDEO, 1, false, "正在转码，请稍后打开"},
        {Parlo::ezone_teacher, Lyn::FileItem::AUDIO, 3, false, "正在转码，请稍后打开"},
        {Parlo::ezone_teacher, Lyn::FileItem::WB_DATA, 0, false, nullptr},
        {Parlo::ezone_teacher, Lyn::FileItem::OTHER, 0, false, "不支持的文件格式"},
    };
    for (const auto& c : cases) {
        setIdentity(c.identity);
        // Each case needs its own panel because an accepted choice closes it; the fixture's panel
        // isn't used here.
        auto* open = new Lyn::CoursewareSourceWidget(nullptr);
        QPointer<Lyn::CoursewareSourceWidget> guard(open);
        ChoiceCounter chosen(open);
        // Lives on the stack for one round, which is enough since the panel is done with it when
        // the call returns.
        Lyn::FileItem item;
        item.filePath = QStringLiteral("/f");
        item.fileType = c.type;
        item.transStatus = c.transStatus;
        item.publicFlag = c.isPublic;
        open->show();
        open->onFileSelected(&item);
        EXPECT_EQ(chosen.count(), c.toast ? 0 : 1) << c.identity << " " << c.type;
        if (c.toast) {
            QStringList texts;
            for (auto* toast : open->findChildren<Lyn::ToastWidget*>()) texts << toast->label()->text();
            EXPECT_TRUE(texts.contains(QString::fromUtf8(c.toast))) << c.toast;
        }
        // Does nothing if the accepted choice has already deleted the panel.
        delete guard.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace WebCoursewareTest
