#pragma once

// Stroke geometry: the classifier's raster, corner finding, the classes geometry decides alone and the
// final fits of a decided class. All coordinates are integers in the stroke's own space: its bounding box
// starts at (0, 0) and is width x height units.

#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

namespace CShape {

struct MPoint {
    int x = 0;
    int y = 0;
};

struct Params {
    std::vector<MPoint> points;  // the stroke in drawing order
    int width = 0;
    int height = 0;
};

enum DTYPE : std::int32_t {
    LINE = 0,
    ARROW = 1,
    OPEN_ANGLE = 2,
    TRIANGLE = 3,
    UPRIGHT_RECT = 4,
    TURNED_RECT = 5,
    QUADRILATERAL = 6,
    CIRCLE = 7,
    ELLIPSE = 8,
    EXTRA_9 = 9,
    EXTRA_10 = 10,
    EXTRA_11 = 11,
    UNDECIDED = 12,
};

struct Result {
    DTYPE type = UNDECIDED;
    std::vector<MPoint> points;
};

}  // namespace CShape

class Shape {
public:
    Shape();

    // Fills every field for one stroke and answers 0, 1, 2 or 12.
    int classify(const CShape::Params& params);
    // The 32 x 32 raster of the stroke.
    cv::Mat get_cvmat(const CShape::Params& params);
    void get_vertice(const CShape::Params& params, std::vector<CShape::MPoint>& corners);
    // Short side / long side of the smallest rotated rectangle round the stroke.
    double get_ratio();
    // Settles a rectangle-like stroke: 4, 5, 6 or 12.
    int get_rect();
    // get_rect for a given first stroke point and corner list.
    static int get_rect(const CShape::MPoint& first, const std::vector<CShape::MPoint>& corners);
    void get_response(CShape::DTYPE code, CShape::Result& result);

    double get_line_curvature();
    static double get_curvature(const std::vector<CShape::MPoint>& points);
    int get_classify(const CShape::Params& params, double straightness);
    static double get_distance(const CShape::MPoint& a, const CShape::MPoint& b);
    static CShape::MPoint cvpoint_to_mpoint(const cv::Point& p);
    static cv::Point mpoint_to_cvpoint(const CShape::MPoint& p);
    static CShape::MPoint get_one_point(const CShape::MPoint& a, const CShape::MPoint& b, const CShape::MPoint& c,
                                        const CShape::MPoint& d);

    const cv::Mat& raster() const { return m_raster; }
    const std::vector<CShape::MPoint>& corners() const { return m_verticesl; }
    // Where the drawing canvas sat in the 100 x 100 raster before shrinking.
    cv::Rect canvas_rect() const { return m_canvasRect; }

private:
    std::vector<cv::Point> strokeCvPoints() const;

    cv::Mat m_raster;
    int m_canvasSize;
    std::vector<CShape::MPoint> m_points;
    std::vector<CShape::MPoint> m_sparsePoints;
    std::vector<CShape::MPoint> m_verticesl;
    std::vector<int> m_windowStarts;
    std::vector<CShape::MPoint> m_resultPoints;
    CShape::MPoint m_firstPoint;
    CShape::MPoint m_lastPoint;
    int m_paddedWidth;
    int m_paddedHeight;
    int m_chord;
    double m_strokeLength;
    cv::Rect m_canvasRect;
};
