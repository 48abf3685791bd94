// Reading a page's title and drawing number, and the project name its title block gives.
#pragma once

#include "reading/TextReader.h"
#include "reading/TextRegions.h"

namespace imaging {
class Canvas;
}

namespace reading {

struct PageText {
    TextRegions regions;
    Reading title;
    Reading number;
    // The degrees the page was turned by for its regions (0: as it lies); its cells are read
    // from its own pixels turned as much.
    double turnedBy = 0;
};

// The regions of each entry set, from one analysis of the page (readings left empty), located
// as ReadPageText locates them.
std::vector<PageText> LocatePageTexts(const imaging::Canvas& page,
                                      const std::vector<RegionEntries>& entrySets);

// Reads the title or the number of a page whose regions LocatePageTexts found; empty when the
// region was not found.
Reading ReadPageRegion(TextReader& reader, const imaging::Canvas& page, const PageText& text,
                       TextKind kind);

// Locates the regions (TextRegions.h) and reads them; readings stay empty where a region was not
// found. A page that leans by 0.1 to 5 degrees is located as the pass would straighten it, and its
// cells are read from its own pixels turned smoothly; the regions returned are then those of the
// straightened page.
PageText ReadPageText(TextReader& reader, const imaging::Canvas& page,
                      const RegionEntries& entries);

// The project name: on a table-class page what follows the label of the project line
// ("工程名称：某某花园3#住宅楼"); on a frame-class page the cell after the cell labelled 工程名称
// or 项目名称 (or what follows the label in that cell). Empty when the page gives none.
QString ReadProjectName(TextReader& reader, const QImage& page, const TextRegions& regions);

// The name after a project label at the start of a normalised title ("工程名称：X" gives X; the
// label alone gives an empty text); nullopt when the text does not start with a label.
std::optional<QString> AfterProjectLabel(const QString& text);

}  // namespace reading
