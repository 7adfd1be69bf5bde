/*
 * Checks the download, converting and load-failure panels through their child widgets, without
 * ever showing a window. Each test builds its own panel, drives it through its setters or a button
 * click, and reads back texts, sizes, hidden flags and signal counts. The steps inside a test
 * build on each other, because the download view keeps its last percentage and total between
 * calls. Expected texts are Chinese literals, so the tests depend on the suite setup having run
 * first.
 */
#include <gtest/gtest.h>

#include "MainWindow/FileSystem/FileSystemToolTip.h"

#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include "Base/Locale.h"
#include "ClassroomWindow/Canvas/Base/ConvertingPanel.h"
#include "ClassroomWindow/Canvas/Base/DownloadStatusView.h"
#include "ClassroomWindow/Canvas/Base/LoadFailPanel.h"
#include "UiTestSupport.h"

using Lyn::ConvertingPanel;
using Lyn::DownloadStatusView;
using Lyn::LoadFailPanel;
using Lyn::Locale;

namespace {

class DownloadStatusViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { UiTest::setUpProgramSkin(); }
    static QString t(const char* key) { return Locale::Text(key); }
};

}  // namespace

TEST_F(DownloadStatusViewTest, SizeTextTable) {
    struct Case {
        qint64 total;
        QString text;
    };
    // The rows sit on both sides of the unit limits: 1023 stays in bytes and 1024 becomes 1KB. One
    // decimal is kept and a zero decimal is dropped, so 10342 / 1024 = 10.099 gives 10.1KB and
    // 1022976 / 1024 gives 999KB. The last row shows that MB is the largest unit.
    const QList<Case> cases{
        {1, "1" + t("IDS_BYTE")},
        {1023, "1023" + t("IDS_BYTE")},
        {1024, "1KB"},
        {1536, "1.5KB"},
        {10342, "10.1KB"},
        {1022976, "999KB"},
        // Rounds to 1024 KB: shown in the next unit.
        {1048575, "1MB"},
        {1048576, "1MB"},
        {1572864, "1.5MB"},
        {1073741824LL * 3, "3072MB"},
    };
    for (const Case& c : cases) EXPECT_EQ(DownloadStatusView::sizeText(c.total), c.text) << c.total;
    // The byte rows above take their unit from the same lookup as this line, so they alone could
    // not reveal a wrong or missing translation. The literal pins it.
    EXPECT_EQ(t("IDS_BYTE"), QStringLiteral("字节"));
}

TEST_F(DownloadStatusViewTest, ProgressStatusAndRetry) {
    DownloadStatusView view;
    EXPECT_EQ(view.objectName(), "DownloadStatusView");
    EXPECT_TRUE(view.statusLabel()->text().isEmpty());
    EXPECT_TRUE(view.sizeLabel()->text().isEmpty());
    // isHidden() reflects an explicit show or hide of the button itself. isVisible() would be
    // false throughout, since the parent view is never shown.
    EXPECT_TRUE(view.retryButton()->isHidden());
    EXPECT_EQ(view.retryButton()->text(), QStringLiteral("重试"));
    EXPECT_EQ(view.progressBar()->width(), 600);
    EXPECT_EQ(view.progressBar()->height(), 8);
    EXPECT_FALSE(view.progressBar()->isTextVisible());
    view.SetFilename(QStringLiteral("第一讲 函数.pptx"));
    EXPECT_EQ(view.fileNameLabel()->text(), QStringLiteral("第一讲 函数.pptx"));

    // A total of zero means the size is not known yet: the percentage is 0 without a division, and
    // the size label stays empty.
    view.SetProgress(0, 0);
    EXPECT_EQ(view.progressBar()->value(), 0);
    EXPECT_EQ(view.statusLabel()->text(), QStringLiteral("已加载: 0%"));
    EXPECT_TRUE(view.sizeLabel()->text().isEmpty());

    // 1023 * 100 / 2048 is 49.95, and the expected 49 shows that the percentage is cut off, not
    // rounded.
    view.SetProgress(1023, 2048);
    EXPECT_EQ(view.progressBar()->value(), 49);
    EXPECT_EQ(view.statusLabel()->text(), QStringLiteral("已加载: 49%"));
    EXPECT_EQ(view.sizeLabel()->text(), QStringLiteral("大小: 2KB"));
    // The same total again rewrites only the bar and the status.
    view.sizeLabel()->setText(QStringLiteral("marker"));
    view.SetProgress(2048, 2048);
    EXPECT_EQ(view.statusLabel()->text(), QStringLiteral("已加载: 100%"));
    EXPECT_EQ(view.sizeLabel()->text(), QStringLiteral("marker"));
    // More than announced stays within the bar.
    view.SetProgress(5000, 4096);
    EXPECT_EQ(view.progressBar()->value(), 100);

    view.SetStatus(DownloadStatusView::DownloadSucceeded);
    EXPECT_EQ(view.statusLabel()->text(), QStringLiteral("下载成功"));
    EXPECT_TRUE(view.retryButton()->isHidden());
    view.SetStatus(DownloadStatusView::DownloadFailed);
    EXPECT_EQ(view.statusLabel()->text(), QStringLiteral("下载失败"));
    EXPECT_FALSE(view.retryButton()->isHidden());
    // A progress report brings the downloading text back; the retry button stays until a status hides it.
    view.SetProgress(10, 100);
    EXPECT_EQ(view.statusLabel()->text(), QStringLiteral("已加载: 10%"));
    EXPECT_FALSE(view.retryButton()->isHidden());
    // A status value outside the named ones falls back to the failure text. The label read 10%
    // just before, so the change proves that this call wrote it.
    view.SetStatus(static_cast<DownloadStatusView::Status>(7));
    EXPECT_EQ(view.statusLabel()->text(), QStringLiteral("下载失败"));
    // No new progress is reported here, so the 10% must come from what the view remembered across
    // the failure statuses.
    view.SetStatus(DownloadStatusView::Downloading);
    EXPECT_EQ(view.statusLabel()->text(), QStringLiteral("已加载: 10%"));
    EXPECT_TRUE(view.retryButton()->isHidden());

    QSignalSpy retry(&view, &DownloadStatusView::signal_retryClicked);
    view.SetStatus(DownloadStatusView::DownloadFailed);
    view.retryButton()->click();
    EXPECT_EQ(retry.count(), 1);
}

TEST_F(DownloadStatusViewTest, ConvertingPanelStates) {
    ConvertingPanel panel;
    EXPECT_EQ(panel.objectName(), "ConvertingPanel");
    EXPECT_EQ(panel.animationLabel()->size(), QSize(48, 48));
    EXPECT_EQ(panel.animationLabel()->movie(), panel.animation());
    // A movie is valid only if its file was found and an image plugin can read it, so this catches
    // a missing resource that the pointer check above would let through.
    EXPECT_TRUE(panel.animation()->isValid());
    EXPECT_EQ(panel.tipLabel()->text(), QStringLiteral("请稍等，文件正在拼命转码中..."));
    EXPECT_TRUE(panel.detailLabel()->isHidden());
    EXPECT_EQ(panel.detailLabel()->text(), Lyn::transFailedReasonText());
    EXPECT_TRUE(panel.detailLabel()->text().startsWith(QStringLiteral("\n\n可能失败原因:\n\n1.PPT中含有音视频")));
    // Both values must lead to the same failed look, whichever of them the caller reports.
    for (int state : {1, 2}) {
        panel.SetConvertState(static_cast<ConvertingPanel::ConvertState>(state));
        // A QLabel holds one kind of content at a time, so setting the failure picture also
        // detaches the movie. The movie object itself lives on and has to be stopped separately,
        // which the next check covers.
        EXPECT_EQ(panel.animationLabel()->movie(), nullptr);
        EXPECT_EQ(panel.animation()->state(), QMovie::NotRunning);
        // ASSERT stops the test here, because the next line dereferences the pointer.
        ASSERT_NE(panel.animationLabel()->pixmap(), nullptr);
        EXPECT_EQ(panel.animationLabel()->pixmap()->size(), QSize(48, 48));
        EXPECT_EQ(panel.tipLabel()->text(), QStringLiteral("额，文件转码失败了~"));
        EXPECT_FALSE(panel.detailLabel()->isHidden());
    }
    // Returning to converting must attach the same movie again and hide the reasons, so one panel
    // can serve a repeated conversion.
    panel.SetConvertState(ConvertingPanel::Converting);
    EXPECT_EQ(panel.animationLabel()->movie(), panel.animation());
    EXPECT_TRUE(panel.detailLabel()->isHidden());
}

TEST_F(DownloadStatusViewTest, LoadFailPanelReloads) {
    LoadFailPanel panel;
    EXPECT_EQ(panel.objectName(), "LoadFailPanel");
    EXPECT_EQ(panel.iconLabel()->objectName(), "LoadFailIcon");
    EXPECT_EQ(panel.iconLabel()->size(), QSize(180, 180));
    EXPECT_EQ(panel.tipLabel()->text(), QStringLiteral("额，加载失败了~"));
    EXPECT_EQ(panel.reloadButton()->objectName(), "CommonBtn1");
    EXPECT_EQ(panel.reloadButton()->text(), QStringLiteral("重新加载"));
    EXPECT_EQ(panel.reloadButton()->size(), QSize(98, 36));
    // The spy records only what is emitted after it is built, so it has to come before the click.
    QSignalSpy reload(&panel, &LoadFailPanel::signal_reload);
    panel.reloadButton()->click();
    EXPECT_EQ(reload.count(), 1);
}
