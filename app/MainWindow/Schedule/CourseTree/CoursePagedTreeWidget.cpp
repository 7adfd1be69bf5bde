/*
 * Extends the day tree with paging: it builds every day the holder has, then keeps one loading row
 * below them until the holder reports the last page. A scroll near the bottom asks the holder for
 * a page and sets m_loading; the answer comes back as dataModify, which merges the new days, or as
 * netError, which shows a toast. Either answer clears m_loading and so allows the next request.
 * The loading row is found by position, at index m_builtCount, so it must be taken out before day
 * groups are added.
 */
#include "MainWindow/Schedule/CourseTree/CoursePagedTreeWidget.h"

#include <QScrollBar>

#include "Base/Locale.h"
#include "Common/Log/RuvLog.h"
#include "Common/ui/ToastWidget.h"
#include "MainWindow/Schedule/CourseTree/CourseTreeContentItemWidget.h"
#include "MainWindow/Schedule/CourseTree/CourseTreeLoadingItemWidget.h"
#include "MainWindow/Schedule/Data/CoursePagedDataHolder.h"

namespace Lyn {

namespace {
constexpr int kToastMs = 3000;
}

CoursePagedTreeWidget::CoursePagedTreeWidget(QWidget* parent, CoursePagedDataHolder* holder)
    : CourseTreeWidget(parent), m_holder(holder ? holder : CoursePagedDataHolder::getInstance()) {}

bool CoursePagedTreeWidget::isFinal() { return m_holder->isFinal(); }

bool CoursePagedTreeWidget::getNextPage() { return m_holder->getNextPage(); }

const QVector<QSharedPointer<CourseInfoObject>>* CoursePagedTreeWidget::getDateCourseByDate(
    const SortableDateString& key) {
    return m_holder->getDateCourse(key);
}

int CoursePagedTreeWidget::getDistanceByDate(const SortableDateString& key) { return m_holder->getDistanceByDate(key); }

const CourseTreeWidget::CourseDataMap& CoursePagedTreeWidget::getCourseMap() { return m_holder->courseMap(); }

int CoursePagedTreeWidget::getCourseKind() { return CourseListResponse::HistoryCourse; }

void CoursePagedTreeWidget::initTree() {
    buildAll();
    createConnections();
}

void CoursePagedTreeWidget::buildAll() {
    CourseTreeWidget::buildAll();
    if (!isFinal()) addLoadingItem();
}

// Replaces the base connections without calling them, so this tree is not hooked to courseAdded of
// the upcoming store.
void CoursePagedTreeWidget::createConnections() {
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] { onVerScrollBarMoved(); });
    connect(m_holder, &CoursePagedDataHolder::dataModify, this, [this](CourseDataMap& m) { slotDataModify(m); });
    connect(m_holder, &CoursePagedDataHolder::netError, this, &CoursePagedTreeWidget::onNetError);
}

// Day groups fill rows 0 to m_builtCount - 1, so with 4 days built the loading row is row 4. The
// widget type is checked as well, because another kind of row could stand there.
QTreeWidgetItem* CoursePagedTreeWidget::loadingItem() const {
    QTreeWidgetItem* item = topLevelItem(m_builtCount);
    if (!item || !qobject_cast<CourseTreeLoadingItemWidget*>(itemWidget(item, 0))) return nullptr;
    return item;
}

void CoursePagedTreeWidget::addLoadingItem() {
    auto* loading = new CourseTreeLoadingItemWidget;
    auto* item = new QTreeWidgetItem;
    item->setFlags(Qt::ItemIsEnabled);
    addTopLevelItem(item);
    setItemWidget(item, 0, loading);
}

void CoursePagedTreeWidget::rmLoadingItem() {
    // Goes by position alone, and topLevelItem gives null past the end, so a call without a
    // loading row does nothing.
    if (topLevelItem(m_builtCount)) delete takeTopLevelItem(m_builtCount);
}

void CoursePagedTreeWidget::startLoadingMovie() {
    if (QTreeWidgetItem* item = loadingItem()) {
        if (auto* loading = qobject_cast<CourseTreeLoadingItemWidget*>(itemWidget(item, 0))) loading->startMovie();
    }
}

void CoursePagedTreeWidget::onVerScrollBarMoved() {
    QScrollBar* bar = verticalScrollBar();
    // With a maximum of 1000 and kLoadDistance 60, values from 940 on ask for a page. m_loading
    // stops further scrolling from asking again before the answer is in.
    if (bar->value() < bar->maximum() - kLoadDistance || m_loading) return;
    if (getNextPage()) {
        m_loading = true;
        startLoadingMovie();
    } else {
        rmLoadingItem();
    }
}

void CoursePagedTreeWidget::slotDataModify(CourseDataMap& courses) {
    RUV_LOG_INFO(QStringLiteral("slotDataModify-------------------------") + QStringLiteral(",") +
                 QStringLiteral("courses.size()=%1").arg(courses.size()));
    buildTreeByIncrement(courses);
    m_loading = false;
}

void CoursePagedTreeWidget::buildTreeByIncrement(const CourseDataMap& increment) {
    // Has to come before the loop: createNewItemGroup raises m_builtCount, after which the loading
    // row would no longer be found at that index.
    rmLoadingItem();
    for (auto it = increment.cbegin(); it != increment.cend(); ++it) {
        const SortableDateString& key = it.key();
        QTreeWidgetItem* top = m_dayIndex.value(key.text);
        if (!top) {
            createNewItemGroup(key, it.value(), getDistanceByDate(key));
            continue;
        }
        // The day continues from an earlier page: its block is rebuilt with all its courses.
        const QVector<QSharedPointer<CourseInfoObject>>* whole = getDateCourseByDate(key);
        if (!whole || !top->child(0)) continue;
        QString ids;
        for (const auto& course : *whole) {
            ids += QStringLiteral("course_id=%1,course_name=%2;")
                       .arg(course->data().course_id, course->data().course_name);
        }
        RUV_LOG_INFO(QStringLiteral("key=%1").arg(key.text) + QStringLiteral(",") + ids + QStringLiteral("end"));
        QWidget* old = itemWidget(top->child(0), 0);
        setItemWidget(top->child(0), 0, createContentWidget(top, key, *whole));
        if (old) old->hide();
    }
    // Put back below the new days, at the index the raised m_builtCount now names.
    if (!isFinal()) addLoadingItem();
}

// With m_loading cleared, the next scroll near the bottom tries again. That retry shows no
// animation, since the loading row is gone until a page arrives and buildTreeByIncrement adds it
// back.
void CoursePagedTreeWidget::onNetError() {
    m_loading = false;
    rmLoadingItem();
    ToastWidget::Display(this, Locale::Text("IDS_COURSE_PAGED_NET_ERROR"), kToastMs);
}

}  // namespace Lyn
