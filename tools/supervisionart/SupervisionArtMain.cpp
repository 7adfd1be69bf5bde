// Draws the supervision window's pictures: the page selector's previous and next buttons in their four
// states, the empty-state word picture, and the schedule page's supervision button (normal and hover).
#include "ArtPicture.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>



namespace {

using SkyvaneArt::Painting;

const QColor kOrange(0xFF, 0x6A, 0x00);
const QColor kHoverBack(0xFF, 0xF3, 0xEB);
const QColor kDarkBox(0x48, 0x4F, 0x59);
const QColor kDarkHover(0x5A, 0x62, 0x6E);
const QColor kDarkPressed(0x3A, 0x40, 0x48);

// Painted at scale times the logical size, so the widgets' scaling keeps the lines smooth.
bool save(const QString& path, QSize logical, int scale, const Painting& draw) {
    return SkyvaneArt::save(SkyvaneArt::paint(logical, scale, draw), path);
}

// 0 normal, 1 hover, 2 pressed, 3 disabled; a chevron pointing left (previous) or right (next).
void drawPageButton(QPainter& p, int state, bool next) {
    const QColor back = state == 1 ? kDarkHover : state == 2 ? kDarkPressed : kDarkBox;
    p.setPen(Qt::NoPen);
    p.setBrush(state == 3 ? QColor(0x3A, 0x3F, 0x46) : back);
    p.drawRoundedRect(QRectF(3, 3, 28, 28), 4, 4);
    const QColor glyph = state == 3 ? QColor(0x6A, 0x70, 0x78) : QColor(Qt::white);
    p.setPen(QPen(glyph, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath chevron;
    if (next) {
        chevron.moveTo(14.5, 11);
        chevron.lineTo(20.5, 17);
        chevron.lineTo(14.5, 23);
    } else {
        chevron.moveTo(19.5, 11);
        chevron.lineTo(13.5, 17);
        chevron.lineTo(19.5, 23);
    }
    p.drawPath(chevron);
}

// "暂无会议" (no running class) in light grey on the dark window.
void drawNoneCourse(QPainter& p) {
    QFont font;
    font.setPixelSize(16);
    p.setFont(font);
    p.setPen(QColor(0x9A, 0xA0, 0xA8));
    p.drawText(QRectF(0, 0, 74, 22), Qt::AlignCenter, QStringLiteral("暂无会议"));
}

// A screen with a four-cell wall, in the schedule title bar's button frame.
void drawSupervisionButton(QPainter& p, bool hover) {
    p.setPen(QPen(QColor(0xDC, 0xE0, 0xE6), 1));
    p.setBrush(hover ? kHoverBack : QColor(Qt::white));
    p.drawRoundedRect(QRectF(0.5, 0.5, 33, 33), 4, 4);
    p.setPen(QPen(kOrange, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(8, 9, 18, 13), 1.5, 1.5);
    p.drawLine(QPointF(13, 26), QPointF(21, 26));
    p.drawLine(QPointF(17, 22), QPointF(17, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawRect(QRectF(10.5, 11.5, 5.5, 3.5));
    p.drawRect(QRectF(18, 11.5, 5.5, 3.5));
    p.drawRect(QRectF(10.5, 16, 5.5, 3.5));
    p.drawRect(QRectF(18, 16, 5.5, 3.5));
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString root = SkyvaneArt::outputFolder(app);
    if (root.isEmpty()) return 1;
    const QString supervision = root + QStringLiteral("/Image/Supervision/");
    const QString schedule = root + QStringLiteral("/Image/Content/schedule/");
    if (!QDir().mkpath(supervision) || !QDir().mkpath(schedule)) return 1;

    bool ok = true;
    const char* const states[] = {"nor", "hover", "selected", "disabled"};
    for (int state = 0; state < 4; ++state) {
        const QString suffix = QString::fromLatin1(states[state]) + QStringLiteral(".png");
        ok &= save(supervision + QStringLiteral("btn_last_") + suffix, QSize(34, 34), 2,
                   [state](QPainter& p) { drawPageButton(p, state, false); });
        ok &= save(supervision + QStringLiteral("btn_next_") + suffix, QSize(34, 34), 2,
                   [state](QPainter& p) { drawPageButton(p, state, true); });
    }
    ok &= save(supervision + QStringLiteral("none_course.png"), QSize(74, 22), 2, drawNoneCourse);
    ok &= save(schedule + QStringLiteral("btn_supervision.png"), QSize(34, 34), 2,
               [](QPainter& p) { drawSupervisionButton(p, false); });
    ok &= save(schedule + QStringLiteral("btn_supervision_hover.png"), QSize(34, 34), 2,
               [](QPainter& p) { drawSupervisionButton(p, true); });
    return ok ? 0 : 1;
}
