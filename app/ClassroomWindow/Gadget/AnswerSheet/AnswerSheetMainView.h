#pragma once

#include <QList>

#include "ClassroomWindow/Gadget/AnswerSheet/ASAction.h"
#include "ClassroomWindow/Gadget/AnswerSheet/ASUser.h"
#include "Common/Qml/QmlWidget.h"

namespace Lyn {

// The teacher's control panel of the answer sheet, floating over the class window: the phase, the one
// action button of the phase, close, and the participants whose page is shown. It writes nothing to the
// room; the sheet's view does.
class AnswerSheetMainView : public QmlWidget {
    Q_OBJECT
public:
    explicit AnswerSheetMainView(QWidget* parent);

    void setPage(int page);
    void setAction(ASAction action);
    // The names in list order: a row's index is the participant's position, which the view keeps equal to
    // the page.
    void setUserList(const QList<ASUser>& users);

signals:
    void closeButtonClicked();
    void startButtonClicked();
    void checkButtonClicked();
    void finishButtonClicked();
    void userChanged(int page);

public slots:
    // Moves by the offset, each axis only while the panel stays inside its parent.
    void onDragging(int x, int y);
};

}  // namespace Lyn
