// The paper chosen from a page's pixel size: standard sheets at standard resolutions within 1 %,
// ties between sheets settled by resolution, else the file's resolution, else the requested one.
#include "pack/PaperSize.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using pack::ChoosePaper;
using pack::Paper;
using pack::PaperBasis;

// A pixel size with the two resolutions that may decide its paper, and the expected answer.
// fileDpi holds the horizontal resolution as width and the vertical one as height, and is empty
// when the file gives none.
struct PaperCase {
    const char* what;
    QSize pixels;
    std::optional<QSizeF> fileDpi;
    double requestedDpi;
    const char* name;  // "" when not a standard sheet
    QSizeF mm;
    PaperBasis basis;
};

// Sizes come from mm / 25.4 * dpi: A3 at 150 dpi is 2480.3 by 1753.9 pixels. Ties are real: 3307
// by 2339 is A3 at 200 dpi and within 0.2 % of A1 at 100. The tolerance rows lie on either side of
// 2480.3 * 1.01, about 2505.1, with 2504 accepted and 2506 refused. Without a sheet the size
// follows the resolution, so 1000 pixels at 200 dpi give 127 mm.
TEST(PaperSize, FromPixelSizes) {
    // clang-format off
    const PaperCase cases[] = {
        {"composed sample page: A3 at 150 dpi", {2480, 1754}, {}, 200, "A3 landscape", {420, 297}, PaperBasis::StandardSheet},
        {"the same page upright",               {1754, 2480}, {}, 200, "A3 portrait",  {297, 420}, PaperBasis::StandardSheet},
        {"A3 at 200 dpi, not A1 at 100",        {3307, 2339}, {}, 200, "A3 landscape", {420, 297}, PaperBasis::StandardSheet},
        {"the same pixels asked at 100 dpi",    {3307, 2339}, {}, 100, "A1 landscape", {841, 594}, PaperBasis::StandardSheet},
        {"A4 at 200 dpi is also A2 at 100",     {1654, 2339}, {}, 200, "A4 portrait",  {210, 297}, PaperBasis::StandardSheet},
        {"the file's own 100 dpi settles it",   {1654, 2339}, QSizeF(100, 100), 200, "A2 portrait", {420, 594}, PaperBasis::StandardSheet},
        {"A0 at 300 dpi",                       {9933, 14043}, {}, 200, "A0 portrait", {841, 1189}, PaperBasis::StandardSheet},
        {"A4 at 100 dpi",                       {827, 1169},  {}, 200, "A4 portrait",  {210, 297}, PaperBasis::StandardSheet},
        {"lengthened A3×3 at 150 dpi",          {2480, 5262}, {}, 200, "A3×3 portrait", {420, 891}, PaperBasis::StandardSheet},
        {"lengthened A4×9 lying, 100 dpi",      {7449, 1169}, {}, 200, "A4×9 landscape", {1892, 297}, PaperBasis::StandardSheet},
        {"lengthened A1×4 at 300 dpi",          {9933, 28087}, {}, 200, "A1×4 portrait", {841, 2378}, PaperBasis::StandardSheet},
        {"0.97 % too wide is still A3",         {2504, 1754}, {}, 200, "A3 landscape", {420, 297}, PaperBasis::StandardSheet},
        {"1.05 % too wide is not",              {2506, 1754}, {}, 200, "", {2506 / 200.0 * 25.4, 1754 / 200.0 * 25.4}, PaperBasis::RequestedResolution},
        {"no sheet, no resolution: requested",  {1000, 800},  {}, 200, "", {127, 101.6}, PaperBasis::RequestedResolution},
        {"no sheet: the file's resolution",     {1000, 800},  QSizeF(300, 150), 200, "", {1000 / 300.0 * 25.4, 800 / 150.0 * 25.4}, PaperBasis::FileResolution},
        {"a resolution of 1 dpi is a mistake",  {1000, 800},  QSizeF(1, 1), 100, "", {254, 203.2}, PaperBasis::RequestedResolution},
    };
    // clang-format on
    for (const PaperCase& c : cases) {
        // Names the row in any failure, since all rows share the checks below.
        SCOPED_TRACE(c.what);
        const Paper paper = ChoosePaper(c.pixels, c.fileDpi, c.requestedDpi);
        // Compared as UTF-8, which the × in the lengthened sheets' names needs.
        EXPECT_EQ(paper.name.toStdString(), c.name);
        // Tight enough to tell a sheet's nominal size from one worked out from pixels: 2504 pixels
        // at 150 dpi would be about 424 mm, but the row expects 420.
        EXPECT_NEAR(paper.mm.width(), c.mm.width(), 1e-6);
        EXPECT_NEAR(paper.mm.height(), c.mm.height(), 1e-6);
        // Checked apart from the size, so a right size reached for the wrong reason still fails.
        EXPECT_EQ(paper.basis, c.basis);
    }
}

}  // namespace
