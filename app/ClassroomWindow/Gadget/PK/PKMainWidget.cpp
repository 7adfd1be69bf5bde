/*
 * Stacks the score bar above a toggle button and slides the whole panel vertically. The panel's y
 * is its state: below zero it counts as tucked up, and the toggle picks its direction from that.
 * Contest data is passed straight to the bar. The button's style name and the panel's signals
 * change over when a slide has finished, not when it starts.
 */
#include "ClassroomWindow/Gadget/PK/PKMainWidget.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ClassroomWindow/Gadget/PK/PKProgressWidget.h"
#include "ClassroomWindow/Gadget/PK/PKUserInfo.h"

namespace Lyn {

namespace {
constexpr int kBaseWidth = 596;
constexpr int kBaseScreen = 1920;
const char* const kToggleInName = "PKMainWidgetToggleInButton";
const char* const kToggleOutName = "PKMainWidgetToggleOutButton";
}  // namespace

int PKMainWidget::scaledWidth(int screenWidth) {
    // Multiplied before dividing, since 596 / 1920 alone is 0 in integers. A 2560-pixel screen
    // gives 794; a 1366-pixel one gives 424 and is raised to 596.
    const int scaled = screenWidth * kBaseWidth / kBaseScreen;
    return scaled <= kBaseWidth ? kBaseWidth : scaled;
}

int PKMainWidget::scaledWidthFor(const QWidget* widget) {
    const QWidget* window = widget ? widget->window() : nullptr;
    return scaledWidth(QApplication::desktop()->screenGeometry(window).width());
}

PKMainWidget::PKMainWidget(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PKMainWidget"));
    setFixedWidth(scaledWidthFor(parent));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new PKProgressWidget(this);
    auto* toggle = new QPushButton(this);
    // The panel starts out in view, so the button begins with the name for sliding in.
    toggle->setObjectName(QLatin1String(kToggleInName));
    toggle->setFixedSize(48, 24);
    toggle->setCursor(Qt::PointingHandCursor);
    m_toggle = toggle;
    layout->addWidget(m_bar, 0, Qt::AlignHCenter);
    layout->addWidget(toggle, 0, Qt::AlignHCenter);
    connect(toggle, &QPushButton::clicked, this, &PKMainWidget::onToggleBtnClicked);
    connect(m_bar, &PKProgressWidget::clicked, this, &PKMainWidget::clicked);
    adjustSize();
}

void PKMainWidget::addUserInfo(const PKKVPackage& package) { m_bar->addUserInfo(package); }
void PKMainWidget::udpateUserPraise(const PKUserInfo& info) { m_bar->udpateUserPraise(info); }
void PKMainWidget::updateUI(const PKMetaSyncCmd& cmd) { m_bar->updateUI(cmd); }
void PKMainWidget::updateTeamMessage(int group) { m_bar->updateTeamMessage(group); }

void PKMainWidget::onToggleBtnClicked() {
    if (y() < 0) {
        toggleOut();
    } else {
        toggleIn();
    }
}

void PKMainWidget::toggleOut() { slideTo(kOutY, &PKMainWidget::onToggleOutFinished); }

// Goes up by the bar's height constant, not the panel's full height. With no margins or spacing in
// the layout, the toggle under the bar stays at the edge and can bring the panel back.
void PKMainWidget::toggleIn() { slideTo(-PKProgressWidget::kHeight, &PKMainWidget::onToggleInFinished); }

void PKMainWidget::slideTo(int y, void (PKMainWidget::*finished)()) {
    auto* animation = new QPropertyAnimation(this, "pos", this);
    animation->setDuration(kToggleMs);
    animation->setEasingCurve(QEasingCurve::OutQuad);
    // Starts from the current position, so the panel doesn't jump. The x is fixed at this moment
    // for the whole slide.
    animation->setStartValue(pos());
    animation->setEndValue(QPoint(x(), y));
    connect(animation, &QPropertyAnimation::finished, this, finished);
    // The animation deletes itself when it ends, so each slide creates a new one.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PKMainWidget::renameToggle(const char* name) {
    m_toggle->setObjectName(QLatin1String(name));
    // Style sheet rules chosen by object name are not looked up again on a rename; polishing anew
    // applies them.
    m_toggle->style()->unpolish(m_toggle);
    m_toggle->style()->polish(m_toggle);
    m_toggle->update();
}

void PKMainWidget::onToggleOutFinished() {
    // The name tells what the next click does: once the panel is out, the button slides it in.
    renameToggle(kToggleInName);
    emit signalOnToggleOut();
}

void PKMainWidget::onToggleInFinished() {
    renameToggle(kToggleOutName);
    emit signalOnToggleIn();
}

}  // namespace Lyn
