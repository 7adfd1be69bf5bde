/*
 * Drives a drag of table rows with synthetic mouse events on the view's viewport and checks what
 * the drag delegate makes of them. A press picks the source row and fills the frame, held moves
 * carry the frame along, and a release over another row reports a drop. The recording subclass
 * supplies the frame and the rule for movable rows, and counts the calls it gets. The fixture
 * installs it as an event filter, without which it would see no mouse event.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <memory>

#include "Common/ui/TableDragDelegate.h"
#include "UiTestSupport.h"

namespace {

constexpr int kRowHeight = 30;

// A table of files: rows whose text starts with "locked" cannot be dragged; drops are recorded.
class RecordingDragDelegate : public Lyn::TableDragDelegate {
public:
    explicit RecordingDragDelegate(QTableView* view) : Lyn::TableDragDelegate(view) {}

    int created = 0;
    int filled = 0;
    QList<QModelIndex> hovered;
    QList<QModelIndex> drops;

protected:
    // The frame is a child of the viewport, so its position is in the same coordinates as the
    // mouse points and the tests can compare the two directly.
    void createDisplayFrame() override {
        ++created;
        m_displayFrame = new QLabel(m_view->viewport());
        m_displayFrame->hide();
    }
    void setDisplayFrame() override {
        ++filled;
        static_cast<QLabel*>(m_displayFrame)->setText(m_pressedIndex.data().toString());
    }
    void updateDisplayFrame(const QModelIndex& index) override { hovered << index; }
    QSize iconSize() const override { return QSize(16, 16); }
    void onMouseRelease(QModelIndex target) override { drops << target; }
    // Asked for the pressed row: a "locked" one leaves the pressed index as it was.
    bool canMove(const QModelIndex& index) const override {
        return !index.data().toString().startsWith(QStringLiteral("locked"));
    }
};

class TableDragTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_unique<QStandardItemModel>(3, 1);
        const QStringList names = {QStringLiteral("课件.pdf"), QStringLiteral("资料"), QStringLiteral("locked.doc")};
        for (int row = 0; row < 3; ++row) model->setData(model->index(row, 0), names.at(row));
        view = std::make_unique<QTableView>();
        view->setModel(model.get());
        view->verticalHeader()->setDefaultSectionSize(kRowHeight);
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->resize(300, 300);
        view->show();
        // Lets the view lay itself out, so that the row points below hit the rows they are meant
        // for.
        QApplication::processEvents();
        drag = new RecordingDragDelegate(view.get());
        // A table's mouse events arrive at its viewport and not at the view, so the filter has to
        // sit there.
        view->viewport()->installEventFilter(drag);
    }
    QWidget* viewport() const { return view->viewport(); }
    // Ten pixels into the row: row 1 covers y 30 to 59 and gives y 40.
    QPoint rowPoint(int row) const { return QPoint(20, row * kRowHeight + 10); }
    QWidget* frame() const { return drag->displayFrame(); }

    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<QTableView> view;
    RecordingDragDelegate* drag = nullptr;  // owned by the view
};

// The axes count separately: {5, 5} is about 7 pixels away, yet neither axis exceeds 5, so nothing
// shows. The points stay between y 4 and 16, inside row 0, so no release is a drop.
TEST_F(TableDragTest, ThresholdIsMoreThanFivePixelsInEitherAxis) {
    const struct {
        QPoint offset;
        bool shown;
    } cases[] = {{{5, 5}, false}, {{-5, 0}, false}, {{6, 0}, true}, {{0, -6}, true}, {{0, 0}, false}};
    for (const auto& c : cases) {
        const QPoint start = rowPoint(0) + QPoint(10, 0);
        UiTest::press(viewport(), start);
        ASSERT_NE(frame(), nullptr);
        UiTest::moveHeld(viewport(), start + c.offset);
        EXPECT_EQ(frame()->isVisible(), c.shown) << c.offset.x() << "," << c.offset.y();
        // The hidden frame follows the mouse too, so it is in place once it appears.
        EXPECT_EQ(frame()->pos(), start + c.offset);
        UiTest::release(viewport(), start + c.offset);
        EXPECT_FALSE(frame()->isVisible());
    }
    EXPECT_EQ(drag->created, 1);  // made once, reused
    // Filled anew at each of the five presses.
    EXPECT_EQ(drag->filled, 5);
    EXPECT_TRUE(drag->drops.isEmpty());
}

TEST_F(TableDragTest, DropOnAnotherRowIsReportedEvenBelowTheThreshold) {
    UiTest::press(viewport(), rowPoint(0));
    UiTest::moveHeld(viewport(), rowPoint(1));
    EXPECT_TRUE(frame()->isVisible());
    UiTest::release(viewport(), rowPoint(1));
    ASSERT_EQ(drag->drops.size(), 1);
    EXPECT_EQ(drag->drops.at(0), model->index(1, 0));
    EXPECT_FALSE(drag->pressedIndex().isValid());
    EXPECT_FALSE(frame()->isVisible());

    // Rows 0 and 1 are close enough that the mouse passes no threshold on the way.
    UiTest::press(viewport(), QPoint(20, kRowHeight - 2));
    // From y 28 to y 32 is a move of 4 pixels, but the border at y 30 lies between. The row
    // decides about the drop, not the distance.
    UiTest::release(viewport(), QPoint(20, kRowHeight + 2));
    ASSERT_EQ(drag->drops.size(), 2);
    EXPECT_EQ(drag->drops.at(1), model->index(1, 0));
}

TEST_F(TableDragTest, PressesThatStartNothing) {
    // Same row: no drop.
    UiTest::press(viewport(), rowPoint(1));
    // The 30 pixels to the side exceed the threshold, but the row is the same.
    UiTest::release(viewport(), rowPoint(1) + QPoint(30, 0));
    EXPECT_TRUE(drag->drops.isEmpty());
    // A row that may not move: nothing recorded, a held move shows nothing.
    const QModelIndex before = drag->pressedIndex();
    UiTest::press(viewport(), rowPoint(2));
    EXPECT_EQ(drag->pressedIndex(), before);
    UiTest::moveHeld(viewport(), rowPoint(0));
    EXPECT_FALSE(frame()->isVisible());
    UiTest::release(viewport(), rowPoint(0));
    EXPECT_TRUE(drag->drops.isEmpty());
    // Empty space below the rows: the press counts, but no frame and no drop.
    const QPoint below(20, 5 * kRowHeight);
    UiTest::press(viewport(), below);
    EXPECT_EQ(drag->pressPoint(), below);
    UiTest::moveHeld(viewport(), below + QPoint(0, 40));
    EXPECT_FALSE(frame()->isVisible());
    UiTest::release(viewport(), rowPoint(0));
    EXPECT_TRUE(drag->drops.isEmpty());
}

// A held move counts with the left button and no other; the other cases neither show the frame nor
// move it.
TEST_F(TableDragTest, OnlyTheLeftButtonAloneDrags) {
    UiTest::press(viewport(), rowPoint(0));
    const QPoint framePos = frame()->pos();
    const struct {
        Qt::MouseButtons held;
    } cases[] = {{Qt::RightButton}, {Qt::LeftButton | Qt::RightButton}, {Qt::NoButton}};
    for (const auto& c : cases) {
        UiTest::moveHeld(viewport(), rowPoint(2), c.held);
        EXPECT_FALSE(frame()->isVisible());
        EXPECT_EQ(frame()->pos(), framePos);
    }
    UiTest::release(viewport(), rowPoint(2), Qt::RightButton);
    EXPECT_TRUE(drag->drops.isEmpty());
    EXPECT_TRUE(drag->pressedIndex().isValid());  // a right release is not counted
    UiTest::press(viewport(), rowPoint(1), Qt::RightButton);
    // The right press on row 1 did not replace row 0 as the source: the drag begun with the left
    // button is still open.
    EXPECT_EQ(drag->pressedIndex(), model->index(0, 0));
}

TEST_F(TableDragTest, HoverUpdatesTheFrameAndTheViewStillSelects) {
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    UiTest::press(viewport(), rowPoint(1));
    // The filter watches the press without swallowing it, so the view makes the row current as
    // usual.
    EXPECT_EQ(view->currentIndex(), model->index(1, 0));
    // Emitted by hand, which spares the test real mouse tracking.
    emit view->entered(model->index(0, 0));
    ASSERT_EQ(drag->hovered.size(), 1);
    EXPECT_EQ(drag->hovered.at(0), model->index(0, 0));
    UiTest::release(viewport(), rowPoint(1));
}

// A hover is passed on once a frame exists. Without a press there is none, and the override must
// not be called.
TEST_F(TableDragTest, HoverBeforeAnyFrameDoesNothing) {
    emit view->entered(model->index(0, 0));
    EXPECT_TRUE(drag->hovered.isEmpty());
    EXPECT_EQ(frame(), nullptr);
}

}  // namespace
