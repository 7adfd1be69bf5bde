/*
 * Builds a small tree of nodes, shows it through a column model and view, and checks which node
 * counts as chosen, how wide the view gets and what the delegate paints. The choice lives in the
 * isCurrent flag of the nodes: tests set it directly or let the view set it, and the model finds
 * it again by searching the tree. Model, view and test therefore share the same nodes, and a flag
 * changed in one place shows in the others without a signal. Node pointers are turned into model
 * indexes by indexOf before they go to the view.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <memory>

#include "Common/ui/PColumnModel.h"
#include "Common/ui/PColumnView.h"
#include "Common/ui/PColumnsNoteItemDelegate.h"
#include "Common/ui/RORirode.h"

namespace {

using Node = PColumnModel::Node;

Node* addChild(Node* parent, int id, const QString& text) {
    auto* node = new Node;
    node->id = id;
    node->text = text;
    node->parent = parent;
    if (parent) {
        // Taken before the append, so the first child gets row 0. indexOf relies on row being the
        // position in the parent's list.
        node->row = parent->children.size();
        parent->children.append(node);
    }
    return node;
}

// R(1) with A(2) {A1(3), A2(4) {A2a(5) {A2a1(6) {A2a1x(7)}}}} and B(8).
struct Tree {
    // Siblings get their rows in the order of these calls: a is row 0 and b row 1 below the root.
    // The ids count up in pre-order, which makes the expected id lists below ascending.
    Tree() {
        root = addChild(nullptr, 1, QStringLiteral("总部"));
        a = addChild(root, 2, QStringLiteral("教学部"));
        a1 = addChild(a, 3, QStringLiteral("语文组"));
        a2 = addChild(a, 4, QStringLiteral("数学组"));
        a2a = addChild(a2, 5, QStringLiteral("一年级"));
        a2a1 = addChild(a2a, 6, QStringLiteral("一班"));
        addChild(a2a1, 7, QStringLiteral("小组"));
        b = addChild(root, 8, QStringLiteral("行政部"));
    }
    Node* root;
    Node* a;
    Node* a1;
    Node* a2;
    Node* a2a;
    Node* a2a1;
    Node* b;
};

// Climbs to the root and builds the index on the way back, as a child index needs its parent's.
// For a2 that is row 0 for the root, row 0 for a, then row 1.
QModelIndex indexOf(const PColumnModel& model, const Node* node) {
    if (!node->parent) return model.index(0, 0);
    return model.index(node->row, 0, indexOf(model, node->parent));
}

class ColumnPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_unique<PColumnModel>(tree.root);
        view = std::make_unique<PColumnView>();
        // A view does not own its delegate, so the view is given as its parent to have it deleted
        // along.
        view->setItemDelegate(new PColumnsNoteItemDelegate(view.get()));
        view->setColumnViewDefaultWidth(kWidth);
        // The default width is set before this, because installing the model already makes the
        // view work out its columns.
        view->setModel(model.get());
        view->resize(3 * kWidth, 140);
    }
    static constexpr int kWidth = 180;
    Tree tree;
    // Declared before the view so that it is destroyed after it; the view never outlives the model
    // it shows.
    std::unique_ptr<PColumnModel> model;
    std::unique_ptr<PColumnView> view;
};

TEST(ColumnModelTest, ModelWithoutRootIsEmpty) {
    PColumnModel model(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_FALSE(model.index(0, 0).isValid());
    EXPECT_FALSE(model.currentIndex().isValid());
    EXPECT_TRUE(model.getCurrentChildrenIds().isEmpty());
}

TEST_F(ColumnPickerTest, ModelShapeAndRoles) {
    EXPECT_EQ(model->rowCount(), 1);
    const QModelIndex root = model->index(0, 0);
    EXPECT_EQ(model->rowCount(root), 2);
    EXPECT_FALSE(model->index(2, 0, root).isValid());
    const QModelIndex a = model->index(0, 0, root);
    EXPECT_EQ(model->parent(a), root);
    EXPECT_FALSE(model->parent(root).isValid());
    // The mark is on a1, not on a. Still a gets the highlighted text colour and true for role 260,
    // while b, with no mark on it or below it, gets white and false.
    tree.a1->isCurrent = true;
    const struct {
        int role;
        QVariant expected;
    } cases[] = {
        {Qt::DisplayRole, QStringLiteral("教学部")},
        {Qt::TextAlignmentRole, int(Qt::AlignCenter)},
        {Qt::SizeHintRole, QSize(50, 30)},
        {Qt::ForegroundRole, QColor(RORirode::getStyleColor("#03B5AD"))},
        {Qt::BackgroundRole, QColor(RORirode::getStyleColor("#00000000"))},
        {257, 2},
        {258, false},
        {259, true},
        {260, true},
        {Qt::ToolTipRole, QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(a.data(c.role), c.expected) << c.role;
    EXPECT_EQ(a.data(Qt::FontRole).value<QFont>().pixelSize(), 12);
    const QModelIndex b = model->index(1, 0, root);
    EXPECT_EQ(b.data(Qt::ForegroundRole), QVariant(QColor(RORirode::getStyleColor("#FFFFFF"))));
    EXPECT_EQ(b.data(260), QVariant(false));
    // Edit role sets the flag and reports nothing.
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    // The false does not mean failure: the flag is set, as the next line shows. A caller cannot
    // tell success from the result, and views get no dataChanged to repaint on.
    EXPECT_FALSE(model->setData(b, true, Qt::EditRole));
    EXPECT_TRUE(tree.b->isCurrent);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ColumnPickerTest, CurrentSearchIsPreOrderAndIdsFollowTheSubtree) {
    tree.a2a->isCurrent = true;
    tree.b->isCurrent = true;
    // Two nodes are marked at once. The search visits 1, 2, 3, 4, 5 and stops at a2a, before it
    // gets to b with id 8.
    EXPECT_EQ(model->currentIndex(), indexOf(*model, tree.a2a));
    EXPECT_EQ(model->getCurrentChildrenIds(), QList<QVariant>({5, 6, 7}));
    tree.a2a->isCurrent = false;
    tree.a->isCurrent = true;
    // The list begins with the chosen node itself and then takes its whole subtree; b is marked
    // too but lies outside it.
    EXPECT_EQ(model->getCurrentChildrenIds(), QList<QVariant>({2, 3, 4, 5, 6, 7}));
}

TEST_F(ColumnPickerTest, LevelsWidthsAndColumnSignal) {
    // Created after SetUp, so whatever setModel emitted is not counted.
    QSignalSpy columns(view.get(), &PColumnView::sigColumnChanged);
    // Installing the model already reported an (invalid) current index, whose children are the root.
    EXPECT_EQ(view->level(), 2);
    const struct {
        Node* Tree::*node;
        int level;
        int width;
        int emitted;  // sigColumnChanged emissions so far
    } steps[] = {
        {&Tree::root, 2, 2 * kWidth, 0},
        {&Tree::a, 3, 3 * kWidth, 1},
        {&Tree::b, 2, 2 * kWidth, 1},  // a leaf: narrower, no signal
    };
    for (const auto& s : steps) {
        // The level is the depth of the chosen node plus one column if it has children: 1 + 1 for
        // the root, 2 + 1 for a, and just 2 for the leaf b. The width is that many columns, and
        // minimum and maximum are equal, so a layout cannot stretch it.
        view->setCurrentIndex(indexOf(*model, tree.*(s.node)));
        EXPECT_EQ(view->level(), s.level);
        EXPECT_EQ(view->minimumWidth(), s.width);
        EXPECT_EQ(view->maximumWidth(), s.width);
        EXPECT_EQ(columns.count(), s.emitted);
    }
    EXPECT_EQ(columns.last().at(0).toInt(), 3);
    // Choosing another index moves the mark: b gets it and a, chosen before, loses it.
    EXPECT_TRUE(tree.b->isCurrent);
    EXPECT_FALSE(tree.a->isCurrent);
}

TEST_F(ColumnPickerTest, DeepChoiceKeepsThreeColumnsAndScrolls) {
    view->doUpdateIndex(indexOf(*model, tree.a2a1));
    EXPECT_EQ(view->level(), 6);
    EXPECT_EQ(view->width(), 3 * kWidth);
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Six levels with three of them visible leave at most three column widths to scroll, 540
    // pixels. One level less must bring the limit down to two, or the view could scroll into empty
    // space.
    EXPECT_LE(view->horizontalScrollBar()->maximum(), 3 * kWidth);
    view->doUpdateIndex(indexOf(*model, tree.a2a));
    EXPECT_EQ(view->level(), 5);
    EXPECT_LE(view->horizontalScrollBar()->maximum(), 2 * kWidth);
}

TEST_F(ColumnPickerTest, DoUpdateIndexChoosesTheGivenIndex) {
    // Marked by hand, not through the view, to show that doUpdateIndex also clears a mark already
    // in the tree.
    tree.root->isCurrent = true;
    view->doUpdateIndex(indexOf(*model, tree.a2));
    EXPECT_EQ(view->currentIndex(), indexOf(*model, tree.a2));
    EXPECT_EQ(model->currentIndex(), indexOf(*model, tree.a2));
    EXPECT_FALSE(tree.root->isCurrent);
    EXPECT_EQ(view->level(), 4);
    EXPECT_EQ(model->getCurrentChildrenIds(), QList<QVariant>({4, 5, 6, 7}));
    view->doUpdateIndex(QModelIndex());
    // An invalid index is ignored and does not clear the choice.
    EXPECT_EQ(view->currentIndex(), indexOf(*model, tree.a2));
}

TEST_F(ColumnPickerTest, CallerMarkedNodeKeepsItsMark) {
    tree.a1->isCurrent = true;
    view->setCurrentIndex(indexOf(*model, tree.root));
    view->setCurrentIndex(indexOf(*model, tree.a));
    // Unlike doUpdateIndex above, setCurrentIndex leaves a mark alone that the caller set on
    // another node. Both a and a1 are marked now, and a is found first because a parent comes
    // before its children.
    EXPECT_TRUE(tree.a1->isCurrent);
    EXPECT_TRUE(tree.a->isCurrent);
    EXPECT_EQ(model->currentIndex(), indexOf(*model, tree.a));
}

TEST_F(ColumnPickerTest, IndexLevelsAndIgnoredInput) {
    EXPECT_EQ(view->getIndexLevel(indexOf(*model, tree.root)), 1);
    EXPECT_EQ(view->getIndexLevel(indexOf(*model, tree.a2a)), 4);
    PColumnView bare;
    // Without a model of its own, the view does not count the levels of a foreign index and
    // answers 1 instead of 4.
    EXPECT_EQ(bare.getIndexLevel(indexOf(*model, tree.a2a)), 1);
    for (int width : {0, -5, kWidth}) {
        view->setColumnViewDefaultWidth(width);
        EXPECT_EQ(view->columnViewDefaultWidth(), kWidth);
    }
    view->setCurrentIndex(indexOf(*model, tree.root));
    const QModelIndex before = view->currentIndex();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &down);
    EXPECT_EQ(view->currentIndex(), before);
}

TEST(ColumnDelegateTest, GeometryOfAnEntry) {
    PColumnsNoteItemDelegate delegate;
    EXPECT_EQ(delegate.sizeHint(QStyleOptionViewItem(), QModelIndex()), QSize(80, 30));
    const QRect entry(0, 40, 180, 30);
    // The right edge of a QRect is left + width - 1, here 179. The arrow starts 24 before it, at
    // 155, and is centred in height: (30 - 14) / 2 = 8 below 40.
    EXPECT_EQ(PColumnsNoteItemDelegate::arrowRect(entry), QRect(179 - 24, 48, 14, 14));
    EXPECT_EQ(PColumnsNoteItemDelegate::backgroundRect(entry), QRect(6, 40, 168, 30));
    // Text runs from x = 10 to 155, where the arrow begins, and down to the last row, 40 + 30 - 1
    // = 69.
    EXPECT_EQ(PColumnsNoteItemDelegate::textRect(entry), QRect(QPoint(10, 40), QPoint(179 - 24, 69)));
}

TEST_F(ColumnPickerTest, PaintsPillAndArrowOfTheChosenEntry) {
    tree.a->isCurrent = true;
    PColumnsNoteItemDelegate delegate;
    QImage image(180, 30, QImage::Format_ARGB32);
    // A known ground colour, so that pixels the delegate leaves alone can be told from painted
    // ones.
    image.fill(Qt::black);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    {
        // Lives in its own block so that painting has ended before the pixels are read.
        QPainter painter(&image);
        delegate.paint(&painter, option, indexOf(*model, tree.a));
    }
    const QColor pill(RORirode::getStyleColor("#5A5E64"));
    EXPECT_EQ(image.pixelColor(20, 2), pill);
    EXPECT_EQ(image.pixelColor(2, 15), QColor(Qt::black));  // outside the pill
    // The chosen arrow is drawn in the chosen colour inside its 14 x 14 square 8 px below the top.
    bool arrowPixel = false;
    for (int y = 8; y < 22; ++y) {
        for (int x = 155; x < 169; ++x) {
            const QColor c = image.pixelColor(x, y);
            // The margin keeps the pill from counting: #5A5E64 has only 4 more green than red,
            // while a teal such as #03B5AD has 178 more.
            if (c.green() > c.red() + 40) arrowPixel = true;
        }
    }
    EXPECT_TRUE(arrowPixel);
    for (int x = 155; x < 169; ++x) EXPECT_EQ(image.pixelColor(x, 5), pill) << x;
}

}  // namespace
