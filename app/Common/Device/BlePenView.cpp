/*
 * Shows the pens as rows in a popup, with a search button and animation below them. m_rows and
 * m_items hold the same rows in the same order, and a row's place there is the index used by
 * signal_itemClick and UpdateItem. The view starts no search itself: it emits signal_searchClick,
 * and its owner reports progress through SetSearchState and results through SetData, AddItem or
 * UpdateItem.
 */
#include "Common/Device/BlePenView.h"

#include <QHBoxLayout>
#include <QMovie>
#include <QPushButton>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/Device/BlePenItem.h"
#include "Common/ui/MovieLabel.h"

namespace Lyn {

BlePenView::BlePenView(QWidget* parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("BlePenViewFrame"));
    auto* rowArea = new QFrame(frame);
    rowArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_rows = new QVBoxLayout(rowArea);
    m_rows->setContentsMargins(0, 7, 0, 7);
    m_rows->setSpacing(0);

    auto* bottom = new QFrame(frame);
    bottom->setObjectName(QStringLiteral("BlePenViewBottomFrame"));
    bottom->setFixedHeight(30);
    m_searching = new MovieLabel(bottom);
    m_searching->setFixedSize(10, 10);
    auto* movie = new QMovie(QStringLiteral(":/Image/BlePen/loading.gif"), QByteArray(), m_searching);
    movie->setScaledSize(QSize(10, 10));
    m_searching->setMovie(movie);
    m_searching->hide();
    m_searchBtn = new QPushButton(Locale::Text("IDS_BLE_PEN_RE_SEARCH"), bottom);
    m_searchBtn->setObjectName(QStringLiteral("BlePenViewSearchBtn"));
    m_searchBtn->setFixedSize(70, 30);
    m_searchBtn->setCursor(Qt::PointingHandCursor);
    m_searchBtn->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(0);
    bottomLayout->addStretch();
    bottomLayout->addWidget(m_searching, 0, Qt::AlignCenter);
    bottomLayout->addSpacing(5);
    bottomLayout->addWidget(m_searchBtn, 0, Qt::AlignCenter);
    bottomLayout->addStretch();

    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    frameLayout->addWidget(rowArea);
    frameLayout->addStretch();
    frameLayout->addWidget(bottom);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(frame);

    connect(m_searchBtn, &QPushButton::clicked, this, &BlePenView::signal_searchClick);
    ResizeByContents();
}

// Replaces all rows, so pointers to earlier rows are no longer valid afterwards. To change one pen
// and keep its row, use UpdateItem.
void BlePenView::SetData(const QVector<BleItemData>& pens) {
    Clear();
    for (const BleItemData& pen : pens) AddItem(pen);
}

void BlePenView::Clear() {
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        // A layout item does not own its widget, so both are deleted. Deleting the row also drops
        // its click connection.
        delete item->widget();
        delete item;
    }
    // The pointers are dead by now, so the list has to be emptied together with the layout.
    m_items.clear();
}

void BlePenView::AddItem(const BleItemData& pen) {
    auto* row = new BlePenItem(pen, this);
    m_rows->addWidget(row);
    m_items.append(row);
    // Captures the row and not its index; the index is looked up at the click, when the list may
    // have changed.
    connect(row, &BlePenItem::signal_itemClick, this, [this, row] { OnItemClicked(row); });
    ResizeByContents();
}

void BlePenView::OnItemClicked(BlePenItem* item) {
    const int index = m_items.indexOf(item);
    // indexOf gives -1 for a row that is no longer listed, and such a click is dropped.
    if (index >= 0) emit signal_itemClick(index);
}

void BlePenView::UpdateItem(int index, const BleItemData& pen) {
    // An index outside the current rows is ignored, so a late update for a shortened list does no
    // harm.
    if (index < 0 || index >= m_items.size()) return;
    m_items[index]->SetPenName(pen.name);
    m_items[index]->SetPenState(pen.state);
}

// Label, animation and button change together. The button is disabled during a search, so
// signal_searchClick cannot come again until the owner calls this with false.
void BlePenView::SetSearchState(bool searching) {
    QMovie* movie = m_searching->movie();
    if (searching) {
        m_searching->show();
        if (movie) movie->start();
        m_searchBtn->setText(Locale::Text("IDS_BLE_PEN_SEARCHING"));
        m_searchBtn->setEnabled(false);
    } else {
        m_searching->hide();
        if (movie) movie->stop();
        m_searchBtn->setText(Locale::Text("IDS_BLE_PEN_RE_SEARCH"));
        m_searchBtn->setEnabled(true);
    }
}

// Fits the window to its rows. Rows have one fixed height, so three of them take 3 * 26 = 78
// pixels, and the layout adds 7 + 7 of margins and the 30 pixel bottom bar.
void BlePenView::ResizeByContents() {
    if (!m_items.isEmpty()) {
        const int height = m_items.first()->height() * m_items.size();
        // Up to and including the threshold the window keeps the size of an empty list, so a few
        // rows do not make it jump.
        if (height > kRowsThreshold) {
            resize(kWidth, height + kChromeHeight);
            return;
        }
    }
    resize(kWidth, kEmptyHeight);
}

}  // namespace Lyn
