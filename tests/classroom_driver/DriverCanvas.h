#pragma once
// The classroom canvas of a driver (the class window's, or one the driver holds itself): its courseware,
// board, PDF, media, slides and H5 views, class tools, screen sharing and the tiles on it, as a user acts
// on them, and what they show.
//
// Commands: cwopen <file name> <url> [<converted url> [<package url>]] | cwmedia <file name> <url> | cwclick <id> | cwclose <id> | cwscroll <pos> |
// cwstroke | cwtext <text> | cwdelete <object id> | cwkey <hex key> | cwdump | cwpng <path> |
// cwtool <toolbar button id> | cwrankclose |
// pdfscroll <pos> | pdfpage <1-based page> | pdfsync | pdfdump | mmplay | mmseek <seconds> | mmloop | mmdump
// Output: OK cwopen <0|1>, OK cwmedia <0|1>, OK cwclick, OK cwclose, OK cwscroll <pos>, OK cwstroke,
// OK cwtext <object id>, OK cwdelete, OK cwkey, CANVAS <json> ({"ids", "tabs", "display", "zorders", "maxId",
// "maxZ", "operable", "position", "items": [object ids of the displayed board], "ranking": shown,
// "contest": "teacher", "student" or ""}), OK cwpng <0|1> (the canvas with its host), OK cwtool, OK cwrankclose <0|1> (whether a ranking window was there),
// OK pdfscroll <pos>, OK pdfpage <page>, OK pdfsync <sync type>,
// PDF page=<page> offset=<px> pos=<px> count=<pages> sync=<sync type>, OK mmplay|mmseek <0|1>, OK mmloop <loop>,
// MEDIA started=<0|1> state=<0 stopped|1 playing|2 paused> pos=<ms> duration=<ms> loop=<0|1>.
// Slides and H5 courseware: step [prev] | slidepage <1-based page> | slidedump | cwh5 <url> <name>; output OK step <0|1>,
// OK slidepage <0|1> (whether such a view was displayed), OK cwh5,
// SLIDE kind=<0 none|1 slides|2 H5> slide=<n> step=<n> page=<n> total=<slides or pages> loaded=<0|1>
// local=<1: the page is a file (an unpacked package)> counted=<slides whose click count the page gave>
// calls=<JSON array of the page's recorded calls, last on the line>.
// Screen sharing: share <x> <y> <w> <h> | shareclose | shareview; output OK share <1 sharing|0 no window|-1 no canvas>, OK shareclose <0|1>, SHAREVIEW <json>.
// Tiles on the canvas (strip mode): drop <uid> | tilemove <uid> <dx> <dy> | tileraise <uid> | tiles;
// output OK drop, OK tilemove <0|1>, OK tileraise <0|1>, TILES <json> ({"uids", "rects": {uid: [x, y, w, h]},
// "moving": a tile's fall, raise or move is under way} with x, y in standard units and w, h in tile reference
// units).
#include <QObject>

#include <functional>

#include "DriverScript.h"

namespace Lyn {
class CanvasView;
class H5CWView;
class PPTWebEngineView;
class MMVideoPlayerQtAVView;
class PDFView;
}  // namespace Lyn

namespace ClassroomDriver {

class DriverCanvas : public QObject {
    Q_OBJECT
public:
    // The canvas now; null without one.
    using Getter = std::function<Lyn::CanvasView*()>;
    DriverCanvas(DriverScript& script, Getter canvasOf, QObject* parent = nullptr);

private:
    Lyn::CanvasView* canvas() const { return m_canvasOf(); }
    QString state() const;
    Lyn::PDFView* displayedPdf() const;
    Lyn::PPTWebEngineView* displayedSlides() const;
    Lyn::H5CWView* displayedH5() const;
    Lyn::MMVideoPlayerQtAVView* displayedMedia() const;

    Getter m_canvasOf;
};

}  // namespace ClassroomDriver
