// The pages of one drawing set share a title block layout. A batch learns it from the pages whose
// title and number cells read as a title and a drawing number, and a page finished with cells
// that do not read so, whose title and number cells lie elsewhere in its block than in most of
// the set's, is not taken as done: its block was likely measured wrong (a stamp's box, a divider
// missed), or it belongs to another set.
//
// Where the cells lie is taken relative to the title block's own box (its cells' union), so that
// sheets of several sizes with the same block agree. The layout of the set is the place most of
// the confirmed pages before the page share, once at least kLeastConfirmed pages confirm it.
#pragma once

#include "processing/PassReport.h"
#include "processing/ProcessingOptions.h"

#include <array>
#include <optional>
#include <vector>

namespace processing {

// The title and number cells' edges as shares of the title block's width and height, and the
// block's rows and columns.
struct CarriedPlace {
    int rows = 0;
    int columns = 0;
    std::array<double, 8> edges{};  // title left, top, right, bottom; then the number's
};

// Where the report's title block holds the cells the entries name; nullopt when it has no block
// or not those cells.
std::optional<CarriedPlace> CarriedPlaceOf(const analysis::TitleBlock& block,
                                           const DrawingFrameRegions& entries);

// The same layout: the same rows and columns, every edge within kPlaceTolerance.
bool SamePlace(const CarriedPlace& a, const CarriedPlace& b);

class SetLayout final {
  public:
    static constexpr int kLeastConfirmed = 3;
    static constexpr double kPlaceTolerance = 0.03;

    // Called with each report of a frame-swap batch in list order. The reason to withdraw a page
    // reported done (TitleBlockUnlikeSet); empty when it stands.
    PassReason Judge(const PassReport& report, const DrawingFrameRegions& entries);

  private:
    struct Group {
        CarriedPlace place;
        int pages = 0;
    };
    std::vector<Group> groups_;
    int confirmed_ = 0;
};

}  // namespace processing
