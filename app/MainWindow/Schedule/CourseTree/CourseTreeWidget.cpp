/*
 * Shows courses grouped by day, each day being a top-level header row with one child row that
 * holds the day's cards. The days built are meant to be the first m_builtCount entries of the
 * sorted course map, and buildTree continues from there when the user reaches the bottom. A new
 * course either rebuilds its day's block, inserts a day among those built, or is left for later
 * scrolling. When a block reports that its last card went, its day is removed and the next one
 * built. m_dayIndex finds a built day's row by key text and has to change together with
 * m_builtCount.
 */
#include "MainWindow/Schedule/CourseTree/CourseTreeWidget.h"

#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "Common/Log/RuvLog.h"
#include "Common/TimeCalibrator.h"
#include "MainWindow/Schedule/CourseTree/CourseTreeContentItemWidget.h"
#include "MainWindow/Schedule/CourseTree/CourseTreeTopLevelItemWidget.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"

namespace Lyn {

CourseTreeWidget::CourseTreeWidget(QWidget* parent, CourseDataHolder* store)
    : QTreeWidget(parent), m_store(store ? store : CourseDataHolder::getInstance()) {
    setObjectName(QStringLiteral("CourseTreeWidget"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(10);
    setRootIsDecorated(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Stops the user from folding a day; setExpanded() from code still works, and the tree relies
    // on it to lay a row out again.
    setItemsExpandable(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(5);
    setSortingEnabled(false);
    setAutoScroll(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

void CourseTreeWidget::initTree() {
    createConnections();
    buildTree(kFirstBuild);
}

void CourseTreeWidget::createConnections() {
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] { onVerScrollBarMoved(); });
    connect(m_store, &CourseDataHolder::courseAdded, this,
            [this](QSharedPointer<CourseInfoObject> course) { onNewCourseAdded(course); });
}

const CourseTreeWidget::CourseDataMap& CourseTreeWidget::getCourseMap() { return m_store->courseMap(); }

int CourseTreeWidget::getCourseKind() { return CourseListResponse::FutureCourse; }

bool CourseTreeWidget::isEmpty() { return getCourseMap().isEmpty(); }

// Skips the days already built and adds up to count more. With 3 of 5 days built, buildTree(1)
// passes three entries and puts the fourth at row 3; asking for more than are left stops at the
// end of the map.
void CourseTreeWidget::buildTree(int count) {
    const CourseDataMap& map = getCourseMap();
    auto it = map.cbegin();
    for (int skip = 0; skip < m_builtCount && it != map.cend(); ++skip) ++it;
    while (count > 0 && it != map.cend()) {
        // createNewItemGroup raises m_builtCount, so each pass gets the next free row.
        createNewItemGroup(it.key(), it.value(), m_builtCount);
        ++it;
        --count;
    }
}

void CourseTreeWidget::buildAll() {
    const int days = getCourseMap().size();
    if (m_builtCount < days) buildTree(days);
}

void CourseTreeWidget::createNewItemGroup(const SortableDateString& key,
                                          const QVector<QSharedPointer<CourseInfoObject>>& courses, int index) {
    // A negative index means append after the days already built.
    if (index < 0) index = m_dayIndex.size();
    // Made in the viewport, where setItemWidget puts them: a move there from elsewhere restyles every
    // widget of the block under the program's style sheet once more.
    auto* header = new CourseTreeTopLevelItemWidget(
        key.text, static_cast<CourseListResponse::CourseKind>(getCourseKind()), viewport());
    if (index == 0) {
        header->setTopTimeLineHide();
        // The day that was first shows its line above the dot again.
        if (QTreeWidgetItem* old = topLevelItem(0)) {
            if (auto* oldHeader = qobject_cast<CourseTreeTopLevelItemWidget*>(itemWidget(old, 0))) {
                if (oldHeader->upperTimeLine()) oldHeader->upperTimeLine()->show();
            }
        }
    }
    auto* top = new QTreeWidgetItem;
    top->setFlags(Qt::ItemIsEnabled);
    // The item must be in the tree before setItemWidget and setExpanded, which have no effect on
    // an item outside it.
    insertTopLevelItem(index, top);
    setItemWidget(top, 0, header);
    top->setExpanded(true);
    auto* child = new QTreeWidgetItem(top);
    child->setFlags(Qt::ItemIsEnabled);
    setItemWidget(child, 0, createContentWidget(top, key, courses));
    ++m_builtCount;
    m_dayIndex.insert(key.text, top);
}

CourseTreeContentItemWidget* CourseTreeWidget::createContentWidget(
    QTreeWidgetItem* topItem, const SortableDateString& key, const QVector<QSharedPointer<CourseInfoObject>>& courses) {
    auto* block = new CourseTreeContentItemWidget(courses, getCourseKind(), viewport());
    connect(block, &CourseTreeContentItemWidget::destroy, this,
            [this, topItem, key] { slotContentWidgetDestory(topItem, key); });
    // The block has changed its height. Folding and unfolding the day makes the tree lay the row
    // out again, and the saved scroll value keeps the view from jumping.
    connect(block, &CourseTreeContentItemWidget::deleteBox, this, [this, topItem] {
        const int value = verticalScrollBar()->value();
        topItem->setExpanded(false);
        topItem->setExpanded(true);
        verticalScrollBar()->setValue(value);
    });
    return block;
}

void CourseTreeWidget::slotContentWidgetDestory(QTreeWidgetItem* topItem, SortableDateString key) {
    const int position = indexOfTopLevelItem(topItem);
    if (position < 0) return;
    // The item (with its header and block) is ours once taken out.
    delete takeTopLevelItem(position);
    --m_builtCount;
    removeMapEmptyItem(key);
    // Fills the gap with the next day. buildTree skips m_builtCount entries of the map, so this
    // counts on the emptied day having left the map already.
    buildTree(1);
}

void CourseTreeWidget::removeMapEmptyItem(const SortableDateString& key) { m_dayIndex.remove(key.text); }

void CourseTreeWidget::onVerScrollBarMoved() {
    QScrollBar* bar = verticalScrollBar();
    // A tree too short to scroll has value 0 and maximum 0, so it counts as being at the bottom
    // and a wheel turn still builds a day.
    if (bar->value() >= bar->maximum() && m_builtCount < getCourseMap().size()) buildTree(1);
}

void CourseTreeWidget::wheelEvent(QWheelEvent* event) {
    event->accept();
    const int dy = event->angleDelta().y();
    if (dy == 0 || std::abs(event->angleDelta().x()) > std::abs(dy)) return;
    // A quarter of the wheel delta in pixels, rounded to the nearest: 120 gives floor(30.5) = 30
    // and -120 gives floor(-29.5) = -30.
    const int step = static_cast<int>(std::floor(dy * 0.25 + 0.5));
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(qMin(bar->value() - step, bar->maximum()));
    // Wheel scrolling does not emit sliderReleased, so the check for the bottom is made here. The
    // call is virtual, which lets the history tree load its pages this way too.
    onVerScrollBarMoved();
}

// Expects the store to have put the course into the map already, since both the day's courses and
// its row are read from there. The result is true when the day was left unbuilt.
bool CourseTreeWidget::onNewCourseAdded(QSharedPointer<const CourseInfoObject> course) {
    bool result = false;
    if (course) {
        const SortableDateString key = CourseInfoObject::dayKeyOf(course->data(), getCourseKind());
        const CourseDataMap& map = getCourseMap();
        auto it = map.constFind(key);
        if (it != map.cend()) {
            const int position = static_cast<int>(std::distance(map.cbegin(), it));
            RUV_LOG_INFO(QStringLiteral("iter.key().str()=%1").arg(it.key().text) + QStringLiteral(",") +
                         QStringLiteral("iter.value().size()=%1").arg(it.value().size()));
            if (QTreeWidgetItem* top = m_dayIndex.value(key.text)) {
                courseDateAlreadyExists(top, key, it.value());
            } else {
                result = courseDateNotExists(map, key, position);
            }
        }
    }
    expandTreeAndUpdate(result);
    return result;
}

void CourseTreeWidget::courseDateAlreadyExists(QTreeWidgetItem* topItem, const SortableDateString& key,
                                               const QVector<QSharedPointer<CourseInfoObject>>& courses) {
    QTreeWidgetItem* child = topItem->child(0);
    if (!child) return;
    QWidget* old = itemWidget(child, 0);
    setItemWidget(child, 0, createContentWidget(topItem, key, courses));
    // setItemWidget already schedules the old block's deletion; make sure its cards stop now.
    if (old) old->hide();
}

// Builds the new day at once if few days are built or if it falls among those shown. The map
// already holds the new day, so with A, C, E built and B added it reads A, B, C, E: the entry at
// offset 3 is E, B sorts before it, and B is inserted at row 1. A day after E is not less than
// that entry, so true is returned and it waits for scrolling.
bool CourseTreeWidget::courseDateNotExists(const CourseDataMap& map, const SortableDateString& key, int position) {
    if (m_dayIndex.isEmpty() || m_builtCount <= 2) {
        createNewItemGroup(key, map.value(key), position);
        return false;
    }
    auto nth = map.cbegin();
    for (int i = 0; i < m_builtCount && nth != map.cend(); ++i) ++nth;
    if (nth != map.cend() && key < nth.key()) {
        createNewItemGroup(key, map.value(key), position);
        return false;
    }
    return true;
}

void CourseTreeWidget::expandTreeAndUpdate(bool result) {
    QScrollBar* bar = verticalScrollBar();
    // A user already at the bottom may not scroll again, so the postponed day is built right away.
    if (result && bar->value() >= bar->maximum()) buildTree(1);
    updateGeometries();
}

// Moves the course's day to the top of the view. The day text must have the same format as the
// keys in m_dayIndex; a day that is not built yet is not found, and the view stays where it is.
void CourseTreeWidget::jumpTo(QSharedPointer<const CourseInfoObject> course) {
    if (!course) return;
    const uint seconds = static_cast<uint>(static_cast<quint64>(course->data().course_time) & 0xFFFFFFFFu);
    const QString day = TimeCalibrator::fromTime_t(seconds).toString(QStringLiteral("yyyy-MM-dd"));
    QTreeWidgetItem* item = m_dayIndex.value(day);
    if (!item) return;
    const QModelIndex index = indexFromItem(item);
    if (index.isValid()) scrollTo(index, QAbstractItemView::PositionAtTop);
}

}  // namespace Lyn
