/*
 * Relays the item clicks of a QML toolbox as Qt signals of the same signature and lets the toolbar
 * switch single items on or off. The clicks share one path through connectRoot: first to hide(),
 * then to the matching signal. The setters write a root property and have no effect without a root
 * object.
 */
#include "ClassroomWindow/Canvas/Main/GadgetBoxView.h"

namespace Lyn {

GadgetBoxView::GadgetBoxView(QWidget* button, QWidget* parent)
    : BoxView(QStringLiteral("Box/GadgetBoxView.qml"), button, parent) {
    // The base constructor has already run BoxView's own initEvents, which this one hides rather
    // than overrides, so the button's filter is in place.
    initEvents();
}

void GadgetBoxView::initEvents() {
    // Each item first closes the box, so a tool opening on top of the canvas does not find it there.
    const char* const kSignals[] = {
        SIGNAL(diceButtonClicked()),       SIGNAL(raceButtonClicked()),       SIGNAL(clockButtonClicked()),
        SIGNAL(answerCardButtonClicked()), SIGNAL(answerSheetButtonClicked()), SIGNAL(screenShareButtonClicked()),
        SIGNAL(loadButtonClicked()),       SIGNAL(saveButtonClicked()),       SIGNAL(praiseListButtonClicked()),
    };
    for (const char* signal : kSignals) {
        // Direct connections run in the order they were made, so swapping these two lines would
        // report the click with the box still open.
        connectRoot(signal, SLOT(hide()));
        connectRoot(signal, signal);
    }
}

void GadgetBoxView::setDiceBtnVisible(bool visible) { writeRoot("diceBtnVisible", visible); }
void GadgetBoxView::setRaceBtnVisible(bool visible) { writeRoot("raceBtnVisible", visible); }
void GadgetBoxView::setClockBtnVisible(bool visible) { writeRoot("clockBtnVisible", visible); }
void GadgetBoxView::setAnswerCardBtnVisible(bool visible) { writeRoot("answerCardBtnVisible", visible); }
void GadgetBoxView::setAnswerSheetBtnVisible(bool visible) { writeRoot("answerSheetBtnVisible", visible); }
void GadgetBoxView::setScreenShareBtnVisible(bool visible) { writeRoot("screenShareBtnVisible", visible); }
void GadgetBoxView::setPraiseListButtonVisible(bool visible) { writeRoot("praiseListButtonVisible", visible); }

}  // namespace Lyn
