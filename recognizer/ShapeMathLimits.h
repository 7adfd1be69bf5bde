#pragma once

// Every threshold and limit of the stroke geometry and of the engine's input checks, in one place.

namespace CShape {
namespace Limits {

// Raster handed to the classifier: the stroke is drawn into a square canvas and then shrunk.
constexpr int kCanvasSize = 100;                   // side of the raster before shrinking, pixels
constexpr int kRasterSize = 32;                    // side of the raster handed to the classifier, pixels
constexpr int kStrokeMargin = 10;                  // units kept free round the stroke on every side
constexpr int kStrokePadding = 2 * kStrokeMargin;  // added to the box width and height
constexpr double kCanvasFit = 90.0;                // the larger padded side is scaled to this many pixels
constexpr int kPointRadius = 1;                    // radius of the dot drawn at every stroke point, pixels

// Corner finding on the sparse points.
constexpr int kSparseStep = 3;            // every third stroke point is a sparse point
constexpr int kWindowSpan = 4;            // a window runs from sparse point i to i + 4
constexpr int kWindowMiddle = 2;          // the corner is the window's middle point
constexpr double kCornerCurvature = 7.5;  // summed distance of the inner points above which a window bends

// The easy classes.
constexpr int kMaxEasyCorners = 3;             // more corners than this: not decidable by geometry
constexpr double kLineStraightness = 0.95;     // chord / length above which a cornerless stroke is a line
constexpr double kAngleMinStraightness = 0.2;  // chord / length a one-corner stroke needs to be open
constexpr double kFirstLegStraight = 0.9;      // first leg / (length - second leg) of a straight first leg
constexpr double kOpenAngleLegRatio = 0.4;     // second leg / first leg above which a hook is an open angle

// Closed shapes.
constexpr double kClosedChordRatio = 0.2;  // chord / length above which a stroke is not closed
constexpr double kCircleRatio = 0.8;       // short / long side of the enclosing rectangle of a circle

// get_rect: two right-ish angles make a rectangle; a steep first edge makes it upright.
constexpr double kRectAngleMinDeg = 80.0;
constexpr double kRectAngleMaxDeg = 110.0;
constexpr double kUprightSlope = 4.0;
constexpr double kPi = 3.1415926;
constexpr double kTwoPi = 6.2831852;

// Input checks of the engine: strokes outside these give "no shape".
constexpr int kMinStrokePoints = 5;       // the ellipse fit needs five points; the program sends 25 or more
constexpr double kMaxCoordinate = 1.0e6;  // board units; far beyond any board, well inside int range

}  // namespace Limits
}  // namespace CShape
