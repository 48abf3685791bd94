// When the pipeline straightens a page, from the frame corners that detection found.
#pragma once

#include "analysis/FrameDetection.h"

namespace processing {

// The lean of the top edge, corner 0 to corner 3, in degrees: positive when the top-right corner
// lies higher on the page. 0 when both corners have the same x.
double SkewAngle(const analysis::CornerPoints& corners);

// A page is turned level when 0.1 <= |angle| < 5 degrees: less is straight enough, more is not a
// slightly rotated scan but something the corners were wrong about.
bool NeedsDeskew(double degrees);

}  // namespace processing
