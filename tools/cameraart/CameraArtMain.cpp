// Draws the participant tile's pictures: the avatars and the teacher-away picture, the state icons,
// the away and device-permission badges, the contest team flags and the function bar's buttons.
#include "ArtPicture.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "GifWriter.h"
#include <cmath>
#include <cstdio>


namespace {

using SkyvaneArt::Painting;

// Paints a fixed set of pictures and writes them below one root folder. main sets g_root first;
// each save call then hands a painting function to SkyvaneArt::paint and stores the result under a
// relative name. The shape functions draw with the caller's transform, and person, microphone,
// camera and flag leave their own pen and brush on the painter, so whatever is drawn after them
// has to set its own. One failed picture turns g_ok false for the rest of the run, the remaining
// pictures are still tried, and main turns the flag into the exit status.
bool g_ok = true;
// Empty until main fills it from the command line, so no save may run before that.
QString g_root;

// The name is relative to g_root and may hold a subfolder, as in "Peer/Group.png".
void save(const QString& name, const QSize& size, const Painting& draw) {
    // &= evaluates its right side even when g_ok is already false, so a failure sticks without
    // stopping later pictures.
    g_ok &= SkyvaneArt::save(SkyvaneArt::paint(size, 1, draw), QDir(g_root).filePath(name));
}

// A head and shoulders, centred in a w by h box.
void person(QPainter& p, const QRectF& box, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The shorter side sets the scale, so the figure keeps its shape in a box that is not square:
    // 10 by 12 gives s = 10 and a head of radius 2.
    const double s = qMin(box.width(), box.height());
    const QPointF c = box.center();
    // In a 64 px box the head is centred at y 21.76 with radius 12.8, so it ends at y 34.56.
    p.drawEllipse(QPointF(c.x(), c.y() - s * 0.16), s * 0.2, s * 0.2);
    QPainterPath body;
    body.moveTo(c.x() - s * 0.36, c.y() + s * 0.42);
    // Both control points lie 0.08 s below the centre, which puts the top of the shoulders at
    // 0.165 s, y 42.56 in a 64 px box. The head ends at 0.04 s, so the two shapes never overlap
    // and a translucent colour stays even.
    body.cubicTo(c.x() - s * 0.36, c.y() + s * 0.08, c.x() + s * 0.36, c.y() + s * 0.08, c.x() + s * 0.36,
                 c.y() + s * 0.42);
    body.closeSubpath();
    p.drawPath(body);
}

// Draws in a fixed 16 px box at the painter's origin; callers place it by translating first. The
// transform is left alone, but pen and brush stay changed.
void microphone(QPainter& p, const QColor& colour, bool crossed) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(5.5, 1.5, 5, 8.5), 2.5, 2.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. From
    // 200 degrees over 140 the arc runs through 270, the bottom, and so forms a cradle under the
    // capsule. Its lowest point is (8, 12.5), where the stand begins.
    p.drawArc(QRectF(3.5, 4.5, 9, 8), 200 * 16, 140 * 16);
    p.drawLine(QPointF(8, 12.5), QPointF(8, 14.5));
    p.drawLine(QPointF(5.5, 14.5), QPointF(10.5, 14.5));
    if (crossed) {
        // The stroke is red whatever the colour argument is, so a white microphone still shows
        // clearly as off.
        p.setPen(QPen(QColor(0xFF, 0x4D, 0x4F), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2.5, 2.5), QPointF(13.5, 13.5));
    }
}

// Scales with r, apart from the corner radius, which stays at 2. For a 14 by 12 box at (6, 8) the
// body covers x 6 to 15.52 and the lens x 16.08 to 20, which leaves a thin gap between them.
void camera(QPainter& p, const QRectF& r, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(r.left(), r.top() + r.height() * 0.2, r.width() * 0.68, r.height() * 0.6), 2, 2);
    QPainterPath lens;
    lens.moveTo(r.left() + r.width() * 0.72, r.center().y());
    lens.lineTo(r.right(), r.top() + r.height() * 0.22);
    lens.lineTo(r.right(), r.bottom() - r.height() * 0.22);
    lens.closeSubpath();
    p.drawPath(lens);
}

void pen(QPainter& p, const QColor& colour) {
    p.save();
    // The origin becomes the pen's tip. Turning by -45 degrees points the x axis up and to the
    // right, so the shaft, 12 units long with its tip, ends near (11.5, 4.5) in the 16 px box.
    p.translate(3, 13);
    p.rotate(-45);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(QRectF(3, -2, 9, 4));
    QPainterPath tip;
    tip.moveTo(0, 0);
    tip.lineTo(3, -2);
    tip.lineTo(3, 2);
    tip.closeSubpath();
    p.drawPath(tip);
    p.restore();
}

void hand(QPainter& p, const QRectF& r, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // One unit is a sixteenth of the width and serves both directions, so the box is taken as
    // square: a 72 px box gives u = 4.5.
    const double u = r.width() / 16.0;
    // The comparison counts as 0 or 1 and lowers the two outer fingers by 1.5 units. Fingers start
    // at 3, 5.6, 8.2 and 10.8 and are 2.2 wide, leaving gaps of 0.4. Their lower ends reach into
    // the palm, which starts at 7, so a translucent colour would show the overlap.
    for (int i = 0; i < 4; ++i) p.drawRoundedRect(QRectF(r.left() + (3 + i * 2.6) * u, r.top() + (2 + (i == 0 || i == 3) * 1.5) * u, 2.2 * u, 8 * u), u, u);
    p.drawRoundedRect(QRectF(r.left() + 3 * u, r.top() + 7 * u, 10.6 * u, 7 * u), 2.5 * u, 2.5 * u);
    p.save();
    // The thumb turns around a point just inside the palm's left edge, so its root stays joined to
    // the palm at this angle.
    p.translate(r.left() + 3.5 * u, r.top() + 10 * u);
    p.rotate(-40);
    p.drawRoundedRect(QRectF(-5 * u, -1.1 * u, 5 * u, 2.2 * u), u, u);
    p.restore();
}

// A dark pill with an icon in its first 26 px and white text after it. An empty text leaves just
// the pill and the icon.
void badge(QPainter& p, const QSizeF& size, const QString& text, const Painting& icon) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 0xB2));
    p.drawRoundedRect(QRectF(QPointF(0, 0), size), size.height() / 2, size.height() / 2);
    // The icon may move the painter freely; restoring keeps that shift away from the text.
    p.save();
    icon(p);
    p.restore();
    QFont font;
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::white);
    // The text box starts at 26 and stops 4 px before the right end: x 26 to 100 in a badge 104
    // wide.
    p.drawText(QRectF(26, 0, size.width() - 30, size.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}

void flag(QPainter& p, const QColor& colour) {
    p.setPen(QPen(QColor(0xEE, 0xEE, 0xEE), 1.2));
    p.drawLine(QPointF(3.5, 2), QPointF(3.5, 14.5));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    QPainterPath cloth;
    cloth.moveTo(4, 2.5);
    cloth.cubicTo(8, 1, 9, 5, 13.5, 3);
    cloth.lineTo(13.5, 9);
    // The lower edge repeats the upper one 6 units further down, drawn backwards, so the waving
    // cloth has the same height throughout.
    cloth.cubicTo(9, 11, 8, 7, 4, 8.5);
    cloth.closeSubpath();
    p.drawPath(cloth);
}

// The function bar's 24 px buttons: a glyph in white, brighter on hover, on a teal disc when checked.
void functionButton(const QString& stem, const Painting& glyph) {
    // The suffix goes into the file name, disc is the plate behind the glyph, and opacity applies
    // to the glyph.
    struct Variant {
        const char* suffix;
        QColor disc;
        double opacity;
    };
    // The stem "pen" gives pen.png, pen_hover.png, pen_pressed.png and pen_checked.png; the plain
    // one has a fully transparent plate.
    const Variant variants[] = {{"", Qt::transparent, 0.85},
                                {"_hover", QColor(255, 255, 255, 40), 1.0},
                                {"_pressed", QColor(255, 255, 255, 70), 1.0},
                                {"_checked", QColor(0x03, 0xB5, 0xAD), 1.0}};
    for (const Variant& v : variants) {
        save(QStringLiteral("Function/%1%2.png").arg(stem, QString::fromLatin1(v.suffix)), QSize(24, 24),
             [&](QPainter& p) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(v.disc);
                 p.drawRoundedRect(QRectF(0, 0, 24, 24), 4, 4);
                 // Set after the plate is drawn, since it would otherwise dim the plate too.
                 p.setOpacity(v.opacity);
                 // Centres the glyph's 16 px box in the button: 4 + 16 + 4 = 24.
                 p.translate(4, 4);
                 glyph(p);
             });
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    // Must exist before anything is painted, as drawing text with QFont needs a running
    // QGuiApplication.
    QGuiApplication app(argc, argv);
    g_root = SkyvaneArt::outputFolder(app, "The Image folder of the resources (app/resources/Image).");
    // mkpath also succeeds when the folder is already there, so the program can be run again over
    // its earlier output.
    if (g_root.isEmpty() || !QDir().mkpath(g_root)) return 1;
    const QColor white(Qt::white);

    // Avatars: a light silhouette on the frame's own background.
    save("Camera/default_avatar.png", QSize(64, 64), [](QPainter& p) { person(p, QRectF(0, 0, 64, 64), QColor(0xE8, 0xD2, 0xC6)); });
    save("Camera/default_avatar_black.png", QSize(64, 64), [](QPainter& p) { person(p, QRectF(0, 0, 64, 64), QColor(0x9A, 0x9A, 0x9A)); });
    auto away = [](const QColor& c) {
        // Returns a painting that holds its own copy of the colour and so does not depend on the
        // argument's lifetime.
        return [c](QPainter& p) {
            // The 48 px figure is centred across the picture (8 + 48 + 8) and leaves the bottom 16
            // px for the text.
            person(p, QRectF(8, 0, 48, 48), c);
            QFont font;
            font.setPixelSize(11);
            p.setFont(font);
            p.setPen(c);
            p.drawText(QRectF(0, 48, 64, 16), Qt::AlignCenter, QStringLiteral("\u4E0D\u5728"));
        };
    };
    save("Camera/bg_leave_bg.png", QSize(64, 64), away(QColor(0xE8, 0xD2, 0xC6, 150)));
    save("Camera/bg_leave_bg_black.png", QSize(64, 64), away(QColor(0x9A, 0x9A, 0x9A, 150)));
    save("Camera/user_afk.png", QSize(84, 29), [](QPainter& p) {
        badge(p, QSizeF(84, 29), QStringLiteral("\u6682\u65F6\u79BB\u5F00"), [](QPainter& q) {
            q.setPen(QPen(QColor(0xFF, 0xC2, 0x3D), 1.6));
            q.setBrush(Qt::NoBrush);
            // The clock's centre is (14, 14.5), half the badge's height of 29, and both hands meet
            // there.
            q.drawEllipse(QRectF(7, 7.5, 14, 14));
            q.drawLine(QPointF(14, 10.5), QPointF(14, 14.5));
            q.drawLine(QPointF(14, 14.5), QPointF(17, 16));
        });
    });

    // The strip: an empty seat (a faint camera on the seat's background), scroll arrows and the
    // hide/show-heads toggle.
    save("Camera/placeholder.png", QSize(40, 30), [](QPainter& p) { camera(p, QRectF(4, 4, 32, 22), QColor(255, 255, 255, 90)); });
    save("Camera/placeholder_black.png", QSize(40, 30), [](QPainter& p) { camera(p, QRectF(4, 4, 32, 22), QColor(255, 255, 255, 60)); });
    struct ArrowState {
        const char* suffix;
        QColor back;
        QColor glyph;
    };
    const ArrowState arrowStates[] = {{"normal", QColor(0, 0, 0, 70), QColor(255, 255, 255, 200)},
                                      {"hover", QColor(0, 0, 0, 110), white},
                                      {"press", QColor(0, 0, 0, 150), white},
                                      {"disabled", QColor(0, 0, 0, 40), QColor(255, 255, 255, 70)}};
    struct Arrow {
        const char* stem;
        QSize size;
        qreal angle;  // of a chevron pointing left
    };
    // Positive angles turn clockwise on screen, so the left chevron points up at 90, right at 180
    // and down at 270.
    const Arrow arrows[] = {{"left", QSize(26, 64), 0}, {"right", QSize(26, 64), 180},
                            {"up", QSize(64, 26), 90}, {"down", QSize(64, 26), 270}};
    // Four directions by four states give 16 files, such as Camera/left_btn_normal.png.
    for (const Arrow& a : arrows) {
        for (const ArrowState& st : arrowStates) {
            save(QStringLiteral("Camera/%1_btn_%2.png").arg(QString::fromLatin1(a.stem), QString::fromLatin1(st.suffix)),
                 a.size, [&](QPainter& p) {
                     p.setPen(Qt::NoPen);
                     p.setBrush(st.back);
                     p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(a.size)), 4, 4);
                     // With the origin at the centre the chevron turns in place. The plate has to
                     // be drawn before this, while coordinates still count from the corner.
                     p.translate(a.size.width() / 2.0, a.size.height() / 2.0);
                     p.rotate(a.angle);
                     p.setPen(QPen(st.glyph, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                     p.drawPolyline(QPolygonF({QPointF(3, -7), QPointF(-4, 0), QPointF(3, 7)}));
                 });
        }
    }
    struct ToggleState {
        const char* suffix;
        QColor back;
    };
    const ToggleState toggleStates[] = {{"nor", QColor(0, 0, 0, 90)}, {"hover", QColor(0, 0, 0, 130)}, {"pre", QColor(0, 0, 0, 170)}};
    for (const ToggleState& st : toggleStates) {
        // Hide: a head with a line through it; show: a head in a frame.
        save(QStringLiteral("Camera/btn_hide_%1.png").arg(QString::fromLatin1(st.suffix)), QSize(24, 24), [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(st.back);
            p.drawRoundedRect(QRectF(0, 0, 24, 24), 4, 4);
            person(p, QRectF(4, 4, 16, 16), white);
            p.setPen(QPen(white, 1.8, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(5, 19), QPointF(19, 5));
        });
        save(QStringLiteral("Camera/btn_pop_%1.png").arg(QString::fromLatin1(st.suffix)), QSize(24, 24), [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(st.back);
            p.drawRoundedRect(QRectF(0, 0, 24, 24), 4, 4);
            person(p, QRectF(5, 5, 14, 14), white);
            p.setPen(QPen(white, 1.4));
            // person leaves a white brush behind; without clearing it the frame would be filled
            // and cover the head.
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(3.5, 3.5, 17, 17));
        });
    }

    // The rotation switch of the user list: off grey, on the skin's teal, a round knob.
    for (bool on : {false, true}) {
        save(on ? QStringLiteral("UserList/opened.png") : QStringLiteral("UserList/closed.png"), QSize(42, 20), [on](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(on ? QColor(0x03, 0xB5, 0xAD) : QColor(0xC0, 0xC4, 0xCC));
            p.drawRoundedRect(QRectF(0, 0, 42, 20), 10, 10);
            p.setBrush(Qt::white);
            // The knob spans x 2 to 18 when off and 24 to 40 when on, which keeps a 2 px margin at
            // either end of the 42 px track.
            p.drawEllipse(QRectF(on ? 24 : 2, 2, 16, 16));
        });
    }

    // State icons, 16 px.
    save("Peer/Group.png", QSize(16, 16), [](QPainter& p) {
        // The fainter figure goes first so that the front one covers part of it. Its box starts at
        // -2, yet the shoulders take just 72% of the box, so they begin at about x -0.2.
        person(p, QRectF(-2, 1, 13, 13), QColor(255, 255, 255, 170));
        person(p, QRectF(4, 2, 13, 13), Qt::white);
    });
    save("Peer/Handup.png", QSize(16, 16), [&](QPainter& p) { hand(p, QRectF(0, 0, 16, 16), QColor(0xFF, 0xC2, 0x3D)); });
    save("Peer/Authorize.png", QSize(16, 16), [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x03, 0xB5, 0xAD));
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4.5, 8.2), QPointF(7, 10.7), QPointF(11.5, 5.5)}));
    });
    save("Peer/AuthorizePen.png", QSize(16, 16), [](QPainter& p) { pen(p, QColor(0x3D, 0xA5, 0xFF)); });
    save("Peer/MicrophoneOn.png", QSize(16, 16), [&](QPainter& p) { microphone(p, QColor(0x3C, 0xE0, 0x8E), false); });
    save("Peer/MicrophoneOff.png", QSize(16, 16), [&](QPainter& p) { microphone(p, white, true); });
    save("Peer/btn_facetime_on.png", QSize(16, 16), [](QPainter& p) {
        p.setPen(QPen(Qt::white, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(1.5, 3.5, 13, 9), 1.5, 1.5);
        person(p, QRectF(4, 4, 8, 8.5), Qt::white);
    });
    auto unauth = [](bool mic, bool cam, const QString& text, const QSizeF& size) {
        // Copies the flags, text and size, because the painting runs after unauth has returned.
        return [=](QPainter& p) {
            badge(p, size, text, [=](QPainter& q) {
                if (mic) {
                    q.translate(6, 6);
                    microphone(q, Qt::white, true);
                    // microphone does not restore the transform, so the shift is undone here and
                    // the camera below is placed in the badge's own coordinates.
                    q.translate(-6, -6);
                }
                if (cam) {
                    const double x = mic ? 22 : 6;
                    camera(q, QRectF(x, 8, 14, 12), Qt::white);
                    q.setPen(QPen(QColor(0xFF, 0x4D, 0x4F), 1.6, Qt::SolidLine, Qt::RoundCap));
                    q.drawLine(QPointF(x, 7), QPointF(x + 14, 21));
                }
            });
        };
    };
    save("Peer/unauth_mic.png", QSize(104, 28), unauth(true, false, QStringLiteral("\u9EA6\u514B\u98CE\u672A\u6388\u6743"), QSizeF(104, 28)));
    save("Peer/unauth_camera.png", QSize(104, 28), unauth(false, true, QStringLiteral("\u6444\u50CF\u5934\u672A\u6388\u6743"), QSizeF(104, 28)));
    save("Peer/unauth_mic_camera.png", QSize(150, 28), [&](QPainter& p) {
        // Used for the pill alone: badge starts its text at x 26, but two icons reach to x 38, so
        // the text is drawn below from x 44.
        badge(p, QSizeF(150, 28), QString(), [](QPainter&) {});
        p.save();
        p.translate(6, 6);
        microphone(p, Qt::white, true);
        p.restore();
        camera(p, QRectF(24, 8, 14, 12), Qt::white);
        p.setPen(QPen(QColor(0xFF, 0x4D, 0x4F), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(24, 7), QPointF(38, 21));
        QFont font;
        font.setPixelSize(12);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(44, 0, 102, 28), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("\u9EA6\u514B\u98CE\u3001\u6444\u50CF\u5934\u672A\u6388\u6743"));
    });
    save("PK/icon_team_red.png", QSize(16, 16), [](QPainter& p) { flag(p, QColor(0xFF, 0x4D, 0x4F)); });
    save("PK/icon_team_blue.png", QSize(16, 16), [](QPainter& p) { flag(p, QColor(0x3D, 0x8B, 0xFF)); });

    // Function bar glyphs in a 16 px box.
    functionButton("stage", [](QPainter& p) {
        p.setPen(QPen(Qt::white, 1.4));
        p.setBrush(Qt::NoBrush);
        // Drawn before the figure, because person switches the pen off and the line would then not
        // show.
        p.drawLine(QPointF(1, 14), QPointF(15, 14));
        person(p, QRectF(3, 0, 10, 12), Qt::white);
    });
    functionButton("microphone", [](QPainter& p) { microphone(p, Qt::white, false); });
    functionButton("echo", [](QPainter& p) {
        p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygonF({QPointF(1.5, 6), QPointF(4.5, 6), QPointF(8, 2.5), QPointF(8, 13.5), QPointF(4.5, 10), QPointF(1.5, 10)}));
        // From -60 over 120 degrees the arcs bulge to the right, away from the speaker; both are
        // centred on y 8.
        p.drawArc(QRectF(6, 4, 6, 8), -60 * 16, 120 * 16);
        p.drawArc(QRectF(5, 1.5, 10, 13), -60 * 16, 120 * 16);
    });
    functionButton("authorize", [](QPainter& p) {
        p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2, 1.5, 12, 13), 2, 2);
        p.drawPolyline(QPolygonF({QPointF(4.5, 8.2), QPointF(7, 10.7), QPointF(11.5, 5.5)}));
    });
    functionButton("pen", [](QPainter& p) { pen(p, Qt::white); });
    functionButton("praise", [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(1.5, 7, 3, 7.5), 1, 1);
        QPainterPath thumb;
        thumb.moveTo(5.5, 7.5);
        thumb.lineTo(8.5, 1.5);
        thumb.cubicTo(10.5, 1.5, 10.5, 4, 10, 6);
        thumb.lineTo(14, 6);
        thumb.cubicTo(15, 6, 15, 7.5, 14.6, 8);
        thumb.lineTo(13, 14.5);
        thumb.lineTo(5.5, 14.5);
        thumb.closeSubpath();
        p.drawPath(thumb);
    });
    functionButton("mic_all_off", [](QPainter& p) { microphone(p, Qt::white, true); });
    functionButton("mic_all_on", [](QPainter& p) {
        microphone(p, Qt::white, false);
        p.setPen(QPen(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(-1, 1, 18, 13), 60 * 16, 60 * 16);
    });
    // The raised hand waving: 12 frames, 80 ms each.
    GifWriter gif(QSize(96, 96));
    for (int i = 0; i < 12; ++i) {
        QImage frame(96, 96, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        // Moves the origin to (48, 84), turns, and moves back, so the hand swings around a point
        // near its lower end.
        p.translate(48, 84);
        // The angle follows one full sine wave: 0 at frame 0, 18 at frame 3, -18 at frame 9 and -9
        // at frame 11. Frame 12 would equal frame 0, so the loop closes without a repeated
        // picture.
        p.rotate(18.0 * std::sin(i * 2 * M_PI / 12));
        p.translate(-48, -84);
        hand(p, QRectF(12, 10, 72, 72), QColor(0xFF, 0xC2, 0x3D));
        p.end();
        // GIF delays count hundredths of a second, so 8 is 80 ms and the whole wave lasts 0.96 s.
        gif.frame(frame, 8);
    }
    // Goes one level up from the Image folder: app/resources/Image leads to
    // app/resources/Lottie/Handup.gif.
    const QString gifPath = QDir(g_root).filePath(QStringLiteral("../Lottie/Handup.gif"));
    if (!gif.save(gifPath)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(gifPath));
        g_ok = false;
    }
    return g_ok ? 0 : 1;
}
