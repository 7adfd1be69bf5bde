#pragma once

#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QSize>
#include <QString>

#include "Common/ui/PUDefines.h"

class QWidget;

// The process-wide skin service: translates the default skin's colour texts into the active skin's,
// loads pictures at the screen's device pixel ratio and sizes widgets. Static only; GUI thread only.
class RORirode {
public:
    RORirode() = delete;

    // Builds the colour table once; later calls do nothing.
    static void init();
    static void setSkinStyle(PUDefines::SkinStyle style);
    static PUDefines::SkinStyle skinStyle();
    // Number of colour keys the table holds for a skin style.
    static int colorTableSize(PUDefines::SkinStyle style);

    // "#RRGGBB" or "#AARRGGBB" in upper-case digits, translated for the active skin; any other text stays.
    static QString getStyleColor(const QString& name);
    static QString getStyleColor(const QString& name, PUDefines::Status status);
    static QString getStyleColor(const QString& name, PUDefines::Status status, PUDefines::SkinStyle style);
    static QString getSourcePath(const QString& path);

    // Gives the widget a new object name and re-polishes it, so style rules for that name apply at once.
    static void setObjectNameWidthUpdateStyle(QWidget* widget, const QString& name);

    // Renders an SVG at size x ratio (ratio <= 0: the application's); a 0 size means the SVG's own.
    static QImage getSvgImage(const QString& path, const QSize& size, int ratio);
    static QPixmap getPixmap(const QString& path, const QSize& size);
    static QImage getImage(const QString& path, const QSize& size);

    static void setWidgetSize(QWidget* widget, const QSize& size);
    static void setWidgetHeight(QWidget* widget, int height);
    static void setWidgetWidth(QWidget* widget, int width);

private:
    using ColorMap = QMap<QString, PUDefines::StatusColorInfo>;
    static QMap<int, ColorMap> s_colorTable;
    static PUDefines::SkinStyle s_skinStyle;
};
