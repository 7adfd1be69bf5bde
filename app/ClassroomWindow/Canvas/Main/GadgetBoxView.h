#pragma once

#include "ClassroomWindow/Canvas/Main/BoxView.h"

namespace Lyn {

// The toolbox box: the class tools, screen sharing, the board files and the praise ranking. Which items
// show is the toolbar's choice (role and tool set); a click closes the box before it is reported.
class GadgetBoxView : public BoxView {
    Q_OBJECT
public:
    GadgetBoxView(QWidget* button, QWidget* parent);
    void initEvents();

    void setDiceBtnVisible(bool visible);
    void setRaceBtnVisible(bool visible);
    void setClockBtnVisible(bool visible);
    void setAnswerCardBtnVisible(bool visible);
    void setAnswerSheetBtnVisible(bool visible);
    void setScreenShareBtnVisible(bool visible);
    void setPraiseListButtonVisible(bool visible);

signals:
    void diceButtonClicked();
    void raceButtonClicked();
    void clockButtonClicked();
    void answerCardButtonClicked();
    void answerSheetButtonClicked();
    void screenShareButtonClicked();
    void loadButtonClicked();
    void saveButtonClicked();
    void praiseListButtonClicked();
};

}  // namespace Lyn
