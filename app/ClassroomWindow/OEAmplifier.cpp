/*
 * Paints a square panel in two parts: an enlarged piece of the grab on top, and below it the
 * selection's size and the colour under the cursor. The slots store what they are told, and
 * onPostionChange also moves the panel and schedules the repaint that reads the stored values.
 * Cursor positions are in the overlay's points while the grab is addressed in device pixels, so
 * paintEvent multiplies by the pixel ratio before it copies.
 */
#include "ClassroomWindow/OEAmplifier.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include "Base/Locale.h"
#include "ClassroomWindow/OECommonHelper.h"
#include "Common/ui/RORirode.h"

namespace {
// The grab area shown, in points around the cursor: 30 x 22.
constexpr int kHalfSourceWidth = 15;
constexpr int kHalfSourceHeight = 11;
constexpr int kCursorGapX = 4;
constexpr int kCursorGapY = 26;

QColor styleColor(const char* name) { return QColor(RORirode::getStyleColor(QString::fromLatin1(name))); }
}  // namespace

OEAmplifier::OEAmplifier(std::shared_ptr<QPixmap> originPainting, QWidget* parent)
    : QWidget(parent), originPainting_(std::move(originPainting)) {
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setMouseTracking(true);
    const float f = OECommonHelper::getWindowHeightMultiplyingPower();
    // The picture takes 90 of the panel's 130 units, and the 40 left hold two lines of text. At a
    // factor of 1.5 the panel is 195 and the picture 135.
    sideLength_ = static_cast<int>(130 * f);
    imageHeight_ = static_cast<int>(90 * f);
    setFixedSize(sideLength_, sideLength_);
    hide();
}

// Does not repaint by itself: the new size shows with the next repaint, such as the one
// onPostionChange schedules.
void OEAmplifier::onSizeChange(int w, int h) { screenSize_ = QSize(w, h); }

void OEAmplifier::onPostionChange(int x, int y) {
    cursorPoint_ = QPoint(x, y);
    raise();
    const QWidget* overlay = parentWidget();
    const int ow = overlay ? overlay->width() : 0;
    const int oh = overlay ? overlay->height() : 0;
    // Right of and below the cursor by default; each axis flips on its own. In an overlay 1920
    // wide, a panel of 130 at x = 1800 would reach 1934, so it goes to 1800 - 130 - 4 = 1666.
    int dx = x + kCursorGapX;
    int dy = y + kCursorGapY;
    if (x + width() + kCursorGapX > ow) dx = x - width() - kCursorGapX;
    if (y + height() + kCursorGapY > oh) dy = y - height() - kCursorGapY;
    move(dx, dy);
    update();
}

void OEAmplifier::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), styleColor("#A0000000"));
    const qreal r = devicePixelRatioF();
    const int cx = cursorPoint_.x();
    const int cy = cursorPoint_.y();
    const QWidget* overlay = parentWidget();
    const int ow = overlay ? overlay->width() : 0;
    const int oh = overlay ? overlay->height() : 0;
    // Close to the overlay's border the source area would reach outside the grab, so no picture is
    // drawn and the dark fill stays.
    if (originPainting_ && cx > kHalfSourceWidth && cx + kHalfSourceWidth < ow && cy > kHalfSourceHeight &&
        cy + kHalfSourceHeight < oh) {
        const QRect source(static_cast<int>((cx - kHalfSourceWidth) * r),
                           static_cast<int>((cy - kHalfSourceHeight) * r), static_cast<int>(2 * kHalfSourceWidth * r),
                           static_cast<int>(2 * kHalfSourceHeight * r));
        QPixmap zoomed =
            originPainting_->copy(source).scaled(static_cast<int>(sideLength_ * r), static_cast<int>(imageHeight_ * r),
                                                 Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // The pixmap was scaled to device pixels; with the ratio set it covers sideLength_ x
        // imageHeight_ points.
        zoomed.setDevicePixelRatio(r);
        painter.drawPixmap(0, 0, zoomed);
    }
    painter.setPen(QPen(styleColor("#B400B4FF"), 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(sideLength_ / 2, 0, sideLength_ / 2, imageHeight_ - 4);
    painter.drawLine(0, imageHeight_ / 2, sideLength_, imageHeight_ / 2);
    painter.setPen(QPen(styleColor("#FFFFFF"), 2));
    painter.drawRect(2, 2, width() - 5, imageHeight_ - 5);
    painter.setPen(QPen(styleColor("#000000"), 1));
    painter.drawRect(0, 0, width() - 2, height() - 2);

    painter.setPen(styleColor("#FFFFFF"));
    QFont font = painter.font();
    font.setPointSize(10);
    painter.setFont(font);
    const QString multiply = Lyn::Locale::Text("IDS_MULTIPLY");
    painter.drawText(6, imageHeight_ + 14,
                     QStringLiteral("%1%2%3").arg(screenSize_.width()).arg(multiply).arg(screenSize_.height()));
    // Reads as 0,0,0 when there is no grab or the pixel lies outside it.
    QColor under;
    if (originPainting_) {
        // One pixel, not a whole-screen image conversion on every repaint.
        const QImage pixel = originPainting_->copy(static_cast<int>(cx * r), static_cast<int>(cy * r), 1, 1).toImage();
        if (!pixel.isNull()) under = pixel.pixelColor(0, 0);
    }
    painter.drawText(6, imageHeight_ + 27,
                     QStringLiteral("RGB:(%1,%2,%3)").arg(under.red()).arg(under.green()).arg(under.blue()));
}
