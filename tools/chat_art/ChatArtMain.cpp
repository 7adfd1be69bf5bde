// Draws the class chat's pictures (the 48 emotions, role badges, buttons, the picker frame) under
// app/resources (Emotion/ and Image/ChatView/).
#include "ArtPicture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>


namespace {

// Paints the pictures one at a time and writes them below this folder, which main takes from the
// first argument before drawing starts. Each draw function makes a transparent canvas, paints on
// it, ends the painter and passes the image to save with a path relative to the folder. Canvases
// made at scale 2 are either painted through p.scale(2, 2) or given coordinates that are already
// doubled, so check which one a function uses before changing its numbers.
QString g_root;

// Pictures shown in QML are drawn at double density; the widgets' style pictures at their own size.
QImage canvas(int w, int h, int scale) {
    // Scale enlarges just the pixel count; the painter still works in real pixels, so canvas(26,
    // 14, 2) has to be filled as 52 by 28.
    QImage image(w * scale, h * scale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without this the areas left unpainted would show
    // garbage.
    image.fill(Qt::transparent);
    return image;
}

// The relative path carries its own folder, Emotion/ or Image/ChatView/, because pictures go to
// both.
void save(const QImage& image, const QString& relative) {
    SkyvaneArt::save(image, g_root + QLatin1Char('/') + relative, "png", false);
}

// 48 faces: six eye styles by eight mouths, on eight face colours.
void drawEmotion(int n) {
    QImage image = canvas(24, 24, 1);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Numbers start at 1. Picture 20 has index 19, which gives eyes 1 (happy arcs) and mouth 3
    // (sad). Six eyes by eight mouths make 48 different pairs; a 49th picture would repeat the
    // first.
    const int index = n - 1;
    const int eyes = index % 6;
    const int mouth = (index / 6) % 8;
    static const QColor faces[] = {QColor("#FFD23F"), QColor("#FFC23A"), QColor("#FFB347"), QColor("#FFE066"),
                                   QColor("#FFCF56"), QColor("#FFD97A"), QColor("#F9C74F"), QColor("#FFDD55")};
    // Uses the same row as the mouth, so six neighbouring pictures share a mouth and a face colour
    // and differ in the eyes.
    const QColor face = faces[(index / 6) % 8];
    p.setPen(QPen(QColor("#C98A00"), 1));
    p.setBrush(face);
    p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    const QColor ink("#4A2C00");
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(ink);
    // Eye centres, 4 px to either side of the face's centre at x 12.
    const QPointF le(8, 9.5), re(16, 9.5);
    // The pen left here also draws the mouth: the wide open eyes leave it at width 1, so their
    // mouths come out thinner than the others.
    switch (eyes) {
        case 0:  // dots
            p.drawEllipse(le, 1.4, 1.6);
            p.drawEllipse(re, 1.4, 1.6);
            break;
        case 1:  // happy arcs
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(6, 8.5, 4, 3), 0, 180 * 16);
            p.drawArc(QRectF(14, 8.5, 4, 3), 0, 180 * 16);
            break;
        case 2:  // wink
            p.drawEllipse(le, 1.4, 1.6);
            p.drawLine(QPointF(14.2, 9.5), QPointF(17.8, 9.5));
            break;
        case 3:  // wide open
            p.setBrush(Qt::white);
            p.setPen(QPen(ink, 1));
            p.drawEllipse(le, 2.4, 2.6);
            p.drawEllipse(re, 2.4, 2.6);
            // Pupils come after both whites, which would otherwise cover them.
            p.setBrush(ink);
            p.drawEllipse(le, 1.1, 1.2);
            p.drawEllipse(re, 1.1, 1.2);
            break;
        case 4:  // closed lines
            p.drawLine(QPointF(6.2, 9.5), QPointF(9.8, 9.5));
            p.drawLine(QPointF(14.2, 9.5), QPointF(17.8, 9.5));
            break;
        default:  // hearts
            for (const QPointF c : {le, re}) {
                QPainterPath heart;
                heart.moveTo(c.x(), c.y() + 2.2);
                // The left half runs from the bottom point up to the notch at y - 1; the next
                // curve mirrors it back down.
                heart.cubicTo(c.x() - 3.2, c.y() - 0.2, c.x() - 1.4, c.y() - 3.0, c.x(), c.y() - 1.0);
                heart.cubicTo(c.x() + 1.4, c.y() - 3.0, c.x() + 3.2, c.y() - 0.2, c.x(), c.y() + 2.2);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor("#E5383B"));
                p.drawPath(heart);
            }
            // The hearts switched the pen off, and without this line the mouths drawn as plain
            // strokes would vanish.
            p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
            break;
    }
    // Several eye styles leave a filled brush; mouths that want a fill set their own below.
    p.setBrush(Qt::NoBrush);
    switch (mouth) {
        case 0: p.drawArc(QRectF(7, 11, 10, 6), 200 * 16, 140 * 16); break;  // smile
        case 1:  // laugh
            p.setBrush(QColor("#8B2E16"));
            // Sweeping 180 degrees from 180 takes the lower half of the ellipse, so the mouth is
            // flat on top at y 15 and round below.
            p.drawChord(QRectF(7, 11, 10, 8), 180 * 16, 180 * 16);
            break;
        case 2: p.drawLine(QPointF(9, 16), QPointF(15, 16)); break;  // flat
        // 20 to 160 degrees is the top of the ellipse, which curves down at the corners; the smile
        // uses 200 to 340, the bottom.
        case 3: p.drawArc(QRectF(8, 15, 8, 5), 20 * 16, 140 * 16); break;  // sad
        case 4:  // surprised
            p.setBrush(QColor("#8B2E16"));
            p.drawEllipse(QPointF(12, 16.2), 1.8, 2.2);
            break;
        case 5:  // tongue
            p.drawArc(QRectF(8, 12, 8, 5), 200 * 16, 140 * 16);
            // The tongue is drawn after the smile and without an outline, so it hangs over the
            // line.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor("#E56B6F"));
            p.drawEllipse(QPointF(13, 17.2), 1.8, 1.6);
            break;
        case 6: {  // wavy
            QPainterPath wave;
            wave.moveTo(8, 16);
            // Control points 1.5 above and then 1.5 below y 16 give each half of the mouth one
            // ripple.
            wave.cubicTo(9.5, 14.5, 10.5, 17.5, 12, 16);
            wave.cubicTo(13.5, 14.5, 14.5, 17.5, 16, 16);
            p.drawPath(wave);
            break;
        }
        default:  // grin with teeth
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(7.5, 13.5, 9, 4), 2, 2);
            p.drawLine(QPointF(7.8, 15.5), QPointF(16.2, 15.5));
            break;
    }
    // Mouth 3 belongs to pictures 19 to 24; 24 has the heart eyes and gets no tear.
    if (mouth == 3 && eyes != 5) {  // a tear on the sad faces
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#4EA8DE"));
        p.drawEllipse(QPointF(17.5, 13), 1.1, 1.6);
    }
    // Ends painting before the image is saved, so no painter is still active on it.
    p.end();
    save(image, QStringLiteral("Emotion/%1.png").arg(n));
}

// Sizes are in pixels, so the text does not change with the screen's dpi. Qt substitutes another
// font where this one is not installed, and the pictures then look different.
QFont uiFont(int pixel, bool bold) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(pixel);
    font.setBold(bold);
    return font;
}

void drawBadge(const QString& file, const QString& text, const QColor& colour) {
    QImage image = canvas(26, 14, 2);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Coordinates are in doubled pixels here, 52 by 28 for a badge shown at 26 by 14, and so is
    // the font size of 18.
    p.drawRoundedRect(QRectF(0, 0, 52, 28), 8, 8);
    p.setPen(Qt::white);
    p.setFont(uiFont(18, true));
    p.drawText(QRectF(0, 0, 52, 28), Qt::AlignCenter, text);
    p.end();
    save(image, file);
}

void drawNewMessageButton(const QString& file, const QColor& fill) {
    QImage image = canvas(69, 22, 2);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The radius is half the height of 44, which makes the ends round.
    p.drawRoundedRect(QRectF(0, 0, 138, 44), 22, 22);
    p.setPen(Qt::white);
    p.setFont(uiFont(22, false));
    // The text box ends at x 104, just before the chevron that spans 106 to 120.
    p.drawText(QRectF(8, 0, 96, 44), Qt::AlignCenter, QStringLiteral("新消息"));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(106, 18), QPointF(113, 26), QPointF(120, 18)}));
    p.end();
    save(image, file);
}

void drawEmotionFrame() {
    QImage image = canvas(264, 153, 2);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates are in display units and the painter doubles them.
    p.scale(2, 2);
    QPainterPath frame;
    // The half pixel offset keeps the whole 1 px outline inside the canvas.
    frame.addRoundedRect(QRectF(0.5, 0.5, 263, 140), 6, 6);
    QPainterPath tail;
    tail.moveTo(15, 140);
    tail.lineTo(23, 152.5);
    tail.lineTo(31, 140);
    tail.closeSubpath();
    // The tail starts at y 140 and the box ends at 140.5, so they overlap and merge into one
    // shape. Drawn separately, the outline would cut across the top of the tail.
    frame = frame.united(tail);
    p.setPen(QPen(QColor("#4A4A4A"), 1));
    p.setBrush(QColor("#2B2B2B"));
    p.drawPath(frame);
    p.end();
    save(image, QStringLiteral("Image/ChatView/ChatEmotionFrame.png"));
}

void drawGroupIcon() {
    QImage image = canvas(16, 16, 2);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#CFCFCF"));
    p.drawEllipse(QPointF(10.5, 5), 2.3, 2.3);
    // 0 to 180 degrees keeps the upper half of the circle, giving shoulders with a flat base at y
    // 12.
    p.drawChord(QRectF(6.5, 8, 8, 8), 0, 180 * 16);
    // The white figure comes last, so it stands in front of the grey one.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(6, 5.5), 2.7, 2.7);
    p.drawChord(QRectF(1, 9, 10, 9), 0, 180 * 16);
    p.end();
    save(image, QStringLiteral("Image/ChatView/icon_group.png"));
}

// A chevron on a round button: open points up, closed points down.
void drawExpandButton(const QString& file, bool open) {
    QImage image = canvas(26, 26, 2);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setPen(Qt::NoPen);
    // The flag picks the colour as well as the direction: orange and up for open, grey and down
    // for closed.
    p.setBrush(open ? QColor("#FF6A00") : QColor("#808080"));
    p.drawEllipse(QRectF(3, 3, 20, 20));
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (open)
        p.drawPolyline(QPolygonF({QPointF(9, 15), QPointF(13, 11), QPointF(17, 15)}));
    else
        p.drawPolyline(QPolygonF({QPointF(9, 11), QPointF(13, 15), QPointF(17, 11)}));
    p.end();
    save(image, file);
}

void drawArrow(const QString& file, bool left, const QColor& colour, const QColor& back) {
    QImage image = canvas(24, 24, 1);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A back colour with alpha 0 means no disc, which is how the normal and disabled arrows are
    // drawn.
    if (back.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(back);
        p.drawEllipse(QRectF(2, 2, 20, 20));
    }
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The two chevrons mirror each other around x 12: the left one spans 9 to 14, the right one 10
    // to 15.
    if (left)
        p.drawPolyline(QPolygonF({QPointF(14, 7), QPointF(9, 12), QPointF(14, 17)}));
    else
        p.drawPolyline(QPolygonF({QPointF(10, 7), QPointF(15, 12), QPointF(10, 17)}));
    p.end();
    save(image, file);
}

void drawEmotionButton(const QString& file, const QColor& colour) {
    QImage image = canvas(26, 26, 1);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(4, 4, 18, 18));
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(10, 11), 1.3, 1.5);
    p.drawEllipse(QPointF(16, 11), 1.3, 1.5);
    // The eyes were filled without an outline, so the pen has to come back for the mouth; the arc
    // runs along the bottom, from 200 to 340 degrees.
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(8.5, 11, 9, 7), 200 * 16, 140 * 16);
    p.end();
    save(image, file);
}

// The all-mute button: a speech bubble, crossed out while the room is muted (checked).
void drawProhibitButton(const QString& file, bool muted, const QColor& colour) {
    QImage image = canvas(26, 26, 1);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(4, 5, 18, 13), 4, 4);
    QPainterPath tail;
    tail.moveTo(8, 17.5);
    tail.lineTo(7, 22);
    tail.lineTo(12.5, 17.5);
    // The tail's upper edge lies at y 17.5, inside the bubble that ends at 18, so united joins
    // both into one outline with no line between them.
    p.drawPath(bubble.united(tail));
    if (muted) {
        // The stroke is red in every state, while the bubble follows the colour passed in.
        p.setPen(QPen(QColor("#FF4F4F"), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 4), QPointF(21, 21));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // Three dots around the bubble's centre at (13, 11.5) stand for text.
        for (double x : {9.0, 13.0, 17.0}) p.drawEllipse(QPointF(x, 11.5), 1.2, 1.2);
    }
    p.end();
    save(image, file);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Checked after QGuiApplication is built, since Qt removes the options it knows from argc and
    // argv. Without a folder nothing is drawn and the exit code is 2.
    if (argc < 2) {
        std::fprintf(stderr, "usage: chat_art <app/resources>\n");
        return 2;
    }
    // Arguments arrive in the system's local encoding, so a folder name with non-ASCII characters
    // needs this conversion.
    g_root = QString::fromLocal8Bit(argv[1]);
    for (int n = 1; n <= 48; ++n) drawEmotion(n);
    drawBadge(QStringLiteral("Image/ChatView/TeacherIcon.png"), QStringLiteral("老师"), QColor("#FF6A00"));
    drawBadge(QStringLiteral("Image/ChatView/AssistantIcon.png"), QStringLiteral("助教"), QColor("#3A86FF"));
    drawNewMessageButton(QStringLiteral("Image/ChatView/NewMessageButton.png"), QColor(255, 106, 0, 220));
    drawNewMessageButton(QStringLiteral("Image/ChatView/NewMessageButtonHovered.png"), QColor(255, 133, 51, 235));
    drawNewMessageButton(QStringLiteral("Image/ChatView/NewMessageButtonPressed.png"), QColor(214, 88, 0, 235));
    drawEmotionFrame();
    drawGroupIcon();
    drawExpandButton(QStringLiteral("Image/ChatView/btn-zhankai_off.png"), false);
    drawExpandButton(QStringLiteral("Image/ChatView/btn-zhankai_on.png"), true);
    // Alpha 0 tells drawArrow to leave the disc out.
    const QColor none(0, 0, 0, 0);
    // Two sides by four states give eight files, such as grp_left_normal.png.
    for (bool left : {true, false}) {
        const QString side = left ? QStringLiteral("left") : QStringLiteral("right");
        drawArrow(QStringLiteral("Image/ChatView/grp_%1_normal.png").arg(side), left, QColor("#FFFFFF"), none);
        drawArrow(QStringLiteral("Image/ChatView/grp_%1_hover.png").arg(side), left, QColor("#FFFFFF"),
                  QColor(255, 255, 255, 40));
        drawArrow(QStringLiteral("Image/ChatView/grp_%1_pressed.png").arg(side), left, QColor("#FF6A00"),
                  QColor(255, 255, 255, 40));
        drawArrow(QStringLiteral("Image/ChatView/grp_%1_disabled.png").arg(side), left, QColor("#8A8A8A"), none);
    }
    drawEmotionButton(QStringLiteral("Image/ChatView/EmotionButton.png"), QColor("#CFCFCF"));
    drawEmotionButton(QStringLiteral("Image/ChatView/EmotionButtonHovered.png"), QColor("#FFFFFF"));
    drawEmotionButton(QStringLiteral("Image/ChatView/EmotionButtonPressed.png"), QColor("#FF6A00"));
    drawEmotionButton(QStringLiteral("Image/ChatView/EmotionButtonDisabled.png"), QColor("#5E5E5E"));
    // The ProhibitOn pictures show the bubble with dots and the ProhibitOff pictures the crossed
    // one, so the name runs opposite to the muted argument.
    drawProhibitButton(QStringLiteral("Image/ChatView/ProhibitOnButton.png"), false, QColor("#CFCFCF"));
    drawProhibitButton(QStringLiteral("Image/ChatView/ProhibitOnButtonHovered.png"), false, QColor("#FFFFFF"));
    drawProhibitButton(QStringLiteral("Image/ChatView/ProhibitOnButtonPressed.png"), false, QColor("#FF6A00"));
    drawProhibitButton(QStringLiteral("Image/ChatView/ProhibitOffButton.png"), true, QColor("#CFCFCF"));
    drawProhibitButton(QStringLiteral("Image/ChatView/ProhibitOffButtonHovered.png"), true, QColor("#FFFFFF"));
    drawProhibitButton(QStringLiteral("Image/ChatView/ProhibitOffButtonPressed.png"), true, QColor("#FF6A00"));
    return 0;
}
