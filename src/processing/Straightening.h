// When the pipeline straightens a page, from the lean of the frame's top edge that detection found
// (analysis::LeanOf).
#pragma once

namespace processing {

// A page is turned level when 0.1 <= |lean| < 5 degrees: less is straight enough, more is not a
// slightly rotated scan but something the corners were wrong about.
bool NeedsStraightening(double lean);

}  // namespace processing
