/*
 * Maps strip positions and uids onto one box layout. The row layout holds the order, m_widgets
 * records what is in it so that nothing is inserted twice, and m_placeholders finds a seat by uid.
 * A departing tile is taken out and a seat with its position goes in; a returning tile takes over
 * the seat's slot, or is sorted in by position when there is no seat. A change to the row has to
 * be matched in m_widgets.
 */
#include "Common/Camera/CameraViewLayout.h"

#include <QDebug>
#include <QStyle>

#include "Common/Camera/PeerView.h"
#include "Common/Camera/PeerViewManager.h"
#include "Common/Log/RuvDebugString.h"
#include "Common/Log/RuvLog.h"
#include "model/course/PCourse.h"
#include "model/course/PCourseManager.h"

namespace Lyn {

namespace {
// Without a current course the result is 0, which the seats style the same way as board 0, in
// white.
int boardKind() {
    const auto course = PCourseManager::getInstance()->getCurrentCourse();
    return course ? course->getInfo().board : 0;
}
}  // namespace

CameraViewLayout::PeerViewPlaceholder::PeerViewPlaceholder(QWidget* parent) : QFrame(parent) {}

void CameraViewLayout::PeerViewPlaceholder::setBorderEnabled(bool enabled) {
    const int board = boardKind();
    RUV_LOG_INFO(QStringLiteral("board=%1,enabled=%2,uid=%3")
                     .arg(RuvDebugString(board), RuvDebugString(enabled), RuvDebugString(uid)));
    m_border = enabled;
    if (board == 0) {
        setObjectName(enabled ? QStringLiteral("PeerViewPlaceHolderWithBorderWhite")
                              : QStringLiteral("PeerViewPlaceHolderWhite"));
    } else {
        setObjectName(enabled ? QStringLiteral("PeerViewPlaceHolderWithBorderBlack")
                              : QStringLiteral("PeerViewPlaceHolderBlack"));
    }
    // The object name selects the style sheet rule, but Qt does not re-evaluate rules on a rename,
    // so the style is dropped and applied again.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

// Hiding clears the border, so a seat that was lit when it was hidden comes back plain.
void CameraViewLayout::PeerViewPlaceholder::hideEvent(QHideEvent* event) {
    setBorderEnabled(false);
    QFrame::hideEvent(event);
}

CameraViewLayout::CameraViewLayout(QWidget* parent) : QObject(parent) {
    m_outer = new QBoxLayout(QBoxLayout::LeftToRight, parent);
    m_outer->setContentsMargins(5, 5, 5, 5);
    m_row = new QBoxLayout(QBoxLayout::LeftToRight);
    m_row->setSpacing(5);
    m_row->setAlignment(Qt::AlignCenter);
    // Equal stretches on both sides keep the row centred; setDirection() takes the leading one
    // away for a vertical strip.
    m_outer->addStretch(1);
    m_outer->addLayout(m_row);
    m_outer->addStretch(1);
}

void CameraViewLayout::insertPeerViewWidget(int index, QWidget* widget) {
    if (!widget || m_widgets.contains(widget)) return;
    m_row->insertWidget(index, widget);
    m_widgets.insert(widget);
}

void CameraViewLayout::addPeerViewWidget(QWidget* widget) {
    if (!widget || m_widgets.contains(widget)) return;
    qDebug() << "addPeerViewWidget" << m_row->count() << m_widgets.size();
    m_row->addWidget(widget);
    m_widgets.insert(widget);
}

// Only takes the widget out of the layout and the set: it is not hidden, reparented or deleted,
// which is left to the caller.
bool CameraViewLayout::removePeerViewWidget(QWidget* widget) {
    if (!widget || !m_widgets.contains(widget)) return false;
    qDebug() << "removePeerViewWidget";
    m_row->removeWidget(widget);
    m_widgets.remove(widget);
    return true;
}

// Inserts before the first entry with a greater position, so it relies on the row being in
// ascending order already. With 0, 1, 3 in the row, position 2 goes in at index 2, position 5 is
// appended, and another 1 lands behind the existing 1.
void CameraViewLayout::insertPeerViewWidgetForPosition(int position, QWidget* widget) {
    if (!widget) return;
    for (int i = 0; i < m_row->count(); ++i) {
        QWidget* item = m_row->itemAt(i)->widget();
        if (!item) continue;
        if (auto* tile = qobject_cast<PeerView*>(item)) {
            if (tile == widget) return;
            if (tile->positionInCameraView() > position) return insertPeerViewWidget(i, widget);
        } else if (auto* seat = qobject_cast<PeerViewPlaceholder*>(item)) {
            if (seat->position > position) return insertPeerViewWidget(i, widget);
        }
    }
    addPeerViewWidget(widget);
}

void CameraViewLayout::replacePeerViewToPlaceholder(QPointer<PeerView> view, bool hide) {
    RUV_LOG_INFO(QStringLiteral("view=%1").arg(RuvDebugString(static_cast<void*>(view.data()))));
    if (!view) return;
    removePeerViewWidget(view);
    addPlaceholder(view, hide);
}

void CameraViewLayout::addPlaceholder(QPointer<PeerView> view, bool hide) {
    if (!view || !view->getPUser()) return;
    const uint32_t uid = view->getPUser()->getInfo().uid;
    if (m_placeholders.contains(uid)) return;
    PeerViewPlaceholder* seat = createNewPlaceholder(PeerView::realPeerViewNormalSize(view->window()), view);
    if (!seat) return;
    m_placeholders.insert(uid, seat);
    qDebug() << "insertPeerViewWidgetForPosition : " << view->positionInCameraView();
    insertPeerViewWidgetForPosition(view->positionInCameraView(), seat);
    seat->show();
    // A hidden seat keeps its index in the row but takes up no room, so the visible tiles close up
    // around it.
    if (hide) seat->hide();
}

CameraViewLayout::PeerViewPlaceholder* CameraViewLayout::createNewPlaceholder(const QSize& size,
                                                                              QPointer<PeerView> view) {
    if (!view) return nullptr;
    // Created without a parent; inserting it into the row makes the strip widget its parent.
    auto* seat = new PeerViewPlaceholder(nullptr);
    const int board = boardKind();
    const uint32_t uid = view->GetUserState().uid;
    RUV_LOG_INFO(
        QStringLiteral("board=%1,peerView->GetUserState().uid=%2").arg(RuvDebugString(board), RuvDebugString(uid)));
    seat->setObjectName(board != 0 ? QStringLiteral("PeerViewPlaceHolderBlack")
                                   : QStringLiteral("PeerViewPlaceHolderWhite"));
    seat->setFixedSize(size);
    seat->uid = uid;
    seat->position = view->positionInCameraView();
    return seat;
}

void CameraViewLayout::replacePlaceholderTo(QPointer<PeerView> view) {
    RUV_LOG_INFO(QStringLiteral("view=%1").arg(RuvDebugString(static_cast<void*>(view.data()))));
    // While a swap is running, a nested call returns here and cannot change the row halfway
    // through.
    if (!view || m_replacing) return;
    m_replacing = true;
    const uint32_t uid = view->GetUserState().uid;
    if (PeerViewPlaceholder* seat = m_placeholders.value(uid)) {
        // The tile gets the seat's exact index, and the old layout item comes back owned by the
        // caller, hence the delete. This bypasses the insert and remove helpers, so m_widgets is
        // updated by hand below.
        delete m_row->replaceWidget(seat, view, Qt::FindChildrenRecursively);
        m_widgets.remove(seat);
        m_widgets.insert(view);
        removePlaceholder(uid);
    } else if (!m_widgets.contains(view)) {
        // No seat (its key moved with the teacher): the tile still belongs in the row, by its position.
        insertPeerViewWidgetForPosition(view->positionInCameraView(), view);
    }
    m_replacing = false;
}

void CameraViewLayout::addPeerViewToPlaceholder(QPointer<PeerView> view) {
    RUV_LOG_INFO(QStringLiteral("view=%1").arg(RuvDebugString(static_cast<void*>(view.data()))));
    if (!view) return;
    const uint32_t uid = view->GetUserState().uid;
    RUV_LOG_INFO(QStringLiteral("view->GetUserState().uid=%1").arg(RuvDebugString(uid)));
    if (m_placeholders.contains(uid)) {
        replacePlaceholderTo(view);
    } else {
        RUV_LOG_INFO(QStringLiteral("insertPeerViewWidgetForPosition"));
        insertPeerViewWidgetForPosition(view->positionInCameraView(), view);
    }
}

void CameraViewLayout::removePlaceholder(uint32_t uid) {
    RUV_LOG_INFO(QStringLiteral("uid=%1").arg(RuvDebugString(uid)));
    PeerViewPlaceholder* seat = m_placeholders.value(uid);
    if (!seat) return;
    removePeerViewWidget(seat);
    m_placeholders.remove(uid);
    // Detaching hides the seat and takes it out of the strip at once, while deleteLater() waits
    // for the event loop, so a handler of the seat that is still running can finish.
    seat->setParent(nullptr);
    seat->deleteLater();
}

QPoint CameraViewLayout::getPlaceholderPos(uint32_t uid) const {
    RUV_LOG_INFO(QStringLiteral("uid=%1").arg(RuvDebugString(uid)));
    PeerViewPlaceholder* seat = m_placeholders.value(uid);
    return seat ? seat->pos() : QPoint(0, 0);
}

// Moves the seat filed under the default id to the given uid, so that lookups by that uid find it.
// Only the map key changes; the widget stays where it is in the row.
void CameraViewLayout::updateTeacherPlaceHolder(uint32_t uid) {
    RUV_LOG_INFO(QStringLiteral("teacherUID=%1").arg(RuvDebugString(uid)));
    const uint32_t id = PeerViewManager::DefaultTeacherId();
    if (uid == id || !m_placeholders.contains(id)) return;
    PeerViewPlaceholder* seat = m_placeholders.value(id);
    m_placeholders.remove(id);
    m_placeholders.insert(uid, seat);
}

void CameraViewLayout::restoreTeacherPlaceHolder(uint32_t uid) {
    RUV_LOG_INFO(QStringLiteral("teacherUID=%1").arg(RuvDebugString(uid)));
    const uint32_t id = PeerViewManager::DefaultTeacherId();
    if (uid == id || !m_placeholders.contains(uid)) return;
    PeerViewPlaceholder* seat = m_placeholders.value(uid);
    m_placeholders.remove(uid);
    // The insert() below would overwrite an entry already under the default id and leave its
    // widget in the row with no key to find it by, so that seat is removed first.
    if (PeerViewPlaceholder* old = m_placeholders.value(id)) {
        if (old != seat) {
            removePeerViewWidget(old);
            old->setParent(nullptr);
            old->deleteLater();
        }
    }
    m_placeholders.insert(id, seat);
}

void CameraViewLayout::showPlaceHolderBorder(uint32_t uid) {
    PeerViewPlaceholder* seat = m_placeholders.value(uid);
    if (!seat) return;
    RUV_LOG_INFO(QStringLiteral("uid=%1").arg(RuvDebugString(uid)));
    seat->setBorderEnabled(true);
}

void CameraViewLayout::hidePlaceHolderBorder(uint32_t uid) {
    PeerViewPlaceholder* seat = m_placeholders.value(uid);
    if (!seat) return;
    RUV_LOG_INFO(QStringLiteral("uid=%1").arg(RuvDebugString(uid)));
    seat->setBorderEnabled(false);
}

void CameraViewLayout::setPlaceHolderVisible(uint32_t uid, bool visible) {
    PeerViewPlaceholder* seat = m_placeholders.value(uid);
    if (!seat) return;
    RUV_LOG_INFO(QStringLiteral("uid=%1,visibled=%2").arg(RuvDebugString(uid), RuvDebugString(visible)));
    seat->setVisible(visible);
}

void CameraViewLayout::setDirection(QBoxLayout::Direction direction) {
    m_outer->setDirection(direction);
    m_row->setDirection(direction);
    // A horizontal strip is stretch, row, stretch; a vertical one is row, stretch, so its tiles
    // start at the top. Checking for a spacer at the head keeps repeated calls from removing or
    // adding a second one.
    if (direction == QBoxLayout::TopToBottom) {
        QLayoutItem* head = m_outer->itemAt(0);
        if (head && head->spacerItem()) delete m_outer->takeAt(0);
    } else {
        QLayoutItem* head = m_outer->itemAt(0);
        if (head && !head->spacerItem()) m_outer->insertStretch(0, 1);
    }
}

void CameraViewLayout::adjustPeerViews() {
    // The set has no order, so tiles are adjusted in arbitrary sequence; seats fail the cast and
    // keep their fixed size.
    for (QWidget* widget : qAsConst(m_widgets)) {
        if (auto* tile = qobject_cast<PeerView*>(widget)) tile->Adjust();
    }
}

QList<QWidget*> CameraViewLayout::rowWidgets() const {
    QList<QWidget*> out;
    for (int i = 0; i < m_row->count(); ++i) {
        if (QWidget* w = m_row->itemAt(i)->widget()) out << w;
    }
    return out;
}

}  // namespace Lyn
