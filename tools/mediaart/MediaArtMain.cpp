// Draws the pictures of the board's media widgets (app/resources/Image/Multimedia) and of the relax game
// (app/resources/Image/OurNimbo). The game scales its pictures once, with fast scaling, to fixed sizes, so
// they are painted at exactly those sizes; the widget buttons come in 1x and @2x.
#include "ArtPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>


namespace {

// main checks that this family is installed before anything is painted; drawReminder relies on it
// for its Chinese text.
const char* const kChineseFamily = "Noto Sans CJK SC";

const QColor kNavy(0x2A, 0x35, 0x54);
const QColor kOrange(0xFF, 0x6A, 0x00);
const QColor kPink(0xF7, 0xA8, 0xB8);
const QColor kPinkDark(0xE0, 0x7A, 0x92);
const QColor kSnout(0xF4, 0x8F, 0xA6);

using SkyvaneArt::Painting;
using SkyvaneArt::save;
// Passed by both saving helpers below, so single pictures and pairs are smoothed alike.
constexpr QPainter::RenderHints kHints = SkyvaneArt::kDefaultHints | QPainter::SmoothPixmapTransform;

// Paints at scale 1 only, so one unit in the drawing is one pixel of the file.
bool saveOne(const QString& dir, const QString& name, const QSize& size, const Painting& draw) {
    return save(SkyvaneArt::paint(size, 1, draw, kHints), dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

bool savePair(const QString& dir, const QString& name, const QSize& size, const Painting& draw) {
    return SkyvaneArt::savePair(dir, name, size, draw, kHints);
}

QPen roundPen(const QColor& color, qreal width) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// --- media widget buttons, drawn in a 100 x 100 box and scaled to their size

void inBox(QPainter& p, const QSize& size, const Painting& draw) {
    // Scaling the painter also scales pen widths: at 65 x 65 a 3-unit ring comes out 1.95 wide.
    // Drawings made for this box must therefore give their strokes in hundredths of the button as
    // well.
    p.scale(size.width() / 100.0, size.height() / 100.0);
    draw(p);
}

void drawRoundButton(QPainter& p, const QColor& fill, const QColor& ring) {
    // A ring colour with zero alpha means no outline at all.
    p.setPen(ring.alpha() ? QPen(ring, 3) : Qt::NoPen);
    p.setBrush(fill);
    // The 3-unit margin leaves room for the outer half of the ring's stroke, which reaches 1.5
    // units beyond the ellipse.
    p.drawEllipse(QRectF(3, 3, 94, 94));
}

void drawPlayTriangle(QPainter& p, const QColor& color) {
    QPainterPath triangle;
    // The triangle is centred by weight, not by extent: its corners average (40 + 72 + 40) / 3,
    // about 50.7, though it spans 40 to 72.
    triangle.moveTo(40, 30);
    triangle.lineTo(72, 50);
    triangle.lineTo(40, 70);
    triangle.closeSubpath();
    // The wide round pen in the fill colour rounds the corners and grows the shape by 3 units on
    // each side.
    p.setPen(roundPen(color, 6));
    p.setBrush(color);
    p.drawPath(triangle);
}

void drawPauseBars(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(35, 30, 10, 40), 4, 4);
    p.drawRoundedRect(QRectF(55, 30, 10, 40), 4, 4);
}

void drawReplayArrow(QPainter& p, const QColor& color) {
    p.setPen(roundPen(color, 7));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc runs
    // from 100 degrees through 300 more to 40, leaving a 60-degree gap at the upper right.
    p.drawArc(QRectF(28, 28, 44, 44), 100 * 16, 300 * 16);
    QPainterPath head;
    // The head is centred on the height of the arc's top, y = 28, and points right into the gap,
    // so the arrow turns clockwise.
    head.moveTo(44, 18);
    head.lineTo(58, 28);
    head.lineTo(44, 38);
    head.closeSubpath();
    p.setBrush(color);
    p.setPen(roundPen(color, 3));
    p.drawPath(head);
}

void drawCross(QPainter& p, const QColor& color, qreal width) {
    p.setPen(roundPen(color, width));
    p.drawLine(QPointF(34, 34), QPointF(66, 66));
    p.drawLine(QPointF(66, 34), QPointF(34, 66));
}

// Four corner marks: at the edges with their arms toward the middle (enter full size), or near the middle
// with their arms toward the edges (leave it).
void drawCorners(QPainter& p, const QColor& color, bool outward) {
    p.setPen(roundPen(color, 6));
    p.setBrush(Qt::NoBrush);
    // near and far are the two coordinates used on both axes: 30 and 70 put the tips at the
    // outside, 44 and 56 close to the middle.
    const qreal near = outward ? 30 : 44;
    const qreal far = outward ? 70 : 56;
    const qreal arm = 12;
    for (int corner = 0; corner < 4; ++corner) {
        // The low bit of the index picks the right side and the next bit the bottom, so 0 to 3 are
        // top left, top right, bottom left and bottom right.
        const bool right = corner % 2;
        const bool bottom = corner / 2;
        const QPointF tip(right ? far : near, bottom ? far : near);
        // Toward the middle for the outer marks, away from it for the inner ones.
        const qreal dx = (right ? -1 : 1) * (outward ? 1 : -1) * arm;
        // For the top left mark the outer form has its tip at (30, 30) and arms to (42, 30) and
        // (30, 42). The inner form has its tip at (44, 44) and arms to (32, 44) and (44, 32).
        const qreal dy = (bottom ? -1 : 1) * (outward ? 1 : -1) * arm;
        QPainterPath mark;
        // Drawing both arms as one path through the tip lets the pen's round join shape the
        // corner.
        mark.moveTo(tip + QPointF(dx, 0));
        mark.lineTo(tip);
        mark.lineTo(tip + QPointF(0, dy));
        p.drawPath(mark);
    }
}

void drawVideoCover(QPainter& p) {
    QLinearGradient back(0, 0, 256, 144);
    back.setColorAt(0, QColor(0x3A, 0x47, 0x6E));
    back.setColorAt(1, kNavy);
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(0, 0, 256, 144), 10, 10);
    // A strip of film across the middle.
    p.setBrush(QColor(255, 255, 255, 36));
    p.drawRect(QRectF(0, 40, 256, 64));
    p.setBrush(QColor(255, 255, 255, 70));
    // The holes are 12 wide with gaps of 12. The last starts at 248 and is cut by the right edge
    // at 256, as if the film ran on. Both rows keep 6 units from the edges of the strip.
    for (int x = 8; x < 256; x += 24) {
        p.drawRoundedRect(QRectF(x, 46, 12, 8), 2, 2);
        p.drawRoundedRect(QRectF(x, 90, 12, 8), 2, 2);
    }
}

// --- the relax game

// The pig, facing right, in a 90 x 72 box. phase 0..3 runs; jump tucks the legs; dizzy shows crossed eyes.
void drawPig(QPainter& p, int phase, bool jump, bool dizzy) {
    const qreal body = 36;
    p.setPen(QPen(kPinkDark, 2));
    // Legs first, behind the body.
    const qreal swing[4] = {-6, -2, 6, 2};
    p.setBrush(kPinkDark);
    // The legs stand at x = 22, 35, 48 and 61.
    for (int leg = 0; leg < 4; ++leg) {
        const qreal x = 22 + leg * 13;
        // Each leg reads the swing table one step ahead of the one before, and even legs are
        // mirrored. Phase 0 gives offsets of 6, -2, -6 and 2, phase 1 gives 2, 6, -2 and -6. The
        // index wraps after four phases, so the running pictures form a closed cycle. A jump
        // ignores the phase.
        qreal offset = jump ? (leg % 2 ? -3 : 3) : swing[(phase + leg) % 4] * (leg % 2 ? 1 : -1);
        QPainterPath path;
        const qreal top = 46;
        // A jump ends the legs 8 units higher, which makes them look tucked in.
        const qreal foot = jump ? 58 : 66;
        path.moveTo(x, top);
        path.lineTo(x + offset, foot);
        p.setPen(roundPen(kPinkDark, 7));
        p.drawPath(path);
    }
    // Tail.
    p.setPen(roundPen(kPinkDark, 2.5));
    // drawPath fills open paths too, so without this the tail's curl would be filled with the
    // legs' brush.
    p.setBrush(Qt::NoBrush);
    QPainterPath tail;
    tail.moveTo(10, 30);
    tail.cubicTo(2, 26, 6, 18, 10, 24);
    tail.cubicTo(13, 28, 6, 30, 4, 26);
    p.drawPath(tail);
    // Body and head.
    p.setPen(QPen(kPinkDark, 2));
    p.setBrush(kPink);
    // The name body holds only this ellipse's height. The head comes after it and covers the
    // overlap between x = 50 and 66.
    p.drawEllipse(QRectF(8, 16, 58, body));
    p.drawEllipse(QRectF(50, 10, 34, 32));
    // Ear.
    QPainterPath ear;
    ear.moveTo(58, 14);
    ear.lineTo(62, 2);
    ear.lineTo(70, 12);
    ear.closeSubpath();
    p.setBrush(kPinkDark);
    p.drawPath(ear);
    // Snout.
    p.setBrush(kSnout);
    p.drawEllipse(QRectF(74, 22, 14, 12));
    p.setBrush(kPinkDark);
    // Turns the outline off for the nostrils and, still in force further down, for the open eye.
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(78, 26, 2.5, 4));
    p.drawEllipse(QRectF(83, 26, 2.5, 4));
    // Eye.
    if (dizzy) {
        p.setPen(roundPen(kNavy, 2));
        p.drawLine(QPointF(64, 18), QPointF(70, 24));
        p.drawLine(QPointF(70, 18), QPointF(64, 24));
        p.setPen(roundPen(QColor(0xFF, 0xC1, 0x07), 2));
        // Three small yellow plus signs above the head, centred at (56, 4), (67, 7) and (78, 4).
        for (int i = 0; i < 3; ++i) {
            const QPointF c(56 + i * 11, 4 + (i % 2) * 3);
            p.drawLine(c + QPointF(-3, 0), c + QPointF(3, 0));
            p.drawLine(c + QPointF(0, -3), c + QPointF(0, 3));
        }
    } else {
        p.setBrush(kNavy);
        p.drawEllipse(QRectF(65, 18, 5, 6));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(66.5, 19, 2, 2));
    }
    // Mouth: a smile while running, an "o" while jumping.
    p.setPen(roundPen(kNavy, 1.8));
    p.setBrush(Qt::NoBrush);
    // A dizzy pig that isn't jumping gets no mouth.
    if (jump) {
        p.drawEllipse(QRectF(70, 34, 4, 4));
    } else if (!dizzy) {
        // From 200 to 340 degrees the arc passes through 270, the bottom of its ellipse, so it
        // curves as a smile.
        p.drawArc(QRectF(66, 30, 10, 6), 200 * 16, 140 * 16);
    }
}

void drawRock(QPainter& p) {  // 60 x 60
    QPainterPath rock;
    // The outline starts and ends on the picture's bottom edge, so closing it gives the rock a
    // flat base with no empty rows beneath.
    rock.moveTo(2, 60);
    rock.cubicTo(0, 36, 14, 10, 30, 6);
    rock.cubicTo(46, 2, 60, 28, 58, 60);
    rock.closeSubpath();
    QLinearGradient fill(0, 0, 60, 60);
    fill.setColorAt(0, QColor(0x9A, 0xA5, 0xB8));
    fill.setColorAt(1, QColor(0x5C, 0x68, 0x80));
    p.setPen(QPen(kNavy, 2));
    p.setBrush(fill);
    p.drawPath(rock);
    p.setPen(roundPen(QColor(255, 255, 255, 120), 2));
    p.drawLine(QPointF(18, 22), QPointF(26, 16));
}

void drawCone(QPainter& p) {  // 48 x 58
    QPainterPath cone;
    cone.moveTo(24, 2);
    cone.lineTo(42, 52);
    cone.lineTo(6, 52);
    cone.closeSubpath();
    p.setPen(QPen(QColor(0xB8, 0x4A, 0x00), 2));
    p.setBrush(kOrange);
    p.drawPath(cone);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(15, 24, 18, 7));
    p.setBrush(kNavy);
    // Painted last so that the foot covers the cone's lower edge: the cone ends at 52 and the foot
    // begins at 50.
    p.drawRoundedRect(QRectF(0, 50, 48, 8), 2, 2);
}

void drawCactus(QPainter& p) {  // 47 x 84
    const QColor green(0x3F, 0xA3, 0x5B);
    const QColor dark(0x2B, 0x73, 0x3F);
    p.setPen(QPen(dark, 2));
    p.setBrush(green);
    p.drawRoundedRect(QRectF(16, 2, 15, 82), 7, 7);
    QPainterPath left;
    left.addRoundedRect(QRectF(3, 26, 10, 28), 5, 5);
    p.drawPath(left);
    // This stub joins the arm to the trunk and overlaps both, spanning x = 8 to 18 between an arm
    // ending at 13 and a trunk starting at 16. The right arm is joined in the same way.
    p.drawRect(QRectF(8, 46, 10, 8));
    p.drawRoundedRect(QRectF(34, 16, 10, 26), 5, 5);
    p.drawRect(QRectF(29, 34, 10, 8));
    p.setPen(roundPen(QColor(255, 255, 255, 150), 1.5));
    for (int y = 12; y < 80; y += 12) p.drawLine(QPointF(23.5, y), QPointF(23.5, y + 4));
}

void drawLogs(QPainter& p) {  // 83 x 58
    const QColor wood(0xB0, 0x73, 0x3C);
    const QColor ring(0xE2, 0xB0, 0x7A);
    p.setPen(QPen(QColor(0x6E, 0x44, 0x1E), 2));
    for (int i = 0; i < 3; ++i) {
        // The first two logs lie side by side at x = 2 and 42 with their tops at 30. The third
        // rests on them at x = 21, from 4 to 30, roughly over the place where they meet.
        const QRectF log(i == 2 ? 21 : i * 40 + 2, i == 2 ? 4 : 30, 40, 26);
        p.setBrush(wood);
        p.drawRoundedRect(log, 12, 12);
        p.setBrush(ring);
        // QRectF's right() is exactly x plus width, so the cut end lies 2 units inside the log: 22
        // to 40 for a log ending at 42.
        p.drawEllipse(QRectF(log.right() - 20, log.top() + 3, 18, 20));
    }
}

void drawCloud(QPainter& p, const QSizeF& size) {
    // The cloud is designed at 120 x 56 and stretched separately on each axis. At 45 x 29 the
    // factors are 0.375 and about 0.52, so the small cloud is relatively taller.
    p.scale(size.width() / 120.0, size.height() / 56.0);
    QPainterPath cloud;
    cloud.addEllipse(QRectF(6, 22, 40, 30));
    cloud.addEllipse(QRectF(26, 6, 46, 44));
    cloud.addEllipse(QRectF(58, 14, 42, 36));
    cloud.addEllipse(QRectF(82, 26, 34, 26));
    cloud.addRoundedRect(QRectF(12, 32, 100, 20), 10, 10);
    // Under the default odd-even rule the places where two shapes overlap would become holes. The
    // rule must be set before simplified(), which uses it to merge the shapes into one outline.
    cloud.setFillRule(Qt::WindingFill);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD8, 0xE2, 0xF0));
    p.drawPath(cloud.simplified());
}

void drawCloseButton(QPainter& p) {  // 40 x 40
    p.setPen(QPen(kNavy, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(2, 2, 36, 36));
    p.setPen(roundPen(kNavy, 3));
    p.drawLine(QPointF(14, 14), QPointF(26, 26));
    p.drawLine(QPointF(26, 14), QPointF(14, 26));
}

void drawReminder(QPainter& p) {  // 210 x 34
    p.setPen(Qt::NoPen);
    // The colour of kNavy at about 90 per cent opacity, so a little of the background shows
    // through.
    p.setBrush(QColor(0x2A, 0x35, 0x54, 0xE6));
    // A radius of half the height gives fully round ends.
    p.drawRoundedRect(QRectF(0, 0, 210, 34), 17, 17);
    QFont font(QString::fromLatin1(kChineseFamily));
    font.setPixelSize(16);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 210, 34), Qt::AlignCenter, QStringLiteral("按空格键跳跃"));
}

void drawResult(QPainter& p) {  // 160 x 174
    // A ribbon medal with the pig's face.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0x8A, 0x3D));
    QPainterPath left;
    // The ribbon tails are painted before the medal so that it hides their upper ends, which lie
    // inside its circle. The right tail mirrors the left about x = 80. Neither path is closed;
    // filling closes them implicitly and there is no pen to show the gap.
    left.moveTo(56, 96);
    left.lineTo(40, 170);
    left.lineTo(60, 158);
    left.lineTo(74, 172);
    left.lineTo(84, 104);
    p.drawPath(left);
    QPainterPath right;
    right.moveTo(104, 96);
    right.lineTo(120, 170);
    right.lineTo(100, 158);
    right.lineTo(86, 172);
    right.lineTo(76, 104);
    p.setBrush(QColor(0xE8, 0x6A, 0x1E));
    p.drawPath(right);
    // The gradient's centre lies up and left of the medal's own centre at (80, 68), which places
    // the bright spot as if lit from that side.
    QRadialGradient gold(QPointF(70, 60), 70);
    gold.setColorAt(0, QColor(0xFF, 0xE0, 0x7A));
    gold.setColorAt(1, QColor(0xF2, 0xB1, 0x1B));
    p.setPen(QPen(QColor(0xC9, 0x8A, 0x0C), 3));
    p.setBrush(gold);
    p.drawEllipse(QRectF(20, 8, 120, 120));
    p.setPen(QPen(kPinkDark, 2));
    p.setBrush(kPink);
    p.drawEllipse(QRectF(42, 32, 76, 70));
    p.setBrush(kSnout);
    p.drawEllipse(QRectF(64, 66, 32, 24));
    p.setPen(Qt::NoPen);
    p.setBrush(kPinkDark);
    p.drawEllipse(QRectF(71, 74, 5, 8));
    p.drawEllipse(QRectF(84, 74, 5, 8));
    p.setBrush(kNavy);
    p.drawEllipse(QRectF(60, 52, 7, 9));
    p.drawEllipse(QRectF(93, 52, 7, 9));
    p.setPen(QPen(kPinkDark, 2));
    p.setBrush(kPinkDark);
    // Both ears are open subpaths of one path: the fill closes them, but the outline leaves out
    // the base, so no line separates ear and head.
    QPainterPath ears;
    ears.moveTo(48, 42);
    ears.lineTo(46, 24);
    ears.lineTo(62, 34);
    ears.moveTo(112, 42);
    ears.lineTo(114, 24);
    ears.lineTo(98, 34);
    p.drawPath(ears);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString out = SkyvaneArt::outputFolder(app);
    if (out.isEmpty()) return 2;
    // Checked before any picture is written, because Qt would otherwise quietly substitute another
    // font for the missing one.
    if (!SkyvaneArt::fontInstalled(kChineseFamily, "fonts-noto-cjk")) return 1;
    bool ok = true;
    const QString media = out + QStringLiteral("/Image/Multimedia");
    ok &= saveOne(media, QStringLiteral("VideoIcon"), QSize(256, 144), drawVideoCover);
    // Draws in the 100 x 100 box and saves a pair at the given size. It updates ok by reference,
    // while the inner callback holds its own copies of size and draw.
    const auto button = [&](const QString& name, const QSize& size, const Painting& draw) {
        ok &= savePair(media, name, size, [size, draw](QPainter& p) { inBox(p, size, draw); });
    };
    const QColor white(Qt::white);
    // Its zero alpha is what tells drawRoundButton to leave out the ring.
    const QColor clear(0, 0, 0, 0);
    button(QStringLiteral("audio_play"), QSize(65, 65), [&](QPainter& p) {
        drawRoundButton(p, kOrange, clear);
        drawPlayTriangle(p, white);
    });
    button(QStringLiteral("audio_play_hover"), QSize(65, 65), [&](QPainter& p) {
        drawRoundButton(p, QColor(0xFF, 0x85, 0x2E), clear);
        drawPlayTriangle(p, white);
    });
    button(QStringLiteral("audio_pause"), QSize(65, 65), [&](QPainter& p) {
        drawRoundButton(p, kOrange, clear);
        drawPauseBars(p, white);
    });
    button(QStringLiteral("video_play"), QSize(61, 61), [&](QPainter& p) {
        drawRoundButton(p, QColor(0, 0, 0, 110), QColor(255, 255, 255, 230));
        drawPlayTriangle(p, white);
    });
    button(QStringLiteral("player_play"), QSize(84, 84), [&](QPainter& p) {
        drawRoundButton(p, QColor(0, 0, 0, 120), QColor(255, 255, 255, 230));
        drawPlayTriangle(p, white);
    });
    button(QStringLiteral("player_replay"), QSize(84, 84), [&](QPainter& p) {
        drawRoundButton(p, QColor(0, 0, 0, 120), QColor(255, 255, 255, 230));
        drawReplayArrow(p, white);
    });
    button(QStringLiteral("player_close"), QSize(50, 50), [&](QPainter& p) {
        drawRoundButton(p, QColor(0, 0, 0, 110), clear);
        drawCross(p, white, 6);
    });
    button(QStringLiteral("player_enter_max"), QSize(50, 50), [&](QPainter& p) {
        drawRoundButton(p, QColor(0, 0, 0, 110), clear);
        drawCorners(p, white, true);
    });
    button(QStringLiteral("player_leave_max"), QSize(50, 50), [&](QPainter& p) {
        drawRoundButton(p, QColor(0, 0, 0, 110), clear);
        drawCorners(p, white, false);
    });

    const QString game = out + QStringLiteral("/Image/OurNimbo");
    // Phases count from 0 but the file names from 1, giving pig_running_1 to pig_running_4.
    for (int phase = 0; phase < 4; ++phase) {
        ok &= saveOne(game, QStringLiteral("pig_running_%1").arg(phase + 1), QSize(90, 72),
                      [phase](QPainter& p) { drawPig(p, phase, false, false); });
    }
    ok &= saveOne(game, QStringLiteral("pig_jump"), QSize(90, 72), [](QPainter& p) { drawPig(p, 0, true, false); });
    // Phase 1 only fixes the legs in mid-stride for this still picture.
    ok &=
        saveOne(game, QStringLiteral("pig_giddiness"), QSize(90, 72), [](QPainter& p) { drawPig(p, 1, false, true); });
    // These drawings use fixed coordinates without inBox, so each size here must match the one its
    // function was designed for; a different size would crop the picture or leave a margin.
    ok &= saveOne(game, QStringLiteral("baffle1"), QSize(60, 60), drawRock);
    ok &= saveOne(game, QStringLiteral("baffle2"), QSize(48, 58), drawCone);
    ok &= saveOne(game, QStringLiteral("baffle3"), QSize(47, 84), drawCactus);
    ok &= saveOne(game, QStringLiteral("baffle4"), QSize(83, 58), drawLogs);
    // The size is given twice, once for the image and once for the cloud's scaling, and the two
    // must be equal for the cloud to fill its picture.
    ok &= saveOne(game, QStringLiteral("cloud1"), QSize(45, 29), [](QPainter& p) { drawCloud(p, QSizeF(45, 29)); });
    ok &= saveOne(game, QStringLiteral("cloud2"), QSize(117, 53), [](QPainter& p) { drawCloud(p, QSizeF(117, 53)); });
    ok &= saveOne(game, QStringLiteral("cloud3"), QSize(74, 48), [](QPainter& p) { drawCloud(p, QSizeF(74, 48)); });
    // These three also get a double-density file, unlike the other game pictures.
    ok &= savePair(game, QStringLiteral("close_btn"), QSize(40, 40), drawCloseButton);
    ok &= savePair(game, QStringLiteral("remind"), QSize(210, 34), drawReminder);
    ok &= savePair(game, QStringLiteral("result"), QSize(160, 174), drawResult);
    return ok ? 0 : 1;
}
