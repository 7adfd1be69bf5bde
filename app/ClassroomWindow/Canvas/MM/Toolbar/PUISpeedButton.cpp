/*
 * Draws one speed choice as centred text above a thin bar and shows the checked state by colouring
 * both. The labels are made once in the constructor; setChecked then swaps their style sheets, and
 * the setSpeed overloads keep number, text and label in step. Nothing here checks the button on a
 * click; that is left to whoever receives it.
 */
#include "ClassroomWindow/Canvas/MM/Toolbar/PUISpeedButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "Common/ui/RORirode.h"

PUISpeedButton::PUISpeedButton(QWidget* parent) : PUClickeWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* row = new QHBoxLayout();
    row->setObjectName(QStringLiteral("horizontalLayout_3"));
    row->setSpacing(0);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_speedLabel = new QLabel(this);
    m_speedLabel->setObjectName(QStringLiteral("labelSpeed"));
    m_speedLabel->setFixedSize(50, 18);
    m_speedLabel->setAlignment(Qt::AlignCenter);
    row->addWidget(m_speedLabel);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row);
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_selected = new QLabel(this);
    m_selected->setObjectName(QStringLiteral("labelSelected"));
    m_selected->setFixedSize(100, 5);
    layout->addWidget(m_selected);

    // Both labels must exist by now, as setChecked styles them without a null check.
    setChecked(false);
    setMouseTracking(true);
    RORirode::setWidgetSize(this, QSize(100, 66));
    setMinimumSize(100, 66);
    setMaximumSize(100, 66);
    setOpenPointingHandCursor(true);
    setCursor(Qt::PointingHandCursor);
}

void PUISpeedButton::setChecked(bool checked) {
    m_checked = checked;
    if (checked) {
        const QString teal = RORirode::getStyleColor(QStringLiteral("#03B5AD"));
        m_selected->setStyleSheet(QStringLiteral("QLabel{background:%1}").arg(teal));
        m_speedLabel->setStyleSheet(QStringLiteral("QLabel{color:%1}").arg(teal));
    } else {
        m_selected->setStyleSheet(QStringLiteral("QLabel{background:transparent}"));
        m_speedLabel->setStyleSheet(
            QStringLiteral("QLabel{color:%1}").arg(RORirode::getStyleColor(QStringLiteral("#FFFFFF"))));
    }
}

// Six significant digits without trailing zeros: 1.25f shows as "1.25X" but 1.0f as "1X", where
// the text overload given "1.0" shows "1.0X".
void PUISpeedButton::setSpeed(float speed) {
    m_speed = speed;
    m_speedText = QString::number(speed, 'g', 6);
    m_speedLabel->setText(m_speedText + QLatin1Char('X'));
}

// The text is kept as given, since getSpeedStr passes it on. Text that is no number is still
// shown, with a speed of 0.
void PUISpeedButton::setSpeed(const QString& speed) {
    m_speedText = speed;
    m_speed = speed.toFloat();
    m_speedLabel->setText(speed + QLatin1Char('X'));
}
