/*
 * Builds the scrolling list of raised hands, keeps one live row per uid in m_items and passes the
 * rows' animation requests to the sequence. Row destruction drives the cleanup: each destroyed row
 * takes itself out of the map, and the panel resets and closes once the map is empty. The pointer
 * controls the rest, since entering locks the collapses and stops the clear timer, and leaving
 * starts that timer, which ends in clearAll(). Scroll buttons stand in for the hidden scroll bar
 * and follow its value and range.
 */
#include "ClassroomWindow/Canvas/HandupView/HandupView.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "ClassroomWindow/Canvas/HandupView/HandupItem.h"
#include "ClassroomWindow/Canvas/HandupView/HandupItemAnimationsSequence.h"

namespace Lyn {

namespace {

constexpr int kExpandedRows = 15;
constexpr int kCollapsedRows = 6;
// The expand button shows from this many rows on.
constexpr int kDropDownRows = 16;

int rowHeight() { return HandupItem::itemSize().height(); }
// One row with its gap, 32 + 6 = 38 pixels, so a click moves the list by exactly one row.
int scrollStep() { return rowHeight() + HandupView::kItemSpacing; }

}  // namespace

// Gaps lie only between rows, hence one fewer than the rows: 15 * 32 + 14 * 6 = 564 pixels here,
// and 6 * 32 + 5 * 6 = 222 when collapsed.
int HandupView::expandedViewHeight() { return kExpandedRows * rowHeight() + (kExpandedRows - 1) * kItemSpacing; }
int HandupView::collapsedViewHeight() { return kCollapsedRows * rowHeight() + (kCollapsedRows - 1) * kItemSpacing; }

HandupView::HandupView(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("HandupView"));
    resize(HandupItem::itemSize().width() + 60, rowHeight());

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("HandupItemScrollArea"));
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setMinimumHeight(collapsedViewHeight());
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    auto* list = new QFrame(m_scrollArea);
    list->setObjectName(QStringLiteral("HandupItemList"));
    m_listLayout = new QVBoxLayout(list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(kItemSpacing);
    // The stretch stays the last layout item and takes up the spare height, so a short list sits
    // at the top.
    m_listLayout->addStretch();
    m_scrollArea->setWidget(list);

    m_dropDownBtn = new QPushButton(this);
    m_dropDownBtn->setObjectName(QStringLiteral("HandupViewDropDownBtn"));
    m_dropDownBtn->setCheckable(true);
    m_dropDownBtn->setFixedSize(50, 32);
    m_dropDownBtn->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    m_scrollUpBtn = new QPushButton(this);
    m_scrollUpBtn->setObjectName(QStringLiteral("HandupViewScrollUpBtn"));
    m_scrollUpBtn->setFixedSize(16, 16);
    m_scrollUpBtn->setCursor(Qt::PointingHandCursor);
    m_scrollUpBtn->hide();
    m_scrollDownBtn = new QPushButton(this);
    m_scrollDownBtn->setObjectName(QStringLiteral("HandupViewScrollDownBtn"));
    m_scrollDownBtn->setFixedSize(16, 16);
    m_scrollDownBtn->setCursor(Qt::PointingHandCursor);
    m_scrollDownBtn->hide();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(m_scrollArea);
    auto* column = new QVBoxLayout();
    column->setContentsMargins(0, 5, 0, 5);
    column->setSpacing(0);
    column->addWidget(m_dropDownBtn);
    column->addSpacing(5);
    column->addWidget(m_scrollUpBtn, 0, Qt::AlignTop);
    column->addStretch();
    column->addWidget(m_scrollDownBtn, 0, Qt::AlignLeft);
    layout->addLayout(column);

    m_clearTimer = new QTimer(this);
    m_clearTimer->setSingleShot(true);
    m_clearTimer->setInterval(kClearMs);
    m_sequence = new HandupItemAnimationsSequence(this);

    QScrollBar* bar = m_scrollArea->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &HandupView::OnScrollBarValueChanged);
    // Added or removed rows change the range even when the value stays, so the buttons need both
    // signals.
    connect(bar, &QScrollBar::rangeChanged, this, &HandupView::OnScrollBarRangeChanged);
    connect(m_scrollUpBtn, &QPushButton::clicked, this, &HandupView::onScrollUpBtnClicked);
    connect(m_scrollDownBtn, &QPushButton::clicked, this, &HandupView::onScrollDownBtnClicked);
    connect(m_dropDownBtn, &QPushButton::clicked, this, &HandupView::resizeOnDropDownBtnClicked);
    connect(m_clearTimer, &QTimer::timeout, this, &HandupView::clearAll);
}

HandupView::~HandupView() {
    // The rows go with the panel: their going must not call back into a panel half torn down. That
    // holds for rows a clear let go of but whose deferred deletion has not come yet, too.
    for (HandupItem* row : findChildren<HandupItem*>()) disconnect(row, &QObject::destroyed, this, nullptr);
}

void HandupView::setClearMs(int ms) { m_clearTimer->setInterval(ms); }

// Applies to the rows already listed and, through m_itemDisplayMs, to those created later. A
// negative stored value leaves a new row its own default.
void HandupView::setItemDisplayMs(int ms) {
    m_itemDisplayMs = ms;
    for (HandupItem* row : qAsConst(m_items)) row->setDisplayMs(ms);
}

bool HandupView::isClearPending() const { return m_clearTimer->isActive(); }

void HandupView::onUserHandup(const Parlo::UserInfo& info) {
    // The pointer has left and the old list is about to go: it is dropped now, and the timer is
    // stopped so that it does not sweep away the new row as well.
    if (m_clearTimer->isActive()) {
        clearAll();
        m_clearTimer->stop();
    }
    AddItem(info);
}

void HandupView::AddItem(const Parlo::UserInfo& info) {
    // A student who is already listed keeps the old row and its place; a second one for the uid
    // would overwrite the map entry and leave the first row untracked.
    if (m_items.contains(info.uid)) return;
    createHandupItem(info);
    ResizeOnItemAdded();
    adjustDropDownBtnState();
}

void HandupView::createHandupItem(const Parlo::UserInfo& info) {
    auto* row = new HandupItem(info);
    if (m_itemDisplayMs >= 0) row->setDisplayMs(m_itemDisplayMs);
    // Inserts just before the stretch: with two rows the count is 3, so the new row gets index 2,
    // below both.
    m_listLayout->insertWidget(m_listLayout->count() - 1, row);
    const uint uid = info.uid;
    m_items.insert(uid, row);
    connect(row, &HandupItem::applyStartShow, this, &HandupView::onItemApplyAnimation);
    connect(row, &HandupItem::applyStartHide, this, &HandupView::onItemApplyAnimation);
    // Only the uid and the address are kept: the row is being destroyed when this runs.
    connect(row, &QObject::destroyed, this, [this, uid, row] { onItemDestroyed(uid, row); });
}

void HandupView::onItemDestroyed(uint uid, HandupItem* row) {
    const auto it = m_items.find(uid);
    // The uid alone is not enough. After a clear the same student may have a new row before the
    // old one is deleted; the address then differs and the new entry stays.
    if (it != m_items.end() && it.value() == row) m_items.erase(it);
    // After clearAll() the map is empty already, so the first deleted row closes the panel, unless
    // a new hand has come in since.
    if (m_items.isEmpty()) {
        // Nothing is left to delete here; the call resets the sequence, lock included, for the
        // next list.
        clearAll();
        close();
    }
}

void HandupView::OnUserStageStateChange(uint uid, bool set) {
    // An unknown uid yields null from the map, so changes for students without a row are ignored.
    if (HandupItem* row = m_items.value(uid)) row->OnUserStageStateChange(set);
}

void HandupView::OnUserMicStateChange(uint uid, bool set) {
    if (HandupItem* row = m_items.value(uid)) row->OnUserMicStateChange(set);
}

// Deletion is deferred, so the rows still exist when the sequence disconnects from them. The map
// is emptied at once, which lets a new row for the same uid be added before the old one is gone.
void HandupView::clearAll() {
    for (HandupItem* row : qAsConst(m_items)) row->deleteLater();
    m_items.clear();
    m_sequence->clear();
}

void HandupView::onItemApplyAnimation(HandupItem* item) { m_sequence->enqueue(item); }

void HandupView::ResizeOnItemAdded() {
    // At least one row is assumed, as zero would give a height of -6.
    const int n = qMax(1, m_items.size());
    int height = collapsedViewHeight();
    if (m_dropDownBtn->isChecked()) {
        height = expandedViewHeight();
    } else if (n <= kCollapsedRows) {
        // Three rows take 3 * 38 - 6 = 108 pixels; six give 222, the collapsed height, so the size
        // does not jump at the limit.
        height = n * (rowHeight() + kItemSpacing) - kItemSpacing;
    }
    resize(width(), height);
}

void HandupView::resizeOnDropDownBtnClicked() {
    resize(width(), m_dropDownBtn->isChecked() ? expandedViewHeight() : collapsedViewHeight());
}

void HandupView::adjustDropDownBtnState() {
    m_dropDownBtn->setText(QString::number(m_items.size()));
    m_dropDownBtn->setVisible(m_items.size() >= kDropDownRows);
}

void HandupView::OnScrollBarValueChanged(int) { setScrollBtnState(); }

void HandupView::OnScrollBarRangeChanged(int, int) { setScrollBtnState(); }

// Without a range there is nothing to scroll and both buttons go. At the bottom only the upward
// one shows, at the top only the downward one, and in between both.
void HandupView::setScrollBtnState() {
    const QScrollBar* bar = m_scrollArea->verticalScrollBar();
    if (bar->maximum() == bar->minimum()) {
        m_scrollUpBtn->hide();
        m_scrollDownBtn->hide();
    } else if (bar->value() == bar->maximum()) {
        m_scrollDownBtn->hide();
        m_scrollUpBtn->show();
    } else {
        m_scrollUpBtn->setVisible(bar->value() != bar->minimum());
        m_scrollDownBtn->show();
    }
}

void HandupView::onScrollUpBtnClicked() {
    QScrollBar* bar = m_scrollArea->verticalScrollBar();
    // Clamped at the top: from value 20 a step of 38 would land at -18, so it stops at the
    // minimum.
    bar->setValue(qMax(bar->value() - scrollStep(), bar->minimum()));
}

void HandupView::onScrollDownBtnClicked() {
    QScrollBar* bar = m_scrollArea->verticalScrollBar();
    bar->setValue(qMin(bar->value() + scrollStep(), bar->maximum()));
}

void HandupView::enterEvent(QEvent* event) {
    m_clearTimer->stop();
    // The lock outlasts the pointer's leaving and is lifted only by clearing the sequence, so rows
    // do not start to collapse during the delay before the list goes.
    m_sequence->lockAllHideAnimation();
    QFrame::enterEvent(event);
}

void HandupView::leaveEvent(QEvent* event) {
    m_clearTimer->start();
    QFrame::leaveEvent(event);
}

void HandupView::closeEvent(QCloseEvent* event) {
    // click() rather than setChecked(): only a click emits clicked, which runs the resize back to
    // the collapsed height, so the panel does not reopen expanded.
    if (m_dropDownBtn->isChecked()) m_dropDownBtn->click();
    QFrame::closeEvent(event);
}

}  // namespace Lyn
