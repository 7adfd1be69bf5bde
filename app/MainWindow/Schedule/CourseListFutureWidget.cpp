/*
 * Feeds the base page from the course store: the store's refresh signals drive the base slots, and
 * its add and delete signals decide between the tree and the empty panel. A jump requested while
 * no list is usable is remembered in a flag, made once the next tree is ready, and dropped if that
 * refresh fails. An invitation code is looked up in the store before the service is asked.
 */
#include "MainWindow/Schedule/CourseListFutureWidget.h"

#include <QStackedWidget>

#include "Common/Log/RuvLog.h"
#include "Http/Course/CourseHttpHelper.h"
#include "Http/Course/JoinCourseRequest.h"
#include "MainWindow/MainWindow.h"
#include "MainWindow/Schedule/CourseTree/CourseTreeWidget.h"
#include "MainWindow/Schedule/Data/CourseDataHolder.h"
#include "MainWindow/Schedule/TipPanel.h"

namespace Lyn {

CourseListFutureWidget::CourseListFutureWidget(QWidget* parent, CourseDataHolder* store)
    : CourseListBaseWidget(parent), m_store(store ? store : CourseDataHolder::getInstance()) {
    connect(m_store, &CourseDataHolder::refreshFinished, this, &CourseListFutureWidget::onRefreshDone);
    connect(m_store, &CourseDataHolder::refreshNetError, this, &CourseListFutureWidget::onRefreshNetError);
    connect(m_store, &CourseDataHolder::refreshErrorRespond, this, &CourseListFutureWidget::onRespondError);
    // The flag is cleared before the jump, so one click moves the list once and later refreshes
    // leave it where it is.
    connect(this, &CourseListBaseWidget::sigTreeRefreshDone, this, [this] {
        if (!m_jumpWhenLoaded) return;
        m_jumpWhenLoaded = false;
        jumpToFirstIncomplete();
    });
    // A failed refresh drops the pending jump, so a later automatic retry does not move the list
    // unasked.
    connect(this, &CourseListBaseWidget::sigRefreshFailed, this, [this] { m_jumpWhenLoaded = false; });
}

void CourseListFutureWidget::refreshImpl() { m_store->refresh(); }

CourseTreeWidget* CourseListFutureWidget::createIntactTree() { return new CourseTreeWidget(nullptr, m_store); }

// Runs for each new tree, but the store outlives them, so the flag keeps the connections single.
// Without it every refresh would add another call per change.
void CourseListFutureWidget::onTreeCreated(CourseTreeWidget*) {
    if (m_countConnected) return;
    m_countConnected = true;
    connect(m_store, &CourseDataHolder::courseDeleted, this, &CourseListFutureWidget::slotCourseCountChanged);
    connect(m_store, &CourseDataHolder::courseAdded, this, &CourseListFutureWidget::slotCourseCountChanged);
}

void CourseListFutureWidget::setNoClassTipPanel() { m_tipPanel->setPanelType(TipPanel::PanelNoClass); }

// Looks again only when the empty panel or the tree is showing, so a first course brings up the
// tree and the loss of the last one the empty panel. Loading and error panels are left alone.
void CourseListFutureWidget::slotCourseCountChanged() {
    const bool emptyPanel = m_stack->currentWidget() == m_tipPanel && m_tipPanel->panelType() == TipPanel::PanelNoClass;
    if (emptyPanel || (m_tree && m_stack->currentWidget() == m_tree)) setCurrentTreeWidget(m_tree);
}

void CourseListFutureWidget::jumpTo() {
    // The tree there now holds only what pushes added since the last good refresh, or nothing: raised, it
    // would hide the failure, and a loading panel with no request behind it would never end.
    if (isLoading()) {
        m_jumpWhenLoaded = true;
        return;
    }
    if (m_state == StateNetError || !m_tree) {
        // Set before refresh(), so that even an answer arriving during that call finds it.
        m_jumpWhenLoaded = true;
        refresh();
        return;
    }
    m_tipPanel->setPanelType(TipPanel::PanelLoading);
    m_stack->setCurrentWidget(m_tipPanel);
    jumpToFirstIncomplete();
}

// The whole tree is built and raised before the jump. With no incomplete course the tree is simply
// shown, and an empty one gives the empty panel.
void CourseListFutureWidget::jumpToFirstIncomplete() {
    if (!m_tree) return;
    m_tree->buildAll();
    setCurrentTreeWidget(m_tree);
    if (QSharedPointer<const CourseInfoObject> top = m_store->getIncompeleteCourseTop()) m_tree->jumpTo(top);
}

// A course already held is entered at once. Otherwise the answer to the join request arrives in
// the base class, which enters the room or reports the error.
void CourseListFutureWidget::procEditRequest(const QString& code) {
    if (code.isEmpty()) return;
    if (QSharedPointer<CourseInfoObject> held = m_store->searchFutureInviteCode(code)) {
        enterRoom(held->data());
        return;
    }
    JoinCourseRequest request;
    request.invite_code = code;
    m_http->joinCourse(request);
}

}  // namespace Lyn
