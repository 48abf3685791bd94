/*
 * Tests the lean's size, whichever way it tilts.
 */
#include "processing/Straightening.h"

#include <cmath>

namespace processing {

bool NeedsStraightening(double lean) {
    const double size = std::fabs(lean);
    // A NaN lean compares false, so no straightening.
    return size >= 0.1 && size < 5;
}

}  // namespace processing
