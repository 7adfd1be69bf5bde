#pragma once

#include <QObject>

namespace Lyn {

class PPTWebEngineView;

// Owns the life of a slide deck view's web view: built when the deck is opened or brought to the front
// (switch in), destroyed when the view goes (switch out). After a switch in the deck goes to the latest
// known position once it has loaded, and that move may be synced to the room.
class PPTWebEngineSwitcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kResyncDelayMs = 300;
    enum SwitchState { SwitchedIn = 0, SwitchedOut = 1 };

    explicit PPTWebEngineSwitcher(PPTWebEngineView* view);

    void switchOut();
    void switchIn();
    bool isSwitchInState() const { return m_switchState == SwitchedIn; }
    bool isSyncPending() const { return m_syncPending; }
    void setResyncDelayMs(int ms) { m_resyncDelayMs = ms; }

public slots:
    void onLoadFinished();

private:
    void syncOnSwitchIn();

    PPTWebEngineView* m_view;
    bool m_syncPending = false;
    qint32 m_switchState = SwitchedOut;
    int m_resyncDelayMs = kResyncDelayMs;
};

}  // namespace Lyn
