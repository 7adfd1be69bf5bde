#include "ClassroomWindow/Canvas/Gadgets/DiceGadgetsView.h"

#include <QVariantList>
#include <QtDebug>

namespace Lyn {

namespace {

const QString kMain = QStringLiteral("main");
constexpr int kLowestFace = 1;
constexpr int kHighestFace = 6;

}  // namespace

DiceGadgetsView::DiceGadgetsView(QWidget* parent)
    : GadgetsView(GadgetsId::Dice, GadgetsPosition::Center, QStringLiteral("Gadgets/Dice/DiceGadgetView.qml"), parent) {
    connectQmlSignal(kMain, "diceClicked()", this, "onDiceClicked()");
}

// The face comes from a room command or the service: one the die does not have is dropped, not drawn blank.
void DiceGadgetsView::playDice(int number) {
    if (number < kLowestFace || number > kHighestFace) {
        qWarning() << "playDice: no face" << number;
        return;
    }
    invokeQmlMethod(QStringLiteral("playDice"), {number}, kMain);
}

void DiceGadgetsView::modifyDice(int number) {
    const int face = number == 0 ? kLowestFace : number;
    if (face < kLowestFace || face > kHighestFace) {
        qWarning() << "modifyDice: no face" << number;
        return;
    }
    invokeQmlMethod(QStringLiteral("modifyDice"), {face}, kMain);
}

void DiceGadgetsView::onDiceClicked() {
    if (isValidClicking()) emit diceClicked();
}

}  // namespace Lyn
