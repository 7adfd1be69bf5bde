/*
 * Keeps the current skin and its colour table for the whole program, and offers helpers that load
 * pictures for the screen's pixel ratio and fix widget sizes. init() has to fill the table before
 * getStyleColor() can replace a colour, and setSkinStyle() chooses which table is looked up. The
 * picture helpers take logical sizes, produce device pixels and tag the result with the ratio.
 * They report failure by a null image or pixmap.
 */
#include "Common/ui/RORirode.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyle>
#include <QSvgRenderer>
#include <QWidget>
#include <cmath>

// Keyed by skin number. The default skin has no entry, which is how its colours stay as written.
QMap<int, RORirode::ColorMap> RORirode::s_colorTable;
PUDefines::SkinStyle RORirode::s_skinStyle = PUDefines::SkinStyleDefault;

namespace {

// Skin 1: the default skin's teal and green accents become orange ones. Key, then replacement.
const char* const kSkinOneColors[][2] = {
    {"03B5AD", "FF6A00"}, {"34BFCE", "FF8000"}, {"22DB88", "FF5E00"}, {"48C5D2", "FF9226"}, {"38DE94", "FF7526"},
    {"2EABB9", "F78D24"}, {"1EC47B", "F77124"}, {"81DAD6", "FFC599"}, {"ECF5F5", "FFF7F0"}, {"D4EFEE", "FFF0E5"},
    {"04B5AD", "2D56BD"}, {"03C6AD", "FF6A00"}, {"017578", "A3755E"}, {"016469", "956852"}, {"039C94", "EA6100"},
    {"60BCC8", "FF6A00"}, {"05B5AD", "00AB80"}, {"F24970", "D60031"}, {"30B5AD", "FF6A00"}, {"1AA5FF", "FF6A00"},
    {"28BFB8", "EA6100"}, {"00A29A", "EA6100"}, {"A1C9EE", "CCCCCC"}, {"F0F9F9", "E8E8E8"}, {"FF9C63", "2D56BD"},
};

// "#RRGGBB" and "#AARRGGBB".
constexpr int kShortColorLength = 7;
// Both lengths include the "#".
constexpr int kLongColorLength = 9;

int applicationRatio() { return static_cast<int>(qApp ? qApp->devicePixelRatio() : 1.0); }

// Rounds each side to the nearest pixel: 15 x 15 at ratio 1.25 is 18.75, so 19 x 19.
QSize scaledSize(const QSize& size, qreal ratio) {
    return QSize(qRound(size.width() * ratio), qRound(size.height() * ratio));
}

}  // namespace

// Fills the table once; later calls find it non-empty and return.
void RORirode::init() {
    if (!s_colorTable.isEmpty()) return;
    ColorMap& skinOne = s_colorTable[PUDefines::SkinStyleOrange];
    for (const auto& entry : kSkinOneColors) {
        skinOne.insert(QString::fromLatin1(entry[0]),
                       PUDefines::StatusColorInfo(QString::fromLatin1(entry[1]), QString(), QString(), QString()));
    }
}

// Changes later lookups only; colours already handed out stay as they are.
void RORirode::setSkinStyle(PUDefines::SkinStyle style) { s_skinStyle = style; }

PUDefines::SkinStyle RORirode::skinStyle() { return s_skinStyle; }

// Uses constFind because operator[] would insert an empty table for an unknown skin, and init()
// would then take the table as filled.
int RORirode::colorTableSize(PUDefines::SkinStyle style) {
    const auto it = s_colorTable.constFind(style);
    return it == s_colorTable.constEnd() ? 0 : it->size();
}

// Replaces the RGB part of a colour by the current skin and keeps its alpha. With the orange skin
// "#03B5AD" becomes "#FF6A00" and "#8003B5AD" becomes "#80FF6A00". A skin without a table, a text
// of another form and a colour not in the table come back unchanged.
QString RORirode::getStyleColor(const QString& name) {
    const auto table = s_colorTable.constFind(s_skinStyle);
    if (table == s_colorTable.constEnd()) return name;
    if (!name.startsWith(QLatin1Char('#')) || (name.size() != kShortColorLength && name.size() != kLongColorLength)) {
        return name;
    }
    const bool withAlpha = name.size() == kLongColorLength;
    const QString alpha = withAlpha ? name.mid(1, 2) : QString();
    const QString key = withAlpha ? name.mid(3, 6) : name.mid(1, 6);
    // The lookup is case-sensitive and the keys are upper case, so "#03b5ad" is not found.
    const auto hit = table->constFind(key);
    if (hit == table->constEnd()) return name;
    return QStringLiteral("#%1%2").arg(alpha, hit->normal);
}

QString RORirode::getStyleColor(const QString& name, PUDefines::Status) { return name; }

QString RORirode::getStyleColor(const QString& name, PUDefines::Status, PUDefines::SkinStyle) { return name; }

QString RORirode::getSourcePath(const QString& path) { return path; }

void RORirode::setObjectNameWidthUpdateStyle(QWidget* widget, const QString& name) {
    // An unchanged name returns early, which spares the cost of polishing again.
    if (!widget || !widget->style() || widget->objectName() == name) return;
    widget->setObjectName(name);
    // Qt does not match style sheet rules again when an object name changes; unpolish and polish,
    // after the renaming, make it do so.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// Renders an SVG at a logical size times a whole ratio: 16 x 16 at ratio 2 gives 32 x 32 pixels
// that still draw as 16 x 16. An empty path, an invalid file or an image that cannot be allocated
// gives a null image.
QImage RORirode::getSvgImage(const QString& path, const QSize& size, int ratio) {
    if (ratio <= 0) ratio = applicationRatio();
    if (path.isEmpty()) return QImage();
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) return QImage();
    const QSize defaultSize = renderer.defaultSize();
    if (defaultSize.width() < 0 || defaultSize.height() < 0) return QImage();
    // One side of 0 is enough to fall back to the file's own size.
    const QSize logical = (size.width() != 0 && size.height() != 0) ? size : defaultSize;
    const QSize pixels = scaledSize(logical, ratio);
    QImage image(pixels, QImage::Format_RGBA8888);
    if (image.isNull()) return QImage();
    // A new QImage has undefined content, so it is cleared before the drawing is laid on it.
    image.fill(Qt::transparent);
    {
        // The scope ends the painter before the image is changed and returned.
        QPainter painter(&image);
        // Antialiasing is the high-quality kind in this Qt version.
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    // Set after rendering, so that the painter worked in plain device pixels and the target
    // rectangle could be given in them.
    image.setDevicePixelRatio(ratio);
    return image;
}

QPixmap RORirode::getPixmap(const QString& path, const QSize& size) {
    // Widgets without pictures ask with an empty path on every paint; that is a miss, not a file to open.
    if (path.isEmpty()) return QPixmap();
    QPixmap pixmap;
    if (!pixmap.load(path)) return QPixmap();
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Stretches to the exact size without keeping proportions: a 100 x 50 picture asked for at 40
    // x 40 becomes 60 x 60 pixels at ratio 1.5.
    QPixmap scaled = pixmap.scaled(scaledSize(size, ratio), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

// Same steps as getPixmap but with a QImage, which PUStatusImageObject caches for files other than
// SVG.
QImage RORirode::getImage(const QString& path, const QSize& size) {
    if (path.isEmpty()) return QImage();
    QImage image;
    if (!image.load(path)) return QImage();
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QImage scaled = image.scaled(scaledSize(size, ratio), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

// Equal minimum and maximum keep a layout from stretching or shrinking the widget.
void RORirode::setWidgetSize(QWidget* widget, const QSize& size) {
    if (!widget) return;
    widget->setMinimumSize(size);
    widget->setMaximumSize(size);
}

// Fixes the height only; the width limits are left alone.
void RORirode::setWidgetHeight(QWidget* widget, int height) {
    if (!widget) return;
    widget->setMinimumHeight(height);
    widget->setMaximumHeight(height);
}

// Fixes the width only, so a layout can still change the height.
void RORirode::setWidgetWidth(QWidget* widget, int width) {
    if (!widget) return;
    widget->setMinimumWidth(width);
    widget->setMaximumWidth(width);
}
