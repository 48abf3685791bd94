#include "analysis/FrameDetection.h"

#include "analysis/CornerSearch.h"
#include "imaging/Rounding.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace analysis {

namespace {

using imaging::RoundToInt;

constexpr double kPi = 3.14159265358979;
constexpr int kMaxInkAbove = 5;       // dark pixels a row above the frame may hold
constexpr int kLeftAllowance = 400;   // pixels a frame's left edge may lie from the page edge
constexpr int kOtherAllowance = 180;  // the same for the other three edges
constexpr int kUpperProbeStart = 20;  // rows below the top-left corner the upper probe starts
constexpr int kProbeLength = 50;      // a probe covers xEdge .. xEdge + 50 (51 pixels)
constexpr int kRuleSkip = 11;         // rows skipped after a counted rule (a rule up to 11 thick)
constexpr int kRuleRun = 100;         // the middle rules must be dark over 101 pixels

// The searches in their order, with the offsets that push a corner outwards when it is stored.
struct StoredCorner {
    Corner corner;
    QPoint CornerPoints::*point;
    int dx, dy;
};
constexpr StoredCorner kCorners[] = {{Corner::TopLeft, &CornerPoints::topLeft, -2, -1},
                                     {Corner::BottomRight, &CornerPoints::bottomRight, 2, 1},
                                     {Corner::BottomLeft, &CornerPoints::bottomLeft, -2, 1},
                                     {Corner::TopRight, &CornerPoints::topRight, 2, -1}};

DrawingClass ClassifyFourCorners(const BinaryMatrix& matrix, int margin,
                                 const CornerPoints& corners) {
    const QPoint tl = corners.topLeft, br = corners.bottomRight, bl = corners.bottomLeft,
                 tr = corners.topRight;
    const int width = matrix.Width(), height = matrix.Height();

    bool inkAbove = false;
    const int yTop = tl.y() < tr.y() ? tl.y() : tr.y();
    for (int y = yTop - 3; y >= margin; --y) {
        if (CountDarkInRow(matrix, y, tl.x(), tr.x()) > kMaxInkAbove) {
            inkAbove = true;
            break;
        }
    }

    const bool plausible =
        margin < tl.x() && margin < tl.y() && tr.x() < width - margin && margin < tr.y() &&
        margin < bl.x() && bl.y() < height - margin && br.x() < width - margin &&
        br.y() < height - margin && std::abs(tl.x() - bl.x()) < height / 50.0 &&
        std::abs(br.x() - tr.x()) < height / 50.0 && std::abs(tl.y() - tr.y()) < width / 50.0 &&
        std::abs(bl.y() - br.y()) < width / 50.0;
    if (!plausible) return DrawingClass::NotClassified;

    if (tl.x() >= kLeftAllowance || tl.y() >= kOtherAllowance ||
        tr.x() <= width - kOtherAllowance || tr.y() >= kOtherAllowance ||
        bl.x() >= kLeftAllowance || bl.y() <= height - kOtherAllowance ||
        br.x() <= width - kOtherAllowance || br.y() <= height - kOtherAllowance || inkAbove) {
        return DrawingClass::TableClass;
    }

    // Rules meeting the left edge, probed 3 pixels inside it. The corners lie on opposite halves
    // of the page, so bl.y() > tl.y().
    const double slope = static_cast<double>(bl.x() - tl.x()) / (bl.y() - tl.y());
    const auto probe = [&](int y) {
        const int xEdge = RoundToInt(tl.x() + slope * (y - tl.y()) + 3);
        return CountDarkInRow(matrix, y, xEdge, xEdge + kProbeLength);
    };
    const int mid = RoundToInt((tl.y() + bl.y()) / 2.0);
    int upperRules = 0, lowerRules = 0;
    for (int y = tl.y() + kUpperProbeStart; y <= mid;) {
        if (probe(y) > kProbeLength) {
            ++upperRules;
            y += kRuleSkip;
        } else {
            ++y;
        }
    }
    for (int y = mid; y <= bl.y();) {
        if (probe(y) > kProbeLength - 1) {
            ++lowerRules;
            y += kRuleSkip;
        } else {
            ++y;
        }
    }
    return upperRules == 0 && lowerRules >= 2 ? DrawingClass::FrameClass : DrawingClass::TableClass;
}

// A long top rule and a long bottom rule through the middle of the page, traced to their ends.
DrawingClass ClassifyByRules(const BinaryMatrix& matrix, int margin, int hw,
                             CornerPoints& corners) {
    const int height = matrix.Height();
    const int tenth = RoundToInt(height / 10.0);
    int result = 0;
    const int yA = FindHorizontalLine(matrix, hw, margin, tenth, kRuleRun);
    if (yA > margin) {
        int leftY = yA, rightY = yA;
        const int leftX = TraceHorizontalLine(matrix, hw, leftY, -1);
        const int rightX = TraceHorizontalLine(matrix, hw, rightY, 1);
        corners.topLeft = QPoint(leftX, leftY);
        corners.topRight = QPoint(rightX, rightY);
        result = 2;
    }
    const int yB = FindHorizontalLine(matrix, hw, height - margin, -tenth, kRuleRun);
    if (yB <= margin || yB >= height - margin) return static_cast<DrawingClass>(result);
    int leftY = yB, rightY = yB;
    const int leftX = TraceHorizontalLine(matrix, hw, leftY, -1);
    const int rightX = TraceHorizontalLine(matrix, hw, rightY, 1);
    corners.bottomLeft = QPoint(leftX, leftY);
    corners.bottomRight = QPoint(rightX, rightY);
    return result == 2 ? DrawingClass::TableClass : DrawingClass::BottomRuleOnly;
}

}  // namespace

DrawingClass FindFrameCornersInMatrix(const BinaryMatrix& matrix, int margin,
                                      CornerPoints& corners) {
    int found = 0;
    for (const StoredCorner& c : kCorners) {
        if (const std::optional<QPoint> pixel = SearchCorner(matrix, margin, c.corner)) {
            corners.*c.point = *pixel + QPoint(c.dx, c.dy);
            ++found;
        }
    }
    if (found == 4) return ClassifyFourCorners(matrix, margin, corners);
    return ClassifyByRules(matrix, margin, RoundToInt(matrix.Width() / 2.0), corners);
}

DrawingClass FindFrameCorners(const imaging::Canvas& canvas, int margin, BinaryMatrix& matrix,
                              CornerPoints& corners, const std::function<void()>& yield) {
    BuildBinaryMatrix(canvas, matrix, yield);
    return FindFrameCornersInMatrix(matrix, margin, corners);
}

double LeanOf(const CornerPoints& corners) {
    const QPoint topLeft = corners.topLeft, topRight = corners.topRight;
    if (topRight.x() == topLeft.x()) return 0;
    return std::atan(double(topLeft.y() - topRight.y()) / (topRight.x() - topLeft.x())) * 180 /
           kPi;
}

const char* DrawingClassName(DrawingClass drawingClass) {
    switch (drawingClass) {
        case DrawingClass::FrameClass:
            return "FrameClass";
        case DrawingClass::TableClass:
            return "TableClass";
        case DrawingClass::TopRuleOnly:
            return "TopRuleOnly";
        case DrawingClass::BottomRuleOnly:
            return "BottomRuleOnly";
        case DrawingClass::NotClassified:
            return "NotClassified";
    }
    return "NotClassified";
}

}  // namespace analysis
