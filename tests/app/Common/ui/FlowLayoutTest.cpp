/*
 * Pins down how a flow layout places items from left to right and starts a new line when the next
 * item would pass the right edge. The wrapping cases go through layOut, which fills a host with
 * Box widgets of known size, applies a geometry and returns the positions and the total height.
 * The other tests cover margins, minimum size, the source of the spacing and access to items. The
 * hosts are never shown, so the tests apply geometry themselves instead of waiting for events.
 */
#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <QWidget>
#include <QWidgetItem>
#include <memory>

#include "Common/ui/FlowLayout.h"

namespace {

using Lyn::FlowLayout;

// A widget whose preferred size is fixed.
class Box : public QWidget {
public:
    explicit Box(const QSize& hint) : m_hint(hint) {}
    QSize sizeHint() const override { return m_hint; }
    // Both hints give the same size, so the expected numbers hold whichever of them the layout
    // asks for.
    QSize minimumSizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

struct Placed {
    QList<QPoint> positions;
    int height;
};

// Lays the boxes out in an area of the given width (no margins) and reports where they went.
Placed layOut(const QList<QSize>& boxes, int areaWidth, int hSpacing, int vSpacing) {
    QWidget host;
    // The host owns the layout and becomes the parent of the boxes through addWidget, so all of
    // them are destroyed on return and only copied numbers leave the function.
    auto* layout = new FlowLayout(&host, 0, hSpacing, vSpacing);
    QList<Box*> widgets;
    for (const QSize& size : boxes) {
        auto* box = new Box(size);
        widgets << box;
        layout->addWidget(box);
    }
    layout->setGeometry(QRect(0, 0, areaWidth, 500));
    Placed placed;
    for (Box* box : widgets) placed.positions << box->geometry().topLeft();
    // heightForWidth gives the same answer for any argument, so the host itself takes the width
    // before the height is read.
    host.resize(areaWidth, 500);
    placed.height = layout->heightForWidth(areaWidth);
    return placed;
}

TEST(FlowLayoutTest, WrapsAtTheInclusiveRightEdge) {
    // An area 100 wide ends at column 99, and a box wraps when its x plus its width exceeds that:
    // at x 50, a width of 50 gives 100 and wraps, while 49 gives 99 and stays. The first box of a
    // line stays however wide it is. The tallest box sets the line height, so 35 plus the spacing
    // of 10 puts the next line at 45.
    const struct {
        const char* name;
        QList<QSize> boxes;
        int width;
        QList<QPoint> expected;
        int height;
    } cases[] = {
        {"third wraps", {{40, 20}, {40, 20}, {40, 20}}, 100, {{0, 0}, {50, 0}, {0, 30}}, 50},
        {"exact fill wraps", {{40, 20}, {50, 20}}, 100, {{0, 0}, {0, 30}}, 50},
        {"one column short fits", {{40, 20}, {49, 20}}, 100, {{0, 0}, {50, 0}}, 20},
        {"wide first stays", {{150, 20}, {10, 20}}, 100, {{0, 0}, {0, 30}}, 50},
        {"tallest sets the line",
         {{30, 10}, {30, 35}, {30, 5}, {30, 5}},
         100,
         {{0, 0}, {40, 0}, {0, 45}, {40, 45}},
         50},
    };
    for (const auto& c : cases) {
        const Placed placed = layOut(c.boxes, c.width, 10, 10);
        EXPECT_EQ(placed.positions, c.expected) << c.name;
        EXPECT_EQ(placed.height, c.height) << c.name;
    }
}

TEST(FlowLayoutTest, MarginsOffsetTheAreaAndHeightIgnoresTheArgument) {
    QWidget host;
    auto* layout = new FlowLayout(&host, 5, 10, 10);
    auto* a = new Box(QSize(40, 20));
    auto* b = new Box(QSize(40, 20));
    layout->addWidget(a);
    layout->addWidget(b);
    host.resize(95, 200);  // effective columns 5..89: b (50..90 + 5) does not fit
    layout->setGeometry(host.rect());
    EXPECT_EQ(a->geometry().topLeft(), QPoint(5, 5));
    EXPECT_EQ(b->geometry().topLeft(), QPoint(5, 35));
    for (int width : {0, 50, 1000}) EXPECT_EQ(layout->heightForWidth(width), 5 + 20 + 10 + 20 + 5);
    EXPECT_TRUE(layout->hasHeightForWidth());
    EXPECT_EQ(layout->expandingDirections(), Qt::Orientations());
}

TEST(FlowLayoutTest, EmptyLayoutSizes) {
    QWidget host;
    auto* layout = new FlowLayout(&host, 7, 10, 10);
    // Two margins of 7 make 14, and 13 is what results when they are added to a default QSize,
    // which is -1 by -1. The height below counts from zero and gives the full 14.
    EXPECT_EQ(layout->minimumSize(), QSize(13, 13));
    EXPECT_EQ(layout->sizeHint(), QSize(13, 13));
    host.resize(300, 100);
    EXPECT_EQ(layout->heightForWidth(300), 14);
}

TEST(FlowLayoutTest, MinimumSizeIsTheLargestItemPlusMargins) {
    QWidget host;
    auto* layout = new FlowLayout(&host, 3, 10, 10);
    layout->addWidget(new Box(QSize(40, 25)));
    layout->addWidget(new Box(QSize(60, 10)));
    // The two sides come from different items: 60 + 2 x 3 = 66 wide and 25 + 2 x 3 = 31 high.
    EXPECT_EQ(layout->minimumSize(), QSize(66, 31));
}

TEST(FlowLayoutTest, SpacingSettersAndStyleSpacing) {
    QWidget host;
    // A spacing of -1 means unset, and the value is then taken from the host's style.
    auto* layout = new FlowLayout(&host, -1, -1, -1);
    EXPECT_EQ(layout->horizontalSpacing(),
              host.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &host));
    layout->setHorizontalSpacing(12);
    // A negative value is ignored and the last one stays. Zero is a valid spacing and is kept, as
    // the vertical setter shows.
    layout->setHorizontalSpacing(-5);
    EXPECT_EQ(layout->horizontalSpacing(), 12);
    layout->setVerticalSpacing(0);
    layout->setVerticalSpacing(-1);
    EXPECT_EQ(layout->verticalSpacing(), 0);
    // With no parent to ask, an unset spacing stays -1.
    FlowLayout orphan(-1, -1, -1);
    EXPECT_EQ(orphan.horizontalSpacing(), -1);
    // Nested in another layout, the spacing is that layout's.
    QWidget other;
    auto* outer = new QVBoxLayout(&other);
    outer->setSpacing(9);
    auto* nested = new FlowLayout(-1, -1, -1);
    outer->addLayout(nested);
    EXPECT_EQ(nested->verticalSpacing(), 9);
    EXPECT_EQ(nested->horizontalSpacing(), 9);
}

TEST(FlowLayoutTest, ItemAccessOutOfRange) {
    FlowLayout layout(0, 1, 1);
    auto box = std::make_unique<Box>(QSize(10, 10));
    layout.addItem(new QWidgetItem(box.get()));
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(layout.itemAt(-1), nullptr);
    EXPECT_EQ(layout.itemAt(1), nullptr);
    // The index is one past the end, so null comes back and nothing is removed.
    EXPECT_EQ(layout.takeAt(layout.count()), nullptr);
    EXPECT_EQ(layout.count(), 1);
    // takeAt passes ownership of the item to the caller, hence the delete below. The item does not
    // own its widget, which stays with the unique_ptr.
    QLayoutItem* item = layout.takeAt(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(layout.count(), 0);
    delete item;
}

}  // namespace
