/*
 * Builds a tab from a label above a short line and colours both by the selected flag. A click
 * changes nothing here: onCliked() only passes on the tab's id, and the owner answers with
 * setSelected(), which has updateUI() write new style sheets.
 */
#include "Common/ui/PHTabBarItemWidget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "Common/ui/RORirode.h"

PHTabBarItemWidget::PHTabBarItemWidget(const PHTabBar::ItemData& data, QWidget* parent)
    : PClickedWidget(parent), m_itemId(data.id), m_text(data.text) {
    // Must come first, as it creates the label and line that the following calls use.
    setupUi();
    m_label->setText(m_text);
    updateUI();
    // Runs after the text and the style sheet are set, because both affect the size the label
    // needs.
    adjustSize();
    connect(this, &PClickedWidget::sigCliked, this, &PHTabBarItemWidget::onCliked);
}

void PHTabBarItemWidget::setupUi() {
    if (objectName().isEmpty()) setObjectName(QStringLiteral("PHTabBarItemWidget"));
    resize(60, 32);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 8, 0, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(m_label);
    auto* widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Equal minimum and maximum fix this strip at 8 px: the 2 px line sits at its top, and the
    // expanding spacer below takes the other 6.
    widget->setMinimumHeight(8);
    widget->setMaximumHeight(8);
    auto* verticalLayout2 = new QVBoxLayout(widget);
    verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout2->setSpacing(0);
    verticalLayout2->setContentsMargins(0, 0, 0, 0);
    auto* horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    // This spacer and its twin after the line both expand, which keeps the 24 px line centred
    // under a title of any width.
    horizontalLayout->addItem(new QSpacerItem(2, 2, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_line = new QWidget(widget);
    m_line->setObjectName(QStringLiteral("widget_line"));
    m_line->setFixedSize(24, 2);
    horizontalLayout->addWidget(m_line);
    horizontalLayout->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout2->addLayout(horizontalLayout);
    verticalLayout2->addItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout->addWidget(widget);
    setWindowTitle(QCoreApplication::translate("PHTabBarItemWidget", "Form"));
    // Only a placeholder; the constructor replaces it with the tab's own text.
    m_label->setText(QCoreApplication::translate("PHTabBarItemWidget", "TextLabel"));
}

void PHTabBarItemWidget::setSelected(bool selected) {
    m_selected = selected;
    updateUI();
}

void PHTabBarItemWidget::updateUI() {
    const QString textColor =
        RORirode::getStyleColor(m_selected ? QStringLiteral("#03B5AD") : QStringLiteral("#666666"));
    // Only the line's colour changes with the selection. The widget stays in the layout, so the
    // title does not move when the tab is chosen.
    const QString lineColor =
        RORirode::getStyleColor(m_selected ? QStringLiteral("#03B5AD") : QStringLiteral("#00000000"));
    m_label->setStyleSheet(QStringLiteral("QLabel{font-size: 14px;color: %1;}").arg(textColor));
    m_line->setStyleSheet(QStringLiteral("QWidget{background:%1;border:0px;border-radius: 1px;}").arg(lineColor));
}

// Both arguments are dropped: the id in them is the base class's, which this class does not set,
// so the tab's own id is sent instead.
void PHTabBarItemWidget::onCliked(int, const QUuid&) { emit sigItemClicked(m_itemId); }
