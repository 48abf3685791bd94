#include "reading/TextRegions.h"

#include "analysis/MatrixStep.h"
#include "analysis/PageAnalysis.h"

#include "analysis/BinaryMatrix.h"
#include "analysis/CellGrid.h"
#include "imaging/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace reading {

namespace {

using analysis::BinaryMatrix;
using analysis::DrawingClass;

constexpr int kMargin = 5;           // the border no corner search enters, as in the pipeline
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
    const QPoint topLeft = corners[0], bottomRight = corners[1];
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

QRect CellRectOf(const analysis::CellGrid& grid, const QString& entry) {
    const std::optional<analysis::RegionCell> named = analysis::ReadRegionSpec(entry);
    analysis::CellRect cell;
    if (!named || !analysis::LookupCell(grid, named->row, named->column, cell)) return {};
    return QRect(QPoint(cell.left, cell.top), QPoint(cell.right, cell.bottom));
}

void LocateOnFrameGrid(const analysis::CellGrid& grid, const RegionEntries& entries,
                       TextRegions& regions) {
    regions.title = CellRectOf(grid, entries.title);
    regions.number = CellRectOf(grid, entries.number);
    for (int row = 0; row < grid.rows; ++row) {
        std::vector<QRect> cells;
        for (int column = 0; column < grid.columns; ++column) {
            const analysis::Cell& cell = grid.At(row, column);
            const bool continuesFromAbove = cell.top > 0 && cell.bottom < 0;
            if (cell.left <= 0 || continuesFromAbove) continue;
            cells.push_back(QRect(QPoint(cell.left, std::abs(cell.top)),
                                  QPoint(cell.right, std::abs(cell.bottom))));
        }
        regions.cells.push_back(std::move(cells));
    }
}

}  // namespace

std::vector<TextRegions> LocateTextRegions(const imaging::Canvas& page,
                                           const std::vector<RegionEntries>& entrySets) {
    std::vector<TextRegions> all(entrySets.size());
    BinaryMatrix matrix;
    analysis::CornerPoints corners;
    std::optional<analysis::LongLines> lines;
    const DrawingClass drawingClass = analysis::DetectPage(analysis::AnalysisMode::Robust, page,
                                                           kMargin, matrix, corners, {}, &lines);
    double lean = 0;
    const QPoint topLeft = corners[0], topRight = corners[3];
    if (topRight.x() > topLeft.x()) {
        lean = std::atan(double(topLeft.y() - topRight.y()) / (topRight.x() - topLeft.x())) * 180 /
               3.14159265358979;
    }
    analysis::CellGrid grid;
    const bool gridMeasured = drawingClass == DrawingClass::FrameClass &&
                              analysis::RunMatrixStep([&] {
                                  analysis::MeasureCellGrid(analysis::AnalysisMode::Robust, matrix,
                                                            corners, grid, nullptr,
                                                            lines ? &*lines : nullptr);
                              });
    for (size_t i = 0; i < entrySets.size(); ++i) {
        TextRegions& regions = all[i];
        regions.drawingClass = drawingClass;
        regions.lean = lean;
        bool located = true;
        if (drawingClass == DrawingClass::FrameClass) {
            located = gridMeasured &&
                      analysis::RunMatrixStep([&] { LocateOnFrameGrid(grid, entrySets[i], regions); });
        } else if (drawingClass == DrawingClass::TableClass) {
            located = analysis::RunMatrixStep([&] { LocateOnTablePage(matrix, corners, regions); });
        }
        if (!located) {
            regions = TextRegions();
            regions.drawingClass = drawingClass;
        }
    }
    return all;
}

TextRegions LocateTextRegions(const imaging::Canvas& page, const RegionEntries& entries) {
    return LocateTextRegions(page, std::vector<RegionEntries>{entries}).front();
}

}  // namespace reading
