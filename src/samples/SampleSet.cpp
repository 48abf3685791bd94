/*
 * Builds the sample set from one list of recipes, each pairing the facts expected of a page with
 * the design that draws it. Both come from the same design and layout functions, so the stated
 * frame and cell areas follow changes to the drawing. Describing the set keeps just the facts,
 * drawing a page finds its recipe again by file name, and writing the set draws and saves the
 * images one by one and ends with the PDF. The list is rebuilt whenever it is needed, with nothing
 * cached between calls.
 */
#include "samples/SampleSet.h"

#include "samples/CataloguePage.h"
#include "samples/DrawingSurface.h"
#include "samples/FrameSheet.h"
#include "samples/SamplePdf.h"

#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"
#include "imaging/Rotation.h"
#include "imaging/Rounding.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <variant>

namespace samples {

namespace {

enum class Paper { A3, A1 };

// Landscape, rounded to whole pixels: A3 at 150 dpi is 2480 x 1754, A1 at 200 dpi is 6622 x 4677.
QSize PageSize(Paper paper, int dpi) {
    const double w = paper == Paper::A3 ? 420 : 841, h = paper == Paper::A3 ? 297 : 594;  // mm
    return {imaging::RoundToInt(w * dpi / 25.4), imaging::RoundToInt(h * dpi / 25.4)};
}

struct FrameEntry {
    const char16_t* number;
    const char16_t* title;
    Paper paper;
    int dpi;
    int thickness;  // of the frame, pixels
    // A frame leaning by more than about 1.1 degrees is not taken for a frame at all (its edges
    // may lean by less than a fiftieth of the page), so the skewed sheets stay near one degree.
    double skew;
};

// Order matters: Recipes derives the page text and the floor plan's seed from the index, so
// inserting a row changes the plans of the rows after it. The numbers run on from the catalogue's
// S-00 and S-01 and end just before the PDF's S-10.
constexpr std::array<FrameEntry, 8> kFrames = {{
    {u"S-02", u"基础平面布置图", Paper::A1, 200, 5, 0},
    {u"S-03", u"一层平面图", Paper::A3, 150, 5, 1.0},
    {u"S-04", u"二层平面图", Paper::A3, 150, 5, 0},
    {u"S-05", u"三层平面图", Paper::A3, 200, 5, -0.7},
    {u"S-06", u"屋面平面图", Paper::A3, 150, 5, 0},
    {u"S-07", u"楼梯详图", Paper::A3, 200, 4, 0},
    {u"S-08", u"墙身大样图", Paper::A1, 150, 5, 0},
    {u"S-09", u"总平面图", Paper::A3, 150, 5, 0},
}};

// PdfSheetTitle has twelve titles and starts over after them, so a higher count would repeat
// titles.
constexpr int kPdfPages = 12;
// Raising this takes more than the number: CatalogueTitle and CatalogueEntries only tell sheet 1
// from the rest, and Recipes adds the catalogue sheets one by one.
constexpr int kCataloguePages = 2;
const QString kProjectLine = QStringLiteral("工程名称：某某花园3#住宅楼　　设计阶段：施工图");

// Both alternatives need a `page` member holding the size in pixels, which DrawSamplePage reads
// without asking which design it has.
struct Recipe {
    SamplePage page;
    std::variant<FrameSheetDesign, CataloguePageDesign> sheet;
};

// The result is also the key by which DrawSamplePage finds a recipe, so number and title together
// must be unique in the set.
QString FileName(const QString& number, const QString& title) {
    return number + QLatin1Char(' ') + title + QStringLiteral(".png");
}

QString CatalogueTitle(int sheet) {
    return sheet == 1 ? QStringLiteral("图纸目录（一）") : QStringLiteral("图纸目录（二）");
}

std::vector<CatalogueEntry> CatalogueEntries(int sheet) {
    std::vector<CatalogueEntry> entries;
    if (sheet == 1) {
        // The catalogue lists its own sheets first, numbered from S-00, hence i - 1. With the
        // eight frames that makes ten entries.
        for (int i = 1; i <= kCataloguePages; ++i)
            entries.push_back({QStringLiteral("S-%1").arg(i - 1, 2, 10, QLatin1Char('0')),
                               CatalogueTitle(i), QStringLiteral("A3")});
        for (const FrameEntry& frame : kFrames)
            entries.push_back(
                {QString::fromUtf16(frame.number), QString::fromUtf16(frame.title),
                 frame.paper == Paper::A3 ? QStringLiteral("A3") : QStringLiteral("A1")});
    } else {
        for (int k = 1; k <= kPdfPages; ++k)
            entries.push_back({PdfSheetNumber(k), PdfSheetTitle(k), QStringLiteral("A3")});
    }
    return entries;
}

Recipe CatalogueRecipe(int sheet, Paper paper, int dpi) {
    CataloguePageDesign design;
    design.page = PageSize(paper, dpi);
    design.dotsPerInch = dpi;
    design.projectLine = kProjectLine;
    design.number = QStringLiteral("M-%1").arg(sheet, 2, 10, QLatin1Char('0'));
    design.sheet = sheet;
    design.sheets = kCataloguePages;
    design.entries = CatalogueEntries(sheet);
    // Serial numbers run on from sheet to sheet: sheet 2 moves its first one up by the ten entries
    // of sheet 1.
    for (int before = 1; before < sheet; ++before)
        design.firstSerial += static_cast<int>(CatalogueEntries(before).size());
    const CatalogueLayout layout = LayOutCataloguePage(design);

    SamplePage page;
    // The file name carries the list number, S-00 or S-01, while the number expected on the sheet
    // itself is M-01 or M-02.
    page.fileName = FileName(QStringLiteral("S-%1").arg(sheet - 1, 2, 10, QLatin1Char('0')),
                             CatalogueTitle(sheet));
    page.kind = PageKind::Table;
    page.width = design.page.width();
    page.height = design.page.height();
    page.expectedClass = 4;
    page.frame = layout.table;
    page.title = design.projectLine;
    page.number = design.number;
    page.dotsPerInch = dpi;
    page.frameThickness = layout.border;
    page.titleArea = layout.projectLine;
    page.numberArea = layout.number;
    return {page, design};
}

Recipe FrameRecipe(const FrameSheetDesign& design, const QString& fileName, PageKind kind,
                   double skew) {
    const FrameSheetLayout layout = LayOutFrameSheet(design);
    SamplePage page;
    page.fileName = fileName;
    page.kind = kind;
    page.width = design.page.width();
    page.height = design.page.height();
    // Only the page size is taken from the turned sheet. The frame and the cell areas below stay
    // in the pixels of the straight sheet.
    if (skew != 0) {
        const QSize turned = imaging::ComputeRotation(page.width, page.height, skew).size;
        page.width = turned.width();
        page.height = turned.height();
    }
    page.skewDegrees = skew;
    page.expectedClass = 8;
    page.frame = layout.frame;
    page.cellsPerRow = layout.titleBlock.CellsPerRow();
    page.title = design.title;
    page.number = design.number;
    page.dotsPerInch = design.dotsPerInch;
    page.frameThickness = design.frameThickness;
    const bool standard = kind == PageKind::StandardFrame;
    // These columns mirror the cell order in DrawingTitleBlock and StandardTitleBlock and must
    // change with it; a column the table lacks would give an empty area.
    page.titleArea = layout.CellInside(1, standard ? 4 : 9);
    page.numberArea = layout.CellInside(2, standard ? 11 : 10);
    return {page, design};
}

std::vector<Recipe> Recipes() {
    std::vector<Recipe> recipes;
    recipes.push_back(CatalogueRecipe(1, Paper::A3, 150));
    recipes.push_back(CatalogueRecipe(2, Paper::A3, 200));
    for (size_t i = 0; i < kFrames.size(); ++i) {
        const FrameEntry& entry = kFrames[i];
        FrameSheetDesign design;
        design.page = PageSize(entry.paper, entry.dpi);
        design.dotsPerInch = entry.dpi;
        design.frameThickness = entry.thickness;
        design.title = QString::fromUtf16(entry.title);
        design.number = QString::fromUtf16(entry.number);
        // The two catalogue sheets are pages 1 and 2, so the frames are pages 3 to 10.
        const int sheet = kCataloguePages + static_cast<int>(i) + 1;
        design.pageText = QStringLiteral("第%1页").arg(sheet);
        design.seed = static_cast<std::uint32_t>(sheet);
        recipes.push_back(FrameRecipe(design, FileName(design.number, design.title),
                                      PageKind::Frame, entry.skew));
    }
    FrameSheetDesign standard;
    standard.page = PageSize(Paper::A3, 150);
    standard.dotsPerInch = 150;
    standard.frameThickness = 5;
    standard.drawing = false;
    recipes.push_back(
        FrameRecipe(standard, QStringLiteral("竣工图框.png"), PageKind::StandardFrame, 0));
    return recipes;
}

}  // namespace

SampleSet DescribeSampleSet() {
    SampleSet set;
    // Moving is fine here: the list is a temporary that lives until the loop ends, and nobody else
    // sees it.
    for (Recipe& recipe : Recipes())
        set.pages.push_back(std::move(recipe.page));
    set.pdfFileName = QStringLiteral("结构施工图.pdf");
    set.pdfPageCount = kPdfPages;
    return set;
}

// Only the file name of `page` is used; the rest comes from the matching recipe, and an unknown
// name gives a null image. Every call lays out all the sheets again, which adds up when drawing
// many pages.
QImage DrawSamplePage(const SamplePage& page) {
    for (const Recipe& recipe : Recipes()) {
        if (recipe.page.fileName != page.fileName) continue;
        imaging::Canvas canvas;
        // The size comes from the design because the recipe's page holds the size after turning,
        // which is too large for the straight drawing.
        const QSize size = std::visit([](const auto& sheet) { return sheet.page; }, recipe.sheet);
        canvas.SetSize(size.width(), size.height());
        CanvasSurface surface(canvas);
        if (const auto* frame = std::get_if<FrameSheetDesign>(&recipe.sheet))
            DrawFrameSheet(surface, *frame);
        else
            DrawCataloguePage(surface, std::get<CataloguePageDesign>(recipe.sheet));
        if (recipe.page.skewDegrees == 0) return canvas.Image();
        // Drawn straight, then turned, as a page that went through the scanner at a slant.
        imaging::Canvas turned;
        imaging::RotateCanvas(canvas, recipe.page.skewDegrees, turned);
        return turned.Image();
    }
    return {};
}

// Stops at the first failure and leaves the files written so far in place. `error` may be null and
// is not touched on success.
bool MakeSampleSet(const QString& folder, QString* error) {
    auto fail = [error](const QString& message) {
        if (error) *error = message;
        return false;
    };
    // mkpath also succeeds when the folder already exists, so the set can be written into the same
    // folder again.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return fail(QStringLiteral("cannot create the folder %1").arg(folder));
    const QDir dir(folder);
    const SampleSet set = DescribeSampleSet();
    for (const SamplePage& page : set.pages) {
        const QString path = dir.filePath(page.fileName);
        if (!imaging::SaveImageFile(DrawSamplePage(page), path))
            return fail(QStringLiteral("cannot write %1").arg(path));
    }
    const QString pdf = dir.filePath(set.pdfFileName);
    if (!WriteSamplePdf(pdf, set.pdfPageCount))
        return fail(QStringLiteral("cannot write %1").arg(pdf));
    return true;
}

}  // namespace samples
