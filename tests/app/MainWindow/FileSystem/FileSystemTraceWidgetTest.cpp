/*
 * Checks the small widgets around the file table without any network: the path trail, the in-class
 * layout of the option bar, the box that reports a failed conversion and the action cell of the
 * upload list. Expected texts are the Chinese ones, so each test calls initTexts first. Cases are
 * mostly kept in tables, with a fresh widget built per row. Clicks and events are delivered
 * directly, so signals can be counted right after them.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QPushButton>
#include <QSignalSpy>

#include "Base/Locale.h"
#include "Common/ui/CustomEditBox.h"
#include "MainWindow/FileSystem/FileSystemOptionWidget.h"
#include "MainWindow/FileSystem/FileSystemTraceWidget.h"
#include "MainWindow/FileSystem/FileSystemTransStateMsgBox.h"
#include "MainWindow/FileSystem/Upload/FileSystemUploadTableDelegate.h"
#include "MainWindow/FileSystem/Upload/FileSystemUploadTableModel.h"

using namespace Lyn;

namespace {

// The locale is shared by the whole process: the size check loads it once, whichever test runs
// first or alone.
void initTexts() {
    if (Locale::GetInstance().size() == 0) Locale::GetInstance().Init(QStringLiteral(":/Locales/zh-CN.txt"));
}

TEST(FileSystemTraceWidgetTest, TrailTable) {
    initTexts();
    struct Case {
        const char* path;
        QStringList texts;  // root first
        int clicked;        // button to click, -1 none
        // Path expected from pathChanged; not looked at when clicked is -1.
        const char* emitted;
    };
    const Case cases[] = {
        {"/", {"全部文件"}, -1, ""},
        {"/a/b/", {"全部文件", "a", "b"}, 1, "/a/"},
        {"/a/b/", {"全部文件", "a", "b"}, 0, "/"},
        // A button keeps its own level: the second x is /x/y/x/, not the first x.
        {"/x/y/x/z/", {"全部文件", "x", "y", "x", "z"}, 3, "/x/y/x/"},
        {"/x/y/x/z/", {"全部文件", "x", "y", "x", "z"}, 1, "/x/"},
        // A folder named like the root goes to itself.
        {"/全部文件/sub/", {"全部文件", "全部文件", "sub"}, 1, "/全部文件/"},
        {"relative", {"全部文件"}, 0, "/"},
    };
    for (const Case& c : cases) {
        FileSystemTraceWidget trail;
        QSignalSpy changed(&trail, &FileSystemTraceWidget::pathChanged);
        // The spy is already attached here. A count of exactly 1 after the click therefore also
        // shows that setPath emits nothing by itself.
        trail.setPath(QString::fromUtf8(c.path));
        const QList<QPushButton*> buttons = trail.traceButtons();
        QStringList texts;
        for (QPushButton* b : buttons) texts << b->text();
        EXPECT_EQ(texts, c.texts) << c.path;
        const bool rootOnly = c.texts.size() == 1;
        // The root button is disabled only at "/". For "relative", which has no leading slash, the
        // trail is the root alone, yet the button stays enabled and leads back to "/".
        EXPECT_EQ(buttons.first()->isEnabled(), QString::fromUtf8(c.path) != "/") << c.path;
        // With the root alone, first and last are the same button, which "relative" leaves
        // enabled, so the check of the last one does not apply. Otherwise the last button is the
        // current folder: disabled and coloured by its own style sheet.
        if (!rootOnly) {
            EXPECT_FALSE(buttons.last()->isEnabled()) << c.path;
            EXPECT_TRUE(buttons.last()->styleSheet().startsWith("color:")) << c.path;
        }
        // Button n stands for the first n names: in "/x/y/x/z/" button 3 gives "/x/y/x/" and
        // button 1 gives "/x/". A lookup by text would mix up the two buttons called x.
        if (c.clicked >= 0) {
            buttons.at(c.clicked)->click();
            ASSERT_EQ(changed.count(), 1) << c.path;
            EXPECT_EQ(changed.at(0).at(0).toString(), QString::fromUtf8(c.emitted)) << c.path;
        }
    }
}

TEST(FileSystemTraceWidgetTest, CountTextsAndTheSamePathKeepsTheButtons) {
    initTexts();
    FileSystemTraceWidget trail;
    EXPECT_TRUE(trail.countLabel()->text().isEmpty());
    trail.setNoneSelected(7);
    EXPECT_EQ(trail.countLabel()->text(), QStringLiteral("共有7个文件/文件夹"));
    // A selection of zero brings back the total given to setNoneSelected, so the trail has to
    // remember the 7.
    trail.onSelectedCountChanged(0);
    EXPECT_EQ(trail.countLabel()->text(), QStringLiteral("共有7个文件/文件夹"));
    trail.onSelectedCountChanged(2);
    EXPECT_EQ(trail.countLabel()->text(), QStringLiteral("已选中2个文件/文件夹"));
    trail.setPath("/a/");
    // Compares pointers: setting the path already shown must leave the existing buttons in place.
    QPushButton* first = trail.traceButtons().first();
    trail.setPath("/a/");
    EXPECT_EQ(trail.traceButtons().first(), first);
}

TEST(FileSystemTraceWidgetTest, InClassLayoutsDifferOnlyByTheExtraSpacing) {
    initTexts();
    // Turns the button row into numbers: -1 for a widget, the width for a spacer. A stretch has no
    // width of its own and appears as 0. Items that are neither widget nor spacer are left out.
    auto spacings = [](int extra) {
        FileSystemOptionWidget bar;
        bar.setInClass(extra);
        EXPECT_EQ(bar.height(), FileSystemOptionWidget::kInClassHeight);
        EXPECT_TRUE(bar.uploadListButton()->isHidden());
        EXPECT_EQ(bar.searchBox()->size(), QSize(180, 28));
        QList<int> out;
        for (int i = 0; i < bar.buttonRow()->count(); ++i) {
            QLayoutItem* item = bar.buttonRow()->itemAt(i);
            if (item->widget()) out << -1;
            else if (item->spacerItem()) out << item->spacerItem()->sizeHint().width();
        }
        return out;
    };
    // The extra spacing of 10 adds two items and changes none: a second 10 after the first widget
    // and a second 4 before the last one. The five widgets keep their order.
    EXPECT_EQ(spacings(0), (QList<int>{-1, 10, -1, 10, -1, 0, -1, 4, -1, 14}));
    EXPECT_EQ(spacings(10), (QList<int>{-1, 10, 10, -1, 10, -1, 0, -1, 4, 4, -1, 14}));
}

TEST(FileSystemTransStateMsgBoxTest, HeadlineTable) {
    initTexts();
    struct Case {
        const char* name;
        int code;
        const char* msg;
        const char* detail;
    };
    // A message that came with the failure wins over the code. Without one, 1005 on a slides file
    // names page 5, 1000 gives the slides text without a page, and a pdf gets the general text.
    const Case cases[] = {
        {"第一课.pptx", 1005, "", "在转码PPT文件第5页内容时导致转码失败!"},
        {"第一课.pptx", 1000, "", "PPT文件转码失败！"},
        {"book.pdf", 0, "", "文件转码失败！"},
        {"book.pdf", 1005, "<b>页面损坏</b>", "<b>页面损坏</b>"},
    };
    for (const Case& c : cases) {
        // The box has WA_DeleteOnClose and no parent. It is not closed here, so the loop deletes
        // it itself.
        auto* box = new FileSystemTransStateMsgBox(QString::fromUtf8(c.name), c.code, QString::fromUtf8(c.msg), nullptr);
        EXPECT_EQ(box->detailLabel()->text(), QString::fromUtf8(c.detail)) << c.code;
        // The message may contain tags, as in the last case; plain text format shows them as
        // characters.
        EXPECT_EQ(box->detailLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->headlineLabel()->text(), QStringLiteral("\"%1\" 转码失败").arg(QString::fromUtf8(c.name)));
        EXPECT_EQ(box->size(), QSize(420, 420));
        EXPECT_TRUE(box->testAttribute(Qt::WA_DeleteOnClose));
        delete box;
    }
    // Sixty wide characters cannot fit the headline, so the name is shortened in its middle:
    // beginning and extension stay, with an ellipsis (U+2026) between them.
    const QString longName = QString(60, QChar(0x6587)) + QStringLiteral(".pptx");
    FileSystemTransStateMsgBox box(longName, 3, QString(), nullptr);
    const QString text = box.headlineLabel()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("\"文文"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QChar(0x2026)));
    EXPECT_TRUE(text.endsWith(QStringLiteral(".pptx\" 转码失败")));
    // Cuts out the name between the quotes. With the closing quote at index p, the characters 1 to
    // p - 1 are p - 1 long.
    const QString shown = text.mid(1, text.indexOf(QStringLiteral("\" ")) - 1);
    // Measured in the label's own font, since the limit of 240 is in pixels, not characters.
    EXPECT_LE(QFontMetrics(box.headlineLabel()->font()).horizontalAdvance(shown), 240);
}

TEST(FileSystemUploadWidgetTest, ButtonTextsByOption) {
    initTexts();
    EXPECT_EQ(FileSystemUploadTableDelegate::getBtnText(0), QStringLiteral("完成"));
    EXPECT_EQ(FileSystemUploadTableDelegate::getBtnText(1), QStringLiteral("删除"));
    EXPECT_EQ(FileSystemUploadTableDelegate::getBtnText(2), QStringLiteral("重试"));
    // A value that is no known option gives an empty text.
    EXPECT_EQ(FileSystemUploadTableDelegate::getBtnText(7), QString());
}

TEST(FileSystemUploadWidgetTest, APressInTheActionCellRetriesOrRemovesAndAFinishedRowIgnoresIt) {
    initTexts();
    // A plain item model is enough here: the option sits in column 5 under kOptionRole, with row 0
    // finished, row 1 to delete and row 2 to retry.
    QStandardItemModel model(3, 6);
    const int options[] = {FileSystemUploadTableModel::Finished, FileSystemUploadTableModel::Delete,
                           FileSystemUploadTableModel::Retry};
    for (int row = 0; row < 3; ++row) model.setData(model.index(row, 5), options[row], FileSystemUploadTableModel::kOptionRole);
    FileSystemUploadTableDelegate delegate;
    QSignalSpy removed(&delegate, &FileSystemUploadTableDelegate::signalDeleteBtnClicked);
    QSignalSpy retried(&delegate, &FileSystemUploadTableDelegate::signalRetryBtnClicked);
    QStyleOptionViewItem option;
    // The cell covers x from 630 to 693, so the press at 690, and 45 down from the row's top, lies
    // near its lower right corner.
    option.rect = QRect(630, 0, 64, 50);
    for (int row = 0; row < 3; ++row) {
        option.rect.moveTop(row * 50);
        // Anywhere in the 64 x 50 cell, not only on the drawn button.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(690, row * 50 + 45), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        delegate.editorEvent(&press, &model, option, model.index(row, 5));
    }
    // Both signals carry the row, so the one removal names row 1 and the one retry row 2. Row 0
    // shows up in neither.
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toInt(), 1);
    ASSERT_EQ(retried.count(), 1);
    EXPECT_EQ(retried.at(0).at(0).toInt(), 2);
}

}  // namespace
