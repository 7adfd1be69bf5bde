// Draws the board tools' pictures at twice their display size: the eraser, the laser pointer, the
// select arrow and one pen per board colour. Every picture has its working point where the board
// expects it: the pens' and the arrow's tip at the top-left corner, the pointer's dot at the centre,
// the eraser's edge at the left middle.
#include "ArtPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>


namespace {

QImage paint(const QSize& size, const SkyvaneArt::Painting& draw) { return SkyvaneArt::paint(size, 1, draw); }

bool save(const QString& folder, const QString& name, const QImage& image) {
    return SkyvaneArt::save(image, QDir(folder).filePath(name));
}

// A pen lying from the bottom-right to its tip at the top-left corner.
void drawPen(QPainter& p, const QColor& body) {
    p.save();
    p.translate(2, 2);
    p.rotate(45);
    const QColor outline(0x33, 0x33, 0x33);
    // Tip, cone, body, cap, all along the x axis from the tip.
    QPainterPath cone;
    cone.moveTo(0, 0);
    cone.lineTo(18, -8);
    cone.lineTo(18, 8);
    cone.closeSubpath();
    p.setPen(QPen(outline, 1.5));
    p.setBrush(QColor(0xF2, 0xD7, 0xA6));
    p.drawPath(cone);
    QPainterPath lead;
    lead.moveTo(0, 0);
    lead.lineTo(7, -3);
    lead.lineTo(7, 3);
    lead.closeSubpath();
    p.setBrush(body);
    p.drawPath(lead);
    p.drawRoundedRect(QRectF(18, -8, 52, 16), 3, 3);
    p.setBrush(body.darker(130));
    p.drawRoundedRect(QRectF(62, -8, 12, 16), 3, 3);
    p.setPen(QPen(QColor(255, 255, 255, 110), 2));
    p.drawLine(QPointF(22, -4), QPointF(58, -4));
    p.restore();
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QString folder = SkyvaneArt::outputFolder(app, "The folder of the pictures.");
    if (folder.isEmpty() || !QDir().mkpath(folder)) return 1;
    bool ok = true;

    ok &= save(folder, "Eraser.png", paint(QSize(64, 64), [](QPainter& p) {
                   p.translate(4, 32);
                   p.rotate(-30);
                   p.setPen(QPen(QColor(0x33, 0x33, 0x33), 2));
                   p.setBrush(QColor(0xFF, 0x87, 0x87));
                   p.drawRoundedRect(QRectF(0, -12, 24, 24), 4, 4);
                   p.setBrush(QColor(0x33, 0x81, 0xFF));
                   p.drawRoundedRect(QRectF(22, -12, 30, 24), 4, 4);
               }));

    ok &= save(folder, "Pointer.png", paint(QSize(64, 64), [](QPainter& p) {
                   QRadialGradient glow(QPointF(32, 32), 30);
                   glow.setColorAt(0.0, QColor(0xEC, 0x34, 0x50, 230));
                   glow.setColorAt(0.35, QColor(0xEC, 0x34, 0x50, 160));
                   glow.setColorAt(1.0, QColor(0xEC, 0x34, 0x50, 0));
                   p.setPen(Qt::NoPen);
                   p.setBrush(glow);
                   p.drawEllipse(QPointF(32, 32), 30, 30);
                   p.setBrush(QColor(0xFF, 0xF4, 0xF4));
                   p.drawEllipse(QPointF(32, 32), 6, 6);
               }));

    ok &= save(folder, "MouseSelect.png", paint(QSize(64, 64), [](QPainter& p) {
                   QPainterPath arrow;
                   arrow.moveTo(2, 2);
                   arrow.lineTo(2, 50);
                   arrow.lineTo(14, 39);
                   arrow.lineTo(23, 58);
                   arrow.lineTo(31, 54);
                   arrow.lineTo(22, 36);
                   arrow.lineTo(38, 35);
                   arrow.closeSubpath();
                   p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                   p.setBrush(QColor(0x1D, 0x1E, 0x20));
                   p.drawPath(arrow);
               }));

    const struct {
        const char* name;
        QColor color;
    } pens[] = {
        {"PenRed.png", QColor(0xEC, 0x34, 0x50)},    {"PenBlue.png", QColor(0x33, 0x81, 0xFF)},
        {"PenBlack.png", QColor(0x1D, 0x1E, 0x20)},  {"PenGreen.png", QColor(0x48, 0xBD, 0x32)},
        {"PenPurple.png", QColor(0xA4, 0x29, 0xCA)}, {"PenGrey.png", QColor(0xD8, 0xD8, 0xD8)},
        {"PenYellow.png", QColor(0xFF, 0xCC, 0x01)}, {"PenPink.png", QColor(0xFF, 0x87, 0x87)},
    };
    for (const auto& pen : pens) {
        ok &= save(folder, pen.name, paint(QSize(64, 66), [&](QPainter& p) { drawPen(p, pen.color); }));
    }
    return ok ? 0 : 1;
}
