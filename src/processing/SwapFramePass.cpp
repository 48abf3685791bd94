// The frame-swap branch of a pass: a table-class page is edited in place, a frame-class page is
// taken apart into drawing area, title and number and rebuilt on the standard frame, and the
// standard frame itself is measured.
#include "analysis/BlockPlacement.h"
#include "analysis/MatrixStep.h"
#include "analysis/SourceRegions.h"
#include "analysis/TableTitleBlock.h"
#include "analysis/WhiteBox.h"
#include "imaging/ImageFile.h"
#include "imaging/Rounding.h"
#include "processing/CarriedCells.h"
#include "processing/DrawingFolder.h"
#include "processing/NumberInitial.h"
#include "processing/PassContext.h"
#include "reading/NumberCheck.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <algorithm>
#include <cstdlib>

namespace processing {

namespace {

constexpr int kBorderProbeOffset = 100;  // pixels below the top-left corner the border is probed
constexpr int kBorderProbeLength = 100;  // the probe covers 101 columns from the corner
constexpr int kMinBorder = 3;            // pixels the drawing area starts inside the frame
constexpr int kMaxBorder = 30;
constexpr int kCellInset = 3;  // pixels a cell's inside starts from its left or top rule

// The rectangle from point a to point b as a highlight shows it.
QRect SpanOf(const QPoint& a, const QPoint& b) {
    return {a.x(), a.y(), std::abs(b.x() - a.x()), std::abs(b.y() - a.y())};
}
QRect SpanOf(const QRect& corners) {
    return SpanOf(corners.topLeft(), corners.bottomRight());
}

// The standard frame's own marks inside `area` (an as-built stamp box above the title block is
// common) stay over what was pasted there, as a stamp on paper does: each pixel takes the darker
// of the two in each channel. Where the frame is white the pasted pixels stay as they are.
void DarkenWithFrame(imaging::Canvas& composition, const QImage& frame, const QRect& area) {
    const QRect inside = area & frame.rect() & composition.Raster().rect();
    if (inside.isEmpty()) return;
    const QImage marks = frame.copy(inside).convertToFormat(QImage::Format_RGB32);
    QImage& pixels = composition.MutableRaster();
    for (int y = 0; y < inside.height(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(marks.constScanLine(y));
        QRgb* to = reinterpret_cast<QRgb*>(pixels.scanLine(inside.top() + y)) + inside.left();
        for (int x = 0; x < inside.width(); ++x) {
            if (from[x] == 0xFFFFFFFFu) continue;  // white frame: nothing to keep
            to[x] = qRgb(std::min(qRed(from[x]), qRed(to[x])),
                         std::min(qGreen(from[x]), qGreen(to[x])),
                         std::min(qBlue(from[x]), qBlue(to[x])));
        }
    }
}

// Pasting the drawing's regions into the standard frame's; the composition is left on the
// scratch canvas. An empty reason when it was composed (and written, when saving is on).
PassReason ComposeOnStandardFrame(PassContext& pass) {
    const StandardFrameSnapshot& standard = pass.input.standard;
    PassWorkspace& workspace = pass.workspace;
    if (pass.input.resultElsewhere) {
        pass.report.shown = ShownCanvas::Composition;
        return {};
    }
    QImage frameImage;
    const imaging::FileStatus read =
        standard.image->Get(SourcePath(pass.input.folder, standard.frame.fileName), frameImage);
    if (!read) return Because(ReasonCode::StandardFrameUnreadable, read.Error());
    workspace.scratch.CopyPixelsFrom(frameImage);
    pass.report.shown = ShownCanvas::Composition;
    const QImage& page = workspace.page.Raster();
    const analysis::PageRegions& from = pass.layout.regions;
    const analysis::PageRegions& into = standard.frame.regions;
    for (const auto region :
         {&analysis::PageRegions::drawingArea, &analysis::PageRegions::title,
          &analysis::PageRegions::number}) {
        const QRect cut = *(from.*region);
        const QPoint a = cut.topLeft(), b = cut.bottomRight();
        const QSize size(b.x() - a.x() + 1, b.y() - a.y() + 1);
        const QRect to = PasteRectangle(size, *(into.*region));
        if (!to.isEmpty()) {
            workspace.scratch.DrawPicture(page, to.x(), to.y(), to.width(), to.height(), a.x(),
                                           a.y(), size.width(), size.height());
            if (region == &analysis::PageRegions::drawingArea)
                DarkenWithFrame(workspace.scratch, frameImage, to);
        }
        workspace.scratch.Refresh();
    }
    if (!pass.options.autoSave) return {};
    return pass.Save(workspace.scratch.Raster());
}

// Reads the number back from the written composition, where the standard frame's number cell
// received it, and warns when it is not the source's with its initial made "J": an as-built
// drawing's number begins with J, whatever left it out (the option switched off, a failed edit).
void CheckWrittenNumber(PassContext& pass) {
    PassReport& report = pass.report;
    QImage written;
    report.writtenNumber = reading::Reading();
    if (imaging::ReadImageFile(report.output, written)) {
        report.writtenNumber = pass.workspace.Reader().Read(
            written, *pass.input.standard.frame.regions.number, reading::TextKind::Number);
    }
    const reading::NumberCheck check = reading::CheckWrittenNumber(
        report.number.value_or(reading::Reading()), *report.writtenNumber, true);
    switch (check.verdict) {
        case reading::NumberVerdict::MissingJ:
            report.warnings.push_back(
                BecauseOf(ReasonCode::WrittenNumberMissingJ, report.writtenNumber->text));
            break;
        case reading::NumberVerdict::Differs:
            report.warnings.push_back(
                BecauseOf(ReasonCode::WrittenNumberDiffers, report.writtenNumber->text));
            break;
        case reading::NumberVerdict::ResultUnreadable:
            report.warnings.push_back(Because(ReasonCode::WrittenNumberUnreadable));
            break;
        case reading::NumberVerdict::Confirmed:
        case reading::NumberVerdict::InitialOnly:
            break;
    }
}

// Whether the cells a composition carries are checked before it is made: in the robust analysis
// (the exact one composes as it always has), when the page will be composed, and when the reader
// has its models.
bool ChecksCarriedCells(PassContext& pass) {
    const StandardFrame& standard = pass.input.standard.frame;
    return pass.Mode() == analysis::AnalysisMode::Robust && !standard.fileName.isEmpty() &&
           standard.measured && pass.options.applyStandardFrame &&
           pass.workspace.Reader().Ready();
}

// The number written inside `cell`, read from its glyphs; the reason it must not be made J of
// when it does not read as a drawing number.
PassReason ReadNumberForJ(PassContext& pass, const QRect& cell, QString& read) {
    read = ReadNumberGlyphs(pass.workspace.Reader(), pass.workspace.page.Raster(), cell).text;
    if (read.isEmpty()) return Because(ReasonCode::NumberUnreadBeforeJ);
    if (!reading::TakesInitialJ(read)) return BecauseOf(ReasonCode::NumberNotForJ, read);
    return {};
}

// Makes the number's initial J on its first glyph (written inside `cell`), widens the number's
// `region` to the J, and, where the reader can, reads the number's glyphs before (unless
// `readBefore` holds that reading) and after: the number must read as a drawing number before,
// and as that number with its J after. An empty reason when the number stands so; nothing is
// drawn when it does not read as a number.
PassReason RewriteInitial(PassContext& pass, const QRect& cell, QRect& region, bool readsBack,
                          const QString* readBefore = nullptr) {
    PassReport& report = pass.report;
    imaging::Canvas& page = pass.workspace.page;
    QElapsedTimer timer;
    timer.start();
    const auto readingTook = qScopeGuard([&] {
        report.seconds.reading += static_cast<double>(timer.nsecsElapsed()) / 1e9;
    });
    QString numberRead = readBefore ? *readBefore : QString();
    if (readsBack && !readBefore) {
        const PassReason unfit = ReadNumberForJ(pass, cell, numberRead);
        if (!unfit.Empty()) return unfit;
    }
    const InitialEdit edit = InitialEditFor(numberRead);
    if (edit == InitialEdit::AlreadyJ) {
        report.warnings.push_back(BecauseOf(ReasonCode::NumberAlreadyJ, numberRead));
        return {};
    }
    const std::optional<QRect> j = DrawInitialJ(page, cell, numberRead, edit);
    if (!j) return Because(ReasonCode::NumberGlyphsNotFound);
    region |= j->adjusted(-1, -1, 1, 1);
    if (!readsBack) return {};
    const QString expected = reading::NumberWithInitialJ(numberRead);
    const QString back =
        ReadBackNumber(pass.workspace.Reader(), page.Raster(), cell | *j, expected);
    if (back.isEmpty()) return Because(ReasonCode::InitialUnreadable);
    if (back != expected) return BecauseOf(ReasonCode::InitialMisread, back);
    if (edit == InitialEdit::PutBefore)
        report.warnings.push_back(BecauseOf(ReasonCode::InitialPutBefore, expected));
    return {};
}

// The number under a table page's table, widened from where the number's edit finds it (at most
// 200 columns short of its right end) to its whole line: leftwards while the gaps stay narrower
// than the line is high, never past the page's middle. With a margin, so that its glyphs stand
// clear of the box's edge.
QRect WholeTableNumber(const analysis::BinaryMatrix& m, const QRect& found) {
    const int height = found.height();
    const int middle = m.Width() / 2;
    int left = found.left();
    int gap = 0;
    for (int x = found.left() - 1; x > middle && gap <= height; --x) {
        if (analysis::CountDarkInColumn(m, x, found.top(), found.bottom()) > 0) {
            left = x;
            gap = 0;
        } else {
            ++gap;
        }
    }
    const QRect margin(QPoint(0, 0), QPoint(m.Width() - 1, m.Height() - 1));
    return QRect(QPoint(left, found.top()), found.bottomRight())
        .adjusted(-3, -3, 3, 3)
        .intersected(margin);
}

// The table page's number edit in the robust analysis: the table must be a catalogue's, the
// number under it must read as a drawing number; the edits above it are made, then the J on the
// number's first glyph, read back. An empty reason when the page stands edited.
PassReason EditTablePageRobustly(PassContext& pass) {
    const ProcessingOptions& o = pass.options;
    const analysis::CornerPoints& table = pass.layout.frame;
    const analysis::BinaryMatrix& matrix = pass.workspace.matrix;
    imaging::Canvas& page = pass.workspace.page;
    if (!analysis::IsCatalogueTable(matrix, table)) return Because(ReasonCode::TableNotCatalogue);
    const analysis::TableNumberSearch search = analysis::FindTableNumber(matrix, table);
    if (!search.box) return Because(ReasonCode::NumberNotRewritten);
    QRect number;
    analysis::RunMatrixStep([&] { number = WholeTableNumber(matrix, *search.box); });
    if (number.isEmpty()) return Because(ReasonCode::NumberNotRewritten);
    // Read before anything is drawn: a page whose number does not read as one is left as it is.
    const bool readsBack = pass.workspace.Reader().Ready();
    QString read;
    if (readsBack) {
        QElapsedTimer timer;
        timer.start();
        const PassReason unfit = ReadNumberForJ(pass, number, read);
        pass.report.seconds.reading += static_cast<double>(timer.nsecsElapsed()) / 1e9;
        if (!unfit.Empty()) return unfit;
    }

    std::optional<analysis::TableEditFlags> editFlags;
    analysis::RunMatrixStep([&] {
        const analysis::TableEditOptions edits{o.replaceTopLeftLine, o.topLeftLineText,
                                               o.keepOnlyCompilerItem, false};
        const StandardFrameCompilerCell frame(pass.input.standard, pass.input.folder);
        editFlags = analysis::EditTableTitleBlock(page, pass.workspace.scratch, matrix, table,
                                                  edits, &frame);
    });
    if (!editFlags) return Because(ReasonCode::NumberNotRewritten);
    // The rest of the signature line, up to the number, goes as the number's edit clears it.
    if (o.keepOnlyCompilerItem && number.left() - 1 > matrix.Width() / 2) {
        analysis::PaintWhiteBox(page, imaging::RoundToInt((matrix.Width() - 1) / 2.0),
                                table.bottomRight.y() + 5, number.left() - 1,
                                matrix.Height() - 51);
    }
    // The edits above stop short of the number: it reads as it was read.
    QRect region = number;
    return RewriteInitial(pass, number, region, readsBack, readsBack ? &read : nullptr);
}

void SwapTablePage(PassContext& pass) {
    PassReport& report = pass.report;
    report.tableIndicator = true;
    const analysis::CornerPoints& table = pass.layout.frame;
    report.highlights.outline = SpanOf(table.topLeft, table.bottomRight);
    if (pass.Mode() == analysis::AnalysisMode::Robust && pass.options.tableNumberInitialToJ) {
        const PassReason failed = EditTablePageRobustly(pass);
        if (!failed.Empty()) return pass.Skip(failed);
    } else {
        std::optional<analysis::TableEditFlags> editFlags;
        analysis::RunMatrixStep([&] {
            const ProcessingOptions& o = pass.options;
            const analysis::TableEditOptions edits{o.replaceTopLeftLine, o.topLeftLineText,
                                                   o.keepOnlyCompilerItem,
                                                   o.tableNumberInitialToJ};
            const StandardFrameCompilerCell frame(pass.input.standard, pass.input.folder);
            editFlags = analysis::EditTableTitleBlock(pass.workspace.page, pass.workspace.scratch,
                                                      pass.workspace.matrix, table, edits, &frame);
        });
        // Only a page whose drawing number was rewritten is a finished as-built page.
        if (!editFlags || !editFlags->numberInitial)
            return pass.Skip(Because(ReasonCode::NumberNotRewritten));
    }
    if (!pass.options.autoSave) return pass.Done(Because(ReasonCode::SavingOff));
    const PassReason failed = pass.Save(pass.workspace.page.Raster());
    if (failed.Empty()) {
        pass.Done();
    } else {
        pass.Skip(failed);
    }
}

// The standard frame's drawing area: 13 pixels inside the top-left corner, 11 inside the right
// edge, down to 9 above the title cell; beside a block that is no table along the bottom, the
// part of that it leaves free, 13 pixels from the block's cells. As (x, y, width, height).
QRect StandardDrawingArea(PassContext& pass, CellRef titleRef, int titleTop) {
    const analysis::PageLayout& layout = pass.layout;
    const analysis::CornerPoints& frame = layout.frame;
    if (layout.blockLayout == analysis::TitleBlockLayout::BottomTable ||
        layout.blockLayout == analysis::TitleBlockLayout::None) {
        const int blockTop =
            titleRef.row == 1 || layout.blockBounds.isEmpty() ? titleTop : layout.blockBounds.top();
        return QRect(frame.topLeft.x() + 13, frame.topLeft.y() + 13,
                     std::abs(frame.topRight.x() - frame.topLeft.x() - 24),
                     std::abs(blockTop - frame.topLeft.y() - 22));
    }
    const QRect inside(QPoint(frame.topLeft.x() + 13, frame.topLeft.y() + 13),
                       QPoint(frame.topRight.x() - 12, frame.bottomLeft.y() - 12));
    const QRect free = analysis::FreeOfBlock(pass.workspace.matrix,
                                             {layout.blockLayout, layout.blockBounds}, inside, 13);
    return QRect(free.left(), free.top(), std::max(0, free.width() - 1),
                 std::max(0, free.height() - 1));
}

void MeasureStandardFrame(PassContext& pass) {
    PassReport& report = pass.report;
    const StandardFrameRegions& cells = pass.options.standardFrameRegions;
    analysis::PageRegions& regions = pass.layout.regions;
    // Every region must be found: a frame measured with a region missing would put pages into
    // a strip or lose their title.
    PassReason failure;
    if (pass.layout.titleBlock.Empty()) failure = Because(ReasonCode::StandardFrameWithoutTable);
    const auto regionOf = [&](CellRef ref) {
        const std::optional<analysis::TitleBlockCell> cell = pass.LookUp(ref);
        if (!cell && failure.Empty())
            failure = BecauseOfCell(ReasonCode::StandardFrameCellNotFound, ref.Text());
        return cell ? RegionOfCell(cell->inside) : QRect(0, 0, 0, 0);
    };
    pass.NameCells({cells.title, StandardFrameRegions().title},
                   {cells.number, StandardFrameRegions().number});
    const CellRef titleRef = *pass.layout.titleCell;
    regions.title = regionOf(titleRef);
    regions.drawingArea = StandardDrawingArea(pass, titleRef, regions.title->top());
    regions.number = regionOf(*pass.layout.numberCell);
    regions.compiledBy = regionOf(cells.compiledBy);
    report.highlights.drawingArea = regions.drawingArea;
    report.highlights.title = regions.title;
    report.highlights.number = regions.number;
    report.highlights.compiledBy = regions.compiledBy;
    if (!failure.Empty()) {
        report.standardMeasurementFailed = true;
        return pass.Skip(failure);
    }
    report.outcome = PassOutcome::Measured;
    report.reason = {};
}

// The drawing area of a frame page: the frame's inside `border` pixels in from its corners,
// without the title block. Above a table along the bottom it ends `border` pixels over the block's
// first row (over the title cell where that lies in the first row, as it always has).
QRect SourceDrawingArea(PassContext& pass, int border, CellRef titleRef, const QRect& titleCell) {
    const analysis::PageLayout& layout = pass.layout;
    const analysis::CornerPoints& frame = layout.frame;
    const QPoint topLeft(frame.topLeft.x() + border, frame.topLeft.y() + border);
    if (layout.blockLayout == analysis::TitleBlockLayout::BottomTable ||
        layout.blockLayout == analysis::TitleBlockLayout::None) {
        const int blockTop = titleRef.row == 1 || layout.blockBounds.isEmpty()
                                 ? titleCell.top()
                                 : layout.blockBounds.top();
        return QRect(topLeft, QPoint(frame.topRight.x() - border, blockTop - border));
    }
    const QRect inside(topLeft, QPoint(frame.topRight.x() - border, frame.bottomLeft.y() - border));
    // The rule around the block lies within the cells' inset and the border.
    return analysis::FreeOfBlock(pass.workspace.matrix, {layout.blockLayout, layout.blockBounds},
                                 inside, border + kCellInset);
}

// Whether the title or the number lies in the drawing area: under a table along the bottom, it
// does not start below the drawing area.
bool RegionsOverlap(const analysis::PageLayout& layout) {
    const analysis::PageRegions& r = layout.regions;
    if (layout.blockLayout == analysis::TitleBlockLayout::BottomTable ||
        layout.blockLayout == analysis::TitleBlockLayout::None)
        return r.drawingArea->bottom() >= r.title->top() ||
               r.drawingArea->bottom() >= r.number->top();
    return r.drawingArea->intersects(*r.title) || r.drawingArea->intersects(*r.number);
}

void SwapFramePage(PassContext& pass) {
    PassReport& report = pass.report;
    const ProcessingOptions& options = pass.options;
    report.frameIndicator = true;
    if (pass.IsStandardFrame()) return MeasureStandardFrame(pass);

    const analysis::CornerPoints& frame = pass.layout.frame;
    report.highlights.outline = SpanOf(frame.topLeft, frame.bottomRight);
    report.drawingRegionListEnabled = true;

    pass.NameCells({options.drawingFrameRegions.title, DrawingFrameRegions().title},
                   {options.drawingFrameRegions.number, DrawingFrameRegions().number});
    const CellRef titleRef = *pass.layout.titleCell;
    const CellRef numberRef = *pass.layout.numberCell;
    const std::optional<analysis::TitleBlockCell> title = pass.LookUp(titleRef);
    const std::optional<analysis::TitleBlockCell> number = pass.LookUp(numberRef);
    const QRect none(QPoint(0, 0), QPoint(0, 0));
    const QRect titleCell = title ? title->inside : none;
    const QRect numberInside = number ? number->inside : none;
    // How far inside the frame the drawing starts: its left border's thickness, probed 100
    // pixels below the corner.
    int border = kMinBorder;
    analysis::RunMatrixStep([&] {
        int dark = 0;
        for (int x = frame.topLeft.x(); x <= frame.topLeft.x() + kBorderProbeLength; ++x)
            dark += pass.workspace.matrix.At(x, frame.topLeft.y() + kBorderProbeOffset);
        border = std::min(kMinBorder + dark, kMaxBorder);
    });
    analysis::PageRegions& regions = pass.layout.regions;
    regions.drawingArea = SourceDrawingArea(pass, border, titleRef, titleCell);
    regions.title = QRect(QPoint(titleCell.left() + 3, titleCell.top() + 2),
                          QPoint(titleCell.right() - 3, titleCell.bottom() - 2));
    regions.number = QRect(QPoint(numberInside.left() + 3, numberInside.top() + 2),
                           QPoint(numberInside.right() - 3, numberInside.bottom() - 2));
    if (pass.layout.titleBlock.Empty()) return pass.Skip(Because(ReasonCode::GridNotMeasured));
    if (!title) return pass.Skip(BecauseOfCell(ReasonCode::CellNotFound, titleRef.Text()));
    if (!number) return pass.Skip(BecauseOfCell(ReasonCode::CellNotFound, numberRef.Text()));
    if (RegionsOverlap(pass.layout)) return pass.Skip(Because(ReasonCode::RegionsOutOfOrder));

    // Read before the edits below: they may rewrite the number's initial.
    const bool checked = ChecksCarriedCells(pass);
    const bool glyphInitial = options.frameNumberInitialToJ &&
                              pass.Mode() == analysis::AnalysisMode::Robust;
    const bool readsBack = glyphInitial && pass.workspace.Reader().Ready();
    if (pass.input.readText || pass.input.verifyNumber || checked) {
        QElapsedTimer timer;
        timer.start();
        const auto readingTook = qScopeGuard([&] {
            report.seconds.reading += static_cast<double>(timer.nsecsElapsed()) / 1e9;
        });
        reading::TextReader& reader = pass.workspace.Reader();
        const QImage& page = pass.workspace.page.Raster();
        CarriedReadings read;
        read.number = reader.Read(page, *regions.number, reading::TextKind::Number);
        if (pass.input.readText || checked)
            read.title = reader.Read(page, *regions.title, reading::TextKind::Title);
        if (pass.input.readText || pass.input.verifyNumber) report.number = read.number;
        if (pass.input.readText) report.title = read.title;
        if (checked) {
            if (read.title.text.isEmpty()) read.titleInked = HoldsInk(page, *regions.title);
            if (read.number.text.isEmpty()) read.numberInked = HoldsInk(page, *regions.number);
            const LabelsToRead labels = LabelsNeeded(read);
            if (labels.title) read.titleLabel = pass.ReadLabelBeside(titleRef);
            if (labels.number) read.numberLabel = pass.ReadLabelBeside(numberRef);
            report.carriedCellsFit = !labels.title && !labels.number;
            const PassReason doubt = JudgeCarriedCells(read);
            if (!doubt.Empty()) {
                // The cells as the entries name them, where the clerk can see what was read.
                report.highlights.drawingArea = SpanOf(*regions.drawingArea);
                report.highlights.title = SpanOf(*regions.title);
                report.highlights.number = SpanOf(*regions.number);
                return pass.Skip(doubt);
            }
        }
    }

    // The robust analysis draws the J on the number's own first glyph below; the exact one
    // replaces the first ink of the cell, as it always has.
    const QRect numberCell = *regions.number;
    const analysis::SourceRegionOptions fit{options.deleteTopRightTable,
                                            options.frameNumberInitialToJ && !glyphInitial};
    for (const auto& [which, region] :
         {std::pair{analysis::SourceRegion::DrawingArea, &*regions.drawingArea},
          std::pair{analysis::SourceRegion::Title, &*regions.title},
          std::pair{analysis::SourceRegion::Number, &*regions.number}}) {
        // Named copies: clang 14 does not yet let a lambda capture a structured binding.
        const analysis::SourceRegion part = which;
        auto* const fitted = region;
        analysis::RunMatrixStep([&] {
            analysis::FitSourceRegion(pass.workspace.page, pass.workspace.matrix, frame, part,
                                      *fitted, fit);
        });
    }
    if (glyphInitial) {
        const PassReason failed = RewriteInitial(pass, numberCell, *regions.number, readsBack);
        if (!failed.Empty()) return pass.Skip(failed);
    }
    report.highlights.drawingArea = SpanOf(*regions.drawingArea);
    report.highlights.title = SpanOf(*regions.title);
    report.highlights.number = SpanOf(*regions.number);

    const StandardFrame& standard = pass.input.standard.frame;
    if (standard.fileName.isEmpty()) return pass.Skip(Because(ReasonCode::StandardFrameMissing));
    if (!standard.measured) {
        return pass.Skip(standard.failure.Empty() ? Because(ReasonCode::StandardFrameNotMeasured)
                                                  : standard.failure);
    }
    if (!options.applyStandardFrame) return pass.Skip(Because(ReasonCode::ApplyStandardFrameOff));
    const PassReason failed = ComposeOnStandardFrame(pass);
    if (!failed.Empty()) return pass.Skip(failed);
    if (pass.input.verifyNumber && !report.output.isEmpty()) CheckWrittenNumber(pass);
    // A composition counts as done with saving off too; it says it was not written.
    pass.Done(pass.options.autoSave ? PassReason() : Because(ReasonCode::SavingOff));
}

}  // namespace

void SwapFrame(PassContext& pass, analysis::DrawingClass drawingClass) {
    pass.report.scroll = PreviewScroll::TitleBlock;
    switch (drawingClass) {
        case analysis::DrawingClass::TableClass:
            return SwapTablePage(pass);
        case analysis::DrawingClass::FrameClass:
            return SwapFramePage(pass);
        default:
            // A page that could not be read says so; otherwise nothing was recognised on it.
            return pass.Skip(pass.report.reason.Empty() ? Because(ReasonCode::NotClassified)
                                                        : pass.report.reason);
    }
}

}  // namespace processing
