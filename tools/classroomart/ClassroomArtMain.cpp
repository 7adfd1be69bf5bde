// Draws the class window's title bar pictures: the smart-pen button (unlinked and linked), the device
// button and the finish-class button in their states, the student-count icon, the three network quality
// icons, and the dark banner that tells the user the network is poor.
#include "ArtPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>


namespace {

const char* const kChineseFamily = "Noto Sans CJK SC";
const QColor kGlyph(0x5C, 0x66, 0x70);
const QColor kGlyphHover(0x2E, 0x3D, 0x4B);
const QColor kTeal(0x03, 0xB5, 0xAD);
const QColor kHoverBack(0xEE, 0xEE, 0xEE);
const QColor kPressBack(0xDD, 0xDD, 0xDD);
const QColor kGood(0x00, 0xAB, 0x80);
const QColor kGeneral(0xFF, 0x9F, 0x1A);
const QColor kPoor(0xF1, 0x42, 0x42);
const QColor kBarOff(0xD5, 0xD9, 0xDE);
const QColor kFinish(0xF1, 0x42, 0x42);
const QColor kFinishHover(0xF2, 0x54, 0x54);

using SkyvaneArt::paint;
using SkyvaneArt::Painting;
using SkyvaneArt::save;
using SkyvaneArt::savePair;

QFont chinese(int pixelSize, int weight) { return SkyvaneArt::font(kChineseFamily, pixelSize, weight); }

// 0 normal, 1 hover, 2 pressed: the button's round back and its glyph colour.
void buttonBack(QPainter& p, int state) {
    if (state == 0) return;
    p.setPen(Qt::NoPen);
    p.setBrush(state == 1 ? kHoverBack : kPressBack);
    p.drawRoundedRect(QRectF(0, 0, 20, 20), 4, 4);
}

QColor glyphColour(int state) { return state == 0 ? kGlyph : kGlyphHover; }

// A pen lying from the lower left to the upper right, in a 20 x 20 box.
void drawPen(QPainter& p, int state, bool linked) {
    buttonBack(p, state);
    const QColor c = glyphColour(state);
    p.save();
    p.translate(10, 10);
    p.rotate(45);
    QPainterPath body;
    body.addRoundedRect(QRectF(-2.6, -7.5, 5.2, 11), 1.2, 1.2);
    p.setPen(QPen(c, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    QPainterPath tip;
    tip.moveTo(-2.6, 3.5);
    tip.lineTo(2.6, 3.5);
    tip.lineTo(0, 7.5);
    tip.closeSubpath();
    p.setBrush(c);
    p.drawPath(tip);
    p.drawLine(QPointF(-2.6, -4.8), QPointF(2.6, -4.8));
    p.restore();
    if (linked) {
        // The link mark: a teal dot with a white tick at the upper right.
        p.setPen(QPen(Qt::white, 1.2));
        p.setBrush(kTeal);
        p.drawEllipse(QRectF(12, 1.5, 7, 7));
        QPen tick(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(tick);
        p.drawPolyline(QPolygonF({QPointF(13.8, 5), QPointF(15.1, 6.3), QPointF(17.3, 3.8)}));
    }
}

// The device check: a monitor with a small camera lens on top and a stand.
void drawDevice(QPainter& p, int state) {
    buttonBack(p, state);
    const QColor c = glyphColour(state);
    p.setPen(QPen(c, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3.5, 4.5, 13, 9), 1.5, 1.5);
    p.drawLine(QPointF(10, 13.5), QPointF(10, 16));
    p.drawLine(QPointF(7, 16.2), QPointF(13, 16.2));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(10, 9), 1.6, 1.6);
}

// The finish-class button: a red pill with its words.
void drawFinish(QPainter& p, bool hover) {
    p.setPen(Qt::NoPen);
    p.setBrush(hover ? kFinishHover : kFinish);
    p.drawRoundedRect(QRectF(0, 0, 56, 20), 4, 4);
    p.setPen(Qt::white);
    p.setFont(chinese(12, QFont::Normal));
    p.drawText(QRectF(0, 0, 56, 20), Qt::AlignCenter, QStringLiteral("结束会议"));
}

// The members' count: a head and shoulders.
void drawStudent(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kGlyph);
    p.drawEllipse(QPointF(10, 7), 3.4, 3.4);
    QPainterPath shoulders;
    shoulders.moveTo(3.5, 17);
    shoulders.cubicTo(3.5, 12, 6.5, 11, 10, 11);
    shoulders.cubicTo(13.5, 11, 16.5, 12, 16.5, 17);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
}

// Network quality as three rising bars, lit by level (1 poor, 2 general, 3 good), in a 20 x 20 box.
void drawNetwork(QPainter& p, int lit, const QColor& colour) {
    p.setPen(Qt::NoPen);
    for (int bar = 0; bar < 3; ++bar) {
        const qreal height = 5 + bar * 4.5;
        p.setBrush(bar < lit ? colour : kBarOff);
        p.drawRoundedRect(QRectF(3.5 + bar * 4.8, 16.5 - height, 3.4, height), 1, 1);
    }
}

// The poor-network banner: a dark box with an arrow up to the network icon above it, a warning mark and
// the words.
void drawNetworkBanner(QPainter& p) {
    const QRectF box(0, 6, 190, 32);
    QPainterPath shape;
    shape.addRoundedRect(box, 4, 4);
    QPainterPath arrow;
    arrow.moveTo(95 - 6, 6.5);
    arrow.lineTo(95, 0);
    arrow.lineTo(95 + 6, 6.5);
    arrow.closeSubpath();
    shape = shape.united(arrow);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 0xCC));
    p.drawPath(shape);
    // The warning mark: an orange circle with an exclamation mark.
    p.setBrush(kGeneral);
    p.drawEllipse(QPointF(19, 22), 7, 7);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 18.3), QPointF(19, 22.6));
    p.drawPoint(QPointF(19, 25.6));
    p.setPen(Qt::white);
    p.setFont(chinese(12, QFont::Normal));
    p.drawText(QRectF(32, 6, 154, 32), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("当前网络较差，请检查网络"));
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString out = SkyvaneArt::outputFolder(app);
    if (out.isEmpty()) return 2;
    if (!SkyvaneArt::fontInstalled(kChineseFamily, "fonts-noto-cjk")) return 1;
    const QString title = out + QStringLiteral("/Image/Title");
    const QSize icon(20, 20);
    const QStringList penStates = {QStringLiteral("_nor"), QStringLiteral("_hover"), QStringLiteral("_pre")};
    const QStringList devStates = {QString(), QStringLiteral("_hover"), QStringLiteral("_pressed")};
    bool ok = true;
    for (int state = 0; state < 3; ++state) {
        ok &= savePair(title, QStringLiteral("icon_pen") + penStates[state], icon,
                       [&](QPainter& p) { drawPen(p, state, false); });
        ok &= savePair(title, QStringLiteral("icon_pen_link") + penStates[state], icon,
                       [&](QPainter& p) { drawPen(p, state, true); });
        ok &= savePair(title, QStringLiteral("icon_dev_detect") + devStates[state], icon,
                       [&](QPainter& p) { drawDevice(p, state); });
    }
    ok &= savePair(title, QStringLiteral("btn_header_end_nor"), QSize(56, 20), [](QPainter& p) { drawFinish(p, false); });
    ok &= savePair(title, QStringLiteral("btn_header_end_hover"), QSize(56, 20), [](QPainter& p) { drawFinish(p, true); });
    ok &= savePair(title, QStringLiteral("icon_student"), icon, drawStudent);
    // The network icons are shown at a device pixel ratio of 2: one file at twice the size.
    ok &= save(paint(icon, 2, [](QPainter& p) { drawNetwork(p, 3, kGood); }), title + QStringLiteral("/icon_internet_good.png"));
    ok &= save(paint(icon, 2, [](QPainter& p) { drawNetwork(p, 2, kGeneral); }),
               title + QStringLiteral("/icon_internet_general.png"));
    ok &= save(paint(icon, 2, [](QPainter& p) { drawNetwork(p, 1, kPoor); }), title + QStringLiteral("/icon_internet_poor.png"));
    ok &= savePair(out + QStringLiteral("/Image/Common"), QStringLiteral("network_msg"), QSize(190, 38), drawNetworkBanner);
    return ok ? 0 : 1;
}
