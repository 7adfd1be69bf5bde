/*
 * Stacks likes toasts in a column and passes their animation requests on to one shared queue. A
 * new toast goes into the layout and into m_tips, and its signals lead back here: the requests to
 * the queue, its destruction to onTipDestroyed(). Adding or losing a toast recomputes the height
 * and then the position, in that order, because the position is worked out from the height.
 */
#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesView.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesTipAnimationSequence.h"
#include "ClassroomWindow/Canvas/PGiveLikes/PGiveLikesTipWidget.h"
#include "model/user/PUserManager.h"

PGiveLikesView::PGiveLikesView(QWidget* parent) : QFrame(parent) {
    // The hand-up panel's names: the column shares its transparent looks.
    setObjectName(QStringLiteral("HandupView"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("HandupItemScrollArea"));
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    // No frame of its own: the column is exactly as high as its toasts and their gaps.
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_list = new QFrame(m_scrollArea);
    m_list->setObjectName(QStringLiteral("HandupItemList"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(kSpacing);
    m_scrollArea->setWidget(m_list);
    outer->addWidget(m_scrollArea);
    m_sequence = new PGiveLikesTipAnimationSequence(this);
    const QSize tip = PGiveLikesTipWidget::itemSize();
    resize(tip.width(), tip.height() + kSpacing);
}

// The search has to reach below the direct children, as the layout has moved the toasts under
// m_list.
PGiveLikesView::~PGiveLikesView() {
    // The toasts die with the column: their removal handling must not run on a column half gone. Toasts
    // already let go by clearAll but not yet deleted are children too.
    for (PGiveLikesTipWidget* tip : findChildren<PGiveLikesTipWidget*>()) disconnect(tip, &QObject::destroyed, this, nullptr);
}

void PGiveLikesView::addGiveLikeTipWidget(uint uid) {
    createGiveLikesTip(uid);
    ResizeOnItemAdded();
}

void PGiveLikesView::createGiveLikesTip(uint uid) {
    auto* tip = new PGiveLikesTipWidget(this, uid);
    if (m_tipDisplayMs >= 0) tip->setDisplayMs(m_tipDisplayMs);
    // An unknown member's toast keeps its fallback name and stays silent, since setNickName() is
    // what plays the sound here.
    if (const QSharedPointer<PUser> user = PUserManager::getInstance()->getUser(uid)) {
        tip->setNickName(QString::fromStdString(user->getInfo().nick_name));
    }
    m_listLayout->insertWidget(0, tip);
    m_tips.append(tip);
    connect(tip, &PGiveLikesTipWidget::applyStartShow, this, &PGiveLikesView::onItemApplyAnimation);
    connect(tip, &PGiveLikesTipWidget::applyStartHide, this, &PGiveLikesView::onItemApplyAnimation);
    connect(tip, &QObject::destroyed, this, [this, tip] { onTipDestroyed(tip); });
}

// The pointer serves only for comparison. Toasts let go by clearAll() also end up here later; one
// added in the meantime keeps m_tips filled, so the column stays open.
void PGiveLikesView::onTipDestroyed(PGiveLikesTipWidget* tip) {
    m_tips.removeAll(tip);
    if (m_tips.isEmpty()) {
        clearAll();
        close();
    }
    ResizeOnItemAdded();
}

void PGiveLikesView::onItemApplyAnimation(PGiveLikesTipWidget* item) {
    if (m_sequence) m_sequence->enqueue(item);
}

void PGiveLikesView::clearAll() {
    // Deletion waits for the event loop, so the queue's clear() below can still disconnect these
    // toasts.
    for (PGiveLikesTipWidget* tip : qAsConst(m_tips)) tip->deleteLater();
    m_tips.clear();
    if (m_sequence) m_sequence->clear();
}

void PGiveLikesView::ResizeOnItemAdded() {
    const int n = m_tips.size();
    const int tipHeight = PGiveLikesTipWidget::itemSize().height();
    // Three toasts give 3 * 50 - 10 = 140, as gaps lie only between them; with none the height is
    // that of one, 40.
    const int height = n >= 1 ? n * (tipHeight + kSpacing) - kSpacing : tipHeight;
    resize(width(), height);
    placeAtAnchor();
}

void PGiveLikesView::adjustPos(QPoint anchor) {
    m_anchor = anchor;
    placeAtAnchor();
}

void PGiveLikesView::placeAtAnchor() {
    // With the anchor at (800, 600) and a size of 212 x 140 the column moves to (618, 450), its
    // right edge at 830 and its bottom at 590.
    move(m_anchor.x() - width() + kAnchorRightOverhang, m_anchor.y() - height() - kAnchorGap);
}
