/*
 * Turns the report of a pass into a PageRecord, works out the geometry that goes with it and
 * carries the record as bytes. RecordOf fills what the report knows; the page number, the cells,
 * the readings and the timings stay at their defaults for the caller. Serialise and Deserialise
 * walk the same fields in the same order through paired Write and Read overloads, so a field added
 * to one belongs at the same place in the other. The bytes do not hold annotationsLeftOut,
 * readingMarks or drawingScale.
 */
#include "vector/PageRecord.h"

#include "analysis/CellGrid.h"
#include "vector/PageSpace.h"

#include <QDataStream>
#include <QIODevice>

namespace vector {

namespace {

constexpr quint32 kRecordMagic = 0x4D565052;  // the first word of a serialised record
// Raise this with a change to the order or type of a written field: Deserialise accepts an exact
// match and nothing else.
constexpr quint16 kRecordVersion = 3;

// Enums go out as qint32, so their width in the stream does not hang on the enum's underlying
// type.
void Write(QDataStream& out, const processing::PassReason& reason) {
    out << static_cast<qint32>(reason.code) << static_cast<qint32>(reason.fileError)
        << reason.detail;
}

void Read(QDataStream& in, processing::PassReason& reason) {
    qint32 code = 0, error = 0;
    in >> code >> error >> reason.detail;
    reason.code = static_cast<processing::ReasonCode>(code);
    reason.fileError = static_cast<imaging::FileError>(error);
}

void Write(QDataStream& out, const imaging::CanvasMark& mark) {
    out << static_cast<qint32>(mark.kind) << mark.rect << mark.filled << mark.fill << mark.colour
        << static_cast<qint32>(mark.lineWidth) << mark.text << mark.fontName
        << static_cast<qint32>(mark.fontPixels) << mark.bold << mark.origin << mark.advance
        << mark.source << mark.sourceSize;
}

void Read(QDataStream& in, imaging::CanvasMark& mark) {
    // The stream takes as many bytes as the operand's type has, so the integers pass through
    // locals of the written width.
    qint32 kind = 0, lineWidth = 0, fontPixels = 0;
    in >> kind >> mark.rect >> mark.filled >> mark.fill >> mark.colour >> lineWidth >> mark.text >>
        mark.fontName >> fontPixels >> mark.bold >> mark.origin >> mark.advance >> mark.source >>
        mark.sourceSize;
    mark.kind = static_cast<imaging::CanvasMark::Kind>(kind);
    mark.lineWidth = lineWidth;
    mark.fontPixels = fontPixels;
}

// The rectangle is written even when absent, as a null one behind a false flag; the reader takes
// both without a branch.
void Write(QDataStream& out, const std::optional<QRect>& rect) {
    out << rect.has_value() << rect.value_or(QRect());
}

void Read(QDataStream& in, std::optional<QRect>& rect) {
    bool present = false;
    QRect value;
    in >> present >> value;
    rect = present ? std::optional<QRect>(value) : std::nullopt;
}

// Unlike the rectangle above, an absent reading is the flag alone, so the reader has to stop after
// it.
void Write(QDataStream& out, const std::optional<TextReadingRecord>& reading) {
    out << reading.has_value();
    if (reading) out << reading->text << static_cast<qint32>(reading->confidence) << reading->exact;
}

void Read(QDataStream& in, std::optional<TextReadingRecord>& reading) {
    bool present = false;
    in >> present;
    // Cleared before the flag is looked at, so a record used again does not keep its former
    // reading.
    reading.reset();
    if (!present) return;
    TextReadingRecord read;
    qint32 confidence = 0;
    in >> read.text >> confidence >> read.exact;
    read.confidence = confidence;
    reading = read;
}

}  // namespace

// An inside rectangle of x 100 to 199 and y 50 to 89 becomes x 103 to 196 and y 52 to 87. A cell
// no more than 6 pixels wide or 4 high comes back as an empty rectangle, not as nullopt.
std::optional<QRect> CellOf(const analysis::TitleBlock& block, analysis::CellRef ref) {
    const std::optional<analysis::TitleBlockCell> cell = block.At(ref);
    if (!cell) return std::nullopt;
    // Inside the rules, as the frame swap takes the title and the number.
    return cell->inside.adjusted(3, 2, -3, -2);
}

QTransform PassTurn(const PageRecord& record) {
    // Brought into 0 to 3 for negative counts too: -1 gives 3, 5 gives 1.
    const int quarters = ((record.uprightQuarterTurns % 4) + 4) % 4;
    const double w = record.canvas.width(), h = record.canvas.height();
    // Clockwise on the screen (y down): a quarter turn takes the top-left corner to the top-right.
    QTransform upright;
    // On an 800 x 600 canvas this maps (x, y) to (600 - y, x): (0, 0) goes to (600, 0) and (800,
    // 600) to (0, 800).
    if (quarters == 1) upright = QTransform(0, 1, -1, 0, h, 0);
    if (quarters == 2) upright = QTransform(-1, 0, 0, -1, w, h);
    // The same canvas the other way round: (x, y) goes to (y, 800 - x), so the top-right corner
    // becomes the top-left.
    if (quarters == 3) upright = QTransform(0, -1, 1, 0, 0, w);
    // The lean is turned about the page already upright, so CanvasTurn needs the sides exchanged
    // after an odd quarter turn.
    const QSize standing = quarters % 2 == 1 ? record.canvas.transposed() : record.canvas;
    // Qt applies the left factor first: the quarter turns, then the lean.
    return upright * CanvasTurn(standing, record.turnDegrees);
}

PageRecord RecordOf(const processing::PassReport& report, processing::ProcessingMode mode,
                    QSize canvas, QSize turnedCanvas) {
    PageRecord record;
    record.file = report.file;
    record.outcome = report.outcome;
    record.reason = report.reason;
    record.warnings = report.warnings;
    record.drawingClass = static_cast<int>(report.layout.drawingClass);
    record.lean = report.layout.lean;
    record.canvas = canvas;
    record.turnedCanvas = turnedCanvas;
    // Whole quarter turns: 270 degrees are stored as 3.
    record.uprightQuarterTurns = report.uprightTurnDegrees / 90;
    // The pass turns the page by the lean it first found, and only then.
    record.turnDegrees = report.layout.straightened ? report.layout.lean : 0;
    record.marks = report.marks;
    record.pageNumber = report.pageNumber;
    record.seal = report.seal;
    record.dotsPerInch = report.dotsPerInch;
    // For another outcome the placement stays Unchanged and the regions stay null.
    if (report.outcome == processing::PassOutcome::Done) {
        const bool frameSwap = mode == processing::ProcessingMode::SwapFrame &&
                               report.layout.IsFramePage();
        record.placement = frameSwap ? PagePlacement::Composed : PagePlacement::EditedInPlace;
        if (frameSwap) {
            const analysis::PageRegions& taken = report.layout.regions;
            // The order is fixed: drawing area, title, number. A missing one is a null rectangle,
            // so the others keep their index.
            record.regions = {taken.drawingArea.value_or(QRect()), taken.title.value_or(QRect()),
                              taken.number.value_or(QRect())};
        }
    }
    return record;
}

QByteArray Serialise(const PageRecord& record) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Qt's own types are encoded by stream version; Deserialise must set the same one.
    out.setVersion(QDataStream::Qt_6_4);
    out << kRecordMagic << kRecordVersion << static_cast<qint32>(record.page) << record.file
        << static_cast<qint32>(record.outcome);
    Write(out, record.reason);
    // The count goes first, as the reader sizes its vector by it.
    out << static_cast<quint32>(record.warnings.size());
    for (const processing::PassReason& warning : record.warnings)
        Write(out, warning);
    out << static_cast<qint32>(record.drawingClass) << record.lean
        << static_cast<qint32>(record.placement) << record.canvas
        << static_cast<qint32>(record.uprightQuarterTurns) << record.turnDegrees
        << record.turnedCanvas;
    // No count here: the array has three entries on both sides.
    for (const QRect& region : record.regions)
        out << region;
    out << static_cast<quint32>(record.marks.size());
    for (const imaging::CanvasMark& mark : record.marks)
        Write(out, mark);
    out << static_cast<qint32>(record.pageNumber);
    Write(out, record.seal);
    out << record.dotsPerInch;
    Write(out, record.titleCell);
    Write(out, record.numberCell);
    Write(out, record.title);
    Write(out, record.number);
    out << record.renderSeconds << record.passSeconds << record.readSeconds;
    return bytes;
}

// Fills the record as it reads, so after false it may hold a mix of old and new values and is not
// to be used.
bool Deserialise(const QByteArray& bytes, PageRecord& record) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    // Bytes too short for the header read as zeros and fail here as well.
    if (magic != kRecordMagic || version != kRecordVersion) return false;
    qint32 page = 0, outcome = 0, drawingClass = 0, placement = 0, pageNumber = 0, quarters = 0;
    quint32 count = 0;
    in >> page >> record.file >> outcome;
    Read(in, record.reason);
    in >> count;
    // Checked before the resize, so damaged bytes cannot ask for a huge allocation.
    if (count > 1000) return false;
    record.warnings.resize(count);
    for (processing::PassReason& warning : record.warnings)
        Read(in, warning);
    in >> drawingClass >> record.lean >> placement >> record.canvas >> quarters >>
        record.turnDegrees >> record.turnedCanvas;
    record.uprightQuarterTurns = quarters;
    for (QRect& region : record.regions)
        in >> region;
    in >> count;
    if (count > 100000) return false;
    record.marks.resize(count);
    for (imaging::CanvasMark& mark : record.marks)
        Read(in, mark);
    in >> pageNumber;
    Read(in, record.seal);
    in >> record.dotsPerInch;
    Read(in, record.titleCell);
    Read(in, record.numberCell);
    Read(in, record.title);
    Read(in, record.number);
    in >> record.renderSeconds >> record.passSeconds >> record.readSeconds;
    // One check at the end is enough: the stream keeps its first error through later reads.
    if (in.status() != QDataStream::Ok) return false;
    record.page = page;
    record.outcome = static_cast<processing::PassOutcome>(outcome);
    record.drawingClass = drawingClass;
    record.placement = static_cast<PagePlacement>(placement);
    record.pageNumber = pageNumber;
    return true;
}

}  // namespace vector
