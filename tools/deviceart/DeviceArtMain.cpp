// Draws the devices' pictures: the device pop-up's arrow and icons, the device test pages' icons,
// switches, slider handle and answer marks, and the pen list's connected mark and loading animation.
#include "ArtPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <functional>

#include "GifWriter.h"


namespace {

using Painting = std::function<void(QPainter&, const QRectF&)>;

// Cleared by any failed write and never set again; main turns it into the exit code, so one bad
// picture does not stop the rest from being drawn.
bool g_ok = true;
// Set once at the start of main, before the first save, which resolves its relative names against
// it.
QString g_root;

const QColor kTeal(0x03, 0xB5, 0xAD);
const QColor kOrange(0xFF, 0x6A, 0x00);
const QColor kInk(0x2E, 0x3D, 0x4B);
const QColor kGreen(0x00, 0xAB, 0x80);
const QColor kRed(0xF1, 0x49, 0x70);

// Wraps the shared paint for drawings that also want their box: the rectangle handed on starts at
// 0,0 and spans the whole picture. The scale is fixed at 1, so one unit is one pixel.
QImage paint(const QSize& size, const Painting& draw) {
    return SkyvaneArt::paint(size, 1, [&](QPainter& p) { draw(p, QRectF(QPointF(0, 0), QSizeF(size))); });
}

void save(const QString& name, const QSize& size, const Painting& draw) {
    // The &= keeps an earlier failure while still running this save; with && a first failure would
    // skip the later pictures.
    g_ok &= SkyvaneArt::save(paint(size, draw), QDir(g_root).filePath(name));
}

// Glyphs drawn into a box, in one colour.
void microphone(QPainter& p, const QRectF& r, const QColor& c) {
    const double w = r.width(), h = r.height();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The corner radius is half the capsule's width (0.14 of 0.28), which makes its ends full half
    // circles.
    p.drawRoundedRect(QRectF(r.left() + w * 0.36, r.top() + h * 0.1, w * 0.28, h * 0.5), w * 0.14, w * 0.14);
    p.setBrush(Qt::NoBrush);
    // The pen grows with the box but not below 1.2: a 30 pixel box gives 2.1, a 20 pixel box 1.4.
    p.setPen(QPen(c, qMax(1.2, w * 0.07), Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. From
    // 200 through 270 to 340 degrees is the lower part of the ellipse, a cup open at the top. Its
    // box ends at 0.74 of the height, exactly where the stem below starts.
    p.drawArc(QRectF(r.left() + w * 0.24, r.top() + h * 0.28, w * 0.52, h * 0.46), 200 * 16, 140 * 16);
    p.drawLine(QPointF(r.center().x(), r.top() + h * 0.74), QPointF(r.center().x(), r.top() + h * 0.88));
    p.drawLine(QPointF(r.left() + w * 0.34, r.top() + h * 0.88), QPointF(r.left() + w * 0.66, r.top() + h * 0.88));
}

// Fills one outline for the magnet and cone, then strokes two sound waves to its right. All
// coordinates are fractions of the box, so the same glyph serves the 20, 27 and 30 pixel boxes
// used in main.
void speaker(QPainter& p, const QRectF& r, const QColor& c) {
    const double w = r.width(), h = r.height();
    QPainterPath body;
    body.moveTo(r.left() + w * 0.12, r.top() + h * 0.38);
    body.lineTo(r.left() + w * 0.3, r.top() + h * 0.38);
    body.lineTo(r.left() + w * 0.52, r.top() + h * 0.16);
    body.lineTo(r.left() + w * 0.52, r.top() + h * 0.84);
    body.lineTo(r.left() + w * 0.3, r.top() + h * 0.62);
    body.lineTo(r.left() + w * 0.12, r.top() + h * 0.62);
    body.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, qMax(1.2, w * 0.06), Qt::SolidLine, Qt::RoundCap));
    // Starting at -50 degrees and sweeping 100 keeps the arc centred on the right-hand side. Both
    // waves are centred at half the height, in line with the cone.
    p.drawArc(QRectF(r.left() + w * 0.42, r.top() + h * 0.32, w * 0.26, h * 0.36), -50 * 16, 100 * 16);
    p.drawArc(QRectF(r.left() + w * 0.38, r.top() + h * 0.2, w * 0.44, h * 0.6), -50 * 16, 100 * 16);
}

void camera(QPainter& p, const QRectF& r, const QColor& c) {
    const double w = r.width(), h = r.height();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(r.left() + w * 0.1, r.top() + h * 0.28, w * 0.56, h * 0.44), w * 0.08, w * 0.08);
    QPainterPath lens;
    // The triangle's point faces the body and stops 0.04 of the width short of it (0.66 to 0.7),
    // so the two shapes stay apart.
    lens.moveTo(r.left() + w * 0.7, r.center().y());
    lens.lineTo(r.left() + w * 0.9, r.top() + h * 0.3);
    lens.lineTo(r.left() + w * 0.9, r.top() + h * 0.7);
    lens.closeSubpath();
    p.drawPath(lens);
}

// A round badge with a glyph in white.
void badge(QPainter& p, const QRectF& r, const QColor& c, const std::function<void(QPainter&, const QRectF&)>& glyph) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The half pixel inset keeps the antialiased edge inside the picture instead of being cut off
    // at its border.
    p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    // The glyph gets the middle 60 percent of each side: a 13 pixel badge leaves a 7.8 pixel box.
    glyph(p, r.adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2));
}

void tick(QPainter& p, const QRectF& r, const QColor& c) {
    // At badge size the minimum decides: 7.8 * 0.16 is about 1.25, so the stroke is 1.4 wide.
    p.setPen(QPen(c, qMax(1.4, r.width() * 0.16), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(r.left(), r.center().y());
    path.lineTo(r.left() + r.width() * 0.4, r.bottom() - r.height() * 0.1);
    path.lineTo(r.right(), r.top() + r.height() * 0.1);
    p.drawPath(path);
}

void cross(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(QPen(c, qMax(1.4, r.width() * 0.16), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

// A switch of 46 x 14: a label pill with a knob, teal when on.
void toggle(QPainter& p, const QRectF& r, bool on, const std::function<void(QPainter&, const QRectF&)>& glyph) {
    p.setPen(Qt::NoPen);
    p.setBrush(on ? kTeal : QColor(0xBD, 0xBD, 0xBD));
    // These are fixed pixels, not fractions, so r has to be 46 x 14: the glyph takes x 0 to 14 and
    // the pill 18 to 46.
    p.drawRoundedRect(QRectF(r.left() + 18, r.top() + 1, 28, 12), 6, 6);
    p.setBrush(Qt::white);
    // The 10 pixel knob sits at x 19 to 29 when off and 34 to 44 when on, inside the pill in both
    // cases.
    p.drawEllipse(QRectF(on ? r.left() + 34 : r.left() + 19, r.top() + 2, 10, 10));
    glyph(p, QRectF(r.left(), r.top(), 14, 14));
}

// Draws a four-pointed star from curves whose control points lie close to the centre, which pulls
// the sides inwards. In a 14 pixel box the points reach 7 from the centre and the control points
// are offset by 1.75; a larger b makes a fatter star.
void sparkle(QPainter& p, const QRectF& r, const QColor& c) {
    QPainterPath star;
    const QPointF o = r.center();
    const double a = r.width() / 2, b = r.width() / 8;
    star.moveTo(o.x(), o.y() - a);
    star.quadTo(o.x() + b, o.y() - b, o.x() + a, o.y());
    star.quadTo(o.x() + b, o.y() + b, o.x(), o.y() + a);
    star.quadTo(o.x() - b, o.y() + b, o.x() - a, o.y());
    star.quadTo(o.x() - b, o.y() - b, o.x(), o.y() - a);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(star);
}

// Two facing triangles on either side of the centre line, the left one filled and the right one
// only outlined, like a shape and its reflection. The 1.5 offsets leave a 3 pixel gap between
// them.
void mirror(QPainter& p, const QRectF& r, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath left, right;
    left.moveTo(r.center().x() - 1.5, r.top() + 1);
    left.lineTo(r.center().x() - 1.5, r.bottom() - 1);
    left.lineTo(r.left() + 1, r.bottom() - 1);
    left.closeSubpath();
    p.drawPath(left);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c, 1.2));
    right.moveTo(r.center().x() + 1.5, r.top() + 1.5);
    right.lineTo(r.center().x() + 1.5, r.bottom() - 1);
    right.lineTo(r.right() - 1, r.bottom() - 1);
    right.closeSubpath();
    p.drawPath(right);
}

// One frame of the loading spinner: eight dots, the brightest at `step`.
QImage spinner(int step, int side, const QColor& c) {
    // step and c are captured by value, though paint runs the drawing before it returns.
    return paint(QSize(side, side), [step, c](QPainter& p, const QRectF& r) {
        const QPointF o = r.center();
        const double radius = r.width() * 0.36, dot = r.width() * 0.1;
        for (int i = 0; i < 8; ++i) {
            const double angle = i * M_PI / 4;
            QColor colour = c;
            // The dot at step is fully opaque and the ones behind it fade. With step 3, dot 2 gets
            // 0.25 + 0.75 * 7/8, about 0.91, and dot 4, the furthest behind, 0.25 + 0.75 * 1/8,
            // about 0.34. Dot 3 needs its own case because the general formula wraps to 0 there.
            // Adding 8 before the remainder keeps negative differences out of it.
            colour.setAlphaF(0.25 + 0.75 * (((i - step + 8) % 8) == 0 ? 1.0 : ((8 - (step - i + 8) % 8) % 8) / 8.0));
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            // Since y grows downwards, rising angles run clockwise, and so does the spinner as
            // step increases.
            p.drawEllipse(QPointF(o.x() + radius * std::cos(angle), o.y() + radius * std::sin(angle)), dot, dot);
        }
    });
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    g_root = SkyvaneArt::outputFolder(app, "The Image folder of the resources (app/resources/Image).");
    // outputFolder has already reported a missing option, so an empty root ends here without
    // another message.
    if (g_root.isEmpty() || !QDir().mkpath(g_root)) return 1;
    const QColor white(Qt::white);

    // The device pop-up: its arrow in the body's translucent black, and white icons.
    save("DeviceSelection/dev_select_arrow.png", QSize(20, 10), [](QPainter& p, const QRectF& r) {
        QPainterPath arrow;
        arrow.moveTo(r.left(), r.bottom());
        arrow.lineTo(r.center().x(), r.top());
        arrow.lineTo(r.right(), r.bottom());
        arrow.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 0xCC));
        p.drawPath(arrow);
    });
    save("DeviceSelection/dev_select_microphone.png", QSize(30, 30), [&](QPainter& p, const QRectF& r) { microphone(p, r, white); });
    save("DeviceSelection/dev_select_speaker.png", QSize(30, 30), [&](QPainter& p, const QRectF& r) { speaker(p, r, white); });
    save("DeviceSelection/dev_select_camera.png", QSize(30, 30), [&](QPainter& p, const QRectF& r) { camera(p, r, white); });

    // The test pages: big icons on a teal disc, small icons in ink.
    auto big = [&](const std::function<void(QPainter&, const QRectF&, const QColor&)>& glyph) {
        return [&, glyph](QPainter& p, const QRectF& r) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xE6, 0xF7, 0xF6));
            p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
            glyph(p, r.adjusted(12, 12, -12, -12), kTeal);
        };
    };
    save("Content/Dev/device_icon_camera.png", QSize(51, 51), big(camera));
    save("Content/Dev/device_icon_microphone.png", QSize(51, 51), big(microphone));
    save("Content/Dev/device_icon_speaker.png", QSize(51, 51), big(speaker));
    save("Content/Dev/device_icon_microphone_small.png", QSize(20, 20), [](QPainter& p, const QRectF& r) { microphone(p, r, kInk); });
    save("Content/Dev/device_icon_speaker_small.png", QSize(20, 20), [](QPainter& p, const QRectF& r) { speaker(p, r, kInk); });
    save("Content/Dev/Triangle.png", QSize(7, 7), [](QPainter& p, const QRectF& r) {
        QPainterPath down;
        down.moveTo(r.left(), r.top() + 2);
        down.lineTo(r.right(), r.top() + 2);
        // QRectF's bottom is top plus height, here 7, so the tip lies at 3.5, 6 beneath an edge at
        // y 2.
        down.lineTo(r.center().x(), r.bottom() - 1);
        down.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawPath(down);
    });
    save("Content/Dev/bg_camera_nodev.png", QSize(160, 120), [](QPainter& p, const QRectF& r) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF2, 0xF2, 0xF2));
        p.drawRoundedRect(r, 4, 4);
        // The camera's 48 pixel box spans 56 to 104 across and 36 to 84 down; the stroke drawn
        // afterwards crosses it from 58, 40 to 102, 80.
        camera(p, QRectF(r.center().x() - 24, r.center().y() - 24, 48, 48), QColor(0xC4, 0xC4, 0xC4));
        p.setPen(QPen(QColor(0xC4, 0xC4, 0xC4), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(r.center().x() - 22, r.center().y() - 20), QPointF(r.center().x() + 22, r.center().y() + 20));
    });
    save("Content/Dev/beauty_closed.png", QSize(46, 14), [](QPainter& p, const QRectF& r) {
        toggle(p, r, false, [](QPainter& q, const QRectF& g) { sparkle(q, g, QColor(0x99, 0x99, 0x99)); });
    });
    save("Content/Dev/beauty_opened.png", QSize(46, 14), [](QPainter& p, const QRectF& r) {
        toggle(p, r, true, [](QPainter& q, const QRectF& g) { sparkle(q, g, kTeal); });
    });
    save("Content/Dev/mirror_closed.png", QSize(46, 14), [](QPainter& p, const QRectF& r) {
        toggle(p, r, false, [](QPainter& q, const QRectF& g) { mirror(q, g, QColor(0x99, 0x99, 0x99)); });
    });
    save("Content/Dev/mirror_opened.png", QSize(46, 14), [](QPainter& p, const QRectF& r) {
        toggle(p, r, true, [](QPainter& q, const QRectF& g) { mirror(q, g, kTeal); });
    });
    save("Content/Dev/Slider.png", QSize(20, 20), [](QPainter& p, const QRectF& r) {
        p.setPen(QPen(QColor(0xE0, 0xE0, 0xE0), 1));
        p.setBrush(Qt::white);
        p.drawEllipse(r.adjusted(1.5, 1.5, -1.5, -1.5));
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange);
        // Drawn after the white disc, which would otherwise cover it.
        p.drawEllipse(r.center(), 4, 4);
    });
    save("Content/Dev/icon_detect_suc.png", QSize(13, 13), [&](QPainter& p, const QRectF& r) { badge(p, r, kGreen, [&](QPainter& q, const QRectF& g) { tick(q, g, white); }); });
    save("Content/Dev/icon_detect_failed.png", QSize(13, 13), [&](QPainter& p, const QRectF& r) { badge(p, r, kRed, [&](QPainter& q, const QRectF& g) { cross(q, g, white); }); });

    // The pen list.
    save("BlePen/icon_connected.png", QSize(10, 10), [&](QPainter& p, const QRectF& r) { badge(p, r, kTeal, [&](QPainter& q, const QRectF& g) { tick(q, g, white); }); });
    // frame reads as many pixels as this size says, so it must match the side passed to spinner.
    GifWriter gif(QSize(20, 20));
    // Frames are stored in call order. Eight steps move the bright dot once round, and at 10
    // hundredths of a second each a turn takes 0.8 seconds; step 7 leads back to 0, so the loop
    // has no jump.
    for (int step = 0; step < 8; ++step) gif.frame(spinner(step, 20, kOrange), 10);
    const QString gifPath = QDir(g_root).filePath(QStringLiteral("BlePen/loading.gif"));
    // GifWriter only opens the file and does not make its folder, unlike the save used for the PNG
    // pictures.
    QDir().mkpath(QFileInfo(gifPath).absolutePath());
    // Saving appends the GIF's closing byte, so it comes once, after the last frame.
    if (!gif.save(gifPath)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(gifPath));
        g_ok = false;
    }
    return g_ok ? 0 : 1;
}
