// Draws the login window's pictures: the logo and window icon, the back arrow, the page titles and
// page switches, the row icons (warning, clear, eye) and the default avatar. Every picture is painted
// from a 1x design at each scale it ships in, so the @2x files are as sharp as the 1x ones.
#include "ArtPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>


namespace {

const char* const kChineseFamily = "Noto Sans CJK SC";

const QColor kOrange(0xFF, 0x6A, 0x00);
const QColor kText(0x33, 0x33, 0x33);

using SkyvaneArt::Painting;
using SkyvaneArt::save;
constexpr QPainter::RenderHints kHints = SkyvaneArt::kDefaultHints | QPainter::SmoothPixmapTransform;
QImage paint(const QSize& size, qreal scale, const Painting& draw) { return SkyvaneArt::paint(size, scale, draw, kHints); }
bool savePair(const QString& dir, const QString& name, const QSize& size, const Painting& draw) {
    return SkyvaneArt::savePair(dir, name, size, draw, kHints);
}

QPen roundPen(const QColor& color, qreal width) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The logo on an 80 x 80 design: an orange tile with a white weather-vane arrow pointing up and
// to the right.
void drawLogo(QPainter& p) {
    QLinearGradient tile(0, 0, 80, 80);
    tile.setColorAt(0, QColor(0xFF, 0x9A, 0x2E));
    tile.setColorAt(1, QColor(0xFF, 0x5E, 0x00));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 76, 76), 18, 18);
    // Shaft, head and two feathers.
    p.setPen(roundPen(Qt::white, 5));
    p.drawLine(QPointF(22, 58), QPointF(52, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath head;
    head.moveTo(62, 18);
    head.lineTo(56.5, 38.5);
    head.lineTo(41.5, 23.5);
    head.closeSubpath();
    p.drawPath(head);
    p.setPen(roundPen(Qt::white, 3.5));
    p.drawLine(QPointF(27, 53), QPointF(17, 53));
    p.drawLine(QPointF(27, 53), QPointF(27, 63));
    p.drawLine(QPointF(34, 46), QPointF(24, 46));
    p.drawLine(QPointF(34, 46), QPointF(34, 56));
}

void drawBackArrow(QPainter& p, const QColor& color) {
    p.setPen(roundPen(color, 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath chevron;
    chevron.moveTo(15, 5);
    chevron.lineTo(8, 12);
    chevron.lineTo(15, 19);
    p.drawPath(chevron);
}

QFont chineseFont(int pixelSize, int weight) {
    QFont font(QString::fromLatin1(kChineseFamily));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A page title on the 110 x 28 design: the words, bold, on the left.
void drawTitle(QPainter& p, const QString& words) {
    p.setFont(chineseFont(20, QFont::Bold));
    p.setPen(kText);
    p.drawText(QRectF(0, 0, 110, 28), Qt::AlignLeft | Qt::AlignVCenter, words);
}

// A page switch on the 84 x 26 design: the words and a small chevron, right-aligned.
void drawSwitch(QPainter& p, const QString& words) {
    const QFont font = chineseFont(14, QFont::Normal);
    p.setFont(font);
    const qreal chevronWidth = 4;
    const qreal gap = 4;
    const qreal right = 83;
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(words);
    const qreal textLeft = right - chevronWidth - gap - textWidth;
    p.setPen(kOrange);
    p.drawText(QRectF(textLeft, 0, textWidth + 1, 26), Qt::AlignLeft | Qt::AlignVCenter, words);
    p.setPen(roundPen(kOrange, 1.4));
    QPainterPath chevron;
    chevron.moveTo(right - chevronWidth, 9);
    chevron.lineTo(right, 13);
    chevron.lineTo(right - chevronWidth, 17);
    p.drawPath(chevron);
}

void drawWarning(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF1, 0x42, 0x42));
    p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(5.3, 2.6, 1.4, 5.0), 0.7, 0.7);
    p.drawEllipse(QPointF(6, 9.1), 0.85, 0.85);
}

void drawClear(QPainter& p, const QColor& disc) {
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(QPointF(10, 10), 7, 7);
    p.setPen(roundPen(Qt::white, 1.4));
    p.drawLine(QPointF(7.6, 7.6), QPointF(12.4, 12.4));
    p.drawLine(QPointF(12.4, 7.6), QPointF(7.6, 12.4));
}

// An open eye: the text is shown.
void drawEyeOpen(QPainter& p) {
    const QColor grey(0x99, 0x99, 0x99);
    p.setPen(roundPen(grey, 1.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath lids;
    lids.moveTo(2.5, 10);
    lids.quadTo(10, 2.5, 17.5, 10);
    lids.quadTo(10, 17.5, 2.5, 10);
    p.drawPath(lids);
    p.setPen(Qt::NoPen);
    p.setBrush(grey);
    p.drawEllipse(QPointF(10, 10), 2.6, 2.6);
}

// A closed eye with lashes: the text is hidden.
void drawEyeClosed(QPainter& p) {
    const QColor grey(0x99, 0x99, 0x99);
    p.setPen(roundPen(grey, 1.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath lid;
    lid.moveTo(2.5, 8);
    lid.quadTo(10, 15, 17.5, 8);
    p.drawPath(lid);
    p.drawLine(QPointF(5.8, 10.8), QPointF(4.4, 13.2));
    p.drawLine(QPointF(10, 11.6), QPointF(10, 14.4));
    p.drawLine(QPointF(14.2, 10.8), QPointF(15.6, 13.2));
}

// The default avatar on a 100 x 100 design: a soft grey figure on a light tile (the avatar label cuts
// it round).
void drawAvatar(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xEE, 0xF1, 0xF5));
    p.drawRect(QRectF(0, 0, 100, 100));
    const QColor figure(0xC3, 0xCA, 0xD4);
    p.setBrush(figure);
    p.drawEllipse(QPointF(50, 39), 17, 17);
    QPainterPath shoulders;
    shoulders.moveTo(16, 100);
    shoulders.cubicTo(16, 74, 32, 62, 50, 62);
    shoulders.cubicTo(68, 62, 84, 74, 84, 100);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString out = SkyvaneArt::outputFolder(app);
    if (out.isEmpty()) return 2;
    if (!SkyvaneArt::fontInstalled(kChineseFamily, "fonts-noto-cjk")) return 1;
    const QString login = out + QStringLiteral("/Image/Login");
    bool ok = true;
    ok &= savePair(login, QStringLiteral("logo"), QSize(80, 80), drawLogo);
    ok &= save(paint(QSize(80, 80), 3.2, drawLogo), out + QStringLiteral("/Icon/logo.ico"), "ico");
    ok &= savePair(login, QStringLiteral("btn_back"), QSize(24, 24), [](QPainter& p) { drawBackArrow(p, kText); });
    ok &= savePair(login, QStringLiteral("btn_back_hover"), QSize(24, 24),
                   [](QPainter& p) { drawBackArrow(p, kOrange); });
    ok &= savePair(login, QStringLiteral("btn_back_checked"), QSize(24, 24),
                   [](QPainter& p) { drawBackArrow(p, QColor(0xF7, 0x71, 0x24)); });
    ok &= savePair(login, QStringLiteral("word_signin_message"), QSize(110, 28),
                   [](QPainter& p) { drawTitle(p, QStringLiteral("短信登录")); });
    ok &= savePair(login, QStringLiteral("word_signin_account"), QSize(110, 28),
                   [](QPainter& p) { drawTitle(p, QStringLiteral("密码登录")); });
    ok &= savePair(login, QStringLiteral("word_signin_resetpassword"), QSize(110, 28),
                   [](QPainter& p) { drawTitle(p, QStringLiteral("重置密码")); });
    ok &= savePair(login, QStringLiteral("wordbtn_signin_account"), QSize(84, 26),
                   [](QPainter& p) { drawSwitch(p, QStringLiteral("密码登录")); });
    ok &= savePair(login, QStringLiteral("wordbtn_signin_message"), QSize(84, 26),
                   [](QPainter& p) { drawSwitch(p, QStringLiteral("短信登录")); });
    ok &= savePair(login, QStringLiteral("warning-circle"), QSize(12, 12), drawWarning);
    ok &= savePair(login, QStringLiteral("btn_text_delete"), QSize(20, 20),
                   [](QPainter& p) { drawClear(p, QColor(0xCC, 0xCC, 0xCC)); });
    ok &= savePair(login, QStringLiteral("icon_visible_checked"), QSize(20, 20), drawEyeClosed);
    ok &= savePair(login, QStringLiteral("icon_visible_unchecked"), QSize(20, 20), drawEyeOpen);
    // Loaded by path and scaled by the avatar label: one file, big enough for its 2x canvas.
    ok &= save(paint(QSize(100, 100), 2, drawAvatar), login + QStringLiteral("/icon_login_avatar.png"));
    return ok ? 0 : 1;
}
