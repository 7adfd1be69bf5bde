/*
 * Builds a row of five speed buttons, centred between two stretching spacers, and marks one of
 * them as the current speed. The constructor files the buttons in m_buttons under their ids and
 * hands each button the same id, so the id that comes back with sigClicked finds its button again.
 * onClicked then reports the chosen text and closes the strip; nothing here applies a speed.
 */
#include "ClassroomWindow/Canvas/MM/Toolbar/PMMSpeedWidget.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QSpacerItem>

#include "ClassroomWindow/Canvas/MM/Toolbar/PUISpeedButton.h"
#include "Common/ui/RORirode.h"

PMMSpeedWidget::PMMSpeedWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PMMSpeedWidget"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    const QBrush brush(QColor(RORirode::getStyleColor(QStringLiteral("#B2000000"))), Qt::SolidPattern);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, backgroundRole(), brush);
    setPalette(palette);

    setMinimumSize(1392, 166);
    setMaximumSize(1392, 166);
    resize(1392, 166);
    setWindowTitle(QStringLiteral("PMMSpeedWidget"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    struct Choice {
        int id;
        const char* name;
        const char* speed;
    };
    static const Choice choices[] = {
        {75, "widgetSpeed75", "0.75"},  {76, "widgetSpeed100", "1.0"}, {77, "widgetSpeed125", "1.25"},
        {78, "widgetSpeed150", "1.5"}, {79, "widgetSpeed200", "2.0"},
    };
    for (const Choice& c : choices) {
        auto* button = new PUISpeedButton(this);
        button->setObjectName(QLatin1String(c.name));
        layout->addWidget(button);
        button->setSpeed(QString::fromLatin1(c.speed));
        m_buttons.insert(c.id, button);
    }
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        PUISpeedButton* button = it.value();
        button->setId(it.key());
        connect(button, &PUClickeWidget::sigClicked, this, &PMMSpeedWidget::onClicked);
        button->setStyleSheet(QString());
        RORirode::setObjectNameWidthUpdateStyle(button, QStringLiteral("PUISpeedButton1"));
    }
    // Hidden widgets take no room in the layout, so the three visible choices stay centred. 76 is
    // the 1.0 button, which is marked until the first click.
    m_buttons.value(75)->hide();
    m_buttons.value(79)->hide();
    m_buttons.value(76)->setChecked(true);
}

// An unknown id ends here, since value() gives null for it. The text goes out before the strip
// closes, and as it was given: id 77 reports "1.25", without the X of the label. Choosing the
// checked speed again reports it again.
void PMMSpeedWidget::onClicked(PUClickeWidget::ID id) {
    PUISpeedButton* chosen = m_buttons.value(id.id);
    if (!chosen) return;
    chosen->setChecked(true);
    emit sigSpeedChanged(chosen->getSpeedStr());
    close();
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        if (it.key() != id.id) it.value()->setChecked(false);
    }
}
