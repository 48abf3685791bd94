// Reading a page's title and number for its record and bookmark: from the glyphs the
// composition's walk found in the cells where they hold text of their own (exact), else from a
// close rendering of the cells read by the engine (text drawn as strokes). What the pass drew in a
// cell counts: white-outs hide, its texts show (the number's J).
//
// One engine for the whole set, loaded when first needed, in the process that composes.
#pragma once

#include "vector/CellText.h"
#include "vector/PageRecord.h"

#include <QString>

#include <memory>
#include <vector>

namespace vector {

class CellReader final {
  public:
    // `pdfPath`: the set (opened with `password`); `zoom`: the zoom the records' pixels are at.
    CellReader(QString pdfPath, int zoom, QString password = {});
    ~CellReader();
    CellReader(const CellReader&) = delete;
    CellReader& operator=(const CellReader&) = delete;

    // Fills the record's title and number from the glyphs found in its title and number cells
    // (in that order); a cell that cannot be read stays without text. Marks the readings a clerk
    // must look at (ReadingCheck.h); a marked reading is not exact.
    void Read(PageRecord& record, const std::vector<std::vector<FoundGlyph>>& glyphs);

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace vector
