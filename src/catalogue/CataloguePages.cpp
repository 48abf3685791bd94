/*
 * Turns catalogue rows into page images, one for each group of kRowsPerPage. DrawCataloguePages
 * works out the page count first, because each page carries it beside its own number, then calls
 * DrawPage with the index of the page's first row. DrawPage fills a design and has it drawn on a
 * canvas of its own, so the pages share no drawing state.
 */
#include "catalogue/CataloguePages.h"

#include "imaging/Canvas.h"
#include "samples/CataloguePage.h"
#include "samples/DrawingSurface.h"

#include <algorithm>
#include <cmath>

namespace catalogue {

namespace {

constexpr int kDpi = 150;
constexpr double kPageWidthMm = 420, kPageHeightMm = 297;

int Px(double mm) {
    return static_cast<int>(std::lround(mm * kDpi / 25.4));
}

QImage DrawPage(const std::vector<CatalogueRow>& rows, size_t first, int sheet, int sheets,
                const QString& projectName) {
    samples::CataloguePageDesign design;
    design.page = QSize(Px(kPageWidthMm), Px(kPageHeightMm));
    design.dotsPerInch = kDpi;
    if (!projectName.isEmpty()) design.projectLine = QStringLiteral("工程名称：") + projectName;
    design.signature.clear();
    design.sheet = sheet;
    design.sheets = sheets;
    design.columns = samples::AsBuiltCatalogueColumns();
    design.rows = kRowsPerPage;
    design.fitText = true;
    // The last page takes only the rows left: with 45 rows, page 3 starts at index 40 and gets
    // five entries.
    for (size_t i = first; i < rows.size() && i < first + kRowsPerPage; ++i)
        design.entries.push_back({rows[i].number, rows[i].title, rows[i].sheet});
    if (first < rows.size()) design.firstSerial = rows[first].serial;

    imaging::Canvas canvas;
    canvas.SetSize(design.page.width(), design.page.height());
    canvas.Clear();
    samples::CanvasSurface surface(canvas);
    samples::DrawCataloguePage(surface, design);
    return canvas.Image();
}

}  // namespace

std::vector<QImage> DrawCataloguePages(const std::vector<CatalogueRow>& rows,
                                       const QString& projectName) {
    // Rounds up: 40 rows give 59 / 20 = 2 pages, 41 give 60 / 20 = 3. No rows give 0, raised to 1.
    const int sheets =
        std::max(1, static_cast<int>((rows.size() + kRowsPerPage - 1) / kRowsPerPage));
    std::vector<QImage> pages;
    for (int sheet = 1; sheet <= sheets; ++sheet)
        pages.push_back(DrawPage(rows, static_cast<size_t>(sheet - 1) * kRowsPerPage, sheet, sheets,
                                 projectName));
    return pages;
}

}  // namespace catalogue
