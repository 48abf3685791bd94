#include "analysis/PageAnalysis.h"

#include "analysis/MatrixStep.h"

#include "analysis/InkMatrix.h"
#include "analysis/LongLines.h"
#include "analysis/PageStructure.h"
#include "analysis/TitleBlockGrid.h"
#include "imaging/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace analysis {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kCornerTolerance = 4;        // pixels an exact corner may lie from the outline's
constexpr double kMaxLeanMismatch = 0.03;  // degrees the corners' lean may miss the edges'
constexpr double kCornerPixels = 1.5;      // pixels of rounding the corners' lean may show
constexpr int kMinPageSide = 100;          // pixels: a narrower page holds no frame or table
constexpr int kGridTolerance = 2;          // pixels an exact cell may lie from the measured one
constexpr double kFaintShare = 0.25;  // of the block's longer side: faint ink that may be a rule

void CopyCorners(const CornerPoints& from, CornerPoints& to) {
    to = from;
}

// Whether the exact result stands: same class, corners on the outline, and a lean that the
// outline's edges explain up to the rounding of whole pixels.
bool Confirms(DrawingClass exact, const CornerPoints& exactCorners, const PageStructure& found,
              const CornerPoints& foundCorners) {
    if (exact != found.drawingClass) return false;
    if (exact != DrawingClass::FrameClass && exact != DrawingClass::TableClass) return false;
    for (QPoint CornerPoints::*corner :
         {&CornerPoints::topLeft, &CornerPoints::bottomRight, &CornerPoints::bottomLeft,
          &CornerPoints::topRight}) {
        const QPoint d = exactCorners.*corner - foundCorners.*corner;
        if (std::abs(d.x()) > kCornerTolerance || std::abs(d.y()) > kCornerTolerance) return false;
    }
    const double width = exactCorners.topRight.x() - exactCorners.topLeft.x();
    if (width <= 0) return false;
    const double allowed = std::min(kMaxLeanMismatch, std::atan(kCornerPixels / width) * 180 / kPi);
    return std::abs(LeanOf(exactCorners) - std::atan(-found.slope) * 180 / kPi) <= allowed;
}

// Whether the luminance matrix may miss lines of the page: it shows no frame or table, or the
// title block it shows holds ink too light for it, as much as a rule across the block would.
bool LooksFaint(const QImage& page, const PaperSurvey& survey, const BinaryMatrix& dark,
                const PageStructure& found) {
    if (found.drawingClass == DrawingClass::NotClassified) return true;
    if (found.drawingClass != DrawingClass::FrameClass) return false;
    const QRect block = BlockBounds(found);
    return CountFaintInk(page, survey, dark, block) >=
           kFaintShare * std::max(block.width(), block.height());
}

// Whether `rich` (found in `ink`) shows the page better than `poor` (found in `dark`): a frame
// or a table where the other has none, a frame where the other has a table, or on the same
// frame a title block whose grid has other cells and at least as many.
bool Richer(const PageStructure& rich, const PageStructure& poor, const BinaryMatrix& ink,
            const BinaryMatrix& dark) {
    const auto rank = [](const PageStructure& s) {
        return s.drawingClass == DrawingClass::FrameClass   ? 2
               : s.drawingClass == DrawingClass::TableClass ? 1
                                                            : 0;
    };
    if (rank(rich) != rank(poor)) return rank(rich) > rank(poor);
    if (rich.drawingClass != DrawingClass::FrameClass) return false;
    CellGrid inInk, inDark;
    BuildTitleBlockGrid(ink, rich.outline, rich.block, inInk);
    BuildTitleBlockGrid(dark, poor.outline, poor.block, inDark);
    const auto cells = [](const CellGrid& g) {
        return std::count_if(g.cells.begin(), g.cells.end(),
                             [](const Cell& c) { return c.left > 0; });
    };
    return !GridsAgree(inInk, inDark, kGridTolerance) && cells(inInk) >= cells(inDark);
}

DrawingClass DetectRobust(const imaging::Canvas& page, int margin, BinaryMatrix& matrix,
                          CornerPoints& corners, const std::function<void()>& yield,
                          std::optional<LongLines>& matrixLines) {
    BuildBinaryMatrix(page, matrix, yield);
    CornerPoints exactCorners;
    DrawingClass exact = DrawingClass::NotClassified;
    if (!RunMatrixStep([&] { exact = FindFrameCornersInMatrix(matrix, margin, exactCorners); })) {
        exact = DrawingClass::NotClassified;
        exactCorners.Clear();
    }

    if (std::min(matrix.Width(), matrix.Height()) < kMinPageSide) {
        // Too narrow to hold a frame or a table: there is nothing to confirm or correct.
        CopyCorners(exactCorners, corners);
        return exact;
    }
    const PaperSurvey survey = SurveyPaper(page.Raster());
    if (!survey.paperFound) {
        // Noise, or a page of ink: no lines to confirm or correct the exact result with.
        CopyCorners(exactCorners, corners);
        return exact;
    }
    // The lines are looked for in the ink matrix where the luminance threshold cannot see them
    // all (light colours, grey paper), else in the luminance matrix; and there too when that
    // shows no frame or table, or a title block with ink too light for it.
    bool useInk = survey.lightInk || !survey.blackOnWhite;
    BinaryMatrix ink;
    if (useInk) BuildInkMatrix(page.Raster(), survey, ink);
    LongLines longLines = FindLongLines(useInk ? ink : matrix, MinLineLength(matrix));
    PageStructure found = AnalysePageStructure(useInk ? ink : matrix, longLines);
    if (!useInk && LooksFaint(page.Raster(), survey, matrix, found)) {
        BuildInkMatrix(page.Raster(), survey, ink);
        LongLines inkLines = FindLongLines(ink, MinLineLength(ink));
        const PageStructure inkFound = AnalysePageStructure(ink, inkLines);
        if (Richer(inkFound, found, ink, matrix)) {
            useInk = true;
            found = inkFound;
            longLines = std::move(inkLines);
        } else {
            ink = BinaryMatrix();
        }
    }
    // On black ink on white paper the luminance matrix is given back (it is what the exact
    // analysis saw), unless the title block's cells come out otherwise in the ink matrix: then
    // lines too light for the threshold decided them.
    const bool giveInk = useInk && (!survey.blackOnWhite || Richer(found, found, ink, matrix));
    // The lines go with the matrix they were found in, when it is the one given back.
    const auto keepLines = [&] {
        if (useInk == giveInk) matrixLines = std::move(longLines);
    };

    CornerPoints foundCorners;
    if (found.drawingClass != DrawingClass::NotClassified)
        StoreCorners(found.outline, found.slope, foundCorners);
    const bool standing = found.drawingClass == DrawingClass::NotClassified ||
                          Confirms(exact, exactCorners, found, foundCorners);
    CopyCorners(standing ? exactCorners : foundCorners, corners);
    if (giveInk) matrix = std::move(ink);
    keepLines();
    return standing ? exact : found.drawingClass;
}

void MeasureRobust(const BinaryMatrix& matrix, const CornerPoints& corners, CellGrid& grid,
                   const LongLines* found) {
    CellGrid exact;
    if (!RunMatrixStep([&] { BuildCellGrid(matrix, corners, exact); })) exact.Clear();
    CellGrid own;
    if (const std::optional<Outline> outline = OutlineFromCorners(matrix, corners)) {
        std::optional<LongLines> looked;
        const LongLines& lines =
            found ? *found : looked.emplace(FindLongLines(matrix, MinLineLength(matrix)));
        BuildTitleBlockGrid(matrix, *outline, FindTitleBlock(matrix, lines, *outline), own);
    }
    grid =
        own.Empty() || GridsAgree(exact, own, kGridTolerance) ? std::move(exact) : std::move(own);
}

}  // namespace

DrawingClass DetectPage(AnalysisMode mode, const imaging::Canvas& page, int margin,
                        BinaryMatrix& matrix, CornerPoints& corners,
                        const std::function<void()>& yield, std::optional<LongLines>* lines) {
    std::optional<LongLines> unwanted;
    std::optional<LongLines>& found = lines ? *lines : unwanted;
    found.reset();
    if (mode == AnalysisMode::Exact) return FindFrameCorners(page, margin, matrix, corners, yield);
    try {
        return DetectRobust(page, margin, matrix, corners, yield, found);
    } catch (const std::exception&) {
        // Out of memory on a huge page, or a read outside the matrix: nothing was found.
        corners.Clear();
        return DrawingClass::NotClassified;
    }
}

TitleBlock MeasureTitleBlock(AnalysisMode mode, const BinaryMatrix& matrix,
                             const CornerPoints& corners, imaging::Canvas* outline,
                             const LongLines* lines) {
    CellGrid grid;
    if (mode == AnalysisMode::Exact) {
        BuildCellGrid(matrix, corners, grid, outline);
        return TitleBlockFromGrid(grid);
    }
    try {
        MeasureRobust(matrix, corners, grid, lines);
    } catch (const std::exception&) {
        grid.Clear();
    }
    if (outline != nullptr) OutlineCells(grid, *outline);
    return TitleBlockFromGrid(grid);
}

}  // namespace analysis
