// Reading a page's title and drawing number, and the project name its title block gives.
#pragma once

#include "reading/TextReader.h"
#include "reading/TextRegions.h"

namespace reading {

struct PageText {
    TextRegions regions;
    Reading title;
    Reading number;
    // The degrees the page was turned by before it was analysed (0: analysed as it lies): its
    // cells are then read from its own pixels, turned as much.
    double turnedBy = 0;
};

// The regions of each entry set on the page whose layout the analysis made from `matrix`
// (readings left empty). `turnedBy`: the degrees the page was turned by before that analysis.
std::vector<PageText> LocatePageTexts(const analysis::BinaryMatrix& matrix,
                                      const analysis::PageLayout& layout,
                                      const std::vector<RegionEntries>& entrySets,
                                      double turnedBy = 0);

// Reads the title or the number of a page whose regions LocatePageTexts found; `page` is the
// page as it came (the page as analysed when it was not turned). Empty when the region was not
// found.
Reading ReadPageRegion(TextReader& reader, const QImage& page, const PageText& text,
                       TextKind kind);

// Locates the regions and reads them; readings stay empty where a region was not found. `page`
// and `turnedBy` as for LocatePageTexts and ReadPageRegion: a page the analysis straightened is
// read from its own pixels turned smoothly, the best pixels the reader can have.
PageText ReadPageText(TextReader& reader, const QImage& page, const analysis::BinaryMatrix& matrix,
                      const analysis::PageLayout& layout, const RegionEntries& entries,
                      double turnedBy = 0);

// The project name: on a table-class page what follows the label of the project line
// ("工程名称：某某花园3#住宅楼"); on a frame-class page the cell after the cell labelled 工程名称
// or 项目名称 (or what follows the label in that cell). Empty when the page gives none.
QString ReadProjectName(TextReader& reader, const QImage& page, const TextRegions& regions);

// The name after a project label at the start of a normalised title ("工程名称：X" gives X; the
// label alone gives an empty text); nullopt when the text does not start with a label.
std::optional<QString> AfterProjectLabel(const QString& text);

}  // namespace reading
