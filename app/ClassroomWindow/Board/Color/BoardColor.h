#pragma once

#include <QColor>

namespace Lyn {

// A board colour as it travels in segments, sync events and board files: an index into the fixed
// palette of nine colours.
enum BoardColor : int {
    BoardColorDefault = 0,  // "#000000"
    BoardColorRed = 1,
    BoardColorBlue = 2,
    BoardColorBlack = 3,
    BoardColorGreen = 4,
    BoardColorPurple = 5,
    BoardColorGrey = 6,
    BoardColorYellow = 7,
    BoardColorPink = 8,
};

constexpr int kBoardColorCount = 9;

// The palette colour of an index; an index outside the palette gives colour 0.
QColor castToColor(BoardColor color);
// The index of a palette colour (alpha included); any other colour logs and gives 0.
BoardColor castFromColor(const QColor& color);

// Pen widths of mouse and tablet strokes travel as steps 1..4 (2, 4, 8, 14 pixels). A width between
// two steps goes to the nearer one (a tie to the thinner), so the receiver draws about what the
// sender sees; only widths of 0 or less give step 0.
int castToStandard(int width);
// The width of a step; any other step gives 0.
int castFromStandard(int step);

// A smart-pen width as one signed byte of width x 12.5. Widths that do not fit saturate at the
// byte's ends instead of wrapping into the other sign.
signed char penWidthToSend(double width);
double penDataWidthToReal(signed char value);

}  // namespace Lyn
