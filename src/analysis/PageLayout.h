// The layout of a page: what the analysis found on it, as one value that every later step reads.
//
// A pass makes it once (detection, straightening, the title block), adds the regions it takes
// from the page, and hands it on: the modes, the reading of titles and numbers, the report, the
// window and the vector route all read it, and none of them analyses the page again.
//
// - the class of the page;
// - its frame (or table) as four corners and the lean of its top edge;
// - the title block under the frame as cells addressed by (row, column), both counted from 1 as
//   the region entries count them. Columns are counted in each row from the left: the rows of a
//   title block need not share their divisions, so row 1 may have 12 cells and row 2 only 8. A
//   cell that no rule closes below is merged with the cells under it; it spans those rows, and
//   every position it covers gives the whole cell;
// - where the title block stands in the frame (a band along its bottom, a block in its
//   bottom-right corner, a strip down its right edge) and the extent of its cells;
// - named regions: on a frame page the drawing area, the title and the number taken from it; on
//   the standard frame the four regions that receive them.
//
// Coordinates: canvas pixels of the page as the pass left it (after turning and straightening),
// origin top-left, y down. A cell's inside is a QRect made from its two corner pixels, both
// included (QRect(QPoint(left, top), QPoint(right, bottom))), exactly as the measuring gives them.
#pragma once

#include "analysis/CellGrid.h"
#include "analysis/FrameDetection.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace analysis {

// Where a title block stands inside its frame.
enum class TitleBlockLayout { None, BottomTable, CornerBlock, EdgeStrip };

// A cell of the title block by its row and its column, both from 1.
struct CellRef {
    int row = 0;
    int column = 0;

    // "row,column", as the region entries and the messages write it.
    QString Text() const;
    friend bool operator==(const CellRef&, const CellRef&) = default;
};

struct TitleBlockCell {
    CellRef at;       // the position asked for
    CellRef start;    // where the cell starts: its top row (the position itself unless merged)
    int rowSpan = 1;  // rows the cell covers: more than 1 for a cell merged downwards
    QRect inside;     // inner edges, both included; the whole rectangle of a merged cell
};

// The cells of a title block. Made by MeasureTitleBlock (PageAnalysis.h) through the one adapter
// from the measured grid; a default TitleBlock is empty (no table found).
class TitleBlock final {
  public:
    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    bool Empty() const { return rows_ == 0; }

    // The cell at `ref`; nullopt when the block has no cell there (an empty block, a row or a
    // column outside 1 ... Rows() or 1 ... Columns(), or a position its row does not reach).
    std::optional<TitleBlockCell> At(CellRef ref) const;

    // Every cell once, row by row and left to right; a merged cell in its top row only.
    std::vector<TitleBlockCell> Cells() const;

    // The measuring ended inside a cell: the block holds the cells measured up to it, the last
    // one with its right and bottom edges at 0.
    bool Complete() const { return complete_; }

    friend bool operator==(const TitleBlock&, const TitleBlock&) = default;

  private:
    friend TitleBlock TitleBlockFromGrid(const CellGrid& grid);
    friend CellGrid SignedGridOf(const TitleBlock& block);

    enum class Merge : std::uint8_t { None, Starts, Continues };
    struct Position {
        bool exists = false;
        Merge merge = Merge::None;
        QRect inside;
        // The grid's signs as measured, so that the signed grid comes back exactly (a walk can
        // leave a start of a merged group with its bottom unsigned).
        bool topSigned = false;
        bool bottomSigned = false;
        friend bool operator==(const Position&, const Position&) = default;
    };
    const Position* PositionAt(int row, int column) const;

    int rows_ = 0;
    int columns_ = 0;
    bool complete_ = true;
    std::vector<Position> positions_;  // row-major, rows x columns
};

// The adapter from the measuring walks' grid, whose signs mark merged cells (CellGrid.h), to the
// title block; and back, for the reports that have always printed the signed grid.
TitleBlock TitleBlockFromGrid(const CellGrid& grid);
CellGrid SignedGridOf(const TitleBlock& block);

// Regions by their role. On a frame page: the drawing area, the title and the number cut from
// the page, fitted to their ink (two corner pixels, both included). On the standard frame: where
// they go (x, y, width, height, as its measurement gives them), and the compiled-by cell that a
// table page's edit pastes.
struct PageRegions {
    std::optional<QRect> drawingArea;
    std::optional<QRect> title;
    std::optional<QRect> number;
    std::optional<QRect> compiledBy;

    friend bool operator==(const PageRegions&, const PageRegions&) = default;
};

struct PageLayout {
    DrawingClass drawingClass = DrawingClass::NotClassified;
    CornerPoints frame;  // the frame's (or table's) corners; all zero when none was found
    double lean = 0;     // of the frame's top edge as first found, degrees (LeanOf)
    bool straightened = false;  // the page was turned level and the corners found again
    TitleBlock titleBlock;      // a frame page's; empty when none was measured
    TitleBlockLayout blockLayout = TitleBlockLayout::None;  // None while the block is empty
    QRect blockBounds;  // the extent of the block's cells' insides (both corners included)
    // The cells the title and the number are taken from (or, on the standard frame, put into),
    // and whether their labels named them (else the region entries did).
    std::optional<CellRef> titleCell;
    std::optional<CellRef> numberCell;
    bool titleByLabel = false;
    bool numberByLabel = false;
    PageRegions regions;

    bool IsFramePage() const { return drawingClass == DrawingClass::FrameClass; }
    bool IsTablePage() const { return drawingClass == DrawingClass::TableClass; }
};

}  // namespace analysis
