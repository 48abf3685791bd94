/*
 * Judges whether a finished page's title and number cells lie where the earlier pages of the batch
 * have them. Judge turns the page's title block into a CarriedPlace, then either counts it into a
 * group of like places or compares it with the largest group. The groups and the confirmed count
 * persist between calls, so the verdict depends on call order, and earlier pages are not judged
 * again.
 */
#include "processing/SetLayout.h"

#include <algorithm>
#include <cmath>

namespace processing {

std::optional<CarriedPlace> CarriedPlaceOf(const analysis::TitleBlock& block,
                                           const DrawingFrameRegions& entries) {
    const std::optional<analysis::TitleBlockCell> title = block.At(entries.title);
    const std::optional<analysis::TitleBlockCell> number = block.At(entries.number);
    if (!title || !number) return std::nullopt;
    QRect box;
    for (const analysis::TitleBlockCell& cell : block.Cells())
        box = box.united(cell.inside);
    if (box.width() < 2 || box.height() < 2) return std::nullopt;
    CarriedPlace place;
    place.rows = block.Rows();
    place.columns = block.Columns();
    // QRect::right() is left + width - 1, so in a box 1000 wide starting at 0, a cell covering 500
    // to 749 gives 0.5 and 0.749.
    const auto share = [&](const QRect& r, int at) {
        place.edges[at] = double(r.left() - box.left()) / box.width();
        place.edges[at + 1] = double(r.top() - box.top()) / box.height();
        place.edges[at + 2] = double(r.right() - box.left()) / box.width();
        place.edges[at + 3] = double(r.bottom() - box.top()) / box.height();
    };
    share(title->inside, 0);
    share(number->inside, 4);
    return place;
}

bool SamePlace(const CarriedPlace& a, const CarriedPlace& b) {
    if (a.rows != b.rows || a.columns != b.columns) return false;
    for (size_t i = 0; i < a.edges.size(); ++i)
        if (std::abs(a.edges[i] - b.edges[i]) > SetLayout::kPlaceTolerance) return false;
    return true;
}

PassReason SetLayout::Judge(const PassReport& report, const DrawingFrameRegions& entries) {
    if (report.outcome != PassOutcome::Done || !report.layout.IsFramePage()) return {};
    const std::optional<CarriedPlace> place = CarriedPlaceOf(report.layout.titleBlock, entries);
    if (!place) return {};
    if (report.carriedCellsFit) {
        ++confirmed_;
        // The first group within tolerance takes the page, and a group's place stays that of its
        // first page.
        const auto same = std::find_if(groups_.begin(), groups_.end(),
                                       [&](const Group& g) { return SamePlace(g.place, *place); });
        if (same == groups_.end()) {
            groups_.push_back({*place, 1});
        } else {
            ++same->pages;
        }
        return {};
    }
    const auto most = std::max_element(groups_.begin(), groups_.end(),
                                       [](const Group& a, const Group& b) { return a.pages < b.pages; });
    // A strict majority is needed: 3 of 5 confirmed pages suffice (6 > 5), 3 of 6 do not.
    if (most == groups_.end() || most->pages < kLeastConfirmed || 2 * most->pages <= confirmed_)
        return {};
    if (SamePlace(most->place, *place)) return {};
    return Because(ReasonCode::TitleBlockUnlikeSet);
}

}  // namespace processing
