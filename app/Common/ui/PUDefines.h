#pragma once

#include <QColor>
#include <QPen>
#include <QString>

// Value records shared by the skin engine and the skinned widgets.
namespace PUDefines {

// 0: the default skin, every colour as written; 1: the skin whose colour table RORirode::init builds.
enum SkinStyle : int {
    SkinStyleDefault = 0,
    SkinStyleOrange = 1,
};

// Status of a skinned widget.
enum Status : int {
    StatusNormal = 0,
    StatusHover = 1,
    StatusPressed = 2,
    StatusDisabled = 3,
};

// Four texts by status (image paths or colour texts); an empty one stands for the normal one.
struct StatusInfo {
    StatusInfo() = default;
    StatusInfo(const QString& normalText, const QString& hoverText, const QString& pressedText,
               const QString& disabledText)
        : normal(normalText), hover(hoverText), pressed(pressedText), disabled(disabledText) {}

    QString normal;
    QString hover;
    QString pressed;
    QString disabled;
};

// Value of the colour table: only the first text (the replacement, six hex digits, no "#") is used.
struct StatusColorInfo : StatusInfo {
    StatusColorInfo() = default;
    StatusColorInfo(const QString& normalText, const QString& hoverText, const QString& pressedText,
                    const QString& disabledText)
        : StatusInfo(normalText, hoverText, pressedText, disabledText) {}
};

// Outline and corner radius of a painted background.
struct BorderInfo {
    BorderInfo() = default;
    BorderInfo(int radiusPx, int widthPx, Qt::PenStyle penStyle, const QColor& penColor)
        : radius(radiusPx), width(widthPx), style(penStyle), color(penColor) {}

    QPen createPen() const;

    int radius = 0;
    int width = 0;
    Qt::PenStyle style = Qt::NoPen;
    QColor color = QColor(QStringLiteral("#00000000"));
};

struct TextInfo {
    TextInfo() = default;
    TextInfo(int sizePx, const QColor& textColor) : size(sizePx), color(textColor) {}

    int size = 12;
    QColor color = QColor(QStringLiteral("#000000"));
};

}  // namespace PUDefines
