#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "public/PSingleton.h"

namespace Lyn {

enum GadgetsIdentity : int { GadgetsTeacher = 1, GadgetsStudent = 2, GadgetsObserver = 3 };
enum GadgetsId : int { GadgetTimer = 1, GadgetRace = 2, GadgetDice = 5 };

// The class's gadget windows, as far as the canvas drives them: the local role, the parent of the gadget
// windows and the race result. The gadgets issue completes it (windows, message handler).
class GadgetsManager : public QObject, public PSingleton<GadgetsManager> {
    Q_OBJECT
    friend class PSingleton<GadgetsManager>;

public:
    void setIdentity(GadgetsIdentity identity) { m_identity = identity; }
    GadgetsIdentity identity() const { return m_identity; }
    void setContainer(QWidget* container) { m_container = container; }
    QWidget* container() const { return m_container; }
    void createGadget(GadgetsId id);
    void reset();

signals:
    void raceChosen(int uid);

private:
    GadgetsManager() = default;

    GadgetsIdentity m_identity = GadgetsStudent;
    QPointer<QWidget> m_container;
};

}  // namespace Lyn
