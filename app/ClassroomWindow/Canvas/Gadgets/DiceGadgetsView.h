#pragma once

#include <QWidget>

#include "ClassroomWindow/Canvas/Gadgets/GadgetsView.h"

namespace Lyn {

// The dice: a round button with a die face. The teacher's click rolls every participant's dice to the
// same face; a late joiner sees the last face without the roll.
class DiceGadgetsView : public GadgetsView {
    Q_OBJECT
public:
    explicit DiceGadgetsView(QWidget* parent);

    // Rolls to number (1 to 6; any other is logged and dropped); a roll asked for while one runs ends on
    // the newer number.
    void playDice(int number);
    // Shows number at once (0 shows face 1; one above 6 or below 0 is logged and dropped).
    void modifyDice(int number);

public slots:
    void onDiceClicked();

signals:
    // The owner clicked the dice (not the release of a drag).
    void diceClicked();
};

}  // namespace Lyn
