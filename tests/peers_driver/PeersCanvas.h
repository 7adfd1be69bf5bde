#pragma once
// The classroom canvas under the peers driver, in the window's canvas area, fed as the class window will
// feed it: the room's key-value store at join (metas, states, total), single changes live, slide
// triggers (control message 30), the members' ink, and the local member's rights.
//
// Commands: canvas | cwopen <file name> <url> | cwmedia <file name> <url> | cwclick <id> | cwclose <id> | cwscroll <pos> |
// cwstroke | cwtext <text> | cwdelete <object id> | cwkey <hex key> | cwdump | cwpng <path> |
// pdfscroll <pos> | pdfpage <1-based page> | pdfsync | pdfdump | mmplay | mmseek <seconds> | mmloop | mmdump
// Output: OK canvas, OK cwopen <0|1>, OK cwmedia <0|1>, OK cwclick, OK cwclose, OK cwscroll <pos>, OK cwstroke,
// OK cwtext <object id>, OK cwdelete, OK cwkey, CANVAS <json> ({"ids", "tabs", "display", "zorders", "maxId",
// "maxZ", "operable", "position", "items": [object ids of the displayed board]}), OK cwpng <0|1>,
// cwjoin <metas> <states> (the join call made), OK pdfscroll <pos>, OK pdfpage <page>, OK pdfsync <sync type>,
// PDF page=<page> offset=<px> pos=<px> count=<pages> sync=<sync type>, OK mmplay|mmseek <0|1>, OK mmloop <loop>,
// MEDIA started=<0|1> state=<0 stopped|1 playing|2 paused> pos=<ms> duration=<ms> loop=<0|1>.
#include <QObject>
#include <QPointer>

#include "PeersScript.h"

namespace Lyn {
class CanvasBGView;
class CanvasView;
class MMVideoPlayerQtAVView;
class PDFView;
}  // namespace Lyn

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

private:
    void attach();
    QString state() const;
    Lyn::PDFView* displayedPdf() const;
    Lyn::MMVideoPlayerQtAVView* displayedMedia() const;
    void applyRights();

    PeersWindow& m_window;
    QPointer<Lyn::CanvasBGView> m_background;
    Lyn::CanvasView* m_canvas = nullptr;
};

}  // namespace PeersDriver
