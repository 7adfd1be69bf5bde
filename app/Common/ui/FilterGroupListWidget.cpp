/*
 * Shows a popup with a check-list of filter values under an "all" row, with cancel and OK buttons.
 * The constructor builds the form first, then the value rows, and last the "all" row, whose tick
 * is worked out from the others. Later clicks keep the two in step: the "all" row sets each value,
 * and a value's click recalculates the "all" row. Only OK reports the ticked values; cancel just
 * closes.
 */
#include "Common/ui/FilterGroupListWidget.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "Base/Locale.h"
#include "Common/ui/FilterGroupListItemWidget.h"

namespace Lyn {

namespace {

constexpr int kBackgroundTopMargin = 3;
constexpr int kBackgroundBottomMargin = 11;
constexpr int kListToButtonsGap = 6;
constexpr int kButtonGap = 8;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 20;

const QString kFormStyle = QStringLiteral(
    "#widget_bg, #listWidget{background:#ffffff;border-radius:8px;}\n"
    "QScrollBar:vertical{width:10px;border:none;background:#666666;margin:0px;}\n"
    "QScrollBar::handle:vertical{background:#ffffff;min-height:10px;border-radius:5px;}\n"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical{height:0px;}\n"
    "QScrollBar::up-arrow:vertical, QScrollBar::down-arrow:vertical{height:0px;}\n"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{background:none;}\n"
    "#btnCancel{background:#E3E3E3;border-radius:2px;font-size:10px;color:#333333;}");
// The leading dot matches plain QWidget objects only, not subclasses such as the list or the
// buttons.
const QString kWindowStyle = QStringLiteral(".QWidget{background:transparent;}");

QString text(const char* key) { return Locale::GetInstance().GetStringFromID(QString::fromLatin1(key)); }

}  // namespace

FilterGroupListWidget::FilterGroupListWidget(const QList<RuvFilter::Data>& items, QWidget* parent) : QWidget(parent) {
    RuvFilter::registerMetaTypes();
    setupForm();
    // Equal limits fix the width at once, before the rows are added, because addItem() takes each
    // row's size from width().
    setMinimumWidth(kPopupWidth);
    setMaximumWidth(kPopupWidth);
    m_list->clear();

    // The value rows are capped and the "all" row is added on top: three values that fit under the
    // cap give a list four rows high, and longer lists scroll.
    const int listHeight = qMin(items.size() * kRowHeight, kMaxValueRowsHeight) + kRowHeight;
    m_list->setMinimumHeight(listHeight);
    m_list->setMaximumHeight(listHeight);

    for (const RuvFilter::Data& item : items) addItem(RuvFilter::ItemNormal, item, false);
    RuvFilter::Data all;
    all.text = text("IDS_ALL");
    // Must come after the value rows exist. Two ticked values start "all" ticked; one unticked
    // value, or no values, starts it unticked.
    all.checked = isAllselected();
    addItem(RuvFilter::ItemAll, all, true);

    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As a Qt::Popup the window also closes on a click outside it, which reports no selection.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    adjustSize();
    m_btnCancel->setText(text("IDS_CANCEL"));
    m_btnOK->setText(text("IDS_CONFIRM"));
    // Lets the corners outside the rounded background show what lies behind the popup.
    setAttribute(Qt::WA_TranslucentBackground, true);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(kWindowStyle);
}

void FilterGroupListWidget::setupForm() {
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* background = new QWidget(this);
    background->setObjectName(QStringLiteral("widget_bg"));
    // The layout sets the popup's minimum size from its contents, so the contents carry the width.
    background->setMinimumWidth(kPopupWidth);
    background->setStyleSheet(kFormStyle);
    outer->addWidget(background);

    auto* inner = new QVBoxLayout(background);
    inner->setObjectName(QStringLiteral("verticalLayout_2"));
    inner->setSpacing(0);
    inner->setContentsMargins(0, kBackgroundTopMargin, 0, kBackgroundBottomMargin);

    m_list = new QListWidget(background);
    m_list->setObjectName(QStringLiteral("listWidget"));
    inner->addWidget(m_list);
    inner->addItem(new QSpacerItem(kListToButtonsGap, kListToButtonsGap, QSizePolicy::Minimum, QSizePolicy::Fixed));

    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(0);
    buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnCancel = new QPushButton(background);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setFixedSize(kButtonWidth, kButtonHeight);
    buttons->addWidget(m_btnCancel);
    buttons->addItem(new QSpacerItem(kButtonGap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_btnOK = new QPushButton(background);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setFixedSize(kButtonWidth, kButtonHeight);
    buttons->addWidget(m_btnOK);
    buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    inner->addLayout(buttons);

    // Connects on_btnCancel_clicked() and on_btnOK_clicked() by the buttons' object names, so it
    // has to run after the buttons are made and named; renaming a button or its slot breaks the
    // link.
    QMetaObject::connectSlotsByName(this);
}

void FilterGroupListWidget::addItem(RuvFilter::ItemType type, const RuvFilter::Data& data, bool atFront) {
    auto* listItem = new QListWidgetItem();
    auto* row = new FilterGroupListItemWidget(type, data);
    row->setFixedSize(width(), kRowHeight);
    listItem->setSizeHint(QSize(width(), kRowHeight));
    if (atFront) {
        m_list->insertItem(0, listItem);
    } else {
        m_list->addItem(listItem);
    }
    // The item must already be in the list, or there is no index to attach the row to. The list
    // takes ownership of the row.
    m_list->setItemWidget(listItem, row);
    connect(row, &FilterGroupListItemWidget::sigCheckedChanged, this, &FilterGroupListWidget::onCheckedChanged);
}

// Null for a row number outside the list.
FilterGroupListItemWidget* FilterGroupListWidget::rowWidget(int row) const {
    QListWidgetItem* item = m_list->item(row);
    return item ? qobject_cast<FilterGroupListItemWidget*>(m_list->itemWidget(item)) : nullptr;
}

// Skips the "all" row, whose own tick must not count. A list without value rows gives false.
bool FilterGroupListWidget::isAllselected() const {
    bool any = false;
    for (int i = 0; i < m_list->count(); ++i) {
        const FilterGroupListItemWidget* row = rowWidget(i);
        if (!row || row->itemType() != RuvFilter::ItemNormal) continue;
        if (!row->getChecked()) return false;
        any = true;
    }
    return any;
}

// Runs after the clicked row has taken its new state, so the ticks read here are current.
// setChecked() on a row does not report back, so this does not call itself again.
void FilterGroupListWidget::onCheckedChanged(int type, bool checked) {
    const QSignalBlocker blocker(this);
    if (type == RuvFilter::ItemAll) {
        // Row 0 is the "all" row that was clicked.
        for (int i = 1; i < m_list->count(); ++i) {
            if (FilterGroupListItemWidget* row = rowWidget(i)) row->setChecked(checked);
        }
        return;
    }
    for (int i = 0; i < m_list->count(); ++i) {
        FilterGroupListItemWidget* row = rowWidget(i);
        if (!row || row->itemType() != RuvFilter::ItemAll) continue;
        const QSignalBlocker rowBlocker(row);
        // With three values of which two are ticked, ticking the third also ticks "all"; unticking
        // one of them unticks it.
        row->setChecked(isAllselected());
        break;
    }
}

void FilterGroupListWidget::on_btnCancel_clicked() { close(); }

// Collects the ticked values in list order and leaves out the "all" row, which is no value itself.
// With nothing ticked an empty list is still sent, so a receiver can tell that from cancelling,
// which sends nothing.
void FilterGroupListWidget::on_btnOK_clicked() {
    QList<RuvFilter::Data> selected;
    for (int i = 0; i < m_list->count(); ++i) {
        const FilterGroupListItemWidget* row = rowWidget(i);
        if (row && row->itemType() == RuvFilter::ItemNormal && row->getChecked()) selected << row->itemData();
    }
    emit sigSelectFinished(m_id, selected);
    close();
}

}  // namespace Lyn
