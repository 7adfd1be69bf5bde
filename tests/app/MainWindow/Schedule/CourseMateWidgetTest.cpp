// The courseware pop-up over the real cloud file page and the loopback cloud tree, with two course cards
// of the course store: folders open, refused kinds give their toasts, a PDF goes to the service for the
// owner card only, and the card, its badge count and its bottom row follow the reply.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "CloudFilesTestSupport.h"
#include "Common/ui/ToastWidget.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Global/HttpErrorCode.h"
#include "Http/Global/HttpUiHooks.h"
#include "MainWindow/FileSystem/FileItem.h"
#include "MainWindow/FileSystem/FileSystemTableView.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxBottom.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxFactory.h"
#include "MainWindow/Schedule/CourseInfoBox/CourseInfoBoxWidget.h"
#include "MainWindow/Schedule/CourseMateWidget.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"
#include "MainWindow/Schedule/Data/IncompleteCourseCollector.h"
#include "MainWindow/Schedule/RoundCornerMark.h"
#include "TestWait.h"
#include "UiTestSupport.h"

using namespace Lyn;
using SkyvaneServers::CloudFileService;
using SkyvaneServers::ServedReply;
using SkyvaneServers::ServedRequest;
using SkyvaneTest::waitUntil;

namespace {

// The defaults are the state of a file that needs nothing more: with 2 and 2, only the kind of
// file or its folder decides what the pop-up does. Other values set up one refusal each, as
// "/上传中.pptx" with trans 0 and upload 1.
CloudFileService::File file(const char* path, quint32 trans = 2, quint32 upload = 2) {
    CloudFileService::File f;
    f.path = QString::fromUtf8(path);
    f.size = 10;
    f.createTime = 1700000000;
    f.transStatus = trans;
    f.uploadStatus = upload;
    return f;
}

// One entry as the service's course list would carry it. The empty net_path makes the course start
// without courseware, and host_uid is the user that SetUp signs in, so the course is that user's
// own.
QJsonObject wrapper(const char* id) {
    return {{"course_info", QJsonObject{{"course_id", id},
                                        {"course_name", "课程"},
                                        {"course_time", 1773100800},
                                        {"host_uid", 10001},
                                        {"host_phone", "13800000001"}}},
            {"mate_info", QJsonObject{{"net_path", ""}}}};
}

class CourseMateWidgetTest : public CloudFilesTest::CloudNetTest {
protected:
    static void SetUpTestSuite() {
        UiTest::setUpProgramSkin();
        CloudNetTest::SetUpTestSuite();
    }
    void SetUp() override {
        CloudNetTest::SetUp();
        // The uid has to match host_uid in wrapper(), and biz_type comes back as 1001 in the
        // request body that the PDF test compares.
        PLoginManager::getInstance()->updateLoginInfo(
            R"({"uid":10001,"token":"t-10001","phoneno":"13800000001","biz_type":1001})");
        cloud->addDir(kUid(), false, "/");
        cloud->addDir(kUid(), false, "/课件/");
        // The image and the web page keep the default states, so they can be refused for their
        // kind alone. The .pptx and .mp4 files are refused for their state: trans 0 with upload 1,
        // then trans 3, 4 and 1.
        for (const auto& f :
             {file("/课件/第一课 函数与图像.pdf"), file("/照片.png"), file("/网页.html"), file("/上传中.pptx", 0, 1),
              file("/转码失败.pptx", 3), file("/请求中.pptx", 4), file("/转码中.mp4", 1), file("/板书.bs")}) {
            cloud->addFile(kUid(), false, f);
        }
        // The answer echoes the course and path it was asked for, whatever the code is. replyCode
        // is read when a request is served, so a test may change it after SetUp and before it
        // picks a file.
        service().on("POST", "/course/operate_mates", [this](const ServedRequest& r) {
            const QJsonObject body = QJsonDocument::fromJson(r.body).object();
            return ServedReply::envelope(
                replyCode, replyCode == 0 ? QStringLiteral("ok") : QStringLiteral("不能设置"),
                {{"course_id", body.value("course_id")},
                 {"mate_info", QJsonObject{{"net_path", body.value("net_path")}, {"trans_status", 2}}}});
        });
        window.resize(1060, 680);
        CourseMateWidget::CreateInstance(&window);
        auto list = QSharedPointer<CourseListResponse>::create();
        list->code = 0;
        // Both courses have the same course_time, so they fall on one day and the first entry of
        // courseMap() holds them both. Tests take the course id from the card and not from "c1" or
        // "c2", so they don't depend on the order within the day.
        for (const char* id : {"c1", "c2"}) {
            CourseInfo info;
            CourseHttpHelper::parseCourseAllInfo(wrapper(id), info);
            list->course_list << info;
        }
        store.resetData(list);
        // Neither course has courseware yet, so both count as incomplete. The later checks start
        // from this 2.
        ASSERT_EQ(store.collector()->size(), 2);
        const auto& day = store.courseMap().first();
        for (const auto& obj : day) cards << CourseInfoBoxFactory::createInfoBoxByKind(obj, 0, &window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, SkyvaneTest::kWaitMs));
    }
    void TearDown() override {
        // The pop-up was created on window, a member that is destroyed only after TearDown, so it
        // goes while its parent still exists.
        CourseMateWidget::DestroyInstance();
        CloudNetTest::TearDown();
    }
    static quint32 kUid() { return CloudFilesTest::kUid; }
    FileSystemTableView* table() { return CourseMateWidget::GetInstance()->fileTable(); }
    // Opens the pop-up the way a click on the card's courseware option does, which makes that card
    // the owner, then loads a folder. The spy is made after the pop-up shows and just before
    // update(), so it counts this load and not an earlier one. The folder must hold at least one
    // entry: an empty one has no rows and the wait ends in false.
    bool open(CourseInfoBoxWidget* card, const QString& folder = QStringLiteral("/")) {
        card->onOptionMate();
        if (!CourseMateWidget::GetInstance()->isVisible()) return false;
        QSignalSpy changed(table(), &FileSystemTableView::currentDirChanged);
        table()->update(folder, false);
        return waitUntil([&] { return changed.count() > 0 && table()->model()->rowCount() > 0; });
    }
    // A path that isn't listed gives an invalid index, which slotFileSelected() ignores. A caller
    // therefore has to check the index, or expect an effect that a mistyped path could not
    // produce.
    QModelIndex rowOf(const QString& path) {
        for (int row = 0; row < table()->model()->rowCount(); ++row) {
            FileItem* item = table()->getFile(row);
            if (item && item->filePath == path) return table()->model()->index(row, 1);
        }
        return {};
    }
    // Collects the texts of all toasts that still exist below the pop-up, earlier ones included. A
    // match shows that a toast came up, not that it is the latest, which is why each refusal is
    // looked up by its own text.
    QStringList toasts() {
        QStringList out;
        for (ToastWidget* t : CourseMateWidget::GetInstance()->findChildren<ToastWidget*>()) out << t->label()->text();
        return out;
    }
    QList<ServedRequest> mateRequests() { return service().requestsTo("/course/operate_mates"); }

    // Declared first and so destroyed last, after the store and the list of card pointers.
    QWidget window;
    CourseDataHolder store;
    QList<CourseInfoBoxWidget*> cards;
    int replyCode = 0;
};

}  // namespace

TEST_F(CourseMateWidgetTest, RefusedEntriesShowTheirReasons) {
    ASSERT_TRUE(open(cards[0]));
    EXPECT_EQ(CourseMateWidget::GetInstance()->ownerId(), cards[0]->course()->data().course_id);
    EXPECT_EQ(CourseMateWidget::GetInstance()->size(), QSize(730, 550));
    const struct {
        const char* path;
        const char* toast;
    } cases[] = {
        {"/照片.png", "IDS_ADD_MAIN_CW_IMAGE_TIP"},          {"/网页.html", "IDS_COURSE_MATE_NOT_CW_TYPE"},
        {"/上传中.pptx", "IDS_COURSE_MATE_UPLOADING_ERROR"}, {"/转码失败.pptx", "IDS_COURSE_MATE_TRANS_FAILED_ERROR"},
        {"/请求中.pptx", "IDS_TRANS_SERVICE_NOT_READY"},     {"/转码中.mp4", "IDS_CONVERTING_OPEN_TIP"}};
    // One spy covers all six cases, so the zero after the loop says that no refused entry was
    // announced as chosen.
    QSignalSpy chosen(CourseMateWidget::GetInstance(), &CourseMateWidget::signal_fileSelected);
    for (const auto& c : cases) {
        const QModelIndex index = rowOf(QString::fromUtf8(c.path));
        ASSERT_TRUE(index.isValid()) << c.path;
        CourseMateWidget::GetInstance()->slotFileSelected(index);
        EXPECT_TRUE(toasts().contains(Locale::Text(c.toast))) << c.path;
        EXPECT_TRUE(CourseMateWidget::GetInstance()->isVisible()) << c.path;
    }
    EXPECT_EQ(chosen.count(), 0);
    CourseMateWidget::GetInstance()->slotFileSelected(QModelIndex());  // outside any row: nothing
    EXPECT_TRUE(CourseMateWidget::GetInstance()->isVisible());
    // A board file is courseware.
    CourseMateWidget::GetInstance()->slotFileSelected(rowOf("/板书.bs"));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_FALSE(CourseMateWidget::GetInstance()->isVisible());
    // Closing on a choice also clears the owner, so the id checked at the start of the test is
    // gone.
    EXPECT_TRUE(CourseMateWidget::GetInstance()->ownerId().isEmpty());
    // The owner card sends it on; its answer comes back before the next test.
    ASSERT_TRUE(waitUntil([&] { return mateRequests().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return cards[0]->course()->data().mate_info.net_path == "/板书.bs"; }));
}

TEST_F(CourseMateWidgetTest, APdfGoesToTheServiceForTheOwnerCardOnly) {
    // The second card opened the pop-up before and stays connected.
    ASSERT_TRUE(open(cards[1]));
    CourseMateWidget::GetInstance()->close();
    ASSERT_TRUE(open(cards[0]));
    // A folder opens in the pop-up.
    QSignalSpy changed(table(), &FileSystemTableView::currentDirChanged);
    CourseMateWidget::GetInstance()->slotFileSelected(rowOf("/课件/"));
    // Choosing a folder loads its content later, so the wait asks for the PDF's row as well as the
    // signal. Without it the next rowOf() could still search the old listing.
    ASSERT_TRUE(
        waitUntil([&] { return changed.count() > 0 && rowOf("/课件/第一课 函数与图像.pdf").isValid(); }));
    EXPECT_TRUE(CourseMateWidget::GetInstance()->isVisible());

    QSignalSpy badge(&store, &CourseDataHolder::incompleteCountChanged);
    CourseMateWidget::GetInstance()->slotFileSelected(rowOf("/课件/第一课 函数与图像.pdf"));
    EXPECT_FALSE(CourseMateWidget::GetInstance()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return badge.count() == 1; }));
    // Both cards are connected to the pop-up at this point. If a card acted without comparing
    // itself with the owner there would be two requests, one for each course.
    ASSERT_EQ(mateRequests().size(), 1);
    // Compared as whole objects: the order of keys doesn't matter, but an extra or absent field
    // fails.
    EXPECT_EQ(QJsonDocument::fromJson(mateRequests()[0].body).object(),
              (QJsonObject{{"course_id", cards[0]->course()->data().course_id},
                           {"cmd", 1},
                           {"net_path", "/课件/第一课 函数与图像.pdf"},
                           {"biz_type", 1001},
                           {"public", 0}}))
        << mateRequests()[0].body.toStdString();
    // The signal carries the change and not the new total: going from two incomplete courses to
    // one gives -1, where a total would be 1.
    EXPECT_EQ(badge[0][0].toInt(), -1);
    CourseInfoBoxBottom* bottom = cards[0]->bottom();
    // The button shortens the name in the middle to 166 pixels. The expected text is worked out
    // with the same font metrics, so the check holds for whatever font is in use.
    EXPECT_EQ(bottom->coursewareButton()->text(),
              bottom->fontMetrics().elidedText(QStringLiteral("第一课 函数与图像.pdf"), Qt::ElideMiddle, 166));
    ASSERT_NE(bottom->typeIcon(), nullptr);
    EXPECT_EQ(bottom->typeIcon()->objectName(), QStringLiteral("CourseInfoBoxPDFIcon"));
    EXPECT_FALSE(bottom->dot()->isVisible());
    EXPECT_EQ(cards[0]->course()->data().mate_info.net_path, QStringLiteral("/课件/第一课 函数与图像.pdf"));
    // The other card kept its look; choosing the same file again sends nothing.
    EXPECT_EQ(cards[1]->bottom()->coursewareButton()->text(), Locale::Text("IDS_ADD_CW"));
    ASSERT_TRUE(open(cards[0], "/课件/"));
    CourseMateWidget::GetInstance()->slotFileSelected(rowOf("/课件/第一课 函数与图像.pdf"));
    // Nothing signals that a request was not sent, so the test first lets outstanding replies
    // arrive. The single request counted next is the one from the first choice.
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());
    EXPECT_EQ(mateRequests().size(), 1);
}

TEST_F(CourseMateWidgetTest, ARefusedChangeKeepsTheCardAndShowsTheServiceText) {
    // A refused reply still carries the chosen net_path and trans_status 2, because the handler
    // echoes them for any code. The card must go by the code: copying mate_info regardless would
    // change its button.
    replyCode = 27;
    QStringList shown;
    HttpUiHooks::toastDisplay = [&](QWidget*, const QString& text, int) { shown << text; };
    ASSERT_TRUE(open(cards[0]));
    CourseMateWidget::GetInstance()->slotFileSelected(rowOf("/板书.bs"));
    ASSERT_TRUE(waitUntil([&] { return mateRequests().size() == 1; }));
    ASSERT_TRUE(SkyvaneNetTest::waitForRepliesDelivered());  // a second try would have been asked by now
    EXPECT_EQ(mateRequests().size(), 1);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], HttpErrorCode::GetErrorCodeDetail(27, QStringLiteral("不能设置")));
    EXPECT_EQ(cards[0]->bottom()->coursewareButton()->text(), Locale::Text("IDS_ADD_CW"));
    // The course still lacks courseware, so it stays among the incomplete ones.
    EXPECT_EQ(store.collector()->size(), 2);
    HttpUiHooks::reset();
}
