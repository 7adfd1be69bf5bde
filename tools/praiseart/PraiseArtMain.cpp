// Makes the praise pictures and sound: the tile's praise icon (app/resources/Image/Praise/PraisedButton.png,
// drawn at twice its 16-pixel size), the praise chime (app/resources/sound/Praise.wav, 16-bit stereo at
// 48 kHz) and the local service's photos of the two demo students, whose avatars the praise ranking
// downloads (tests/servers/account/DemoStudentPhoto1.png and 2), the hand-up list's expand and scroll
// buttons (Image/Common) and the praise ranking's medals, empty state and ground (Image/PraiseRanking). All are drawn and synthesised here; the
// output is the same on every run.
#include "ArtPicture.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "MediaFixtures.h"


namespace {

constexpr double kPi = 3.14159265358979323846;

// A raised thumb in warm orange with a white rim, readable over any camera picture.
QImage praiseIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    QPainterPath thumb;
    thumb.moveTo(5.2, 7.0);
    thumb.lineTo(7.6, 2.4);
    thumb.cubicTo(8.4, 1.2, 10.0, 1.8, 9.7, 3.3);
    thumb.lineTo(9.2, 5.8);
    thumb.lineTo(12.6, 5.8);
    thumb.cubicTo(13.8, 5.8, 14.6, 6.9, 14.2, 8.0);
    thumb.lineTo(12.8, 12.6);
    thumb.cubicTo(12.5, 13.5, 11.8, 14.0, 10.9, 14.0);
    thumb.lineTo(5.2, 14.0);
    thumb.closeSubpath();
    QPainterPath cuff;
    cuff.addRoundedRect(QRectF(1.6, 6.6, 2.8, 7.4), 0.8, 0.8);
    const QPen rim(QColor(0xFF, 0xFF, 0xFF), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QLinearGradient fill(0, 1, 0, 14);
    fill.setColorAt(0, QColor(0xFF, 0xB3, 0x2E));
    fill.setColorAt(1, QColor(0xFF, 0x6A, 0x00));
    for (const QPainterPath& part : {thumb, cuff}) {
        p.setPen(rim);
        p.setBrush(fill);
        p.drawPath(part);
    }
    return image;
}

// A head and shoulders on a coloured ground, 120 pixels square.
QImage studentPhoto(const QColor& top, const QColor& bottom, const QColor& hair, const QColor& shirt) {
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, 120);
    back.setColorAt(0, top);
    back.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRect(0, 0, 120, 120);
    p.setBrush(QColor(0xF6, 0xD5, 0xB8));
    p.drawEllipse(QPointF(60, 50), 21, 23);
    p.setBrush(hair);
    p.drawChord(QRectF(38, 24, 44, 40), 0, 180 * 16);
    p.setBrush(shirt);
    p.drawRoundedRect(QRectF(24, 82, 72, 60), 28, 28);
    return image;
}

// A bright two-note chime (E6 then B6) with a soft sparkle, about 0.7 s, in stereo with a slight spread.
std::vector<float> praiseChime(int rate) {
    const int n = rate * 7 / 10;
    std::vector<float> out(static_cast<size_t>(n) * 2, 0.0f);
    const auto note = [&](double start, double frequency, double gain, double pan) {
        const int first = static_cast<int>(start * rate);
        for (int i = first; i < n; ++i) {
            const double t = static_cast<double>(i - first) / rate;
            const double envelope = std::min(1.0, t / 0.004) * std::exp(-6.0 * t);
            const double w = 2 * kPi * frequency * t;
            const double tone = gain * envelope * (std::sin(w) + 0.25 * std::sin(2 * w) + 0.08 * std::sin(3 * w));
            out[static_cast<size_t>(i) * 2] += static_cast<float>(tone * (1.0 - pan));
            out[static_cast<size_t>(i) * 2 + 1] += static_cast<float>(tone * (1.0 + pan));
        }
    };
    note(0.0, 1318.5, 0.30, -0.15);
    note(0.09, 1975.5, 0.26, 0.15);
    note(0.16, 2637.0, 0.08, 0.0);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::abs(v));
    if (peak > 0.85f) {
        for (float& v : out) v *= 0.85f / peak;
    }
    return out;
}


// The hand-up list's expand button (drawn at twice its 50 x 32): a dark rounded plate with a chevron on
// its right, pointing down to unfold and up to shrink.
QImage handupDropDown(bool up, bool hover) {
    QImage image(100, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, hover ? 0xCC : 0xB2));
    p.drawRoundedRect(QRectF(0, 0, 100, 64), 8, 8);
    p.setPen(QPen(hover ? QColor(0xFF, 0x6A, 0x00) : QColor(0xFF, 0xFF, 0xFF), 4, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    const double y0 = up ? 38 : 26, y1 = up ? 26 : 38;
    p.drawPolyline(QPolygonF(QVector<QPointF>{QPointF(68, y0), QPointF(76, y1), QPointF(84, y0)}));
    return image;
}

// The hand-up list's scroll arrows (drawn at twice their 16 x 16): a white chevron on a dark disc.
QImage handupArrow(bool up) {
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 0xB2));
    p.drawEllipse(QRectF(1, 1, 30, 30));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double y0 = up ? 19 : 13, y1 = up ? 12 : 20;
    p.drawPolyline(QPolygonF(QVector<QPointF>{QPointF(10, y0), QPointF(16, y1), QPointF(22, y0)}));
    return image;
}

// A medal of the ranking (drawn at twice its 40 x 40): two ribbons and a disc with the place on it.
QImage medal(int place, const QColor& light, const QColor& dark) {
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE8, 0x4A, 0x3C));
    p.drawPolygon(QPolygonF(QVector<QPointF>{QPointF(22, 2), QPointF(36, 2), QPointF(44, 30), QPointF(30, 30)}));
    p.setBrush(QColor(0x3D, 0x7E, 0xF0));
    p.drawPolygon(QPolygonF(QVector<QPointF>{QPointF(44, 2), QPointF(58, 2), QPointF(50, 30), QPointF(36, 30)}));
    QRadialGradient disc(QPointF(34, 42), 30);
    disc.setColorAt(0, light);
    disc.setColorAt(1, dark);
    p.setBrush(disc);
    p.setPen(QPen(dark.darker(120), 2));
    p.drawEllipse(QPointF(40, 50), 26, 26);
    p.setPen(QPen(QColor(255, 255, 255, 200), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(40, 50), 19, 19);
    QFont font;
    font.setPixelSize(26);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(14, 24, 52, 52), Qt::AlignCenter, QString::number(place));
    return image;
}

// The ranking's empty state (drawn at twice its 120 x 100): a pale thumb over a soft shadow.
QImage rankingEmpty() {
    QImage image(240, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xEE, 0xF1, 0xF5));
    p.drawEllipse(QRectF(40, 160, 160, 28));
    p.translate(50, 10);
    p.scale(140 / 16.0, 140 / 16.0);
    QPainterPath thumb;
    thumb.moveTo(5.2, 7.0);
    thumb.lineTo(7.6, 2.4);
    thumb.cubicTo(8.4, 1.2, 10.0, 1.8, 9.7, 3.3);
    thumb.lineTo(9.2, 5.8);
    thumb.lineTo(12.6, 5.8);
    thumb.cubicTo(13.8, 5.8, 14.6, 6.9, 14.2, 8.0);
    thumb.lineTo(12.8, 12.6);
    thumb.cubicTo(12.5, 13.5, 11.8, 14.0, 10.9, 14.0);
    thumb.lineTo(5.2, 14.0);
    thumb.closeSubpath();
    thumb.addRoundedRect(QRectF(1.6, 6.6, 2.8, 7.4), 0.8, 0.8);
    p.setPen(QPen(QColor(0xC9, 0xCF, 0xD8), 0.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xDD, 0xE2, 0xE9));
    p.drawPath(thumb);
    return image;
}

// The ranking window's ground (506 x 515): a warm wash at the top with a faint trophy in the corner.
QImage rankingBackground() {
    QImage image(506, 515, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wash(0, 0, 0, 515);
    wash.setColorAt(0, QColor(0xFF, 0xF4, 0xE0));
    wash.setColorAt(0.3, QColor(0xFF, 0xFF, 0xFF));
    wash.setColorAt(1, QColor(0xFF, 0xFF, 0xFF));
    p.fillRect(image.rect(), wash);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xC8, 0x4A, 60));
    QPainterPath cup;
    cup.moveTo(420, 20);
    cup.lineTo(480, 20);
    cup.cubicTo(480, 60, 465, 75, 450, 78);
    cup.cubicTo(435, 75, 420, 60, 420, 20);
    p.drawPath(cup);
    p.drawRect(QRectF(445, 78, 10, 14));
    p.drawRoundedRect(QRectF(432, 92, 36, 8), 2, 2);
    return image;
}
}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("output"), QStringLiteral("The resources folder (app/resources)."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("photos"), QStringLiteral("The local service's account folder (tests/servers/account)."),
                      QStringLiteral("dir")});
    parser.process(app);
    const QString out = parser.value(QStringLiteral("output"));
    if (out.isEmpty()) {
        std::fprintf(stderr, "--output is required\n");
        return 2;
    }
    const QString icon = out + QStringLiteral("/Image/Praise/PraisedButton.png");
    const QString sound = out + QStringLiteral("/sound/Praise.wav");
    QDir().mkpath(QFileInfo(sound).absolutePath());
    if (!SkyvaneArt::save(praiseIcon(32), icon, "png", false)) return 1;
    QString error;
    if (!SkyvaneServers::MediaFixtures::writeSound(sound, praiseChime(48000), 48000, 2, 0, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The hand-up list's buttons and the ranking's pictures.
    const QList<QPair<QString, QImage>> pictures{
        {QStringLiteral("/Image/Common/btn_unfold_nor.png"), handupDropDown(false, false)},
        {QStringLiteral("/Image/Common/btn_unfold_hover.png"), handupDropDown(false, true)},
        {QStringLiteral("/Image/Common/bg_shrink_nor.png"), handupDropDown(true, false)},
        {QStringLiteral("/Image/Common/bg_shrink_hover.png"), handupDropDown(true, true)},
        {QStringLiteral("/Image/Common/icon_on.png"), handupArrow(true)},
        {QStringLiteral("/Image/Common/icon_under.png"), handupArrow(false)},
        {QStringLiteral("/Image/PraiseRanking/icon_first.png"), medal(1, QColor(0xFF, 0xE0, 0x6A), QColor(0xE8, 0xA8, 0x00))},
        {QStringLiteral("/Image/PraiseRanking/icon_second.png"), medal(2, QColor(0xF0, 0xF3, 0xF7), QColor(0x9A, 0xA6, 0xB4))},
        {QStringLiteral("/Image/PraiseRanking/icon_third.png"), medal(3, QColor(0xF5, 0xC2, 0x8E), QColor(0xB8, 0x6A, 0x2E))},
        {QStringLiteral("/Image/PraiseRanking/icon_empty.png"), rankingEmpty()},
        {QStringLiteral("/Image/PraiseRanking/icon_trophy_bg.png"), rankingBackground()},
    };
    for (const auto& picture : pictures) {
        if (!SkyvaneArt::save(picture.second, out + picture.first)) return 1;
    }
    const QString photos = parser.value(QStringLiteral("photos"));
    if (!photos.isEmpty()) {
        const QString first = photos + QStringLiteral("/DemoStudentPhoto1.png");
        const QString second = photos + QStringLiteral("/DemoStudentPhoto2.png");
        if (!studentPhoto(QColor(0xB8, 0xE6, 0xA6), QColor(0x5D, 0xB0, 0x6A), QColor(0x2E, 0x24, 0x20),
                          QColor(0x3D, 0x7E, 0xF0))
                 .save(first, "PNG") ||
            !studentPhoto(QColor(0xF7, 0xC6, 0xD9), QColor(0xD9, 0x6A, 0x9A), QColor(0x5A, 0x38, 0x26),
                          QColor(0xF2, 0xB1, 0x2E))
                 .save(second, "PNG")) {
            std::fprintf(stderr, "cannot write the student photos in %s\n", qPrintable(photos));
            return 1;
        }
        std::printf("%s\n%s\n", qPrintable(first), qPrintable(second));
    }
    std::printf("%s\n%s\n", qPrintable(icon), qPrintable(sound));
    return 0;
}
