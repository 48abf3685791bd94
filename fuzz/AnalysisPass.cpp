/*
 * Turns fuzzer bytes into pass settings, drives the processing and analysis code with them, and
 * aborts at the first broken expectation. ReadPassSettings and PassSettingsBytes are the two
 * directions of one byte layout, so a change to either needs its counterpart in the other. RunPass
 * goes through image files in a shared working folder, while AnalysePage calls the analysis steps
 * directly on a canvas. Both report trouble through Require.
 */
#include "AnalysisPass.h"

#include "analysis/PageLayout.h"
#include "processing/OptionTable.h"
#include "analysis/CornerSearch.h"
#include "analysis/MatrixStep.h"
#include "analysis/PageAnalysis.h"
#include "processing/Session.h"
#include "analysis/TableTitleBlock.h"
#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"
#include "imaging/Rounding.h"
#include "processing/Pass.h"
#include "processing/StandardFrame.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace fuzzing {

namespace {

using analysis::DrawingClass;

// Shared by detection and the corner searches, so SearchStaysInside is asked about the same margin
// that the searches then use.
constexpr int kDetectionMargin = 5;

// Texts of the top-left line and of the cell edits: empty, ordinary, wide, several lines.
const char* const kTexts[] = {"",
                              "2022-9-16",
                              "2025-1-1",
                              "竣工图",
                              "某某住宅楼工程竣工图 第一册",
                              "第1页\n共2页",
                              "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
                              " "};
// A text's position is its encoding, so reordering the table changes what stored inputs mean. The
// top-left line has three bits for its index, which reach just these eight entries; a cell edit
// has a whole byte.
constexpr int kTextCount = static_cast<int>(std::size(kTexts));

// The regions of the standard frame, in the order the bytes give them.
std::array<std::optional<QRect>*, 4> InByteOrder(analysis::PageRegions& regions) {
    // These point into the caller's object, so the reader can assign through them and they last
    // only as long as it does. Reader and writer both loop over this list, which keeps their
    // region order equal.
    return {&regions.drawingArea, &regions.title, &regions.number, &regions.compiledBy};
}

// The page itself as the standard frame that the table-class edit takes its compiled-by cell from.
class PageAsStandardFrame final : public analysis::CompilerCellSource {
  public:
    // The region and the measured flag are independent, so a frame can claim to be measured with
    // an empty region, or hold a region while unmeasured.
    PageAsStandardFrame(const QImage& image, const QRect& region, bool measured)
        : image_(image), region_(region), measured_(measured) {}
    bool Measured() const override { return measured_; }
    QRect CompilerRegion() const override { return region_; }
    bool LoadImage(imaging::Canvas& scratch) const override {
        // The scratch canvas receives the picture even when it is null; only the return value
        // tells the caller.
        scratch.SetPicture(image_);
        return !image_.isNull();
    }

  private:
    QImage image_;
    QRect region_;
    bool measured_;
};

void RequireSound(const imaging::Canvas& canvas) {
    // A canvas without a picture passes.
    Require(canvas.Raster().isNull() || canvas.Raster().format() == QImage::Format_RGB32,
            "a canvas keeps 32-bit pixels");
}

void RequireClass(DrawingClass drawingClass) {
    // With no default case, compilers that warn about unhandled enumerators point here when a
    // class is added. A value outside the listed ones falls through to the failing Require.
    switch (drawingClass) {
        case DrawingClass::FrameClass:
        case DrawingClass::TableClass:
        case DrawingClass::TopRuleOnly:
        case DrawingClass::BottomRuleOnly:
        case DrawingClass::NotClassified:
            return;
    }
    Require(false, "detection returns one of the classes");
}

// The working folder of the passes: in memory where the system has a memory file system. Removed
// when the fuzzer ends.
const QString& WorkFolder() {
    // Made on the first call and reused by later ones. The X's become a unique suffix, so fuzzers
    // running side by side do not overwrite each other's fixed file names.
    static const QTemporaryDir dir(
        (QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                   : QDir::tempPath()) +
        QStringLiteral("/morvane-fuzz-XXXXXX"));
    static const QString path = dir.path();
    Require(dir.isValid(), "the working folder is made");
    return path;
}

// The two names must differ, because a file counts as the standard frame when its name equals
// standard.frame.fileName.
const QString kPageFile = QStringLiteral("page.bmp");
const QString kStandardFile = QStringLiteral("标准图框.bmp");

// BMP: the quickest file to write and read back, through the loader's own checks.
void WritePage(const QImage& image, const QString& file) {
    // Each call replaces the file of the previous input. A null image cannot be written and would
    // abort here, so RunPass needs a page that holds a picture.
    QImageWriter writer(QDir(WorkFolder()).filePath(file), "bmp");
    Require(writer.write(image), "the page file is written");
}

// One pass over `file` on a workspace of its own, and what its report must hold.
processing::PassReport Pass(const QString& file, const PassSettings& settings,
                            const processing::StandardFrameSnapshot& standard) {
    // A fresh workspace for each pass keeps pixels of an earlier one from influencing the result,
    // so the same bytes can be replayed alone.
    processing::PassWorkspace workspace;
    processing::PassInput input;
    input.folder = WorkFolder();
    input.file = file;
    input.options = settings.options;
    input.standard = standard;
    const processing::PassReport report = processing::RunPass(input, workspace);
    // The canvases and the class are checked whatever the outcome, including a skipped pass.
    RequireSound(workspace.page);
    RequireSound(workspace.scratch);
    RequireClass(report.layout.drawingClass);
    switch (report.outcome) {
        case processing::PassOutcome::Skipped:
            Require(!report.reason.Empty(), "a skipped pass says why");
            break;
        case processing::PassOutcome::Measured:
            Require(file == standard.frame.fileName && report.layout.regions.drawingArea &&
                        report.layout.regions.title && report.layout.regions.number &&
                        report.layout.regions.compiledBy,
                    "only the standard frame is measured, and then has its regions");
            break;
        case processing::PassOutcome::Done:
            break;
    }
    // This holds in one direction only: a finished pass with saving on may still report no output.
    Require(report.output.isEmpty() || (report.outcome == processing::PassOutcome::Done &&
                                        settings.options.autoSave),
            "only a finished pass with saving on writes a result");
    if (!report.output.isEmpty()) {
        QImage written;
        Require(static_cast<bool>(imaging::ReadImageFile(report.output, written)),
                "the written result reads back");
        // Removed at once so that the folder does not grow with every input and no later pass
        // meets an old result.
        QFile::remove(report.output);
    }
    return report;
}

}  // namespace

PassSettings ReadPassSettings(FuzzBytes& bytes) {
    PassSettings s;
    processing::ProcessingOptions& o = s.options;
    // Declarators are evaluated left to right, so a is the first byte and b the second.
    const std::uint8_t a = bytes.U8(), b = bytes.U8();
    // The low two bits choose the kind, and both 0 and 3 mean SwapFrame. For example a = 0x45
    // gives MeasureThenSwap with deskewFrame and applyStandardFrame on.
    s.kind = (a & 3) == 1   ? PassKind::MeasureThenSwap
             : (a & 3) == 2 ? PassKind::EditContent
                            : PassKind::SwapFrame;
    // The mode follows from the kind and has no bits of its own; MeasureThenSwap runs in SwapFrame
    // mode.
    o.mode = s.kind == PassKind::EditContent ? processing::ProcessingMode::EditContent
                                             : processing::ProcessingMode::SwapFrame;
    o.deskewFrame = a & 4;
    o.deskewTable = a & 8;
    o.deleteTopRightTable = a & 16;
    o.frameNumberInitialToJ = a & 32;
    o.applyStandardFrame = a & 64;
    o.editCells = a & 128;
    o.replaceTopLeftLine = b & 1;
    o.keepOnlyCompilerItem = b & 2;
    o.tableNumberInitialToJ = b & 4;
    s.standardMeasured = b & 8;
    o.editFontBold = b & 16;
    // The top three bits are the index: b = 0x60 gives 3, the fourth text. The remainder keeps the
    // index valid should the table get shorter.
    o.topLeftLineText = QString::fromUtf8(kTexts[(b >> 5) % kTextCount]);

    // The standard frame's cells come as title, compiled-by, number, whereas InByteOrder puts the
    // number before compiled-by. PassSettingsBytes repeats both orders, so neither can be
    // rearranged alone.
    for (processing::CellRef* cell :
         {&o.drawingFrameRegions.title, &o.drawingFrameRegions.number,
          &o.standardFrameRegions.title, &o.standardFrameRegions.compiledBy,
          &o.standardFrameRegions.number}) {
        const int row = bytes.I8();
        *cell = {row, bytes.I8()};
    }
    for (int i = 0; i < 3; ++i) {
        const int row = bytes.I8(), column = bytes.I8(), text = bytes.U8();
        // A text index past the table leaves the edit without a text: erase only.
        o.cellEdits[i] = processing::CellEdit{
            {row, column},
            text < kTextCount ? std::optional<QString>(QString::fromUtf8(kTexts[text]))
                              : std::nullopt};
    }
    // The option is held as text, so the byte 12 becomes "12"; a size of "0" is possible too.
    o.editFontSize = QString::number(bytes.U8());
    const std::uint8_t c = bytes.U8();
    o.exactAnalysis = c & 1;
    o.autoSave = c & 2;
    for (std::optional<QRect>* region : InByteOrder(s.standardRegions)) {
        const int x = bytes.I16(), y = bytes.I16();
        // The remainder keeps sizes from 0 to 32767, so 40000 becomes 7232. Zero stays possible
        // and gives an empty region.
        const int w = bytes.U16() % 32768, h = bytes.U16() % 32768;
        *region = QRect(x, y, w, h);
    }
    return s;
}

// Writes settings so that ReadPassSettings can read them again. Numbers are cut to the width of
// their field, so only values within the reader's ranges survive the trip.
std::vector<std::uint8_t> PassSettingsBytes(const PassSettings& settings) {
    const processing::ProcessingOptions& o = settings.options;
    const auto textIndex = [](const QString& text) {
        for (int t = 0; t < kTextCount; ++t) {
            if (QString::fromUtf8(kTexts[t]) == text) return t;
        }
        // Marks a text that is not in the table. For a cell edit this index reads back as an edit
        // without text; for the top-left line the remainder below turns 8 into 0, the empty text.
        return kTextCount;
    };
    std::vector<std::uint8_t> out;
    const int kindBits = settings.kind == PassKind::MeasureThenSwap ? 1
                         : settings.kind == PassKind::EditContent   ? 2
                                                                    : 0;
    out.push_back(static_cast<std::uint8_t>(
        kindBits | o.deskewFrame << 2 | o.deskewTable << 3 | o.deleteTopRightTable << 4 |
        o.frameNumberInitialToJ << 5 | o.applyStandardFrame << 6 | o.editCells << 7));
    out.push_back(static_cast<std::uint8_t>(o.replaceTopLeftLine | o.keepOnlyCompilerItem << 1 |
                                            o.tableNumberInitialToJ << 2 |
                                            settings.standardMeasured << 3 | o.editFontBold << 4 |
                                            (textIndex(o.topLeftLineText) % kTextCount) << 5));
    for (const processing::CellRef& cell :
         {o.drawingFrameRegions.title, o.drawingFrameRegions.number, o.standardFrameRegions.title,
          o.standardFrameRegions.compiledBy, o.standardFrameRegions.number}) {
        out.push_back(static_cast<std::uint8_t>(cell.row));
        out.push_back(static_cast<std::uint8_t>(cell.column));
    }
    // The layout has no mark for an absent edit: it is written as cell 0, 0 without a text and
    // reads back as an erasing edit there.
    for (const std::optional<processing::CellEdit>& edit : o.cellEdits) {
        out.push_back(static_cast<std::uint8_t>(edit ? edit->cell.row : 0));
        out.push_back(static_cast<std::uint8_t>(edit ? edit->cell.column : 0));
        out.push_back(static_cast<std::uint8_t>(
            edit && edit->text ? textIndex(*edit->text) : kTextCount));
    }
    // Text that is not a number converts to 0.
    out.push_back(static_cast<std::uint8_t>(imaging::RoundToInt(o.editFontSize.toDouble())));
    out.push_back(
        static_cast<std::uint8_t>(o.exactAnalysis | o.autoSave << 1));
    // A copy, because InByteOrder needs a non-const object and the settings are const.
    analysis::PageRegions regions = settings.standardRegions;
    for (const std::optional<QRect>* region : InByteOrder(regions)) {
        // A missing region is written as eight zero bytes, which read back as a present but empty
        // rectangle.
        const QRect r = region->value_or(QRect());
        for (const int v : {r.x(), r.y(), r.width(), r.height()}) {
            // The low byte goes first: 300 is written as 2C 01 and -2 as FE FF.
            out.push_back(static_cast<std::uint8_t>(v & 0xFF));
            out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        }
    }
    // With three cell edits the sum is 2 flag bytes, 10 for cells, 9 for edits, 2 for font size
    // and last flags, and 32 for regions, 55 in all. A field added above must be counted in the
    // constant too.
    Require(out.size() == kPassSettingsBytes, "the settings fill their bytes");
    return out;
}

// The same pixels are written under both names, so the page serves as its own standard frame.
void RunPass(const imaging::Canvas& page, const PassSettings& settings) {
    WritePage(page.Raster(), kPageFile);
    WritePage(page.Raster(), kStandardFile);
    processing::StandardFrameSnapshot standard;
    standard.frame.fileName = kStandardFile;
    // Here the regions and the measured flag from the bytes are ignored; the first pass supplies
    // them, and must run before the swap that depends on them.
    if (settings.kind == PassKind::MeasureThenSwap) {
        // As the session takes a measurement from its pass.
        const processing::PassReport measured = Pass(kStandardFile, settings, standard);
        processing::ApplyStandardMeasurement(measured, standard.frame);
    } else {
        // Taken unchecked from the settings, so the regions may lie off the page or be absent.
        standard.frame.regions = settings.standardRegions;
        standard.frame.measured = settings.standardMeasured;
    }
    Pass(kPageFile, settings, standard);
}

void AnalysePage(const imaging::Canvas& page, const PassSettings& settings,
                 const std::optional<Detection>& given) {
    const analysis::AnalysisMode mode = settings.options.exactAnalysis
                                            ? analysis::AnalysisMode::Exact
                                            : analysis::AnalysisMode::Robust;
    analysis::BinaryMatrix matrix;
    analysis::CornerPoints corners;
    // Starts as a valid class, so RequireClass still has a defined value to judge if the step ends
    // before the assignment.
    DrawingClass found = DrawingClass::NotClassified;
    analysis::RunMatrixStep(
        [&] { found = analysis::DetectPage(mode, page, kDetectionMargin, matrix, corners); });
    RequireClass(found);

    // Where it may, detection scans rows instead of walking the diagonals pixel by pixel; both
    // must find the same corners.
    analysis::BinaryMatrix luminance;
    analysis::BuildBinaryMatrix(page, luminance);
    Require(luminance.Width() == page.Width() && luminance.Height() == page.Height(),
            "the matrix has the page's size");
    // The two searches are compared only where this precondition holds; elsewhere no agreement is
    // demanded.
    if (analysis::SearchStaysInside(luminance, kDetectionMargin)) {
        for (const analysis::Corner corner :
             {analysis::Corner::TopLeft, analysis::Corner::BottomRight,
              analysis::Corner::BottomLeft, analysis::Corner::TopRight}) {
            Require(analysis::SearchCornerByRows(luminance, kDetectionMargin, corner) ==
                        analysis::SearchCornerByDiagonals(luminance, kDetectionMargin, corner),
                    "the row scan finds the corner the diagonal walk finds");
        }
    }
    // The corners detected above are not carried on: everything below uses the caller's corners,
    // and without them the work ends here.
    if (!given) return;

    // The title block and the table-class edit, from the corners given.
    analysis::TitleBlock block;
    analysis::RunMatrixStep(
        [&] { block = analysis::MeasureTitleBlock(mode, luminance, given->corners); });
    Require(block.Rows() >= 0 && block.Columns() >= 0 && (block.Empty() || block.Columns() > 0),
            "a title block with rows has columns");
    // The block reads back as the grid it was made from, and every cell once.
    Require(analysis::TitleBlockFromGrid(analysis::SignedGridOf(block)) == block,
            "the title block and its signed grid are one");
    for (const analysis::TitleBlockCell& cell : block.Cells()) {
        // A cell spanning several rows is therefore listed once, at its first place, and not again
        // for each row it covers.
        Require(cell.rowSpan >= 1 && cell.at == cell.start, "a cell starts where it is listed");
        Require(block.At(cell.at).has_value(), "a listed cell is found at its place");
    }
    // These references come from the settings and may point outside the grid, so finding no cell
    // is accepted.
    for (const processing::CellRef ref : {settings.options.drawingFrameRegions.title,
                                          settings.options.drawingFrameRegions.number}) {
        const std::optional<analysis::TitleBlockCell> cell = block.At(ref);
        Require(!cell || cell->inside.left() > 0, "a cell found has its left edge inside");
    }
    if (given->drawingClass != DrawingClass::TableClass) return;

    // The edit draws on a canvas of its own, since the page is const and its raster also serves as
    // the standard frame.
    imaging::Canvas canvas, scratch;
    canvas.SetPicture(page.Raster());
    const processing::ProcessingOptions& o = settings.options;
    // Filled by position, so the order must follow the members of TableEditOptions; swapping the
    // last two flags would still compile.
    const analysis::TableEditOptions edits{o.replaceTopLeftLine, o.topLeftLineText,
                                           o.keepOnlyCompilerItem, o.tableNumberInitialToJ};
    const PageAsStandardFrame frame(page.Raster(),
                                    settings.standardRegions.compiledBy.value_or(QRect()),
                                    settings.standardMeasured);
    // Stays empty unless the edit returns flags, which is why the check below accepts an empty
    // value.
    std::optional<analysis::TableEditFlags> flags;
    analysis::RunMatrixStep([&] {
        flags = analysis::EditTableTitleBlock(canvas, scratch, luminance, given->corners, edits,
                                              &frame);
    });
    // Each option permits an edit without demanding one: replaceTopLeftLine on with topLine false
    // passes, while the reverse aborts.
    Require(!flags || ((!flags->topLine || o.replaceTopLeftLine) &&
                       (!flags->compilerItem || o.keepOnlyCompilerItem) &&
                       (!flags->numberInitial || o.tableNumberInitialToJ)),
            "an edit is made only when its option asks for it");
    RequireSound(canvas);
    RequireSound(scratch);
}

// Unlike assert, this stays active in builds with NDEBUG. Aborting gives the fuzzer a crash to
// record and skips destructors, so the working folder's files stay on disk.
void Require(bool condition, const char* expectation) {
    if (condition) return;
    std::fprintf(stderr, "broken expectation: %s\n", expectation);
    std::abort();
}

void StartFuzzApplication() {
    // Never destroyed: the process ends with it, after Qt's own statics would have gone.
    static QGuiApplication* application = nullptr;
    // Qt allows one application object per process, so repeated calls do nothing.
    if (application) return;
    // Must precede the constructor, which picks the platform plugin; it also replaces any value
    // already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QGuiApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "morvane-fuzz";
    static char* argv[] = {name, nullptr};
    application = new QGuiApplication(argc, argv);
}

}  // namespace fuzzing
