/*
 * Checks the list table: its header with filter icons, the fitting of its columns, its text
 * delegate, and a small text input widget. The header takes icon paths and filter flags from the
 * model's header data, so the tests change the model or move the mouse and then look for icon
 * colours in a grab of the header. Hover and clicks run through the header's viewport, and the
 * view passes a section click on as its own signal. Delegate and input widget are tested without
 * the fixture.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTextEdit>
#include <memory>

#include "Common/ui/PTInputTextWidget.h"
#include "Common/ui/PTableHHeaderView.h"
#include "Common/ui/PTableItemDelegate.h"
#include "Common/ui/PTableView.h"
#include "UiTestSupport.h"

namespace {

constexpr int kFilterableRole = 260;
constexpr int kFilteredRole = 261;
constexpr int kHeaderHeight = 30;
constexpr int kSectionWidth = 150;

// One solid colour per icon role, so a grabbed header shows which icon was drawn.
const struct {
    // In the order of the cases below: plain, hovered, filtered, filtered and hovered. The colours
    // are pure so that they cannot be mistaken for title text or background.
    int role;
    QRgb color;
} kIcons[] = {{257, qRgb(255, 0, 0)}, {258, qRgb(0, 255, 0)}, {262, qRgb(0, 0, 255)}, {263, qRgb(255, 255, 0)}};

class TableViewTest : public ::testing::Test {
protected:
    // Sections 1 and 2 get all four icons and the filterable flag. Section 0 gets neither and
    // serves as the counterexample in the header tests.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        model = std::make_unique<QStandardItemModel>(3, 3);
        model->setHorizontalHeaderLabels({QStringLiteral("姓名"), QStringLiteral("分组"), QStringLiteral("身份")});
        for (const auto& icon : kIcons) {
            const QString path = dir.filePath(QStringLiteral("icon%1.png").arg(icon.role));
            // Twice the 14 pixels the header draws, so the width test also shows that the icon is
            // scaled.
            QImage image(28, 28, QImage::Format_ARGB32);
            image.fill(icon.color);
            ASSERT_TRUE(image.save(path));
            for (int section : {1, 2}) model->setHeaderData(section, Qt::Horizontal, path, icon.role);
        }
        model->setHeaderData(1, Qt::Horizontal, true, kFilterableRole);
        model->setHeaderData(2, Qt::Horizontal, true, kFilterableRole);
        view = std::make_unique<PTableView>();
        view->setModel(model.get());
        view->horizontalHeader()->setFixedHeight(kHeaderHeight);
        for (int c = 0; c < 3; ++c) view->setColumnWidth(c, kSectionWidth);
        // Three sections of 150 and 20 to spare, so each section is fully visible and can be
        // grabbed.
        view->resize(3 * kSectionWidth + 20, 200);
        view->show();
        header = view->tableHeader();
    }

    QWidget* headerViewport() const { return header->viewport(); }
    // The middle of the section in viewport coordinates, which is where the mouse events are sent.
    QPoint sectionCenter(int section) const {
        return QPoint(header->sectionViewportPosition(section) + kSectionWidth / 2, kHeaderHeight / 2);
    }
    // The icon colours found in a section, and the first column showing one.
    QList<QRgb> iconColorsIn(int section, int* firstColumn = nullptr, int* columns = nullptr) const {
        // grab() paints the header afresh, so a change in the model shows without waiting for a
        // paint event. The scan then goes column by column over one section. It compares exact
        // colours, so blended pixels at an icon's edge do not count.
        const QImage image = headerViewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QList<QRgb> found;
        const int left = header->sectionViewportPosition(section);
        int first = -1;
        int count = 0;
        for (int x = left; x < left + kSectionWidth; ++x) {
            bool hit = false;
            for (int y = 0; y < image.height(); ++y) {
                // Alpha is set to full because the colours made by qRgb carry it, and the
                // comparison covers all 32 bits.
                const QRgb pixel = image.pixel(x, y) | 0xFF000000u;
                for (const auto& icon : kIcons) {
                    if (pixel == icon.color) {
                        hit = true;
                        if (!found.contains(icon.color)) found << icon.color;
                    }
                }
            }
            // A column counts once however many of its pixels match, so the count is the icon's
            // width as long as one icon is drawn.
            if (hit) {
                if (first < 0) first = x;
                ++count;
            }
        }
        if (firstColumn) *firstColumn = first;
        if (columns) *columns = count;
        return found;
    }

    // Members are destroyed from last to first: the view goes before the model it shows, and the
    // folder with the icon files goes last.
    QTemporaryDir dir;
    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<PTableView> view;
    PTableHHeaderView* header = nullptr;
};

TEST_F(TableViewTest, ViewIsAReadOnlyListTable) {
    EXPECT_EQ(view->objectName(), QStringLiteral("PraiseRankingTableView"));
    EXPECT_EQ(header->objectName(), QStringLiteral("PTableHHeaderView"));
    EXPECT_EQ(view->horizontalHeader(), header);
    EXPECT_FALSE(view->verticalHeader()->isVisible());
    EXPECT_FALSE(view->showGrid());
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(view->itemDelegate(), view->itemDelegateOfTable());
}

// Each pair of flags must show its own icon and no second one. The pointer comes over the section
// by a move without a button and goes by a Leave event, which is sent to the header itself, not to
// its viewport.
TEST_F(TableViewTest, HeaderIconFollowsFilteredAndHoveredRoles) {
    const struct {
        bool filtered;
        bool hovered;
        QRgb color;
    } cases[] = {{false, false, kIcons[0].color},
                 {false, true, kIcons[1].color},
                 {true, false, kIcons[2].color},
                 {true, true, kIcons[3].color}};
    for (const auto& c : cases) {
        model->setHeaderData(1, Qt::Horizontal, c.filtered, kFilteredRole);
        if (c.hovered) {
            UiTest::moveHeld(headerViewport(), sectionCenter(1), Qt::NoButton);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(header, &leave);
        }
        EXPECT_EQ(header->hoveredSection(), c.hovered ? 1 : -1);
        EXPECT_EQ(iconColorsIn(1), QList<QRgb>({c.color})) << c.filtered << c.hovered;
        // The section without icons stays empty whatever happens to its neighbour.
        EXPECT_EQ(iconColorsIn(0), QList<QRgb>());
    }
}

TEST_F(TableViewTest, IconSitsFourteenPixelsWideAfterTheTitle) {
    // The title is measured below with this same alignment; with another one the expected place
    // would be wrong.
    view->setHeaderAligment(Qt::AlignLeft | Qt::AlignVCenter);
    header->viewport()->update();
    int first = -1;
    int columns = 0;
    ASSERT_EQ(iconColorsIn(2, &first, &columns).size(), 1);
    const QRect section(header->sectionViewportPosition(2), 0, kSectionWidth, kHeaderHeight);
    const QRect title =
        QFontMetrics(header->font()).boundingRect(section, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("身份"));
    // QRect::right() is the last column inside the rectangle, so 25 columns stay free. A title
    // ending at column 30 has its icon in columns 56 to 69.
    EXPECT_EQ(first, title.right() + 26);
    EXPECT_EQ(columns, 14);
}

// A path without a file draws nothing, and no other icon steps in for it. A section that is not
// filterable draws nothing either, although its icon paths are still set.
TEST_F(TableViewTest, MissingIconOrNonFilterableSectionDrawsNothing) {
    model->setHeaderData(2, Qt::Horizontal, dir.filePath(QStringLiteral("missing.png")), 257);
    EXPECT_TRUE(iconColorsIn(2).isEmpty());
    model->setHeaderData(1, Qt::Horizontal, false, kFilterableRole);
    EXPECT_TRUE(iconColorsIn(1).isEmpty());
    EXPECT_FALSE(header->isFilterIndex(1));
    // Reading a path does not depend on drawing: the hover icon's path is still there for the
    // section whose plain icon is missing.
    EXPECT_EQ(header->getIconPath(2, 258), dir.filePath(QStringLiteral("icon258.png")));
}

TEST_F(TableViewTest, HoverMovesCursorAndClearsOnNonFilterableSection) {
    UiTest::moveHeld(headerViewport(), sectionCenter(2), Qt::NoButton);
    EXPECT_EQ(header->hoveredSection(), 2);
    EXPECT_EQ(headerViewport()->cursor().shape(), Qt::PointingHandCursor);
    // Moving straight to a section without a filter has to undo the hover; no Leave event comes in
    // this case.
    UiTest::moveHeld(headerViewport(), sectionCenter(0), Qt::NoButton);
    EXPECT_EQ(header->hoveredSection(), -1);
    EXPECT_EQ(headerViewport()->cursor().shape(), Qt::ArrowCursor);
}

// The pressed section is remembered until the release and compared with the one under the mouse.
// Pressing 1 and releasing 2 gives no click, nor does the right button; pressing and releasing 2
// gives one click on both signals.
TEST_F(TableViewTest, ClickNeedsPressAndReleaseOnOneSectionWithTheLeftButton) {
    QSignalSpy sectionClicks(header, &QHeaderView::sectionClicked);
    QSignalSpy viewClicks(view.get(), &PTableView::sigSectionClicked);
    UiTest::press(headerViewport(), sectionCenter(1));
    UiTest::release(headerViewport(), sectionCenter(2));
    EXPECT_EQ(viewClicks.count(), 0);
    UiTest::press(headerViewport(), sectionCenter(1), Qt::RightButton);
    UiTest::release(headerViewport(), sectionCenter(1), Qt::RightButton);
    EXPECT_EQ(viewClicks.count(), 0);
    UiTest::press(headerViewport(), sectionCenter(2));
    EXPECT_EQ(header->pressedSection(), 2);
    UiTest::release(headerViewport(), sectionCenter(2));
    EXPECT_EQ(header->pressedSection(), -1);
    ASSERT_EQ(sectionClicks.count(), 1);
    ASSERT_EQ(viewClicks.count(), 1);
    EXPECT_EQ(viewClicks.at(0).at(0).toInt(), 2);
}

// Each visible column gets the fitted width divided by their number, and the last column gets the
// rest plus 2. For 301 that is 100, 100 and 301 - 200 + 2 = 103. A width of 5 counts as 10: 3, 3
// and 10 - 6 + 2 = 6. A hidden last column still gets its rest, 300 - 300 + 2 = 2. With all
// columns hidden nothing changes.
TEST_F(TableViewTest, AverageWidthFitting) {
    const struct {
        int columns;
        QList<int> hidden;
        int width;
        QList<int> expected;  // -1: unchanged
    } cases[] = {
        {3, {}, 301, {100, 100, 103}},      {3, {}, 5, {3, 3, 6}},
        {4, {1}, 300, {100, -1, 100, 102}}, {3, {2}, 300, {150, 150, 2}},
        {3, {0, 1, 2}, 300, {-1, -1, -1}},
    };
    for (const auto& c : cases) {
        QStandardItemModel local(2, c.columns);
        PTableView table;
        // Narrow cases need sections narrower than the style's minimum.
        table.horizontalHeader()->setMinimumSectionSize(1);
        table.setModel(&local);
        for (int col = 0; col < c.columns; ++col) {
            // A width that none of the cases expects, so an untouched column can be told from a
            // fitted one.
            table.setColumnWidth(col, 77);
            table.setColumnHidden(col, c.hidden.contains(col));
        }
        // Comes before the switch, because switching on fits at the width the table has then.
        table.resize(c.width, 100);
        table.setAdjuestedAvgWidth(true);
        EXPECT_EQ(table.fittedWidth(), qMax(c.width, 10));
        for (int col = 0; col < c.columns; ++col) {
            const int expected = c.expected.at(col) < 0 ? 77 : c.expected.at(col);
            // A hidden column reports 0 but keeps the width it was given.
            const bool hidden = table.isColumnHidden(col);
            // Shown for a moment to read the width, then put back as it was.
            table.setColumnHidden(col, false);
            EXPECT_EQ(table.columnWidth(col), expected) << c.width << " column " << col;
            table.setColumnHidden(col, hidden);
        }
    }
}

// The view remembers the width it last fitted and leaves the columns alone while it is the same,
// so a width set by hand survives. The new width of 601 gives 601 / 3 = 200 and, for the last
// column, 601 - 400 + 2 = 203.
TEST_F(TableViewTest, ResizeRefitsOnlyForANewWidth) {
    view->setAdjuestedAvgWidth(true);
    QApplication::processEvents();
    const int fitted = view->fittedWidth();
    EXPECT_EQ(fitted, view->width());
    view->setColumnWidth(0, 53);
    view->updateColumeWidth();
    EXPECT_EQ(view->columnWidth(0), 53);
    view->resize(601, 200);
    EXPECT_EQ(view->columnWidth(0), 200);
    EXPECT_EQ(view->columnWidth(2), 203);
    // Switching off keeps the widths; switching on again at the same width does not refit.
    view->setAdjuestedAvgWidth(false);
    view->setColumnWidth(0, 44);
    view->setAdjuestedAvgWidth(true);
    EXPECT_EQ(view->columnWidth(0), 44);
}

// The widths run from ample down to 0. Where the whole text fits it must come back unchanged;
// elsewhere two checks pin the longest prefix: the result fits, and one more character would not.
TEST(TableItemDelegateTest, ElidesToTheLongestPrefixThatFits) {
    const QFont font;
    const QFontMetrics metrics(font);
    const QString text = QStringLiteral("张三李四王五赵六孙七周八吴九郑十");
    const Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    const int full = metrics.boundingRect(QRect(0, 0, 1000, 40), int(align), text).width();
    for (int width : {full + 5, full, full - 1, full / 2, 3, 0}) {
        const QRect rect(0, 0, width, 40);
        const QString shown = PTableItemDelegate::elideText(metrics, rect, align, text);
        const auto fits = [&](const QString& s) { return metrics.boundingRect(rect, int(align), s).width() <= width; };
        if (fits(text)) {
            EXPECT_EQ(shown, text) << width;
            continue;
        }
        ASSERT_TRUE(shown.endsWith(QStringLiteral("..."))) << width;
        const int kept = shown.size() - 3;
        EXPECT_EQ(shown.left(kept), text.left(kept));
        // With no character kept the result is the bare dots, which come back even where they are
        // wider than the cell, so the fit is not asked for.
        if (kept > 0) {
            EXPECT_TRUE(fits(shown)) << width;
        }
        EXPECT_FALSE(fits(text.left(kept + 1) + QStringLiteral("..."))) << width;
    }
    EXPECT_EQ(PTableItemDelegate::elideText(metrics, QRect(0, 0, 1, 40), align, text), QStringLiteral("..."));
}

// paint() is called directly on an image, with no view involved. The selected and focus states are
// set on purpose: neither may leave a mark.
TEST(TableItemDelegateTest, PaintsOnlyTheTextInTheCellColourAfterTheMargin) {
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("王五"));
    model.setData(model.index(0, 0), QColor(Qt::red), Qt::ForegroundRole);
    PTableItemDelegate delegate;
    delegate.setItemAligment(Qt::AlignLeft | Qt::AlignVCenter);
    delegate.setColumnLeftMargin(20);
    QImage image(120, 42, QImage::Format_RGB32);
    image.fill(Qt::white);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.state |= QStyle::State_Selected | QStyle::State_HasFocus;
    {
        // The block ends the painter before the pixels are read.
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
    }
    int firstInk = -1;
    // Columns from left to right, so the first pixel that is not white is the left edge of the
    // text. The inner loop breaks there and the outer one stops because firstInk is no longer
    // negative.
    for (int x = 0; x < image.width() && firstInk < 0; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c != QColor(Qt::white)) {
                EXPECT_GT(c.red(), c.green());  // red ink only, no selection background
                firstInk = x;
                break;
            }
        }
    }
    EXPECT_GE(firstInk, 20);
    // The text starts at 20; the ten pixels leave room for the blank edge of the first glyph.
    EXPECT_LT(firstInk, 30);
}

// A click with an empty field emits nothing. With text, one click emits one signal that carries
// the text unchanged.
TEST(TextInputWidgetTest, GoHandsOnNonEmptyTextOnly) {
    PTInputTextWidget widget;
    EXPECT_EQ(widget.objectName(), QStringLiteral("PTInputTextWidget"));
    EXPECT_EQ(widget.size(), QSize(400, 300));
    EXPECT_EQ(widget.runButton()->text(), QStringLiteral("Go"));
    EXPECT_EQ(widget.runButton()->objectName(), QStringLiteral("btnRun"));
    QSignalSpy spy(&widget, &PTInputTextWidget::sigRunTextChanged);
    widget.runButton()->click();
    EXPECT_EQ(spy.count(), 0);
    widget.textEdit()->setPlainText(QStringLiteral("document.title = '测试'"));
    widget.runButton()->click();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("document.title = '测试'"));
}

}  // namespace
