/*
 * Drives the rotating stage through its toolbar's own widgets and answers from the stage manager,
 * so each answer tells the model's state and not merely that a click was made. Only the time scale
 * goes to the manager directly and needs no toolbar.
 */
#include "DriverRotation.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include "ClassroomWindow/UserList/PRotateStageToolbar.h"
#include "model/others/PStageManager.h"

namespace ClassroomDriver {

PRotateStageToolbar* shownRotationToolbar() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (PRotateStageToolbar* bar : top->findChildren<PRotateStageToolbar*>()) {
            if (bar->isVisible()) return bar;
        }
    }
    return nullptr;
}

// The function is called at each command, so the toolbar may appear or vanish between them.
void addRotationCommands(DriverScript& script, std::function<PRotateStageToolbar*()> toolbar) {
    script.add(QStringLiteral("rotate"), [toolbar](const QStringList&) {
        PRotateStageToolbar* bar = toolbar();
        QPushButton* button = bar ? bar->findChild<QPushButton*>(QStringLiteral("UserListView_openCarouselBtn")) : nullptr;
        if (button) button->click();
        out(QStringLiteral("OK rotate %1").arg(PStageManager::getInstance()->IsRotatingStage() ? 1 : 0));
    });
    script.add(QStringLiteral("secs"), [toolbar](const QStringList& a) {
        PRotateStageToolbar* bar = toolbar();
        // The boxes share one skin name: the period's is the one offering the number.
        for (QComboBox* box : bar ? bar->findChildren<QComboBox*>() : QList<QComboBox*>()) {
            // findText gives -1 in a box without that text, which is left alone; if no box offers
            // it, the answer is the unchanged period.
            const int index = box->findText(a.value(0));
            if (index >= 0) box->setCurrentIndex(index);
        }
        out(QStringLiteral("OK secs %1").arg(PStageManager::getInstance()->getLoopTimeType()));
    });
    script.add(QStringLiteral("timescale"), [](const QStringList& a) {
        PStageManager::getInstance()->setTimeScale(a.value(0).toDouble());
        out(QStringLiteral("OK timescale"));
    });
}

}  // namespace ClassroomDriver
