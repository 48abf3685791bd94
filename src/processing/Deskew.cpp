/*
 * Measures a page's lean from two frame corners and judges whether it warrants straightening.
 */
#include "processing/Deskew.h"

#include <cmath>

namespace processing {

namespace {

constexpr double kPi = 3.14159265358979;

}  // namespace

double SkewAngle(const analysis::CornerPoints& corners) {
    const QPoint topLeft = corners[0], topRight = corners[3];
    if (topRight.x() == topLeft.x()) return 0;
    // Left corner at y 110, right at y 100, 1000 apart: atan(0.01), about 0.57 degrees.
    return std::atan(double(topLeft.y() - topRight.y()) / (topRight.x() - topLeft.x())) * 180 / kPi;
}

bool NeedsDeskew(double degrees) {
    const double lean = std::fabs(degrees);
    return lean >= 0.1 && lean < 5;
}

}  // namespace processing
