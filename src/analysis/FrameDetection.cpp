#include "analysis/FrameDetection.h"

#include "imaging/Rounding.h"

#include <cstdlib>

namespace analysis {

namespace {

using imaging::RoundToInt;

constexpr int kArmLength = 50;        // pixels each arm of a corner runs dark, corner included
constexpr int kMaxInkAbove = 5;       // dark pixels a row above the frame may hold
constexpr int kLeftAllowance = 400;   // pixels a frame's left edge may lie from the page edge
constexpr int kOtherAllowance = 180;  // the same for the other three edges
constexpr int kUpperProbeStart = 20;  // rows below the top-left corner the upper probe starts
constexpr int kProbeLength = 50;      // a probe covers xEdge .. xEdge + 50 (51 pixels)
constexpr int kRuleSkip = 11;         // rows skipped after a counted rule (a rule up to 11 thick)
constexpr int kRuleRun = 100;         // the middle rules must be dark over 101 pixels

// One of the four diagonal searches. A search from the left walks its diagonals down-left (or
// up-left) and has arms to the right; from the right, the mirror image. From the top the walks
// run downwards and the arms down; from the bottom upwards.
struct CornerSearch {
    int point;
    bool fromLeft;
    bool fromTop;
};

// Order of the searches: top-left, bottom-right, bottom-left, top-right.
constexpr CornerSearch kSearches[] = {
    {0, true, true}, {1, false, false}, {2, true, false}, {3, false, true}};

bool Continues(int value, int end, int step) {
    return step >= 0 ? value <= end : value >= end;
}

// The arm of kArmLength pixels from (x, y) in direction (dx, dy), read outwards up to the first
// light pixel.
bool ArmDark(const BinaryMatrix& matrix, int x, int y, int dx, int dy) {
    for (int i = 0; i < kArmLength; ++i) {
        if (matrix.At(x + i * dx, y + i * dy) == 0) return false;
    }
    return true;
}

bool SearchCorner(const BinaryMatrix& matrix, int margin, int hw, double hh,
                  const CornerSearch& search, QPoint& found) {
    const int width = matrix.Width(), height = matrix.Height();
    const int dx = search.fromLeft ? -1 : 1;
    const int dy = search.fromTop ? 1 : -1;
    const int firstStart = search.fromLeft ? margin : width - margin;
    const int nextStart = search.fromLeft ? 1 : -1;
    const int yStart = search.fromTop ? margin + 1 : height - margin - 1;
    for (int x0 = firstStart; Continues(x0, hw, nextStart); x0 += nextStart) {
        for (int x = x0, y = yStart;; x += dx, y += dy) {
            if (search.fromLeft ? x < margin : x > width - margin) break;
            if (search.fromTop ? y > hh : y < hh) break;
            if (matrix.At(x, y) != 0 && ArmDark(matrix, x, y, -dx, 0) &&
                ArmDark(matrix, x, y, 0, dy)) {
                found = QPoint(x + (search.fromLeft ? -2 : 2), y + (search.fromTop ? -1 : 1));
                return true;
            }
        }
    }
    return false;
}

DrawingClass ClassifyFourCorners(const BinaryMatrix& matrix, int margin,
                                 const CornerPoints& corners) {
    const QPoint tl = corners[0], br = corners[1], bl = corners[2], tr = corners[3];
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
        corners[0] = QPoint(leftX, leftY);
        corners[3] = QPoint(rightX, rightY);
        result = 2;
    }
    const int yB = FindHorizontalLine(matrix, hw, height - margin, -tenth, kRuleRun);
    if (yB <= margin || yB >= height - margin) return static_cast<DrawingClass>(result);
    int leftY = yB, rightY = yB;
    const int leftX = TraceHorizontalLine(matrix, hw, leftY, -1);
    const int rightX = TraceHorizontalLine(matrix, hw, rightY, 1);
    corners[2] = QPoint(leftX, leftY);
    corners[1] = QPoint(rightX, rightY);
    return result == 2 ? DrawingClass::TableClass : DrawingClass::BottomRuleOnly;
}

}  // namespace

DrawingClass FindFrameCornersInMatrix(const BinaryMatrix& matrix, int margin,
                                      CornerPoints& corners) {
    const int hw = RoundToInt(matrix.Width() / 2.0);
    const double hh = matrix.Height() / 2.0;
    int found = 0;
    for (const CornerSearch& search : kSearches) {
        if (SearchCorner(matrix, margin, hw, hh, search, corners[search.point])) ++found;
    }
    if (found == 4) return ClassifyFourCorners(matrix, margin, corners);
    return ClassifyByRules(matrix, margin, hw, corners);
}

DrawingClass FindFrameCorners(const imaging::Canvas& canvas, int margin, BinaryMatrix& matrix,
                              CornerPoints& corners, const std::function<void()>& yield) {
    BuildBinaryMatrix(canvas, matrix, yield);
    return FindFrameCornersInMatrix(matrix, margin, corners);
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
