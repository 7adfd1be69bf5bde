#include "ClassroomWindow/Canvas/Gadgets/DiceGadgetsView.h"

#include <QVariantList>

namespace Lyn {

namespace {

const QString kMain = QStringLiteral("main");

}  // namespace

DiceGadgetsView::DiceGadgetsView(QWidget* parent)
    : GadgetsView(GadgetsId::Dice, GadgetsPosition::Center, QStringLiteral("Gadgets/Dice/DiceGadgetView.qml"), parent) {
    connectQmlSignal(kMain, "diceClicked()", this, "onDiceClicked()");
}

void DiceGadgetsView::playDice(int number) { invokeQmlMethod(QStringLiteral("playDice"), {number}, kMain); }

void DiceGadgetsView::modifyDice(int number) {
    invokeQmlMethod(QStringLiteral("modifyDice"), {number == 0 ? 1 : number}, kMain);
}

void DiceGadgetsView::onDiceClicked() {
    if (isValidClicking()) emit diceClicked();
}

}  // namespace Lyn
