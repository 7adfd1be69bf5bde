/*
 * Dims a button through an opacity effect and reads the state back from that effect, so there is
 * no separate flag to keep in step.
 */
#include "ClassroomWindow/Canvas/Main/MainToolbarButton.h"

#include <QGraphicsOpacityEffect>

namespace Lyn {

namespace {
constexpr qreal kFadedOpacity = 0.5;
}

MainToolbarButton::MainToolbarButton(QWidget* parent) : QPushButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
}

void MainToolbarButton::setFaded(bool faded) {
    if (faded) {
        auto* effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(kFadedOpacity);
        setGraphicsEffect(effect);  // deletes an earlier effect
    } else {
        setGraphicsEffect(nullptr);
    }
    // Set in both branches, so a restored button takes the mouse again.
    setAttribute(Qt::WA_TransparentForMouseEvents, faded);
}

bool MainToolbarButton::isFaded() const { return graphicsEffect() != nullptr; }

}  // namespace Lyn
