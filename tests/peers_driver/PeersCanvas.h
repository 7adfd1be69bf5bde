#pragma once
// The classroom canvas under the peers driver, in the window's canvas area, fed as the class window
// feeds it: the room's key-value store at join (metas, states, total), single changes live, slide
// triggers (control message 30), the members' ink, and the local member's rights. Its commands are the
// classroom driver's (DriverCanvas).
//
// Commands: canvas (puts it into the window's canvas area). Output: OK canvas, cwjoin <metas> <states>
// (the join call made); the tile layout of the store at join and live; shareplay <uid> <player result>
// and sharestop <uid> (the player of a shared screen started, stopped).
#include <QObject>
#include <QPointer>
#include <memory>

#include "PeersScript.h"

namespace Lyn {
class BaseCmd;
class CanvasBGView;
class CanvasView;
}  // namespace Lyn

namespace ClassroomDriver {
class DriverCanvas;
}

namespace PeersDriver {

class PeersWindow;

class PeersCanvas : public QObject {
    Q_OBJECT
public:
    PeersCanvas(PeersScript& script, PeersWindow& window, QObject* parent = nullptr);
    ~PeersCanvas() override;
    // Puts the canvas into the window's canvas area (the "canvas" command does the same).
    void script_attach() { attach(); }
    void detach();
    // In strip mode: a tile the strip hands over goes onto the canvas, a layout's direct move reaches it
    // before the request returns (as the class window passes them on).
    void wireStrip();

private:
    void attach();
    void applyRights();
    // The class-tool records of the room: the ranking entry, the contest meta, the answer-sheet records.
    void applyTool(const std::shared_ptr<Lyn::BaseCmd>& cmd);

    PeersWindow& m_window;
    QPointer<Lyn::CanvasBGView> m_background;
    Lyn::CanvasView* m_canvas = nullptr;
};

}  // namespace PeersDriver
