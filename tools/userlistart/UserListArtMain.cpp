// Draws the user-list dialog's pictures: the in-room table's action icons (normal and hover), the
// group filter marks, the roster's refresh button and the header's filter pixmaps.
#include "ArtPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>



namespace {

using SkyvaneArt::Painting;

// Small icons are painted as vector shapes on a canvas of 20 x 20 units and saved as PNG files in
// one folder. main() sets the folder, then hands save() a file name, a shown size and a lambda
// that calls one of the drawing functions with its state. save() scales the canvas to the wanted
// size and adds the outcome to a shared flag, which main() returns as the exit code. The folder
// must be set before the first save(), since the names are resolved against it.
bool g_ok = true;
QString g_root;

// Grey marks what is off or idle, and blue what is on, except that an open microphone is green.
// Red is kept for the strokes that cross an icon out and for kickout under the mouse.
const QColor kGrey(0x90, 0x93, 0x99);
const QColor kAccent(0x1F, 0x8F, 0xFF);
const QColor kGreen(0x55, 0xC5, 0x67);
const QColor kRed(0xF5, 0x6C, 0x6C);
const QColor kHoverBack(0xE8, 0xF3, 0xFF);

// Drawn at twice the size on a 20-unit canvas, so the table's scaling keeps the lines smooth.
void save(const QString& name, int size, const Painting& draw) {
    // The 20.0 keeps the division from dropping the fraction: size 14 gives a scale of 1.4, where
    // whole numbers would give 1. Sizes 20 and 24 give 2 and 2.4.
    const QImage image = SkyvaneArt::paint(QSize(20, 20), size * 2 / 20.0, draw);
    g_ok &= SkyvaneArt::save(image, QDir(g_root).filePath(name));
}

// Round caps reach half the width beyond the end points, so lines near the canvas edge need that
// much room.
QPen line(const QColor& colour, double width = 1.6) { return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Has to run before the icon's own shapes, or it would cover them. It leaves its pen and brush set
// on the painter, so each caller sets both again before drawing.
void hoverBack(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kHoverBack);
    p.drawRoundedRect(QRectF(0, 0, 20, 20), 4, 4);
}

// A lectern with a person: on or off the stage.
void stage(QPainter& p, bool on, bool hover) {
    if (hover) hoverBack(p);
    const QColor c = on ? kAccent : kGrey;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(10, 5.5), 2.6, 2.6);
    QPainterPath body;
    body.moveTo(5.5, 13);
    // The curve doesn't reach its control points: its top lies at y = 9.625, which leaves a gap of
    // about 1.5 units below the head, whose lower edge is at 8.1.
    body.cubicTo(5.5, 8.5, 14.5, 8.5, 14.5, 13);
    body.closeSubpath();
    p.drawPath(body);
    p.setPen(line(c, 1.8));
    p.drawLine(QPointF(3, 15.5), QPointF(17, 15.5));
    // The short post below the line makes the off picture differ in shape as well as in colour.
    if (!on) {
        p.setPen(line(c, 1.4));
        p.drawLine(QPointF(10, 17), QPointF(10, 19));
    }
}

// A key: authorised to write on the board, or not.
void authorize(QPainter& p, bool on, bool hover) {
    if (hover) hoverBack(p);
    const QColor c = on ? kAccent : kGrey;
    p.setPen(line(c));
    p.setBrush(Qt::NoBrush);
    // A pen.
    QPainterPath pen;
    pen.moveTo(4, 16);
    pen.lineTo(5, 12.5);
    pen.lineTo(13.5, 4);
    pen.lineTo(16, 6.5);
    pen.lineTo(7.5, 15);
    pen.closeSubpath();
    p.drawPath(pen);
    // Marks off the pen's end. Both points lie on the long edges, where x + y is 17.5 and 22.5, so
    // moving the outline means moving them too.
    p.drawLine(QPointF(11.8, 5.7), QPointF(14.3, 8.2));
    if (!on) {
        // Drawn last so that the red stroke lies over the pen.
        p.setPen(line(kRed, 1.6));
        p.drawLine(QPointF(3, 3), QPointF(17, 17));
    }
}

void mic(QPainter& p, bool open, bool hover) {
    if (hover) hoverBack(p);
    const QColor c = open ? kGreen : kGrey;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(7.5, 2.5, 5, 9), 2.5, 2.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(line(c, 1.5));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. From
    // 200 over 140 degrees the arc runs to 340 through the bottom, a cup open at the top. Its
    // lowest point is y = 14.5, where the stem begins.
    p.drawArc(QRectF(5, 5.5, 10, 9), 200 * 16, 140 * 16);
    p.drawLine(QPointF(10, 14.5), QPointF(10, 17));
    p.drawLine(QPointF(7, 17), QPointF(13, 17));
    if (!open) {
        p.setPen(line(kRed, 1.6));
        p.drawLine(QPointF(3.5, 3), QPointF(16.5, 17));
    }
}

// A screen with a face: the member speaks on the canvas (big head).
void facetime(QPainter& p, bool open, bool hover) {
    if (hover) hoverBack(p);
    const QColor c = open ? kAccent : kGrey;
    p.setPen(line(c, 1.5));
    // An open screen gets a faint tint of its colour, alpha 40 of 255, so the solid face still
    // stands out on it.
    p.setBrush(open ? QBrush(QColor(c.red(), c.green(), c.blue(), 40)) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(QRectF(2.5, 4, 15, 11), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(10, 8.2), 1.9, 1.9);
    QPainterPath body;
    body.moveTo(6.5, 13.5);
    body.cubicTo(6.5, 10.2, 13.5, 10.2, 13.5, 13.5);
    body.closeSubpath();
    p.drawPath(body);
    // The face was drawn with no pen, so the pen is set again; without this the foot line would
    // not show.
    p.setPen(line(c, 1.5));
    p.drawLine(QPointF(7, 17.5), QPointF(13, 17.5));
}

// A speech bubble: text chat allowed, or forbidden.
void speak(QPainter& p, bool allowed, bool hover) {
    if (hover) hoverBack(p);
    const QColor c = allowed ? kAccent : kGrey;
    p.setPen(line(c, 1.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(2.5, 3.5, 15, 10.5), 3, 3);
    p.drawPath(bubble);
    p.drawLine(QPointF(6, 14), QPointF(5, 17.5));
    p.drawLine(QPointF(5, 17.5), QPointF(9.5, 14));
    // The dots sit at y = 8.75, half the height of the bubble, and evenly around x = 10. They
    // switch the pen off, which is why the stroke below sets its own.
    for (double x : {6.5, 10.0, 13.5}) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(x, 8.75), 1.1, 1.1);
    }
    if (!allowed) {
        p.setPen(line(kRed, 1.6));
        p.drawLine(QPointF(3, 3), QPointF(17, 17));
    }
}

// A door with an arrow out: move the member out of the room.
void kickout(QPainter& p, bool hover) {
    if (hover) hoverBack(p);
    // There is no on or off here, so hover changes the icon's colour as well as its back.
    const QColor c = hover ? kRed : kGrey;
    p.setPen(line(c, 1.5));
    p.setBrush(Qt::NoBrush);
    // The frame stays open on the right, where the arrow passes through.
    QPainterPath door;
    door.moveTo(10, 3);
    door.lineTo(4, 3);
    door.lineTo(4, 17);
    door.lineTo(10, 17);
    p.drawPath(door);
    p.drawLine(QPointF(8, 10), QPointF(17, 10));
    p.drawLine(QPointF(14, 7), QPointF(17, 10));
    p.drawLine(QPointF(14, 13), QPointF(17, 10));
}

// A funnel, filled when the filter hides somebody.
void funnel(QPainter& p, bool has, bool hover) {
    // An active filter is blue with or without hover; an inactive one turns blue on hover but
    // stays hollow.
    const QColor c = has ? kAccent : (hover ? kAccent : kGrey);
    QPainterPath f;
    f.moveTo(2.5, 3.5);
    f.lineTo(17.5, 3.5);
    f.lineTo(11.5, 10.5);
    f.lineTo(11.5, 16.5);
    f.lineTo(8.5, 15);
    f.lineTo(8.5, 10.5);
    f.closeSubpath();
    p.setPen(line(c, 1.6));
    p.setBrush(has ? QBrush(c) : QBrush(Qt::NoBrush));
    // With the colour already blue, a fill 20 percent brighter is what shows the hover. No back is
    // drawn behind this icon.
    if (has && hover) p.setBrush(QBrush(c.lighter(120)));
    p.drawPath(f);
}

void refresh(QPainter& p, const QColor& c, bool back) {
    if (back) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(c.red(), c.green(), c.blue(), 30));
        p.drawEllipse(QRectF(0.5, 0.5, 19, 19));
    }
    p.setPen(line(c, 1.6));
    p.setBrush(Qt::NoBrush);
    // The arc starts at 60 degrees and covers 280, leaving a gap of 80. Its start lies near
    // (12.75, 5.24), where the arrow head is placed, so a new start angle means new points for the
    // head.
    p.drawArc(QRectF(4.5, 4.5, 11, 11), 60 * 16, 280 * 16);
    QPainterPath head;
    head.moveTo(12.8, 2.6);
    head.lineTo(13.2, 6.1);
    head.lineTo(9.8, 6.4);
    p.drawPath(head);
}

void reduce(QPainter& p, const QColor& c) {
    p.setPen(line(c, 1.8));
    p.drawLine(QPointF(5, 10), QPointF(15, 10));
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    g_root = SkyvaneArt::outputFolder(app, "The folder of the pictures.");
    if (g_root.isEmpty()) return 2;
    QDir().mkpath(g_root);

    // Each lambda copies hover, and the same pass serves two ways of naming: h adds "_hover" or
    // nothing, while state further down gives "nor" or "hover".
    for (bool hover : {false, true}) {
        const QString h = hover ? QStringLiteral("_hover") : QString();
        save(QStringLiteral("stage_on%1.png").arg(h), 20, [=](QPainter& p) { stage(p, true, hover); });
        save(QStringLiteral("stage_off%1.png").arg(h), 20, [=](QPainter& p) { stage(p, false, hover); });
        save(QStringLiteral("authorized%1.png").arg(h), 20, [=](QPainter& p) { authorize(p, true, hover); });
        save(QStringLiteral("unauthorized%1.png").arg(h), 20, [=](QPainter& p) { authorize(p, false, hover); });
        save(QStringLiteral("mic_open%1.png").arg(h), 20, [=](QPainter& p) { mic(p, true, hover); });
        save(QStringLiteral("mic_close%1.png").arg(h), 20, [=](QPainter& p) { mic(p, false, hover); });
        save(QStringLiteral("allow_speak%1.png").arg(h), 20, [=](QPainter& p) { speak(p, true, hover); });
        save(QStringLiteral("prohibit_speak%1.png").arg(h), 20, [=](QPainter& p) { speak(p, false, hover); });
        save(QStringLiteral("kickout%1.png").arg(h), 20, [=](QPainter& p) { kickout(p, hover); });
        const QString state = hover ? QStringLiteral("hover") : QStringLiteral("nor");
        save(QStringLiteral("btn_facetime_open_%1.png").arg(state), 20, [=](QPainter& p) { facetime(p, true, hover); });
        save(QStringLiteral("btn_facetime_%1.png").arg(state), 20, [=](QPainter& p) { facetime(p, false, hover); });
        save(QStringLiteral("filter_has_%1.png").arg(state), 14, [=](QPainter& p) { funnel(p, true, hover); });
        save(QStringLiteral("filter_no_%1.png").arg(state), 14, [=](QPainter& p) { funnel(p, false, hover); });
    }
    // The same 20-unit drawing at a shown size of 24. The pressed picture differs from the hover
    // one by a darker blue alone.
    save(QStringLiteral("btn_refresh_nor.png"), 24, [](QPainter& p) { refresh(p, kGrey, false); });
    save(QStringLiteral("btn_refresh_hover.png"), 24, [](QPainter& p) { refresh(p, kAccent, true); });
    save(QStringLiteral("btn_refresh_press.png"), 24, [](QPainter& p) { refresh(p, kAccent.darker(130), true); });
    save(QStringLiteral("reduce.png"), 14, [](QPainter& p) { reduce(p, kGrey); });
    save(QStringLiteral("reduce_hover.png"), 14, [](QPainter& p) { reduce(p, kAccent); });
    save(QStringLiteral("reduce_pressed.png"), 14, [](QPainter& p) { reduce(p, kAccent.darker(130)); });
    // 1 if any picture failed, although the others were still attempted; 2 above means there was
    // no folder to write to.
    return g_ok ? 0 : 1;
}
