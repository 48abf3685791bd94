/*
 * Takes the pages of a PDF set, and the standard frame, through the image processing pass.
 * Serialise and Deserialise turn the setup into bytes and back and must agree field by field.
 * MeasureStandardFrame runs the pass on the frame alone. For the set, Open must succeed before
 * Analyse is called: Analyse gives RunPass a callback that renders the page, turns the report into
 * a PageRecord and, if asked, locates the title and number cells from what the pass left in the
 * workspace. Document, workspace and frame snapshot are shared by all pages.
 */
#include "vector/PageAnalyser.h"

#include "imaging/ImageFile.h"
#include "pdfexport/PageGeometry.h"
#include "pdfexport/PdfDocument.h"
#include "processing/OptionTable.h"
#include "processing/Session.h"
#include "processing/Pass.h"
#include "reading/TextRegions.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIODevice>


#include <exception>

namespace vector {

namespace {

// Deserialise refuses bytes that do not begin with this number and the version below. A change to
// the fields or their order needs a new version, or bytes in the old layout would be read into the
// wrong fields.
constexpr quint32 kSetupMagic = 0x4D565053;
constexpr quint16 kSetupVersion = 2;

double Seconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

bool IsPdf(const QString& path) {
    return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

// The rendered page put on the pass's canvas as it is: no copy of a page-sized buffer.
imaging::FileStatus PutRendering(QImage rendering, imaging::Canvas& canvas) {
    // A null image is what a failed rendering leaves; it is reported as a failure here and the
    // canvas stays untouched.
    if (rendering.isNull()) return imaging::FileError::Damaged;
    canvas.MutableRaster() = std::move(rendering);
    return {};
}

}  // namespace

QByteArray Serialise(const AnalysisSetup& setup) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version is fixed on both sides, so Qt's types are encoded alike whichever Qt
    // release runs. The enumerations go as 32-bit integers and the options as name=value strings.
    out.setVersion(QDataStream::Qt_6_4);
    out << kSetupMagic << kSetupVersion << setup.pdfPath << static_cast<qint32>(setup.zoom)
        << processing::OptionAssignments(setup.options) << setup.frame.fileName;
    // A missing region is written as false and an empty rectangle, so the reader takes the same
    // fields either way. The order of the four is part of the format.
    for (const std::optional<QRect>& region :
         {setup.frame.regions.drawingArea, setup.frame.regions.title, setup.frame.regions.number,
          setup.frame.regions.compiledBy})
        out << region.has_value() << region.value_or(QRect());
    out << setup.frame.measured << static_cast<qint32>(setup.frame.failure.code)
        << static_cast<qint32>(setup.frame.failure.fileError) << setup.frame.failure.detail
        << setup.frameImagePath << setup.framePdfPath << setup.readText << setup.password;
    return bytes;
}

// Reads straight into setup, so after a false result some of its fields may already have changed
// and it should not be used.
bool Deserialise(const QByteArray& bytes, AnalysisSetup& setup) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    if (magic != kSetupMagic || version != kSetupVersion) return false;
    qint32 zoom = 0, code = 0, fileError = 0;
    QStringList assignments;
    in >> setup.pdfPath >> zoom >> assignments >> setup.frame.fileName;
    analysis::PageRegions& regions = setup.frame.regions;
    for (std::optional<QRect>* region :
         {&regions.drawingArea, &regions.title, &regions.number, &regions.compiledBy}) {
        bool present = false;
        QRect rect;
        in >> present >> rect;
        *region = present ? std::optional<QRect>(rect) : std::nullopt;
    }
    in >> setup.frame.measured >> code >> fileError >> setup.frame.failure.detail >>
        setup.frameImagePath >> setup.framePdfPath >> setup.readText >> setup.password;
    // The stream keeps its first error, so this one check covers all reads above. The zoom, the
    // failure codes and the options are taken over only after it.
    if (in.status() != QDataStream::Ok) return false;
    setup.zoom = zoom;
    setup.frame.failure.code = static_cast<processing::ReasonCode>(code);
    setup.frame.failure.fileError = static_cast<imaging::FileError>(fileError);
    // Starts from the defaults, and the assignments are laid over them.
    setup.options = processing::ProcessingOptions();
    for (const QString& assignment : assignments) {
        // Splits at the first equals sign, so a value may hold others: a=b=c sets a to b=c. An
        // entry without a name is passed over.
        const qsizetype equals = assignment.indexOf(u'=');
        if (equals > 0)
            processing::SetOption(setup.options, assignment.left(equals),
                                  assignment.mid(equals + 1));
    }
    return true;
}

FrameMeasurement MeasureStandardFrame(const QString& path, int zoom,
                                      const processing::ProcessingOptions& options) {
    FrameMeasurement measurement;
    const QFileInfo info(path);
    processing::PassInput input;
    input.folder = info.absolutePath();
    input.file = info.fileName();
    input.options = options;
    // The mode and the class detection are overridden in this copy only; the caller's options stay
    // as they are. The same file serves as the page and as the standard frame.
    input.options.mode = processing::ProcessingMode::SwapFrame;
    input.options.autoDetectClass = true;
    input.resultElsewhere = true;
    input.standard.frame.fileName = info.fileName();
    measurement.frame.fileName = info.fileName();
    if (IsPdf(path)) {
        pdfexport::PdfDocument document;
        if (document.Open(path) <= 0) {
            measurement.error = QStringLiteral("cannot open %1 as a PDF document").arg(path);
            return measurement;
        }
        measurement.pagePoints = document.PagePointSize(1);
        measurement.image = document.RenderPage(1, zoom);
        if (measurement.image.isNull()) {
            measurement.error = QStringLiteral("cannot render %1 at zoom %2").arg(path).arg(zoom);
            return measurement;
        }
        // The one rendering serves twice, as the standard frame's image and as the page to load.
        // Copies of a QImage share their pixels until one is written to, so the capture is cheap
        // and what the pass draws on its canvas does not reach measurement.image.
        auto held = std::make_shared<processing::StandardFrameImage>();
        held->Hold(measurement.image);
        input.standard.image = held;
        input.loadPage = [image = measurement.image](imaging::Canvas& canvas) {
            return PutRendering(image, canvas);
        };
    } else {
        // Reads the image for the caller and to give the reason if that fails. No loadPage is set
        // on this path, so the pass has only the folder and file name to go by.
        const imaging::FileStatus read = imaging::ReadImageFile(path, measurement.image);
        if (!read) {
            measurement.error = QStringLiteral("cannot read %1: %2").arg(path, read.Reason());
            return measurement;
        }
    }
    processing::PassWorkspace workspace;
    const processing::PassReport report = processing::RunPass(input, workspace);
    if (report.outcome == processing::PassOutcome::Measured) {
        processing::ApplyStandardMeasurement(report, measurement.frame);
    } else {
        // The file was read but not measured: error stays empty and the frame's failure says why,
        // with the report's own reason if the measuring failed and NotClassified otherwise.
        measurement.frame.failure = report.standardMeasurementFailed
                                        ? report.reason
                                        : processing::Because(processing::ReasonCode::NotClassified);
    }
    return measurement;
}

// What is kept from page to page. The workspace is overwritten by each pass, so whatever is wanted
// from it must be taken before the next page is analysed.
struct PageAnalyser::Parts {
    AnalysisSetup setup;
    QString fileName;
    pdfexport::PdfDocument document;
    processing::PassWorkspace workspace;
    processing::StandardFrameSnapshot standard;
    QString passFolder;

    void LocateCells(PageRecord& record, const processing::PassReport& report);
};

PageAnalyser::PageAnalyser(AnalysisSetup setup) : parts_(std::make_unique<Parts>()) {
    parts_->setup = std::move(setup);
}

PageAnalyser::~PageAnalyser() = default;

// An empty string means success. A frame image takes precedence over a frame PDF when both paths
// are set.
QString PageAnalyser::Open() {
    Parts& p = *parts_;
    const AnalysisSetup& setup = p.setup;
    p.fileName = QFileInfo(setup.pdfPath).fileName();
    if (p.document.Open(setup.pdfPath, setup.password) <= 0)
        return QStringLiteral("cannot open %1 as a PDF document").arg(setup.pdfPath);
    p.standard.frame = setup.frame;
    p.passFolder = QFileInfo(setup.pdfPath).absolutePath();
    if (!setup.frameImagePath.isEmpty()) {
        // The frame is known to the pass by its file name alone, so the folder handed over is that
        // of the frame image and not that of the set.
        p.passFolder = QFileInfo(setup.frameImagePath).absolutePath();
    } else if (!setup.framePdfPath.isEmpty()) {
        pdfexport::PdfDocument frame;
        if (frame.Open(setup.framePdfPath) <= 0)
            return QStringLiteral("cannot open %1 as a PDF document").arg(setup.framePdfPath);
        auto held = std::make_shared<processing::StandardFrameImage>();
        // Rendered at the zoom of the set's pages, so frame and pages have the same number of
        // pixels to a point. Only this image outlasts the frame's document, which closes at the
        // end of the block.
        held->Hold(frame.RenderPage(1, setup.zoom));
        p.standard.image = held;
    }
    return {};
}

int PageAnalyser::PageCount() const {
    return parts_->document.PageCount();
}

PageRecord PageAnalyser::Analyse(int page, int pageOffset) {
    Parts& p = *parts_;
    const AnalysisSetup& setup = p.setup;
    QElapsedTimer timer;
    timer.start();
    // Worked out from the page size alone, so an empty or too large page is refused in the
    // callback before anything is rendered.
    const QSize canvas = pdfexport::PageCanvasSize(p.document.PagePointSize(page), setup.zoom);
    double renderSeconds = 0;
    processing::PassInput input;
    input.folder = p.passFolder;
    input.file = QStringLiteral("%1 第%2页").arg(p.fileName).arg(page);
    input.options = setup.options;
    input.options.pageOffset = pageOffset;
    input.standard = p.standard;
    input.resultElsewhere = true;
    // A point is 1/72 inch: what is drawn in millimetres comes out at its size on the sheet.
    input.dotsPerInch = pdfexport::PixelsPerPoint(setup.zoom) * 72;
    // The callback refers to locals of this call, canvas and renderSeconds among them, so it must
    // not be kept beyond it.
    input.loadPage = [&](imaging::Canvas& target) -> imaging::FileStatus {
        QElapsedTimer render;
        render.start();
        if (canvas.isEmpty()) return imaging::FileError::Damaged;
        if (!pdfexport::IsRenderableCanvas(canvas)) return imaging::FileError::TooLarge;
        const imaging::FileStatus put = PutRendering(p.document.RenderPage(page, setup.zoom), target);
        renderSeconds = Seconds(render);
        return put;
    };
    const processing::PassReport report = processing::RunPass(input, p.workspace);
    PageRecord record =
        RecordOf(report, setup.options.mode, canvas, p.workspace.page.Raster().size());
    record.page = page;
    record.renderSeconds = renderSeconds;
    // Rendering happens inside the pass and is taken out again: 1.5 s in all with 0.5 s of
    // rendering gives 1.0 s. A refused page leaves the rendering time at 0. Locating the cells
    // comes after this and is not counted.
    record.passSeconds = Seconds(timer) - renderSeconds;
    if (setup.readText) p.LocateCells(record, report);
    // The pages of a set differ in size: what one held is not kept for the next.
    p.workspace.scratch.SetSize(0, 0);
    return record;
}

void PageAnalyser::Parts::LocateCells(PageRecord& record, const processing::PassReport& report) {
    const analysis::PageLayout& layout = report.layout;
    const processing::DrawingFrameRegions& cells = setup.options.drawingFrameRegions;
    if (layout.IsFramePage()) {
        // The cells the pass took the title and number from (by their labels, or as the entries
        // name them).
        record.titleCell = CellOf(layout.titleBlock, layout.titleCell.value_or(cells.title));
        // Cells the pass found itself go before those named in the options; both are looked up in
        // the page's title block.
        record.numberCell = CellOf(layout.titleBlock, layout.numberCell.value_or(cells.number));
    } else if (layout.IsTablePage()) {
        // A table page has its regions searched for in the matrix the pass left in the workspace.
        // An empty region leaves the record's cell unset, and a page that is neither frame nor
        // table gets no cells.
        const reading::TextRegions regions =
            reading::LocateTextRegions(workspace.matrix, layout, {cells.title, cells.number});
        if (!regions.title.isEmpty()) record.titleCell = regions.title;
        if (!regions.number.isEmpty()) record.numberCell = regions.number;
    }
}

}  // namespace vector
