// Draws the gadgets' pictures at double density (the QML shows them at half their pixel size) and
// writes the timer's end sounds: a three-tone chime of about 3.8 s and a short 0.8 s tone, 16-bit
// stereo PCM at 48 kHz.
#include "ArtPicture.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <functional>


namespace {

using Painting = std::function<void(QPainter&, double w, double h)>;

// Collects the result of all writes: save and writeWav can only clear it, so one failure doesn't
// stop the remaining files but still makes main return 1.
bool g_ok = true;
// Must be set before the first save or writeWav, since both resolve their relative paths against
// it.
QString g_root;

// The hover colour for the round buttons' ring, the close disc and the arrows, but the resting
// fill of the pill buttons.
const QColor kOrange(0xFF, 0x6A, 0x00);
const QColor kGrey(0x7F, 0x89, 0x9A);
const QColor kLine(0xE3, 0xE6, 0xEB);
const QColor kDiceRed(0xE7, 0x12, 0x2C);

// w and h in points; the image has twice as many pixels.
void save(const QString& path, int w, int h, const Painting& draw) {
    // The whole sizes widen to double for the callback, so halves are exact inside the drawing
    // functions: 15 / 2 gives 7.5, not 7.
    const QImage image = SkyvaneArt::paint(QSize(w, h), 2, [&](QPainter& p) { draw(p, w, h); });
    // With &= the picture is still saved after an earlier failure; a short-circuiting && would
    // skip it.
    g_ok &= SkyvaneArt::save(image, QDir(g_root).filePath(path));
}

// A round button with a soft shadow: plain, hovered (lighter ring) or pressed (darker, sunk).
void circleButton(QPainter& p, double w, double h, int state) {
    const QPointF c(w / 2, h / 2);
    // The 6 points left around the face hold the shadow and the hover ring. At 180 points r is 84
    // and the shadow's radius is 90, half the picture.
    const double r = w / 2 - 6;
    QRadialGradient shadow(c + QPointF(0, 3), r + 6);
    // Up to 85 per cent of the radius the shadow has constant strength, mostly hidden under the
    // face. At 180 points the face's lowest point lies 81 from the shadow's centre, 0.9 of its
    // radius, so what shows below is already fading.
    shadow.setColorAt(0.85, QColor(0, 0, 0, 40));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(c + QPointF(0, 3), r + 6, r + 6);
    QLinearGradient face(0, c.y() - r, 0, c.y() + r);
    const QColor top = state == 2 ? QColor(0xEE, 0xEF, 0xF2) : QColor(0xFF, 0xFF, 0xFF);
    const QColor bottom = state == 2 ? QColor(0xE1, 0xE4, 0xEA) : QColor(0xF3, 0xF5, 0xF8);
    face.setColorAt(0, top);
    face.setColorAt(1, bottom);
    p.setBrush(face);
    // The stroke is centred on the circle's edge, so the 3-point hover ring reaches only 1.5
    // points outwards and stays inside the margin.
    p.setPen(QPen(state == 1 ? kOrange : kLine, state == 1 ? 3 : 1.5));
    p.drawEllipse(c, r, r);
}

// A die face with n pips (0: a blurred face in motion, pattern by frame).
void dieFace(QPainter& p, double w, double h, int n, double angle = 0) {
    // With the origin at the centre the die turns about its own middle and the pips can use
    // symmetric offsets. The transform isn't undone here, so anything drawn afterwards with the
    // same painter would be moved and turned too.
    p.translate(w / 2, h / 2);
    p.rotate(angle);
    const double s = w * 0.8;
    QRectF body(-s / 2, -s / 2, s, s);
    QLinearGradient g(body.topLeft(), body.bottomRight());
    g.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    g.setColorAt(1, QColor(0xEC, 0xEE, 0xF2));
    p.setBrush(g);
    p.setPen(QPen(QColor(0xC9, 0xCE, 0xD6), 2));
    p.drawRoundedRect(body, s * 0.18, s * 0.18);
    // Pip offset and radius follow the body's side. At 110 points s is 88, d about 22.9 and pr
    // about 7.5, so the outer pips end near 30, well inside the half side of 44.
    const double d = s * 0.26;
    const double pr = s * 0.085;
    QList<QPointF> pips;
    // A count outside 1 to 6 leaves the list empty and the face blank.
    switch (n) {
        case 1:
            pips = {{0, 0}};
            break;
        case 2:
            pips = {{-d, -d}, {d, d}};
            break;
        case 3:
            pips = {{-d, -d}, {0, 0}, {d, d}};
            break;
        case 4:
            pips = {{-d, -d}, {d, -d}, {-d, d}, {d, d}};
            break;
        case 5:
            pips = {{-d, -d}, {d, -d}, {0, 0}, {-d, d}, {d, d}};
            break;
        case 6:
            pips = {{-d, -d}, {d, -d}, {-d, 0}, {d, 0}, {-d, d}, {d, d}};
            break;
        default:
            break;
    }
    p.setPen(Qt::NoPen);
    // The single pip is red and 1.6 times larger, about 12 points in radius instead of 7.5 on a
    // 110-point die.
    p.setBrush(n == 1 ? kDiceRed : QColor(0x30, 0x33, 0x3A));
    for (const QPointF& pip : pips) p.drawEllipse(pip, n == 1 ? pr * 1.6 : pr, n == 1 ? pr * 1.6 : pr);
}

void closeButton(QPainter& p, double w, double h, int state) {
    p.setPen(Qt::NoPen);
    p.setBrush(state == 2 ? QColor(0x5A, 0x62, 0x70) : (state == 1 ? kOrange : QColor(0x9A, 0xA2, 0xAF)));
    p.drawEllipse(QRectF(0.5, 0.5, w - 1, h - 1));
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    // One margin serves both axes, which centres the cross only in a square picture. At 15 points
    // it runs from 4.8 to 10.2.
    const double m = w * 0.32;
    p.drawLine(QPointF(m, m), QPointF(w - m, h - m));
    p.drawLine(QPointF(w - m, m), QPointF(m, h - m));
}

// A seven-segment-like digit drawn as text in a bold face.
void digit(QPainter& p, double w, double h, int n, bool shadow) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // The size follows the height and is cut to a whole number: 35 * 0.92 = 32.2 becomes 32.
    font.setPixelSize(static_cast<int>(h * 0.92));
    p.setFont(font);
    // Both variants share font, size and position and differ only in alpha, so a digit and its
    // shadow picture have the same shape.
    p.setPen(shadow ? QColor(0x30, 0x33, 0x3A, 70) : QColor(0x30, 0x33, 0x3A));
    p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, QString::number(n));
}

void arrow(QPainter& p, double w, double h, bool up, int state) {
    const QColor colour = state == 2 ? QColor(0xCC, 0x55, 0x00) : (state == 1 ? kOrange : kGrey);
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // y0 is the height of the two outer ends and y1 that of the tip. Since y grows downwards, an
    // up arrow 12 points high has its ends at 8.4 and its tip at 3.6.
    const double y0 = up ? h * 0.7 : h * 0.3;
    const double y1 = up ? h * 0.3 : h * 0.7;
    // The two strokes are separate lines, so it is the round caps overlapping at the tip, not the
    // pen's join style, that close the corner.
    p.drawLine(QPointF(w * 0.25, y0), QPointF(w * 0.5, y1));
    p.drawLine(QPointF(w * 0.5, y1), QPointF(w * 0.75, y0));
}

void pillButton(QPainter& p, double w, double h, bool restart, int state) {
    const QColor fill = state == 2 ? QColor(0xD9, 0x5A, 0x00) : (state == 1 ? QColor(0xFF, 0x86, 0x33) : kOrange);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // A corner radius of half the inner height makes the ends full half circles: 8 points for a
    // button 18 high.
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), (h - 2) / 2, (h - 2) / 2);
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF c(w / 2, h / 2);
    if (!restart) {
        QPainterPath play;
        play.moveTo(c + QPointF(-3.5, -5));
        play.lineTo(c + QPointF(5, 0));
        play.lineTo(c + QPointF(-3.5, 5));
        play.closeSubpath();
        p.drawPath(play);
    } else {
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // This one starts at the top and runs 270 degrees round to three o'clock, leaving the
        // upper right quarter open; the head sits at the top and points into that gap, so the
        // arrow reads as clockwise.
        p.drawArc(QRectF(c.x() - 5, c.y() - 5, 10, 10), 90 * 16, 270 * 16);
        QPainterPath head;
        head.moveTo(c + QPointF(0, -8));
        head.lineTo(c + QPointF(3.5, -5));
        head.lineTo(c + QPointF(0, -2));
        head.closeSubpath();
        // The brush was switched off for the arc and has to come back, or the head would be a mere
        // outline.
        p.setBrush(Qt::white);
        p.drawPath(head);
    }
}

void box(QPainter& p, double w, double h) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 28));
    // Drawn before the panel, which covers most of it. At a height of 102 the shadow ends at 101
    // and the panel at 98, so a 3-point rim shows below.
    p.drawRoundedRect(QRectF(2, 4, w - 4, h - 5), 14, 14);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, QColor(0xFA, 0xFB, 0xFC));
    g.setColorAt(1, QColor(0xEF, 0xF1, 0xF4));
    p.setBrush(g);
    p.setPen(QPen(kLine, 1));
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 5), 14, 14);
    // The colon between minutes and seconds.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x33, 0x3A));
    // The offsets of -8 and +6 centre the dots on the panel, which ends above the picture's
    // bottom: at a height of 102 they lie at 43 and 57, around 50, and the panel's middle is 49.5.
    p.drawEllipse(QPointF(w / 2, h / 2 - 8), 2.2, 2.2);
    p.drawEllipse(QPointF(w / 2, h / 2 + 6), 2.2, 2.2);
}

// 16-bit stereo PCM at 48 kHz.
void writeWav(const QString& path, const std::function<double(double t)>& sample, double seconds) {
    constexpr int kRate = 48000;
    const int frames = static_cast<int>(seconds * kRate);
    QByteArray pcm;
    pcm.reserve(frames * 4);
    for (int i = 0; i < frames; ++i) {
        // Overlapping tones can add up past 1. The clamp keeps the product within 30000 either
        // way, so the cast to 16 bits can't overflow.
        const double v = std::max(-1.0, std::min(1.0, sample(double(i) / kRate)));
        const qint16 s = static_cast<qint16>(v * 30000);
        for (int ch = 0; ch < 2; ++ch) {
            // Each sample goes out low byte first whatever the host's byte order: -30000 is 0x8AD0
            // and is stored as D0 8A. The same value is written for both channels, interleaved
            // frame by frame.
            pcm.append(static_cast<char>(s & 0xFF));
            pcm.append(static_cast<char>((s >> 8) & 0xFF));
        }
    }
    QFile file(QDir(g_root).filePath(path));
    // QFile doesn't create missing folders, so the path has to exist before open.
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        g_ok = false;
        return;
    }
    QDataStream out(&file);
    // QDataStream defaults to big-endian, while RIFF fields are little-endian. This affects only
    // the << writes; raw data passes through unchanged.
    out.setByteOrder(QDataStream::LittleEndian);
    // Raw writes keep the tags bare; << on a C string would add a length and a terminating zero.
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes for WAVE, 24 for the format chunk,
    // 8 for the data chunk's header, then the samples. For 3.8 s that is 36 + 729600.
    out << quint32(36 + pcm.size());
    out.writeRawData("WAVEfmt ", 8);
    // In order: chunk size, PCM format, channels, frames per second, bytes per second (192000),
    // bytes per frame and bits per sample. They must agree with the sample loop above.
    out << quint32(16) << quint16(1) << quint16(2) << quint32(kRate) << quint32(kRate * 4) << quint16(4) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(pcm.size());
    out.writeRawData(pcm.constData(), pcm.size());
}

double tone(double t, double freq, double start, double length) {
    // Silence outside its own window lets callers simply add several tones together.
    if (t < start || t > start + length) return 0;
    const double local = t - start;
    // A 10 ms linear rise from zero avoids a click at the start. The decay is relative to the
    // length, so any tone ends at exp(-3), about 5 per cent.
    const double envelope = std::min(1.0, local / 0.01) * std::exp(-3.0 * local / length);
    // The fundamental and its octave weigh 0.6 and 0.2, so one tone stays within 0.8. Using local
    // time starts both sines at zero.
    return envelope * (0.6 * std::sin(2 * M_PI * freq * local) + 0.2 * std::sin(4 * M_PI * freq * local));
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    g_root = SkyvaneArt::outputFolder(app);
    // Exit code 2 means there is no output folder; 1, at the end, means that a file failed.
    if (g_root.isEmpty()) return 2;

    const QString gadgets = QStringLiteral("Qml/Gadgets/");
    // The index is the state number the drawing functions test, 1 for hovered and 2 for pressed,
    // so the order must not change.
    const char* const states[] = {"", "Hovered", "Pressed"};
    for (int s = 0; s < 3; ++s) {
        save(gadgets + QStringLiteral("Image/CloseButton%1.png").arg(states[s]), 15, 15,
             [s](QPainter& p, double w, double h) { closeButton(p, w, h, s); });
        save(gadgets + QStringLiteral("Dice/Image/CircleButton%1.png").arg(states[s]), 180, 180,
             [s](QPainter& p, double w, double h) { circleButton(p, w, h, s); });
        save(gadgets + QStringLiteral("Race/Image/CircleButton%1.png").arg(states[s]), 152, 152,
             [s](QPainter& p, double w, double h) { circleButton(p, w, h, s); });
        save(gadgets + QStringLiteral("Timer/Image/UpButton%1.png").arg(states[s]), 16, 12,
             [s](QPainter& p, double w, double h) { arrow(p, w, h, true, s); });
        save(gadgets + QStringLiteral("Timer/Image/DownButton%1.png").arg(states[s]), 16, 12,
             [s](QPainter& p, double w, double h) { arrow(p, w, h, false, s); });
        save(gadgets + QStringLiteral("Timer/Image/StartButton%1.png").arg(states[s]), 44, 18,
             [s](QPainter& p, double w, double h) { pillButton(p, w, h, false, s); });
        save(gadgets + QStringLiteral("Timer/Image/RestartButton%1.png").arg(states[s]), 44, 18,
             [s](QPainter& p, double w, double h) { pillButton(p, w, h, true, s); });
    }
    for (int n = 1; n <= 6; ++n) {
        save(gadgets + QStringLiteral("Dice/Image/%1.png").arg(n), 110, 110,
             [n](QPainter& p, double w, double h) { dieFace(p, w, h, n); });
    }
    // The roll: the die tumbling, a face in motion at three angles.
    const int tumbling[] = {3, 5, 2};
    // Frames 1, 2 and 3 show 3, 5 and 2 pips turned by 20, 45 and 70 degrees.
    for (int f = 0; f < 3; ++f) {
        save(gadgets + QStringLiteral("Dice/Image/Animation%1.png").arg(f + 1), 110, 110,
             [f, tumbling](QPainter& p, double w, double h) { dieFace(p, w, h, tumbling[f], 20.0 + 25.0 * f); });
    }
    save(gadgets + QStringLiteral("Timer/Image/Box.png"), 177, 102,
         [](QPainter& p, double w, double h) { box(p, w, h); });
    for (int n = 0; n <= 9; ++n) {
        save(gadgets + QStringLiteral("Timer/Image/Number%1.png").arg(n), 22, 35,
             [n](QPainter& p, double w, double h) { digit(p, w, h, n, false); });
        // The reflection picture is the digit itself: the effect draws it upside down.
        save(gadgets + QStringLiteral("Timer/Image/Shadow%1.png").arg(n), 22, 35,
             [n](QPainter& p, double w, double h) { digit(p, w, h, n, true); });
    }

    // Three falling chimes over the last three seconds, fading out by 3.8 s.
    writeWav(
        QStringLiteral("sound/Timer.wav"),
        [](double t) { return tone(t, 1046.5, 0.0, 1.2) + tone(t, 880.0, 1.0, 1.2) + tone(t, 698.5, 2.0, 1.8); }, 3.8);
    // The tone is as long as the file, so its decay is complete when the samples stop.
    writeWav(
        QStringLiteral("sound/TimerLess3s.wav"), [](double t) { return tone(t, 880.0, 0.0, 0.8); }, 0.8);
    return g_ok ? 0 : 1;
}
