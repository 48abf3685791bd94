#include "reading/TextRegions.h"

#include "analysis/MatrixStep.h"

#include <algorithm>
#include <cstdlib>

namespace reading {

namespace {

using analysis::BinaryMatrix;
using analysis::DrawingClass;

constexpr int kPageBorder = 30;      // pixels at the page edges that hold no text of interest
constexpr int kBelowTable = 5;       // rows between the table's bottom and the text under it
constexpr double kNumberFrom = 0.6;  // of the page's width: the number lies right of this
constexpr int kWideGap = 2;          // line heights: a gap this wide ends the project line
// Text found by its ink is given this share of its height as white border, so that the reader
// can tell a glyph's stroke from a rule along the box's edge.
constexpr double kInkBorder = 0.5;

struct Band {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    int Height() const { return bottom - top + 1; }
    QRect Rect() const { return QRect(QPoint(left, top), QPoint(right, bottom)); }
};

QRect Bordered(const QRect& ink, const BinaryMatrix& m) {
    const int border = static_cast<int>(kInkBorder * ink.height());
    return ink.adjusted(-border, -border, border, border)
        .intersected(QRect(0, 0, m.Width(), m.Height()));
}

// The bands of rows from y1 to y2 with ink between x1 and x2, each with its ink's extent.
std::vector<Band> InkBands(const BinaryMatrix& m, int x1, int x2, int y1, int y2) {
    std::vector<Band> bands;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, m.Width() - 1);
    y1 = std::max(y1, 0);
    y2 = std::min(y2, m.Height() - 1);
    for (int y = y1; y <= y2 && x1 <= x2; ++y) {
        const std::uint8_t* row = m.Row(y);
        int left = -1, right = -1;
        for (int x = x1; x <= x2; ++x) {
            if (!row[x]) continue;
            if (left < 0) left = x;
            right = x;
        }
        if (left < 0) continue;
        if (!bands.empty() && bands.back().bottom == y - 1) {
            Band& band = bands.back();
            band.bottom = y;
            band.left = std::min(band.left, left);
            band.right = std::max(band.right, right);
        } else {
            bands.push_back({y, y, left, right});
        }
    }
    return bands;
}

// The band cut at its first run of light columns `gap` wide.
QRect UpToWideGap(const BinaryMatrix& m, const Band& band, int gap) {
    int light = 0;
    for (int x = band.left; x <= band.right; ++x) {
        bool ink = false;
        for (int y = band.top; y <= band.bottom && !ink; ++y)
            ink = m.Row(y)[x] != 0;
        light = ink ? 0 : light + 1;
        if (light >= gap) return QRect(QPoint(band.left, band.top), QPoint(x - light, band.bottom));
    }
    return band.Rect();
}

// Bands shorter than half the tallest are specks or parts of a line (accents, "二" strokes
// alone in a row band), not lines of their own.
std::vector<Band> Lines(std::vector<Band> bands) {
    int tallest = 0;
    for (const Band& band : bands)
        tallest = std::max(tallest, band.Height());
    std::erase_if(bands, [tallest](const Band& band) { return 2 * band.Height() < tallest; });
    return bands;
}

void LocateOnTablePage(const BinaryMatrix& m, const analysis::CornerPoints& corners,
                       TextRegions& regions) {
    const int w = m.Width(), h = m.Height();
    const QPoint topLeft = corners.topLeft, bottomRight = corners.bottomRight;
    const std::vector<Band> above =
        InkBands(m, kPageBorder, w - 1 - kPageBorder, kPageBorder, topLeft.y() - 2);
    if (!above.empty()) {
        const auto heading =
            std::max_element(above.begin(), above.end(),
                             [](const Band& a, const Band& b) { return a.Height() < b.Height(); });
        regions.title = Bordered(heading->Rect(), m);
        // The project line: the last line above the table, from the table's left edge on.
        const std::vector<Band> lines = Lines(above);
        const Band& last = lines.back();
        if (last.top != heading->top) {
            const std::vector<Band> own =
                InkBands(m, topLeft.x(), w - 1 - kPageBorder, last.top, last.bottom);
            if (!own.empty()) {
                Band line = own.front();
                for (const Band& part : own) {
                    line.left = std::min(line.left, part.left);
                    line.right = std::max(line.right, part.right);
                }
                line.top = last.top;
                line.bottom = last.bottom;
                regions.projectLine = Bordered(UpToWideGap(m, line, kWideGap * line.Height()), m);
            }
        }
    }
    const std::vector<Band> below = Lines(InkBands(
        m, int(kNumberFrom * (w - 1)), w - 1 - kPageBorder, bottomRight.y() + kBelowTable, h - 3));
    if (!below.empty()) regions.number = Bordered(below.front().Rect(), m);
}

QRect CellInside(const analysis::TitleBlock& block, analysis::CellRef ref) {
    const std::optional<analysis::TitleBlockCell> cell = block.At(ref);
    return cell ? cell->inside : QRect();
}

void LocateOnFramePage(const analysis::TitleBlock& block, const RegionEntries& entries,
                       TextRegions& regions) {
    regions.title = CellInside(block, entries.title);
    regions.number = CellInside(block, entries.number);
    for (int row = 1; row <= block.Rows(); ++row) {
        std::vector<QRect> cells;
        for (const analysis::TitleBlockCell& cell : block.Cells()) {
            if (cell.at.row == row) cells.push_back(cell.inside);
        }
        regions.cells.push_back(std::move(cells));
    }
}

}  // namespace

TextRegions LocateTextRegions(const BinaryMatrix& matrix, const analysis::PageLayout& layout,
                              const RegionEntries& entries) {
    TextRegions regions;
    regions.drawingClass = layout.drawingClass;
    regions.lean = analysis::LeanOf(layout.frame);
    if (layout.IsFramePage()) {
        LocateOnFramePage(layout.titleBlock, entries, regions);
    } else if (layout.IsTablePage() &&
               !analysis::RunMatrixStep([&] { LocateOnTablePage(matrix, layout.frame, regions); })) {
        const double lean = regions.lean;
        regions = TextRegions();
        regions.drawingClass = layout.drawingClass;
        regions.lean = lean;
    }
    return regions;
}

std::vector<TextRegions> LocateTextRegions(const BinaryMatrix& matrix,
                                           const analysis::PageLayout& layout,
                                           const std::vector<RegionEntries>& entrySets) {
    std::vector<TextRegions> all;
    for (const RegionEntries& entries : entrySets)
        all.push_back(LocateTextRegions(matrix, layout, entries));
    return all;
}

}  // namespace reading
