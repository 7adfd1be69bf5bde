// Draws the answer sheet's pictures at double density (the QML shows them at half their pixel size):
// the panel's box, close button, phase icons and action buttons, and the name tag's icon.
#include "ArtPicture.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>


namespace {

using Painting = std::function<void(QPainter&, double w, double h)>;

bool g_ok = true;
QString g_root;

const QColor kOrange(0xFF, 0x6A, 0x00);
const QColor kGrey(0x7F, 0x89, 0x9A);
const QColor kLine(0xE3, 0xE6, 0xEB);
const QColor kInk(0x2E, 0x3D, 0x4B);

// w and h in points; the image has twice as many pixels.
void save(const QString& path, int w, int h, const Painting& draw) {
    const QImage image = SkyvaneArt::paint(QSize(w, h), 2, [&](QPainter& p) { draw(p, w, h); });
    g_ok &= SkyvaneArt::save(image, QDir(g_root).filePath(path));
}

// The panel: a white card with a soft shadow.
void box(QPainter& p, double w, double h) {
    for (int i = 6; i > 0; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 5));
        p.drawRoundedRect(QRectF(6 - i, 6 - i + 2, w - 12 + 2 * i, h - 12 + 2 * i), 12 + i, 12 + i);
    }
    p.setBrush(Qt::white);
    p.setPen(QPen(kLine, 1));
    p.drawRoundedRect(QRectF(6.5, 6.5, w - 13, h - 13), 12, 12);
}

// A cross; orange while hovered, darker while pressed.
void closeButton(QPainter& p, double w, double h, int state) {
    if (state != 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(state == 1 ? QColor(0xFF, 0x6A, 0x00, 30) : QColor(0xFF, 0x6A, 0x00, 60));
        p.drawEllipse(QRectF(0, 0, w, h));
    }
    p.setPen(QPen(state == 0 ? kGrey : (state == 1 ? kOrange : QColor(0xD9, 0x5A, 0x00)), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(w * 0.3, h * 0.3), QPointF(w * 0.7, h * 0.7));
    p.drawLine(QPointF(w * 0.7, h * 0.3), QPointF(w * 0.3, h * 0.7));
}

// A sheet of paper on a round tint: plain, with a pen writing (peek) or with a check mark (check).
void paperIcon(QPainter& p, double w, double h, int kind) {
    const QColor tint = kind == 0 ? QColor(0xEE, 0xF1, 0xF5) : (kind == 1 ? QColor(0xFF, 0xF0, 0xE5) : QColor(0xE6, 0xF6, 0xEC));
    const QColor accent = kind == 0 ? kGrey : (kind == 1 ? kOrange : QColor(0x22, 0xB1, 0x5B));
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawEllipse(QRectF(0, 0, w, h));
    const QRectF sheet(w * 0.28, h * 0.2, w * 0.44, h * 0.58);
    p.setBrush(Qt::white);
    p.setPen(QPen(accent, 2));
    p.drawRoundedRect(sheet, 3, 3);
    p.setPen(QPen(accent.lighter(130), 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        const double y = sheet.top() + sheet.height() * (0.25 + 0.18 * i);
        p.drawLine(QPointF(sheet.left() + 6, y), QPointF(sheet.right() - (i == 2 ? 14 : 6), y));
    }
    if (kind == 1) {
        QPainterPath pen;
        pen.moveTo(w * 0.62, h * 0.78);
        pen.lineTo(w * 0.80, h * 0.52);
        pen.lineTo(w * 0.86, h * 0.56);
        pen.lineTo(w * 0.68, h * 0.82);
        pen.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange);
        p.drawPath(pen);
    } else if (kind == 2) {
        p.setPen(QPen(accent, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(w * 0.56, h * 0.70);
        tick.lineTo(w * 0.64, h * 0.78);
        tick.lineTo(w * 0.82, h * 0.58);
        p.drawPath(tick);
    }
}

// An orange pill with its label; lighter while hovered, darker while pressed.
void actionButton(QPainter& p, double w, double h, const QString& label, int state) {
    const QColor face = state == 0 ? kOrange : (state == 1 ? QColor(0xFF, 0x85, 0x2B) : QColor(0xE0, 0x5C, 0x00));
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawRoundedRect(QRectF(0, 0, w, h), h / 2, h / 2);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, label);
}

// The name tag's icon: a small sheet with a pen line.
void tipIcon(QPainter& p, double w, double h) {
    p.setPen(QPen(kOrange, 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 2, 2);
    p.setPen(QPen(kOrange, 1.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(4, 6 + 4 * i), QPointF(w - 4, 6 + 4 * i));
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    g_root = SkyvaneArt::outputFolder(app);
    if (g_root.isEmpty()) return 2;

    const QString folder = QStringLiteral("Image/AnswerSheet/");
    save(folder + QStringLiteral("Box.png"), 144, 614, box);
    save(folder + QStringLiteral("TipIcon.png"), 16, 19, tipIcon);
    const char* const icons[] = {"DefaultPaperIcon.png", "PeekPaperIcon.png", "CheckPaperIcon.png"};
    for (int k = 0; k < 3; ++k) {
        save(folder + QLatin1String(icons[k]), 70, 70, [k](QPainter& p, double w, double h) { paperIcon(p, w, h, k); });
    }
    const char* const states[] = {"", "Hovered", "Pressed"};
    const struct {
        const char* name;
        QString label;
    } buttons[] = {{"StartButton", QStringLiteral("开始答题")},
                   {"CheckButton", QStringLiteral("收取答题纸")},
                   {"FinishButton", QStringLiteral("结束答题")}};
    for (int s = 0; s < 3; ++s) {
        save(folder + QStringLiteral("CloseButton%1.png").arg(states[s]), 16, 16,
             [s](QPainter& p, double w, double h) { closeButton(p, w, h, s); });
        for (const auto& button : buttons) {
            const QString label = button.label;
            save(folder + QStringLiteral("%1%2.png").arg(QLatin1String(button.name), QLatin1String(states[s])), 98, 36,
                 [label, s](QPainter& p, double w, double h) { actionButton(p, w, h, label, s); });
        }
    }
    return g_ok ? 0 : 1;
}
