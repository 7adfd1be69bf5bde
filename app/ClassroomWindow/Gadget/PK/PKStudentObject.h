#pragma once

#include <QLabel>
#include <QPointer>

#include "ClassroomWindow/Gadget/PK/PKObject.h"
#include "ClassroomWindow/Gadget/PK/PKUserInfo.h"

namespace Lyn {

// Every other client's contest: it follows the room's entries and shows the local student's team
// badge beside the panel.
class PKStudentObject : public PKObject {
    Q_OBJECT
public:
    explicit PKStudentObject(CanvasView* canvas);
    ~PKStudentObject() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveTeamLabel(QPoint panelPos, int panelWidth);
    QLabel* badge() const { return m_badge; }

public slots:
    void onLocalUserInfoUpdated(Lyn::PKUserInfo info);

private:
    QPointer<QLabel> m_badge;
};

}  // namespace Lyn
