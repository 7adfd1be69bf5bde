// Draws the team contest's pictures: the team badges and score hearts, the member list arrows, the
// three result pictures (the panel's slide toggle uses the toolbar's pictures).
#include "ArtPicture.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>


namespace {

using SkyvaneArt::Painting;

// Starts true and is only ever and-ed with each save's result, so one failed picture is remembered
// until main turns it into the exit code.
bool g_ok = true;
QString g_root;

const QColor kRed(0xD0, 0x18, 0x5D);
const QColor kBlue(0x33, 0x81, 0xFF);
const QColor kGold(0xFF, 0xC8, 0x3D);

// The name is relative to g_root, so main must set that first. The &= does not short-circuit:
// after one failure the remaining pictures are still painted and saved.
void save(const QString& name, const QSize& size, const Painting& draw) {
    g_ok &= SkyvaneArt::save(SkyvaneArt::paint(size, 1, draw), QDir(g_root).filePath(name));
}

// Two mirrored cubics run from the tip up to the notch and back. For the like icon's box (2, 3, 16
// x 15) the tip lies at (10, 16.8) and the notch at (10, 7.2).
QPainterPath heart(const QRectF& r) {
    QPainterPath path;
    const double w = r.width(), h = r.height();
    path.moveTo(r.left() + w / 2, r.top() + h * 0.92);
    path.cubicTo(r.left() - w * 0.05, r.top() + h * 0.55, r.left() + w * 0.05, r.top() - h * 0.05,
                 r.left() + w / 2, r.top() + h * 0.28);
    path.cubicTo(r.left() + w * 0.95, r.top() - h * 0.05, r.left() + w * 1.05, r.top() + h * 0.55,
                 r.left() + w / 2, r.top() + h * 0.92);
    return path;
}

// A round badge with "我" on it: the local student's team.
void meBadge(QPainter& p, const QColor& colour) {
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(colour);
    // The 2-pixel pen is centred on this outline, so the white rim covers 0.5 to 33.5 and stays
    // inside the 34-pixel canvas.
    p.drawEllipse(QRectF(1.5, 1.5, 31, 31));
    QFont font;
    font.setPixelSize(17);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 34, 34), Qt::AlignCenter, QString::fromUtf8("我"));
}

void likeIcon(QPainter& p, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(heart(QRectF(2, 3, 16, 15)));
}

// Both directions are 10 wide and 5.5 high and fit the 12 x 7 canvas: the up arrow fills y from 1
// to 6.5, the down arrow from 0.5 to 6.
void arrow(QPainter& p, bool up) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9A, 0xA6, 0xB8));
    QPainterPath path;
    if (up) {
        path.moveTo(1, 6.5);
        path.lineTo(6, 1);
        path.lineTo(11, 6.5);
    } else {
        path.moveTo(1, 0.5);
        path.lineTo(6, 6);
        path.lineTo(11, 0.5);
    }
    path.closeSubpath();
    p.drawPath(path);
}

// A result card: a ribbon with the title, a trophy or handshake, and the two score plates the window
// writes the scores on (at 180 and 252, 162).
void result(QPainter& p, const QColor& main, const QString& title, bool tied) {
    // The card starts at y 50 so that the emblem, a disc of radius 48 round (230, 62), can stand
    // out above its top edge.
    const QRectF card(30, 50, 400, 200);
    QLinearGradient fill(card.topLeft(), card.bottomLeft());
    fill.setColorAt(0, main.lighter(125));
    fill.setColorAt(1, main.darker(115));
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(fill);
    p.drawRoundedRect(card, 24, 24);
    // Rays behind the emblem.
    p.save();
    // With the origin on the emblem's centre, each rotation below turns the rays about that point.
    p.translate(230, 62);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    for (int i = 0; i < 12; ++i) {
        // Rotations add up: twelve turns of 30 degrees make a full circle. Rays are 70 long and
        // the disc drawn over them has radius 48, so only their outer 22 or so show.
        p.rotate(30);
        QPainterPath ray;
        ray.moveTo(0, 0);
        ray.lineTo(-9, -70);
        ray.lineTo(9, -70);
        ray.closeSubpath();
        p.drawPath(ray);
    }
    // Brings back the card's coordinates; everything after this is placed in them.
    p.restore();
    // The emblem.
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(tied ? QColor(0x8E, 0x9B, 0xAE) : kGold);
    p.drawEllipse(QPointF(230, 62), 48, 48);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (tied) {
        p.drawRoundedRect(QRectF(196, 54, 68, 16), 8, 8);
    } else {
        QPainterPath cup;
        cup.moveTo(206, 36);
        cup.lineTo(254, 36);
        cup.cubicTo(254, 70, 240, 78, 230, 78);
        cup.cubicTo(220, 78, 206, 70, 206, 36);
        p.drawPath(cup);
        p.drawRect(QRectF(226, 78, 8, 10));
        p.drawRoundedRect(QRectF(214, 88, 32, 7), 3, 3);
    }
    // The title ribbon.
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(QRectF(120, 118, 220, 36), 18, 18);
    QFont font;
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    p.setPen(main.darker(110));
    p.drawText(QRectF(120, 118, 220, 36), Qt::AlignCenter, title);
    // Score plates under the window's score labels (their left edges at 180 and 252): red, colon, blue.
    p.setPen(Qt::NoPen);
    p.setBrush(kRed.darker(120));
    // Each plate begins 16 left of its label: 180 - 16 = 164 and 252 - 16 = 236. The first ends at
    // 208, which leaves 28 for the colon.
    p.drawRoundedRect(QRectF(164, 160, 44, 30), 10, 10);
    p.setBrush(kBlue.darker(120));
    p.drawRoundedRect(QRectF(236, 160, 44, 30), 10, 10);
    p.setPen(Qt::white);
    p.drawText(QRectF(208, 158, 28, 30), Qt::AlignCenter, QStringLiteral(":"));
}

}  // namespace

// Returns 2 when there is no output folder, 1 when at least one picture could not be saved, and 0
// otherwise. The application object has to exist before the badges and cards draw text.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    g_root = SkyvaneArt::outputFolder(app, "The Image folder (app/resources/Image).");
    if (g_root.isEmpty()) return 2;
    save(QStringLiteral("PK/icon_me_red.png"), {34, 34}, [](QPainter& p) { meBadge(p, kRed); });
    save(QStringLiteral("PK/icon_me_blue.png"), {34, 34}, [](QPainter& p) { meBadge(p, kBlue); });
    save(QStringLiteral("PK/icon_like_red.png"), {20, 20}, [](QPainter& p) { likeIcon(p, kRed); });
    save(QStringLiteral("PK/icon_like_blue.png"), {20, 20}, [](QPainter& p) { likeIcon(p, kBlue); });
    save(QStringLiteral("PK/drop_down.png"), {12, 7}, [](QPainter& p) { arrow(p, false); });
    save(QStringLiteral("PK/drop_up.png"), {12, 7}, [](QPainter& p) { arrow(p, true); });
    save(QStringLiteral("PK/red_team_victory.png"), {460, 265},
         [](QPainter& p) { result(p, kRed, QString::fromUtf8("红队胜利"), false); });
    save(QStringLiteral("PK/blue_team_victory.png"), {460, 265},
         [](QPainter& p) { result(p, kBlue, QString::fromUtf8("蓝队胜利"), false); });
    save(QStringLiteral("PK/tied.png"), {460, 265},
         [](QPainter& p) { result(p, QColor(0x6B, 0x5B, 0xD6), QString::fromUtf8("平局"), true); });
    return g_ok ? 0 : 1;
}
