// analyze [--json] [--deskew] [--exact] [--read] FILE...: what the analysis of a pass finds on each
// page: its class, the corners of its frame or table, the lean of the top edge and, on a
// frame-class page, the cells of the title block under the frame. The JSON line keeps the keys it
// has always had (the grid with its signed cells among them) and carries the page layout itself
// beside them, as the pass report carries it.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"

#include "cli/Json.h"
#include "cli/OptionFlags.h"
#include "processing/PageAnalysis.h"
#include "processing/PageTexts.h"
#include "processing/Straightening.h"
#include "reading/ReadingCheck.h"

#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace cli {

namespace {

using analysis::CornerPoints;
using analysis::DrawingClass;
using processing::PageAnalysis;

// x comes before y. The corners in the report and in the layout both go through here, so the two
// keep one form.
std::string JsonPoint(const QPoint& point) {
    return "[" + std::to_string(point.x()) + ", " + std::to_string(point.y()) + "]";
}

// QRect's right() and bottom() name the last pixel inside, left + width - 1 and top + height - 1.
// A cell that starts at 100 and is 10 pixels wide therefore has 109 as its right edge, and a
// reader gets the width back as right - left + 1.
std::string JsonEdges(const QRect& inside) {
    return "[" + std::to_string(inside.left()) + ", " + std::to_string(inside.top()) + ", " +
           std::to_string(inside.right()) + ", " + std::to_string(inside.bottom()) + "]";
}

// The layout as the pass report carries it: cells by row and column with their spans, inner
// edges as [left, top, right, bottom] with both included.
std::string JsonLayout(const analysis::PageLayout& layout) {
    const CornerPoints& frame = layout.frame;
    // The class goes out by name here, while JsonReport writes it as a number. The comparison of
    // the lean with 0 also catches negative zero, which equals 0 but would otherwise keep its
    // sign.
    std::string out = "{\"class\": " + JsonString(analysis::DrawingClassName(layout.drawingClass)) +
                      ", \"frame\": {\"topLeft\": " + JsonPoint(frame.topLeft) +
                      ", \"topRight\": " + JsonPoint(frame.topRight) +
                      ", \"bottomLeft\": " + JsonPoint(frame.bottomLeft) +
                      ", \"bottomRight\": " + JsonPoint(frame.bottomRight) + "}" +
                      ", \"lean\": " + JsonNumber(layout.lean == 0 ? 0 : layout.lean) +
                      ", \"straightened\": " + (layout.straightened ? "true" : "false") +
                      ", \"titleBlock\": ";
    const analysis::TitleBlock& block = layout.titleBlock;
    // A page without a title block gets null, not an object with zero rows, so a reader has a
    // single value to test for.
    if (block.Empty()) {
        out += "null";
    } else {
        out += "{\"rows\": " + std::to_string(block.Rows()) +
               ", \"columns\": " + std::to_string(block.Columns()) + ", \"cells\": [";
        bool first = true;
        for (const analysis::TitleBlockCell& cell : block.Cells()) {
            // The separator is wrapped in std::string because two plain character literals cannot
            // be joined with +.
            out += std::string(first ? "" : ", ") + "{\"row\": " + std::to_string(cell.at.row) +
                   ", \"column\": " + std::to_string(cell.at.column) +
                   ", \"rowSpan\": " + std::to_string(cell.rowSpan) +
                   ", \"inside\": " + JsonEdges(cell.inside) + "}";
            first = false;
        }
        out += "]}";
    }
    return out + "}";
}

// Builds one JSON object by appending to a string. The closing brace has to stay the very last
// character: RunAnalyze puts the readings in just before it.
std::string JsonReport(const QString& file, const PageAnalysis& report, bool deskew) {
    const CornerPoints& c = report.layout.frame;
    // The corners form a bare array in the order top-left, bottom-right, bottom-left, top-right,
    // which is not a walk around the frame. A reader goes by position, so the order must not
    // change. The array is still open at the end of this statement and is closed together with the
    // angle.
    std::string out = "{\"file\": " + JsonString(file) +
                      ", \"width\": " + std::to_string(report.size.width()) +
                      ", \"height\": " + std::to_string(report.size.height()) +
                      ", \"class\": " + std::to_string(static_cast<int>(report.layout.drawingClass)) +
                      ", \"corners\": [" + JsonPoint(c.topLeft) + ", " + JsonPoint(c.bottomRight) +
                      ", " + JsonPoint(c.bottomLeft) + ", " + JsonPoint(c.topRight);
    // The lean of the page as analysed: after straightening, what is left of it.
    const double lean = analysis::LeanOf(c);
    out += "], \"angle\": " + JsonNumber(lean == 0 ? 0 : lean) + ", \"grid\": ";
    // The grid is derived from the same title block that JsonLayout prints, so both describe the
    // same page. Its cells go out as bare [left, top, right, bottom] arrays, with the signs as
    // SignedGridOf gives them.
    const analysis::CellGrid grid = analysis::SignedGridOf(report.layout.titleBlock);
    if (grid.Empty()) {
        out += "null";
    } else {
        out += "{\"rows\": " + std::to_string(grid.rows) +
               ", \"columns\": " + std::to_string(grid.columns) + ", \"cells\": [";
        bool first = true;
        for (const analysis::Cell& cell : grid.cells) {
            // The separator and the opening bracket of the cell are one piece: "[" for the first
            // cell, ", [" for those after it.
            out += (first ? "[" : ", [") + std::to_string(cell.left) + ", " +
                   std::to_string(cell.top) + ", " + std::to_string(cell.right) + ", " +
                   std::to_string(cell.bottom) + "]";
            first = false;
        }
        out += "]}";
    }
    // The key is there only when --deskew was asked for. A missing "rotated" thus means that
    // nobody asked, while false means that the page was asked for but not straightened.
    if (deskew)
        out += std::string(", \"rotated\": ") + (report.layout.straightened ? "true" : "false");
    // Written only for a turn other than 0, so a missing key reads as no turn. The same goes for
    // "orientation" below, which appears only when it is not known.
    if (report.uprightTurnDegrees != 0)
        out += ", \"uprightTurn\": " + std::to_string(report.uprightTurnDegrees);
    if (!report.orientationKnown) out += ", \"orientation\": \"unknown\"";
    out += ", \"layout\": " + JsonLayout(report.layout);
    return out + "}";
}

void PrintSummary(const QString& path, const PageAnalysis& report) {
    const analysis::PageLayout& layout = report.layout;
    const double lean = analysis::LeanOf(layout.frame);
    // The zero branch of the lean still passes a double, since both branches take their common
    // type, and %.3f needs that. An unknown orientation hides any turn. The temporary text behind
    // qPrintable lives until printf returns, so this must stay one statement.
    std::printf(
        "%s: %d x %d, %s (%d), top edge %.3f degrees%s%s\n", qPrintable(path),
        report.size.width(), report.size.height(), analysis::DrawingClassName(layout.drawingClass),
        static_cast<int>(layout.drawingClass), lean == 0 ? 0 : lean,
        layout.straightened ? ", straightened" : "",
        !report.orientationKnown ? ", orientation cannot be told"
        : report.uprightTurnDegrees != 0
            ? qPrintable(
                  QStringLiteral(", turned upright by %1 degrees").arg(report.uprightTurnDegrees))
            : "");
    const CornerPoints& c = layout.frame;
    std::printf(
        "  corners: top-left (%d, %d), bottom-right (%d, %d), bottom-left (%d, %d), "
        "top-right (%d, %d)\n",
        c.topLeft.x(), c.topLeft.y(), c.bottomRight.x(), c.bottomRight.y(), c.bottomLeft.x(),
        c.bottomLeft.y(), c.topRight.x(), c.topRight.y());
    const analysis::TitleBlock& block = layout.titleBlock;
    if (block.Empty()) {
        // The missing block is mentioned only on a frame page; on other pages the summary simply
        // ends after the corners.
        if (layout.IsFramePage()) std::printf("  title block: none found\n");
        return;
    }
    std::printf(
        "  title block: %d x %d (rows x columns; each cell's inside as left, top, right, bottom; "
        "a cell merged downwards spans rows)\n",
        block.Rows(), block.Columns());
    // Rows count from 1, as cell.at.row does. The cells are gone through once per row, and a
    // merged cell is printed only under the row it is stored with: one at row 1 with a span of 2
    // shows there as "x2 rows" and is not repeated under row 2.
    for (int row = 1; row <= block.Rows(); ++row) {
        std::printf("    row %d:", row);
        for (const analysis::TitleBlockCell& cell : block.Cells()) {
            if (cell.at.row != row) continue;
            const QRect& in = cell.inside;
            std::printf(" (%d, %d, %d, %d)", in.left(), in.top(), in.right(), in.bottom());
            if (cell.rowSpan > 1) std::printf("x%d rows", cell.rowSpan);
        }
        std::printf("\n");
    }
}

// Returns a fragment, not an object: it starts with a comma and has no braces, so that it can be
// put inside a report that already has keys. The marks come from the number and the title judged
// together.
std::string JsonReading(const reading::PageText& text) {
    const reading::ReadingMarks marks = reading::MarkReadings(text.number, text.title);
    return ", \"number\": " + JsonString(text.number.text) +
           ", \"numberConfidence\": " + std::to_string(text.number.confidence) +
           ", \"numberNeedsCheck\": " + (marks.number ? "true" : "false") +
           ", \"title\": " + JsonString(text.title.text) +
           ", \"titleConfidence\": " + std::to_string(text.title.confidence) +
           ", \"titleNeedsCheck\": " + (marks.title ? "true" : "false");
}

}  // namespace

int RunAnalyze(const Invocation& invocation) {
    const bool json = invocation.IsSet(QStringLiteral("json"));
    const bool deskew = invocation.IsSet(QStringLiteral("deskew"));
    const bool read = invocation.IsSet(QStringLiteral("read"));
    processing::ProcessingOptions options;
    // The flags are checked before the text reader is built or a page is opened, so a bad argument
    // ends the command with no output for the pages.
    if (const std::optional<QString> error = ReadOptionFlags(invocation, options))
        return BadArguments(invocation.Command(), *error);
    // The reader is built once for all files and only with --read. From here on the pointer itself
    // says whether to read. A reader that is not ready ends the command before the first page.
    std::unique_ptr<reading::TextReader> reader;
    if (read) {
        reader = std::make_unique<reading::TextReader>();
        if (!reader->Ready()) {
            Warn(invocation.Command(), QStringLiteral("cannot read text: %1").arg(reader->Error()));
            return kExitFailed;
        }
    }
    bool failed = false;
    // One workspace serves all pages. ReadDrawingTexts is always given it together with the report
    // of the AnalysePageFile call that used it last; keep that pairing if the calls below are
    // moved.
    processing::PassWorkspace workspace;
    for (const QString& path : invocation.Arguments()) {
        // The JSON lines carry the bare file name, while the summary and the warnings carry the
        // path as it was given.
        const QString name = QFileInfo(path).fileName();
        const PageAnalysis report = processing::AnalysePageFile(path, deskew, options, workspace);
        if (!report.read) {
            // An unreadable page does not stop the loop: the remaining files are still analysed,
            // and the failure shows in the exit status at the end.
            failed = true;
            if (json) {
                // With --json the error goes to standard output as an object of its own, so a
                // reader still gets one line per file, in the order of the arguments.
                std::printf("{\"file\": %s, \"error\": %s}\n", JsonString(name).c_str(),
                            JsonString(QStringLiteral("cannot read an image from the file: ") +
                                       report.read.Reason())
                                .c_str());
            } else {
                Warn(invocation.Command(),
                     QStringLiteral("cannot read %1: %2").arg(path, report.read.Reason()));
            }
            // Standard output into a pipe or a file is buffered in blocks; the flush lets whoever
            // reads it see each page as soon as it is done.
            std::fflush(stdout);
            continue;
        }
        std::optional<reading::PageText> text;
        if (reader) {
            // A leaning page is read as a pass reads it: straightened, its cells from its own
            // pixels turned smoothly. The report above stays the page as asked for.
            const bool leans = processing::NeedsStraightening(report.layout.lean) &&
                               (report.layout.IsFramePage() || report.layout.IsTablePage());
            // The second analysis runs only for a leaning frame or table page without --deskew.
            // With --deskew the first call has already been asked to straighten, so its report is
            // used as it is.
            const PageAnalysis straightened =
                leans && !deskew ? processing::AnalysePageFile(path, true, options, workspace)
                                 : report;
            text = processing::ReadDrawingTexts(*reader, workspace, straightened, options);
        }
        if (json) {
            std::string line = JsonReport(name, report, deskew);
            // The last character is the closing brace, so inserting at size() - 1 lands inside the
            // object: {"file": "a.png"} becomes {"file": "a.png", "number": ...}.
            if (text) line.insert(line.size() - 1, JsonReading(*text));
            std::printf("%s\n", line.c_str());
        } else {
            PrintSummary(path, report);
            if (text) {
                const reading::ReadingMarks marks =
                    reading::MarkReadings(text->number, text->title);
                std::printf("  number: %s (confidence %d), title: %s (confidence %d)\n",
                            text->number.text.toUtf8().constData(), text->number.confidence,
                            text->title.text.toUtf8().constData(), text->title.confidence);
                // An empty reason means nothing to look at, so a page without doubts gets no
                // "check" line.
                for (const QString& reason : {marks.numberReason, marks.titleReason})
                    if (!reason.isEmpty()) std::printf("  check: %s\n", reason.toUtf8().constData());
            }
        }
        std::fflush(stdout);
    }
    // One unreadable file is enough for the failed status, even when all the others were printed.
    return failed ? kExitFailed : kExitOk;
}

}  // namespace cli
