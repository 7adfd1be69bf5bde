// Draws the main window's pictures: the five navigation buttons in their three states, the device
// page's title, the cache clean-up's loading animation (a GIF: Qt reads GIF but does not write it, so
// the few lines of the format are written here), the demo teacher's photo of the local service, the
// courseware panels' failure pictures and the local service's courseware source icons.
#include "ArtPicture.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>


namespace {

// Paints a fixed set of pictures with QPainter and writes them under the folders named on the
// command line. main checks the options and the font, then hands draw functions to paint or
// savePair, mostly through the save functions. Draw functions use the coordinates of the size
// given there and may leave their pen and brush changed. The spinner goes its own way: its frames
// are drawn into a QImage, reduced to palette indices and packed as GIF bytes. Results are joined
// with &=, which does not short-circuit, so a failed file does not stop the rest but still makes
// the exit code 1.
const char* const kChineseFamily = "Noto Sans CJK SC";
const QColor kOrange(0xFF, 0x6A, 0x00);
const QColor kText(0x66, 0x66, 0x66);
const QColor kHoverBack(0xFF, 0xF0, 0xE6);

using SkyvaneArt::paint;
using SkyvaneArt::Painting;
using SkyvaneArt::save;
using SkyvaneArt::savePair;

// Needs a living QGuiApplication, as fonts do in Qt, so it is called while drawing and not from a
// namespace-scope constant.
QFont chinese(int pixelSize, int weight) { return SkyvaneArt::font(kChineseFamily, pixelSize, weight); }

// The icons of the navigation buttons, drawn in an 18 x 18 box.
void drawIcon(QPainter& p, int kind, const QColor& color) {
    // Pen and brush are changed here and not put back; drawNavButton wraps the call in save and
    // restore for that reason.
    QPen pen(color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The kind is the index main uses for its words and names lists, so the order of the cases and
    // of both lists must change together. A kind outside 0 to 4 draws nothing.
    switch (kind) {
        case 0:  // upcoming: a calendar page
            p.drawRoundedRect(QRectF(1.5, 3, 15, 13.5), 2, 2);
            p.drawLine(QPointF(1.5, 7), QPointF(16.5, 7));
            p.drawLine(QPointF(5.5, 1), QPointF(5.5, 4.5));
            p.drawLine(QPointF(12.5, 1), QPointF(12.5, 4.5));
            p.drawLine(QPointF(5.5, 11.5), QPointF(8.5, 11.5));
            break;
        case 1:  // history: a clock
            p.drawEllipse(QPointF(9, 9), 7.5, 7.5);
            p.drawLine(QPointF(9, 4.5), QPointF(9, 9));
            p.drawLine(QPointF(9, 9), QPointF(12, 11));
            break;
        // The braces give the path its own scope; without them the jump to the later cases would
        // cross its initialisation, which C++ rejects.
        case 2: {  // cloud files: a cloud
            QPainterPath cloud;
            cloud.moveTo(5, 14.5);
            cloud.cubicTo(1, 14.5, 1, 9, 5, 9);
            cloud.cubicTo(5.5, 4, 12.5, 3.5, 13.5, 8);
            cloud.cubicTo(17.5, 8, 17.5, 14.5, 13.5, 14.5);
            cloud.closeSubpath();
            p.drawPath(cloud);
            break;
        }
        case 3:  // device check: a camera
            p.drawRoundedRect(QRectF(1.5, 5, 11, 9), 2, 2);
            p.drawPolygon(QPolygonF({QPointF(12.5, 8), QPointF(16.5, 5.5), QPointF(16.5, 13.5), QPointF(12.5, 11)}));
            break;
        case 4:  // menu: three bars
            p.drawLine(QPointF(2, 4.5), QPointF(16, 4.5));
            p.drawLine(QPointF(2, 9), QPointF(16, 9));
            p.drawLine(QPointF(2, 13.5), QPointF(16, 13.5));
            break;
    }
}

// A 130 x 30 navigation button: icon and word; hover gets a light tile, checked an orange one.
void drawNavButton(QPainter& p, int kind, const QString& word, int state) {
    // Inset by half a unit on each side of the 130 x 30 button. The corner radius of 15 is more
    // than half the height of 29, so the ends become full half circles.
    const QRectF tile(0.5, 0.5, 129, 29);
    QColor ink = kText;
    // State 0 falls through both branches: no tile is painted and the ink stays the grey text
    // colour. The numbers follow the order of the suffixes in main's states list.
    if (state == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(kHoverBack);
        p.drawRoundedRect(tile, 15, 15);
        ink = kOrange;
    } else if (state == 2) {
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange);
        p.drawRoundedRect(tile, 15, 15);
        ink = Qt::white;
    }
    // Keeps the shift and the icon's round pen away from the word, which is placed in button
    // coordinates. The 18-unit icon at y 6 leaves 6 units below it as well, so it sits centred in
    // the height of 30.
    p.save();
    p.translate(24, 6);
    drawIcon(p, kind, ink);
    p.restore();
    p.setPen(ink);
    p.setFont(chinese(14, state == 2 ? QFont::Medium : QFont::Normal));
    // The icon ends at x 24 + 18 = 42, which leaves a gap of 8 before the word. Four full-width
    // characters of 14 pixels take about 56 of the 78 units here; a longer word has to fit the
    // same box.
    p.drawText(QRectF(50, 0, 78, 30), Qt::AlignVCenter | Qt::AlignLeft, word);
}

// The box is the whole 112 x 28 picture; four full-width characters of 20 pixels take about 80 of
// its width.
void drawDeviceTitle(QPainter& p) {
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.setFont(chinese(20, QFont::Medium));
    p.drawText(QRectF(0, 0, 112, 28), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("设备检测"));
}

// The demo teacher's photo: a warm tile with a head and shoulders.
void drawPhoto(QPainter& p) {
    // Runs straight down from y 0 to 120, the full height of the photo, so the lighter blue is at
    // the top.
    QLinearGradient back(0, 0, 0, 120);
    back.setColorAt(0, QColor(0x7E, 0xC8, 0xE3));
    back.setColorAt(1, QColor(0x3B, 0x8E, 0xC2));
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRect(0, 0, 120, 120);
    p.setBrush(QColor(0xF6, 0xD5, 0xB8));
    p.drawEllipse(QPointF(60, 48), 22, 24);
    p.setBrush(QColor(0x4A, 0x3A, 0x33));
    // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock, so 0 to
    // 180 * 16 is the upper half of the ellipse. It is painted after the head to lie over it as
    // hair, down to y 42.
    p.drawChord(QRectF(37, 22, 46, 40), 0, 180 * 16);
    p.setBrush(QColor(0xFF, 0x7A, 0x1A));
    // Reaches to y 140 on a picture 120 high: the lower round corners are cut off by the edge and
    // only the shoulders look rounded.
    p.drawRoundedRect(QRectF(22, 80, 76, 60), 30, 30);
}

// --- GIF

// LZW with a clear code before the table would need a tenth bit: every code is a literal of 9 bits.
void appendImageData(QByteArray& out, const QByteArray& indices) {
    // With 8-bit literals, 256 and 257 are the clear and end codes and the reader's first free
    // table entry is 258. Codes start out 9 bits wide.
    constexpr int kMinCodeSize = 8;
    constexpr int kClear = 256;
    constexpr int kEnd = 257;
    // A reader adds one table entry for each literal after the first, so 250 literals fill 258 to
    // 506. The width would grow to 10 bits once the next entry is 512; clearing before that keeps
    // the fixed 9 bits valid. Raising this to 255 or more would break the stream.
    constexpr int kLiteralsPerClear = 250;
    QByteArray packed;
    quint32 buffer = 0;
    int bits = 0;
    auto emitCode = [&](int code) {
        // Codes are packed from the lowest bit up, as GIF wants. Example: the clear code 256 gives
        // the byte 0x00 and leaves one bit, a 1; a following literal 0 then gives 0x01 and leaves
        // two zero bits. At most 7 bits wait here, so with 9 more the buffer never holds over 16.
        buffer |= static_cast<quint32>(code) << bits;
        bits += kMinCodeSize + 1;
        while (bits >= 8) {
            packed.append(static_cast<char>(buffer & 0xFF));
            buffer >>= 8;
            bits -= 8;
        }
    };
    for (int i = 0; i < indices.size(); ++i) {
        // True for the first pixel too, so image data with pixels starts with a clear code, then
        // gets another one every 250 pixels.
        if (i % kLiteralsPerClear == 0) emitCode(kClear);
        // The cast matters where char is signed: an index above 127 would turn negative and set
        // bits far beyond the nine of its code.
        emitCode(static_cast<unsigned char>(indices.at(i)));
    }
    emitCode(kEnd);
    // Flushes the last incomplete byte; its unused upper bits are zero.
    if (bits > 0) packed.append(static_cast<char>(buffer & 0xFF));
    out.append(static_cast<char>(kMinCodeSize));
    // GIF carries the data in blocks led by a one-byte length, hence at most 255 bytes each. A 20
    // x 20 frame has 400 literals, 2 clears and the end code: 403 * 9 bits make 454 bytes, sent as
    // blocks of 255 and 199.
    for (int pos = 0; pos < packed.size(); pos += 255) {
        const QByteArray block = packed.mid(pos, 255);
        out.append(static_cast<char>(block.size()));
        out.append(block);
    }
    // A block of length zero closes the image data; without it a reader would take the next
    // frame's bytes for more pixels.
    out.append('\0');
}

// GIF numbers are two bytes, low byte first: 90 becomes 5A 00. Bits above the sixteenth are
// dropped, so sizes must stay below 65536.
void appendShort(QByteArray& out, int value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

// A spinner: twelve dots around a circle, one bright, the others fading behind it. Index 0 is
// transparent, 1..255 run from white to the colour by the dot's opacity.
bool saveSpinnerGif(const QString& path, int kSize, qreal ring, qreal dotRadius, const QColor& colour) {
    // Used both as the number of frames and of dots. The bright dot moves on by exactly one dot
    // per frame, so the frame after the last would equal the first and the loop has no jump.
    constexpr int kFrames = 12;
    // Twelve frames of 8 hundredths make 0.96 seconds for one turn.
    constexpr int kFrameCs = 8;  // hundredths of a second
    QByteArray gif("GIF89a");
    appendShort(gif, kSize);
    appendShort(gif, kSize);
    // The bits also say how long the table is: the lowest three hold 7, meaning 2 to the power 7 +
    // 1 = 256 entries, so the loop below must write exactly 256 triples.
    gif.append(static_cast<char>(0xF7));  // global table of 256 colours
    // Background colour index 0, then a zero byte for an unspecified pixel aspect ratio.
    gif.append('\0');
    gif.append('\0');
    for (int i = 0; i < 256; ++i) {
        // Entries 0 and 1 are both white, entry 255 is the full colour. For orange (255, 106, 0)
        // entry 128 has t = 127 / 254 = 0.5 and becomes (255, 181, 128).
        const qreal t = i == 0 ? 0 : (i - 1) / 254.0;
        gif.append(static_cast<char>(qRound(255 + (colour.red() - 255) * t)));
        gif.append(static_cast<char>(qRound(255 + (colour.green() - 255) * t)));
        gif.append(static_cast<char>(qRound(255 + (colour.blue() - 255) * t)));
    }
    // The application extension that makes the animation repeat; its loop count of 0 means without
    // end. The length is passed because the text holds zero bytes, at which a plain append would
    // stop: 3 + 11 + 5 = 19.
    gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int frame = 0; frame < kFrames; ++frame) {
        QImage image(kSize, kSize, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            // Lives in its own block so that painting on the image has ended before the pixels are
            // read.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            for (int dot = 0; dot < kFrames; ++dot) {
                // Steps since this dot was the bright one. Adding kFrames keeps the remainder from
                // going negative: in frame 0, dot 11 gives (0 - 11 + 12) % 12 = 1, the dot just
                // behind.
                const int age = (frame - dot + kFrames) % kFrames;
                // Black is only a carrier: the index loop reads nothing but the alpha, and the
                // visible colour comes from the palette.
                QColor color(Qt::black);
                // Falls by a twelfth per step. Only age 11 meets the floor: 1 - 11/12 is about
                // 0.08 and is raised to 0.15, an alpha near 38, which stays above the cut-off of
                // 24 used below.
                color.setAlphaF(qMax(0.15, 1.0 - age / static_cast<qreal>(kFrames)));
                p.setBrush(color);
                const qreal angle = 2 * M_PI * dot / kFrames;
                const qreal c = kSize / 2.0;
                // Sine for x and minus cosine for y put dot 0 at the top and count clockwise. The
                // ring plus the dot radius must stay within half the size or dots are clipped; the
                // two callers use 26 + 5 of 45 and 7 + 1.6 of 10.
                p.drawEllipse(QPointF(c + ring * qSin(angle), c - ring * qCos(angle)), dotRadius, dotRadius);
            }
        }
        QByteArray indices;
        indices.reserve(kSize * kSize);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                // GIF pixels are either clear or solid, so partial alpha becomes a tint towards
                // white and the soft edges suit a light background. Alpha below 24 turns clear; 24
                // gives index 24, 38 gives 1 + 37 = 38 and 255 gives 255.
                indices.append(static_cast<char>(alpha < 24 ? 0 : 1 + alpha * 254 / 255));
            }
        }
        // The graphic control block has to stand before the image it applies to, so it is written
        // anew for each frame.
        gif.append("\x21\xF9\x04", 3);
        // Clearing the old frame matters because the pictures have transparent pixels: otherwise
        // the earlier dots would show through and the fading tail would be lost.
        gif.append(static_cast<char>(0x09));  // restore to background, transparent colour given
        appendShort(gif, kFrameCs);
        // Transparent index 0, matching the clear pixels above, then the end of the control block.
        gif.append('\0');
        gif.append('\0');
        // Starts the image descriptor: position 0, 0 and the full size, so each frame replaces the
        // whole picture.
        gif.append(static_cast<char>(0x2C));
        appendShort(gif, 0);
        appendShort(gif, 0);
        appendShort(gif, kSize);
        appendShort(gif, kSize);
        // No flags: the frame has no colour table of its own, is not interlaced and uses the
        // global table.
        gif.append('\0');
        appendImageData(gif, indices);
    }
    // The trailer byte that ends a GIF.
    gif.append(static_cast<char>(0x3B));
    // The result is not looked at; if the folder could not be made, opening the file fails next
    // and is reported there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure as well as a file that cannot be opened.
    if (!file.open(QIODevice::WriteOnly) || file.write(gif) != gif.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// A document with a folded corner and a red exclamation badge: the conversion failed.
void drawConvertFailed(QPainter& p) {
    p.setPen(QPen(QColor(0xB8, 0xC2, 0xCC), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xF3, 0xF5, 0xF7));
    QPainterPath page;
    page.moveTo(18, 8);
    page.lineTo(58, 8);
    page.lineTo(76, 26);
    page.lineTo(76, 86);
    page.lineTo(18, 86);
    page.closeSubpath();
    p.drawPath(page);
    // Together with the slanted edge of the page these two lines close the triangle of the fold.
    p.drawLine(QPointF(58, 8), QPointF(58, 26));
    p.drawLine(QPointF(58, 26), QPointF(76, 26));
    p.setPen(QPen(QColor(0xCF, 0xD6, 0xDD), 4, Qt::SolidLine, Qt::RoundCap));
    // Three text lines, at y 40, 52 and 64. The badge is painted later and covers the right end of
    // the lowest one.
    for (int y = 40; y <= 64; y += 12) p.drawLine(QPointF(28, y), QPointF(56, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0x5E, 0x3A));
    p.drawEllipse(QPointF(70, 72), 20, 20);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(67, 59, 6, 17), 3, 3);
    p.drawEllipse(QPointF(70, 83), 3.5, 3.5);
}

// A browser window whose page tore apart: the page failed to load.
void drawLoadFail(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF6, 0xF7, 0xF8));
    p.drawEllipse(QPointF(90, 96), 80, 74);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0xB8, 0xC2, 0xCC), 4));
    p.drawRoundedRect(QRectF(30, 42, 120, 96), 10, 10);
    p.drawLine(QPointF(30, 64), QPointF(150, 64));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(i == 0 ? QColor(0xFF, 0x80, 0x80) : QColor(0xCF, 0xD6, 0xDD));
        p.drawEllipse(QPointF(44 + i * 12, 53), 4, 4);
    }
    // Runs from the title line at y 64 to the window's lower edge at y 138; moving the window
    // means moving both ends.
    QPainterPath tear;
    tear.moveTo(92, 64);
    tear.lineTo(84, 84);
    tear.lineTo(96, 98);
    tear.lineTo(86, 118);
    tear.lineTo(94, 138);
    p.setPen(QPen(kOrange, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // An open path would still be filled as if closed, so the white brush has to go before the
    // tear is drawn.
    p.setBrush(Qt::NoBrush);
    p.drawPath(tear);
    p.setPen(QPen(QColor(0xCF, 0xD6, 0xDD), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(46, 84), QPointF(72, 84));
    p.drawLine(QPointF(46, 100), QPointF(68, 100));
    p.drawLine(QPointF(108, 92), QPointF(134, 92));
    p.drawLine(QPointF(112, 108), QPointF(134, 108));
}

// A tab icon of a courseware source of the local service: a rounded tile with the source's glyph, grey or
// (checked) orange.
void drawSourceIcon(QPainter& p, const QString& glyph, bool checked) {
    const QColor color = checked ? kOrange : QColor(0x8A, 0x96, 0xA3);
    p.setPen(QPen(color, 2));
    // The unchecked tile is only an outline; whatever lies behind the icon shows through.
    p.setBrush(checked ? QColor(0xFF, 0xF0, 0xE6) : Qt::transparent);
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 7, 7);
    p.setPen(color);
    p.setFont(chinese(16, QFont::Bold));
    p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, glyph);
}


// --- Cloud files

const QColor kBlue(0x1A, 0xA5, 0xFF);
const QColor kRed(0xFF, 0x4F, 0x4F);
const QColor kGrey(0xB4, 0xBA, 0xC4);

// A page with a folded corner in the kind's colour, the kind's word on it.
void drawFileIcon(QPainter& p, const QColor& color, const QString& word) {
    QPainterPath page;
    page.moveTo(3, 1);
    page.lineTo(14, 1);
    page.lineTo(19, 6);
    page.lineTo(19, 21);
    page.lineTo(3, 21);
    page.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(page);
    // The lighter fold is painted over the page's own corner, so it must come after the page.
    p.setBrush(color.lighter(150));
    QPainterPath fold;
    fold.moveTo(14, 1);
    fold.lineTo(19, 6);
    fold.lineTo(14, 6);
    fold.closeSubpath();
    p.drawPath(fold);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Words of three characters such as PDF or IMG get 5 pixels to fit the 16 units of the page;
    // one or two characters such as W or WB get 7.
    font.setPixelSize(word.size() > 2 ? 5 : 7);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(3, 9, 16, 10), Qt::AlignCenter, word);
}

// The darker tab goes first and the body covers its lower part: the tab spans y 3 to 8 and the
// body starts at 5, so a strip of 2 units stays visible.
void drawFolder(QPainter& p, const QColor& color, bool shared) {
    p.setPen(Qt::NoPen);
    p.setBrush(color.darker(115));
    p.drawRoundedRect(QRectF(1, 3, 9, 5), 1.5, 1.5);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(1, 5, 20, 15), 2, 2);
    if (shared) {
        p.setPen(QPen(Qt::white, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(8, 13), 1.8, 1.8);
        p.drawEllipse(QPointF(14.5, 10), 1.8, 1.8);
        p.drawEllipse(QPointF(14.5, 16), 1.8, 1.8);
        // The lines start and end on the rims of the circles: (9.6, 12.2) lies about 1.8 from the
        // centre (8, 13), which is the radius. This keeps the circles empty inside.
        p.drawLine(QPointF(9.6, 12.2), QPointF(12.9, 10.8));
        p.drawLine(QPointF(9.6, 13.8), QPointF(12.9, 15.2));
    }
}

// A round badge with a glyph: the failure mark, the forbidden sign, the delete button.
void drawBadge(QPainter& p, qreal size, const QColor& color, int glyph) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    // Stroke and glyph scale with the size, so one function serves badges of 18, 22 and 40; at 18
    // the stroke is 2 wide.
    p.setPen(QPen(Qt::white, size / 9, Qt::SolidLine, Qt::RoundCap));
    const qreal c = size / 2;
    if (glyph == 0) {  // !
        p.drawLine(QPointF(c, size * 0.25), QPointF(c, size * 0.58));
        // The round cap makes this point a round dot as wide as the stroke.
        p.drawPoint(QPointF(c, size * 0.74));
    } else if (glyph == 1) {  // no entry
        p.drawLine(QPointF(size * 0.28, c), QPointF(size * 0.72, c));
    } else {  // x
        p.drawLine(QPointF(size * 0.34, size * 0.34), QPointF(size * 0.66, size * 0.66));
        p.drawLine(QPointF(size * 0.66, size * 0.34), QPointF(size * 0.34, size * 0.66));
    }
}

// The checked box has no outline, only the blue fill. The half-unit inset puts the one-unit grey
// outline of the unchecked box on whole pixels instead of across two.
void drawCheckBox(QPainter& p, bool checked) {
    p.setPen(checked ? Qt::NoPen : QPen(kGrey, 1));
    p.setBrush(checked ? kBlue : QColor(Qt::white));
    p.drawRoundedRect(QRectF(0.5, 0.5, 11, 11), 2, 2);
    if (checked) {
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(3, 6.2), QPointF(5.2, 8.4), QPointF(9.2, 3.8)}));
    }
}

// The empty folder: an open grey folder; the network failure: a cloud with a break.
void drawEmptyFolder(QPainter& p) {
    // Painted from back to front: shadow, tab, rear side, flap. The flap is wider at its top (24
    // to 116) than at its foot (32 to 108), which makes the folder look open. The same drawing
    // also goes on a tip picture only 130 high, so it has to end above that; the shadow ends at
    // 122.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE3, 0xE8, 0xEF));
    p.drawEllipse(QRectF(20, 108, 100, 14));
    p.setBrush(QColor(0xC9, 0xD2, 0xDE));
    p.drawRoundedRect(QRectF(28, 34, 40, 18), 5, 5);
    p.setBrush(QColor(0xD8, 0xDF, 0xE8));
    p.drawRoundedRect(QRectF(28, 42, 84, 66), 8, 8);
    p.setBrush(QColor(0xEE, 0xF2, 0xF6));
    QPainterPath flap;
    flap.moveTo(24, 60);
    flap.lineTo(116, 60);
    flap.lineTo(108, 108);
    flap.lineTo(32, 108);
    flap.closeSubpath();
    p.drawPath(flap);
}

// The courseware source panel's empty extension page (shown at half size).
void drawNoResources(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE3, 0xE8, 0xEF));
    p.drawEllipse(QRectF(190, 300, 280, 30));
    p.setBrush(QColor(0xD8, 0xDF, 0xE8));
    p.drawRoundedRect(QRectF(230, 120, 200, 180), 16, 16);
    p.setBrush(QColor(0xEE, 0xF2, 0xF6));
    p.drawRoundedRect(QRectF(250, 90, 160, 120), 12, 12);
    p.setBrush(QColor(0xC9, 0xD2, 0xDE));
    // The three bars get shorter downwards: 116, 86 and 56 wide.
    for (int i = 0; i < 3; ++i) p.drawRoundedRect(QRectF(272, 112 + i * 26, 116 - i * 30, 10), 5, 5);
    p.setBrush(QColor(0xFF, 0xC7, 0x9E));
    p.drawEllipse(QRectF(396, 60, 36, 36));
    QFont font(QString::fromLatin1(kChineseFamily));
    // In the halved display this text looks 18 pixels high.
    font.setPixelSize(36);
    p.setFont(font);
    p.setPen(QColor(0x9A, 0xA3, 0xB0));
    p.drawText(QRectF(0, 350, 660, 60), Qt::AlignCenter, QStringLiteral("暂无扩展资源"));
}

// Shared by the cloud folder's 140 x 140 picture and the schedule tip of 140 x 130, so its lowest
// part, the shadow ending at y 124, must stay above 130.
void drawNetError(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE3, 0xE8, 0xEF));
    p.drawEllipse(QRectF(20, 112, 100, 12));
    QPainterPath cloud;
    cloud.addEllipse(QRectF(26, 52, 44, 44));
    cloud.addEllipse(QRectF(50, 34, 54, 54));
    cloud.addEllipse(QRectF(84, 60, 34, 34));
    cloud.addRoundedRect(QRectF(40, 70, 70, 26), 12, 12);
    p.setBrush(QColor(0xD8, 0xDF, 0xE8));
    // The overlapping parts have to be merged first: a painter path fills by the odd-even rule by
    // default, which would leave holes where two of them overlap.
    p.drawPath(cloud.simplified());
    p.setPen(QPen(QColor(0xFF, 0x9A, 0x9A), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(72, 44), QPointF(64, 64), QPointF(76, 70), QPointF(66, 92)}));
}

// The tip is at the left edge, (0, 8), and the flat side at the right. The alpha of 0xCC makes the
// black 80 percent opaque.
void drawTooltipArrow(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 0xCC));
    p.drawPolygon(QPolygonF({QPointF(10, 0), QPointF(0, 8), QPointF(10, 16)}));
}

// The bar's 16-pixel glyphs: an arrow up into a tray (upload), a folder with a plus, a bin.
void drawBarGlyph(QPainter& p, int kind, const QColor& color) {
    p.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Kinds 0 and 1 are the upload arrow and the new folder; any other value gives the bin.
    if (kind == 0) {
        p.drawLine(QPointF(8, 2.5), QPointF(8, 10.5));
        p.drawPolyline(QPolygonF({QPointF(4.5, 6), QPointF(8, 2.5), QPointF(11.5, 6)}));
        p.drawPolyline(QPolygonF({QPointF(2.5, 10), QPointF(2.5, 13.5), QPointF(13.5, 13.5), QPointF(13.5, 10)}));
    } else if (kind == 1) {
        p.drawPolyline(QPolygonF({QPointF(1.5, 4), QPointF(6, 4), QPointF(7.5, 5.5), QPointF(14.5, 5.5),
                                  QPointF(14.5, 13.5), QPointF(1.5, 13.5), QPointF(1.5, 4)}));
        p.drawLine(QPointF(8, 7.5), QPointF(8, 11.5));
        p.drawLine(QPointF(6, 9.5), QPointF(10, 9.5));
    } else {
        p.drawLine(QPointF(2.5, 4), QPointF(13.5, 4));
        p.drawPolyline(QPolygonF({QPointF(6, 4), QPointF(6, 2.5), QPointF(10, 2.5), QPointF(10, 4)}));
        p.drawPolyline(QPolygonF({QPointF(3.8, 4), QPointF(4.5, 14), QPointF(11.5, 14), QPointF(12.2, 4)}));
        p.drawLine(QPointF(6.8, 6.5), QPointF(6.8, 11.5));
        p.drawLine(QPointF(9.2, 6.5), QPointF(9.2, 11.5));
    }
}

void drawRefresh(QPainter& p, const QColor& color) {
    p.setPen(QPen(QColor(0xDC, 0xE0, 0xE6), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(0.5, 0.5, 33, 33), 4, 4);
    p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Starts at 60 degrees and runs 280 counter-clockwise to 340, which leaves a gap of 80 degrees
    // at the right. The arrow head drawn next sits at the start of the arc, near (20, 11.8).
    p.drawArc(QRectF(11, 11, 12, 12), 60 * 16, 280 * 16);
    p.drawPolyline(QPolygonF({QPointF(20.5, 9.5), QPointF(20.2, 12.6), QPointF(23.2, 12.9)}));
}

// No brush is set, as a polyline is never filled.
void drawTrailArrow(QPainter& p) {
    p.setPen(QPen(QColor(0x99, 0x99, 0x99), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(3.5, 2), QPointF(6.5, 5), QPointF(3.5, 8)}));
}

void drawPageTitle(QPainter& p) {
    p.setPen(QColor(0x2E, 0x3D, 0x4B));
    p.setFont(chinese(20, QFont::Bold));
    p.drawText(QRectF(0, 0, 112, 28), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("云盘文件"));
}

bool saveCloudBarPictures(const QString& out) {
    const QString dir = out + QStringLiteral("/Image/Content/Filesystem/");
    const QColor white(Qt::white);
    const QColor dark(0x2E, 0x3D, 0x4B);
    const QColor grey(0xC6, 0xCA, 0xCF);
    bool ok = true;
    // Captures ok and dir by reference, so each call below adds its own result to the common one.
    auto glyph = [&](const char* name, int kind, const QColor& color) {
        ok &= save(paint(QSize(16, 16), 2, [&](QPainter& p) { drawBarGlyph(p, kind, color); }),
                   dir + QString::fromLatin1(name));
    };
    // The file names are spelled in several ways (icloud, icould, cloud), so none can be derived
    // from another; each is written out in full. Grey versions are the disabled ones.
    glyph("icon_icloud_upload.png", 0, white);
    glyph("icon_icloud_upload_black.png", 0, dark);
    glyph("icon_icould_newfolder.png", 1, dark);
    glyph("icon_cloud_newdir_disable.png", 1, grey);
    glyph("icon_icould_delete.png", 2, dark);
    glyph("icon_cloud_delete_disable.png", 2, grey);
    ok &= save(paint(QSize(34, 34), 2, [&](QPainter& p) { drawRefresh(p, dark); }), dir + QStringLiteral("btn_refresh.png"));
    ok &= save(paint(QSize(10, 10), 2, drawTrailArrow), dir + QStringLiteral("icon_trace_arrow.png"));
    ok &= save(paint(QSize(112, 28), 2, drawPageTitle), dir + QStringLiteral("word_title_icloud.png"));
    ok &= save(paint(QSize(40, 40), 2, [](QPainter& p) { drawBadge(p, 40, kRed, 0); }),
               dir + QStringLiteral("icon_msg_box_trans_failed.png"));
    return ok;
}

bool saveCloudPictures(const QString& out) {
    const QString dir = out + QStringLiteral("/Image/Content/Filesystem/");
    // One row per file type: the file name without its ending, the page colour and the short word
    // printed on it.
    struct Kind {
        const char* name;
        QColor color;
        const char* word;
    };
    const Kind kinds[] = {
        {"icon_icloud_word", QColor(0x2B, 0x7C, 0xE9), "W"},   {"icon_icloud_pdf", QColor(0xE8, 0x4C, 0x3D), "PDF"},
        {"icon_icloud_ppt", QColor(0xF2, 0x7A, 0x1A), "P"},    {"icon_icloud_video", QColor(0x8E, 0x5B, 0xE8), "\u25B6"},
        {"icon_icloud_music", QColor(0x1F, 0xB5, 0x7A), "\u266A"}, {"icon_icloud_photo", QColor(0x19, 0xB0, 0xC8), "IMG"},
        {"icon_icloud_html", QColor(0x9A, 0xA3, 0xB0), "</>"}, {"icon_icloud_bs", QColor(0x35, 0x9C, 0xF0), "WB"},
        {"icon_icloud_unknownfile", QColor(0xB4, 0xBA, 0xC4), "?"},
    };
    bool ok = true;
    for (const Kind& kind : kinds) {
        // The words must be read as UTF-8: the play and note signs take three bytes each and would
        // otherwise become three characters, which would also select the smaller font in
        // drawFileIcon.
        ok &= save(paint(QSize(22, 22), 1, [&](QPainter& p) { drawFileIcon(p, kind.color, QString::fromUtf8(kind.word)); }),
                   dir + QString::fromLatin1(kind.name) + QStringLiteral(".png"));
    }
    ok &= save(paint(QSize(22, 22), 1, [](QPainter& p) { drawFolder(p, QColor(0xFF, 0xC5, 0x3D), false); }),
               dir + QStringLiteral("icon_icloud_folder.png"));
    ok &= save(paint(QSize(22, 22), 1, [](QPainter& p) { drawFolder(p, QColor(0x4C, 0xB0, 0xFF), true); }),
               dir + QStringLiteral("icon_shared.png"));
    ok &= save(paint(QSize(22, 22), 1, [](QPainter& p) { drawBadge(p, 22, kRed, 1); }), dir + QStringLiteral("icon_forbid.png"));
    ok &= save(paint(QSize(18, 18), 2, [](QPainter& p) { drawBadge(p, 18, kRed, 0); }), dir + QStringLiteral("icon_errmsg.png"));
    ok &= save(paint(QSize(18, 18), 2, [](QPainter& p) { drawBadge(p, 18, kGrey, 2); }),
               dir + QStringLiteral("icon_icould_folderdelete_grey.png"));
    ok &= save(paint(QSize(140, 140), 1, drawEmptyFolder), dir + QStringLiteral("icon_empty_folder.png"));
    ok &= save(paint(QSize(140, 140), 1, drawNetError), dir + QStringLiteral("icon_net_error.png"));
    ok &= save(paint(QSize(10, 16), 2, drawTooltipArrow), dir + QStringLiteral("tooltip_arrow.png"));
    ok &= save(paint(QSize(12, 12), 2, [](QPainter& p) { drawCheckBox(p, false); }),
               out + QStringLiteral("/Image/Common/icon_unchecked.png"));
    ok &= save(paint(QSize(12, 12), 2, [](QPainter& p) { drawCheckBox(p, true); }),
               out + QStringLiteral("/Image/Common/icon_checked.png"));
    // Same spinner as the large loading picture, at 20 pixels and in blue.
    ok &= saveSpinnerGif(dir + QStringLiteral("file_transing.gif"), 20, 7, 1.6, kBlue);
    ok &= saveCloudBarPictures(out);
    return ok;
}

}  // namespace

// The schedule pages: their titles, the tip panel's pictures, the trial-class button, the past card's
// play button and its report and replay glyphs.
void drawPageWord(QPainter& p, const QString& word) {
    p.setPen(QColor(0x2E, 0x3D, 0x4B));
    p.setFont(chinese(20, QFont::Bold));
    p.drawText(QRectF(0, 0, 112, 28), Qt::AlignLeft | Qt::AlignVCenter, word);
}

// Drawn for the 140 x 130 tip pictures; the shadow ends at y 124.
void drawCalendar(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE3, 0xE8, 0xEF));
    p.drawEllipse(QRectF(20, 112, 100, 12));
    p.setBrush(QColor(0xD8, 0xDF, 0xE8));
    p.drawRoundedRect(QRectF(30, 30, 80, 78), 8, 8);
    p.setBrush(QColor(0xFF, 0xB3, 0x80));
    p.drawRoundedRect(QRectF(30, 30, 80, 20), 8, 8);
    // A plain bar over the lower 8 units of the orange header squares off its round lower corners,
    // so only the top ones stay round.
    p.drawRect(QRectF(30, 42, 80, 8));
    p.setBrush(QColor(0xC9, 0xD2, 0xDE));
    p.drawRoundedRect(QRectF(46, 22, 6, 16), 3, 3);
    p.drawRoundedRect(QRectF(88, 22, 6, 16), 3, 3);
    p.setBrush(Qt::white);
    for (int row = 0; row < 3; ++row) {
        // Twelve day cells: columns at x 40, 56, 72 and 88, rows at y 58, 73 and 88. The last ones
        // end at 98 and 97, inside the page.
        for (int col = 0; col < 4; ++col) p.drawRoundedRect(QRectF(40 + col * 16, 58 + row * 15, 10, 9), 2, 2);
    }
}

void drawMagnifier(QPainter& p, bool dots) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE3, 0xE8, 0xEF));
    p.drawEllipse(QRectF(20, 112, 100, 12));
    p.setPen(QPen(QColor(0xC9, 0xD2, 0xDE), 9, Qt::SolidLine, Qt::RoundCap));
    // The handle is painted before the lens. It starts about 34 from the lens centre (64, 60),
    // where the 8-wide rim of the radius 30 ends, so the rim hides its round cap.
    p.drawLine(QPointF(86, 86), QPointF(104, 104));
    p.setPen(QPen(QColor(0xD8, 0xDF, 0xE8), 8));
    p.setBrush(QColor(0xF4, 0xF6, 0xF9));
    p.drawEllipse(QRectF(34, 30, 60, 60));
    // With dots the picture stands for a search still running, without them for one that found
    // nothing.
    if (dots) {
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange);
        for (int i = 0; i < 3; ++i) p.drawEllipse(QRectF(50 + i * 12, 56, 6, 6));
    }
}

void drawPlay(QPainter& p, int state) {
    // State 0 is a slightly see-through white disc with an orange triangle; 1 and 2 swap this to a
    // white triangle on orange, darker for 2.
    const QColor ring = state == 1 ? kOrange : state == 2 ? QColor(0xEA, 0x61, 0x00) : QColor(255, 255, 255, 230);
    p.setPen(Qt::NoPen);
    p.setBrush(ring);
    p.drawEllipse(QRectF(1, 1, 40, 40));
    p.setBrush(state == 0 ? kOrange : QColor(Qt::white));
    // Centred by its mass and not by its outline: the corners average x (17 + 30 + 17) / 3, about
    // 21, the middle of the disc. Centring the outline would make the triangle look shifted to the
    // left.
    p.drawPolygon(QPolygonF({QPointF(17, 13), QPointF(30, 21), QPointF(17, 29)}));
}

void drawReportGlyph(QPainter& p) {
    p.setPen(QPen(QColor(0x66, 0x66, 0x66), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3, 1.5, 10, 13), 1.5, 1.5);
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 5.5));
    p.drawLine(QPointF(5.5, 8.5), QPointF(10.5, 8.5));
    p.drawLine(QPointF(5.5, 11.5), QPointF(8.5, 11.5));
}

// One colour serves ring and triangle, so the disabled picture differs from the normal one only in
// the colour passed in.
void drawReviewGlyph(QPainter& p, const QColor& color) {
    p.setPen(QPen(color, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({QPointF(6.5, 5), QPointF(11, 8), QPointF(6.5, 11)}));
}

// The frame has the same size, line and corners as the one in drawRefresh; hovering changes only
// the fill behind the bolt.
void drawTrial(QPainter& p, bool hover) {
    p.setPen(QPen(QColor(0xDC, 0xE0, 0xE6), 1));
    p.setBrush(hover ? kHoverBack : QColor(Qt::white));
    p.drawRoundedRect(QRectF(0.5, 0.5, 33, 33), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawPolygon(QPolygonF({QPointF(19, 8), QPointF(11, 19), QPointF(16.5, 19), QPointF(14.5, 26), QPointF(23, 15),
                             QPointF(17.5, 15)}));
}

bool saveSchedulePictures(const QString& out) {
    const QString dir = out + QStringLiteral("/Image/Content/schedule/");
    bool ok = true;
    ok &= savePair(dir, QStringLiteral("word_title_schedule"), QSize(112, 28),
                   [](QPainter& p) { drawPageWord(p, QStringLiteral("即将开始")); });
    ok &= savePair(dir, QStringLiteral("word_title_history"), QSize(112, 28),
                   [](QPainter& p) { drawPageWord(p, QStringLiteral("历史会议")); });
    // The tip panel shows its pictures at half their size.
    const QSize tip(140, 130);
    ok &= save(paint(tip, 2, drawCalendar), dir + QStringLiteral("image_no_class.png"));
    ok &= save(paint(tip, 2, drawEmptyFolder), dir + QStringLiteral("image_no_history.png"));
    ok &= save(paint(tip, 2, [](QPainter& p) { drawMagnifier(p, false); }), dir + QStringLiteral("image_no_result.png"));
    ok &= save(paint(tip, 2, drawNetError), dir + QStringLiteral("image_no_network.png"));
    ok &= save(paint(tip, 2, [](QPainter& p) { drawMagnifier(p, true); }), dir + QStringLiteral("image_searching.png"));
    // Indexed by the state of drawPlay; the name without a suffix belongs to state 2, the darker
    // disc.
    const char* const plays[] = {"icon_play_nor.png", "icon_play_hover.png", "icon_play.png"};
    for (int state = 0; state < 3; ++state) {
        ok &= save(paint(QSize(42, 42), 2, [state](QPainter& p) { drawPlay(p, state); }),
                   dir + QString::fromLatin1(plays[state]));
    }
    ok &= save(paint(QSize(16, 16), 2, drawReportGlyph), dir + QStringLiteral("icon_myhistory_coursereport_nor.png"));
    ok &= save(paint(QSize(16, 16), 2, [](QPainter& p) { drawReviewGlyph(p, QColor(0x03, 0xB5, 0xAD)); }),
               dir + QStringLiteral("icon_myhistory_review_nor.png"));
    ok &= save(paint(QSize(16, 16), 2, [](QPainter& p) { drawReviewGlyph(p, QColor(0xBB, 0xBB, 0xBB)); }),
               dir + QStringLiteral("icon_myhistory_review_disabled.png"));
    // One step of the dotted time line, repeated down the tree: two grey pixels, two clear.
    QImage dot(2, 4, QImage::Format_ARGB32);
    dot.fill(Qt::transparent);
    // Colours rows 0 and 1 only; rows 2 and 3 keep the transparent fill, which makes the gap when
    // the picture is repeated downwards.
    for (int x = 0; x < 2; ++x) {
        for (int y = 0; y < 2; ++y) dot.setPixelColor(x, y, QColor(0xCC, 0xCC, 0xCC));
    }
    ok &= save(dot, dir + QStringLiteral("time_line_dot.png"));
    // The go arrow of the schedule pages' entry box.
    ok &= save(paint(QSize(20, 20), 2,
                     [](QPainter& p) {
                         p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                         p.drawLine(QPointF(5, 10), QPointF(14.5, 10));
                         p.drawPolyline(QPolygonF({QPointF(10.5, 6), QPointF(14.5, 10), QPointF(10.5, 14)}));
                     }),
               dir + QStringLiteral("icon_go.png"));
    ok &= save(paint(QSize(34, 34), 2, [](QPainter& p) { drawTrial(p, false); }), dir + QStringLiteral("btn_tries.png"));
    ok &= save(paint(QSize(34, 34), 2, [](QPainter& p) { drawTrial(p, true); }),
               dir + QStringLiteral("btn_tries_hover.png"));
    return ok;
}

int main(int argc, char** argv) {
    // Has to exist before the font check and the drawing of text.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("output"), QStringLiteral("The resources folder (app/resources)."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("photo"), QStringLiteral("The folder of the demo photo."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("sources"), QStringLiteral("The folder of the local service's courseware source icons."),
                      QStringLiteral("dir")});
    // Ends the program by itself after --help or on an unknown option, so the code below sees only
    // well-formed options.
    parser.process(app);
    const QString out = parser.value(QStringLiteral("output"));
    const QString photo = parser.value(QStringLiteral("photo"));
    // Exit code 2 means a missing option, 1 a missing font or a picture that could not be saved.
    if (out.isEmpty() || photo.isEmpty()) {
        std::fprintf(stderr, "--output and --photo are required\n");
        return 2;
    }
    // Checked before anything is written: Qt would silently put another font in place of a missing
    // one and the words would come out in the wrong face.
    if (!SkyvaneArt::fontInstalled(kChineseFamily, "fonts-noto-cjk")) return 1;
    // The words, names and the cases of drawIcon are matched by position, so a new button needs an
    // entry at the same index in all three. The loops below then make 5 * 3 = 15 buttons.
    const QString nav = out + QStringLiteral("/Image/Content/Nav");
    const QStringList words = {QStringLiteral("即将开始"), QStringLiteral("历史会议"), QStringLiteral("云盘文件"),
                               QStringLiteral("设备检测"), QStringLiteral("更多设置")};
    const QStringList names = {QStringLiteral("schedule"), QStringLiteral("history"), QStringLiteral("icloud"),
                               QStringLiteral("dev"), QStringLiteral("menu")};
    const QStringList states = {QString(), QStringLiteral("_hover"), QStringLiteral("_checked")};
    bool ok = true;
    for (int kind = 0; kind < names.size(); ++kind) {
        for (int state = 0; state < states.size(); ++state) {
            ok &= savePair(nav, QStringLiteral("btn_") + names[kind] + states[state], QSize(130, 30),
                           [&](QPainter& p) { drawNavButton(p, kind, words[kind], state); });
        }
    }
    ok &= savePair(out + QStringLiteral("/Image/Content/Dev"), QStringLiteral("word_title_equipment"), QSize(112, 28),
                   drawDeviceTitle);
    ok &= saveSpinnerGif(out + QStringLiteral("/Image/Content/schedule/loading.gif"), 90, 26, 5, kOrange);
    ok &= saveCloudPictures(out);
    ok &= saveSchedulePictures(out);
    ok &= save(paint(QSize(120, 120), 1, drawPhoto), photo + QStringLiteral("/DemoTeacherPhoto.png"));
    ok &= save(paint(QSize(96, 96), 1, drawConvertFailed), out + QStringLiteral("/Image/Common/convert_failed.png"));
    ok &= save(paint(QSize(180, 180), 1, drawLoadFail), out + QStringLiteral("/Image/Common/load_fail.png"));
    ok &= save(paint(QSize(660, 424), 1, drawNoResources), out + QStringLiteral("/Image/Common/no_resources.png"));
    const QString sources = parser.value(QStringLiteral("sources"));
    // The source icons are optional; leaving the option out is not an error.
    if (!sources.isEmpty()) {
        const QStringList glyphs = {QStringLiteral("课"), QStringLiteral("题"), QStringLiteral("游")};
        for (int i = 0; i < glyphs.size(); ++i) {
            for (const bool checked : {false, true}) {
                // File numbers start at 1: the first glyph gives source1.png and
                // source1_checked.png, the last source3.png and source3_checked.png.
                const QString name = QStringLiteral("/source%1%2.png").arg(i + 1).arg(checked ? "_checked" : "");
                ok &= save(paint(QSize(32, 32), 2, [&](QPainter& p) { drawSourceIcon(p, glyphs[i], checked); }),
                           sources + name);
            }
        }
    }
    return ok ? 0 : 1;
}
