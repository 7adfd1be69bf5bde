#pragma once
// The classroom canvas under the peers driver, in the window's canvas area, fed as the class window will
// feed it: the room's key-value store at join (metas, states, total), single changes live, slide
// triggers (control message 30), the members' ink, and the local member's rights.
//
// Commands: canvas | cwopen <file name> <url> [<converted url> [<package url>]] | cwmedia <file name> <url> | cwclick <id> | cwclose <id> | cwscroll <pos> |
// cwstroke | cwtext <text> | cwdelete <object id> | cwkey <hex key> | cwdump | cwpng <path> |
// cwtool <toolbar button id> | cwrankclose |
// pdfscroll <pos> | pdfpage <1-based page> | pdfsync | pdfdump | mmplay | mmseek <seconds> | mmloop | mmdump
// Output: OK canvas, OK cwopen <0|1>, OK cwmedia <0|1>, OK cwclick, OK cwclose, OK cwscroll <pos>, OK cwstroke,
// OK cwtext <object id>, OK cwdelete, OK cwkey, CANVAS <json> ({"ids", "tabs", "display", "zorders", "maxId",
// "maxZ", "operable", "position", "items": [object ids of the displayed board], "ranking": shown,
// "contest": "teacher", "student" or ""}), OK cwpng <0|1>, cwjoin <metas> <states> (the join call made);
// the tile layout of the store at join and live. OK cwtool, OK cwrankclose <0|1> (whether a ranking window was there),
// OK pdfscroll <pos>, OK pdfpage <page>, OK pdfsync <sync type>,
// PDF page=<page> offset=<px> pos=<px> count=<pages> sync=<sync type>, OK mmplay|mmseek <0|1>, OK mmloop <loop>,
// MEDIA started=<0|1> state=<0 stopped|1 playing|2 paused> pos=<ms> duration=<ms> loop=<0|1>.
// Slides and H5 courseware: step [prev] | page <1-based page> | slidedump | cwh5 <url> <name>; output OK step <0|1>,
// OK page <0|1> (whether such a view was displayed), OK cwh5,
// SLIDE kind=<0 none|1 slides|2 H5> slide=<n> step=<n> page=<n> total=<slides or pages> loaded=<0|1>
// local=<1: the page is a file (an unpacked package)> counted=<slides whose click count the page gave>
// calls=<JSON array of the page's recorded calls, last on the line>.
// Screen sharing: share <x> <y> <w> <h> | shareclose | shareview; output OK share <1 sharing|0 no window|-1 no canvas>, OK shareclose <0|1>, SHAREVIEW <json>,
// shareplay <uid> <player result> and sharestop <uid> (the player of a shared screen started, stopped).
// Tiles on the canvas (strip mode): drop <uid> | tilemove <uid> <dx> <dy> | tileraise <uid> | tiles;
// output OK drop, OK tilemove <0|1>, OK tileraise <0|1>, TILES <json> ({"uids", "rects": {uid: [x, y, w, h]}}
// with x, y in standard units and w, h in tile reference units).
#include <QObject>
#include <QPointer>
#include <memory>

#include "PeersScript.h"

namespace Lyn {
class BaseCmd;
class CanvasBGView;
class CanvasView;
class H5CWView;
class PPTWebEngineView;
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
    // In strip mode: a tile the strip hands over goes onto the canvas, a layout's direct move reaches it
    // before the request returns (as the class window passes them on).
    void wireStrip();

private:
    void attach();
    QString state() const;
    Lyn::PDFView* displayedPdf() const;
    Lyn::PPTWebEngineView* displayedSlides() const;
    Lyn::H5CWView* displayedH5() const;
    Lyn::MMVideoPlayerQtAVView* displayedMedia() const;
    void applyRights();
    // The class-tool records of the room: the ranking entry, the contest meta, the answer-sheet records.
    void applyTool(const std::shared_ptr<Lyn::BaseCmd>& cmd);

    PeersWindow& m_window;
    QPointer<Lyn::CanvasBGView> m_background;
    Lyn::CanvasView* m_canvas = nullptr;
};

}  // namespace PeersDriver
