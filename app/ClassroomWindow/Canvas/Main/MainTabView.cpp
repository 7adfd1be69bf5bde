/*
 * Puts a title on a flat button inside a fixed-size frame, with an optional close button beside
 * it. The two buttons report through clicked and closed; the tab neither switches nor removes
 * itself. Showing and closing are handed to MainTabAnimation, which drives the frame's minimum
 * width and hides the frame at the end of a close; that end is passed on as hideAnimationFinished.
 */
#include "ClassroomWindow/Canvas/Main/MainTabView.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>

#include "ClassroomWindow/Canvas/Main/MainTabAnimation.h"
#include "Common/ui/CustomAroundShadowEffect.h"
#include "Common/ui/PlainToolTip.h"
#include "Common/ui/RORirode.h"

namespace Lyn {

namespace {
constexpr QSize kNormalSize(142, 26);
constexpr QSize kSmallSize(60, 26);
constexpr QSize kNormalButtonSize(120, 26);
constexpr QSize kCloseSize(16, 16);
constexpr int kLeadingSpace = 13;
constexpr int kTrailingSpace = 10;
// The title keeps clear of the button's rounded ends.
constexpr int kTitleMargin = 15;
constexpr int kTitlePixelSize = 12;
}  // namespace

MainTabView::MainTabView(TabViewType type, QWidget* parent) : QFrame(parent), m_type(type) {
    setObjectName(QStringLiteral("TabView"));
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("TabTabButton"));
    m_button->setFlat(true);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (type == Normal) {
        setFixedSize(kNormalSize);
        m_button->resize(kNormalButtonSize);
        m_layout->addSpacing(kLeadingSpace);
        m_layout->addWidget(m_button, 0, Qt::AlignVCenter);
        m_layout->addSpacing(kTrailingSpace);
    } else {
        setFixedSize(kSmallSize);
        m_button->resize(kSmallSize);
        m_layout->addWidget(m_button, 0, Qt::AlignHCenter);
    }
    connect(m_button, &QPushButton::clicked, this, &MainTabView::clicked);
    m_animation = new MainTabAnimation(this);
    connect(m_animation, &MainTabAnimation::hideAniFinished, this, &MainTabView::hideAnimationFinished);
}

// Measures with a copy of the button's font at 12 pixels; the button itself keeps its font. At the
// initial button width of 120 the title has 120 - 15 = 105 pixels, and a longer one is cut with an
// ellipsis, while the tooltip is built from the full title.
void MainTabView::setText(const QString& title) {
    m_title = title;
    // The title is a file name another member chose.
    setToolTip(plainToolTip(title));
    QFont font = m_button->font();
    font.setPixelSize(kTitlePixelSize);
    const QFontMetrics metrics(font);
    const int available = m_button->width() - kTitleMargin;
    m_button->setText(metrics.horizontalAdvance(title) <= available
                          ? title
                          : metrics.elidedText(title, Qt::ElideRight, available));
}

// Works once and one way: false does not remove an existing button.
void MainTabView::setClosable(bool closable) {
    if (!closable || m_closeButton) return;
    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("TabCloseButton"));
    m_closeButton->setFixedSize(kCloseSize);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    // A normal tab holds space, title button, space, so index 3 - 1 = 2 puts the close button
    // before the trailing space.
    m_layout->insertWidget(m_layout->count() - 1, m_closeButton);
    connect(m_closeButton, &QPushButton::clicked, this, &MainTabView::closed);
}

void MainTabView::setOperable(bool operable) {
    if (m_closeButton) m_closeButton->setVisible(operable);
}

// The selected tab's button is disabled, so clicking it again reports nothing.
void MainTabView::setSelected(bool selected) { m_button->setEnabled(!selected); }

QSize MainTabView::tabSize() const { return m_type == Normal ? kNormalSize : kSmallSize; }

// Follows minimumWidth, the value the animation moves, so a layout that asks for the hint during
// an animation gets the current width, not the final 142.
QSize MainTabView::sizeHint() const { return QSize(minimumWidth(), tabSize().height()); }

void MainTabView::startShowAnimation() { m_animation->startShowAni(); }

void MainTabView::startCloseAnimation() { m_animation->startHideAni(); }

void MainTabView::stopAnimation() { m_animation->stopAll(); }

// setGraphicsEffect deletes the effect set before, so the calls at the start of each animation do
// not pile up shadows.
void MainTabView::setShadowEffect() {
    auto* shadow = new CustomAroundShadowEffect(this);
    shadow->setDistance(2.0);
    shadow->setBlurRadius(10.0);
    shadow->setColor(QColor(RORirode::getStyleColor(QStringLiteral("#3C2B363E"))));
    setGraphicsEffect(shadow);
}

}  // namespace Lyn
