/*
 * Shows one filter value as a check box with a separate label and keeps its own copy of the
 * value's data. A click on the box updates that copy, restyles the row and is then reported, while
 * changes from code go through setChecked() or reset() and stay silent. The background depends on
 * the tick and on hovering.
 */
#include "Common/ui/FilterGroupListItemWidget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

#include "Common/ui/RORirode.h"

namespace Lyn {

namespace {

constexpr int kSideMargin = 10;
constexpr int kCheckToTextGap = 10;
const QString kRowStyle = QStringLiteral("QWidget{background:%1;border-radius: 0px;font-size:12px;color:%2;}");
const QString kHighlightBackground = QStringLiteral("#F5F5F5");
const QString kNormalBackground = QStringLiteral("#FFFFFF");
const QString kTextColor = QStringLiteral("#333333");

}  // namespace

FilterGroupListItemWidget::FilterGroupListItemWidget(RuvFilter::ItemType type, const RuvFilter::Data& data,
                                                     QWidget* parent)
    : QWidget(parent), m_type(type), m_data(data) {
    setObjectName(QStringLiteral("FilterGroupListItemWidget"));
    setMinimumHeight(kMinimumHeight);
    // A QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);

    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    m_checkBox = new QCheckBox(this);
    m_checkBox->setObjectName(QStringLiteral("checkBox"));
    layout->addWidget(m_checkBox);
    layout->addItem(new QSpacerItem(kCheckToTextGap, kCheckToTextGap, QSizePolicy::Fixed, QSizePolicy::Fixed));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    // A group's name is what its members' clients declared: shown as written, never as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_label->setStyleSheet(QStringLiteral("font-size:12px;\ncolor:#333333;"));
    layout->addWidget(m_label);

    // clicked, unlike toggled, does not fire when code calls setChecked(), so a list can tick its
    // rows without hearing back from them.
    connect(m_checkBox, &QCheckBox::clicked, this, &FilterGroupListItemWidget::onCheckedChanged);
    reset();
}

void FilterGroupListItemWidget::reset() {
    // The label carries the text, so the box itself shows none.
    m_checkBox->setText(QString());
    m_label->setText(m_data.text);
    {
        const QSignalBlocker blocker(m_checkBox);
        m_checkBox->setChecked(m_data.checked);
    }
    updateStyle();
}

void FilterGroupListItemWidget::setChecked(bool checked) {
    // The copy must follow the box: itemData() hands it out, and the hover handlers read the tick
    // from it.
    m_data.checked = checked;
    m_checkBox->setChecked(checked);
    updateStyle();
}

bool FilterGroupListItemWidget::getChecked() const { return m_checkBox->checkState() == Qt::Checked; }

// The highlight is shared by tick and hover, so a ticked row stays grey after the mouse leaves.
void FilterGroupListItemWidget::updateStyle() {
    const bool highlight = getChecked() || m_hover;
    setStyleSheet(kRowStyle.arg(RORirode::getStyleColor(highlight ? kHighlightBackground : kNormalBackground),
                                RORirode::getStyleColor(kTextColor)));
}

void FilterGroupListItemWidget::onCheckedChanged(bool checked) {
    m_data.checked = checked;
    updateStyle();
    emit sigCheckedChanged(m_type, checked);
}

void FilterGroupListItemWidget::enterEvent(QEvent* event) {
    m_hover = true;
    // A ticked row is already highlighted, so the style sheet is not set again.
    if (!m_data.checked) updateStyle();
    QWidget::enterEvent(event);
}

void FilterGroupListItemWidget::leaveEvent(QEvent* event) {
    // Cleared before updateStyle(), which reads it.
    m_hover = false;
    if (!m_data.checked) updateStyle();
    QWidget::leaveEvent(event);
}

}  // namespace Lyn
