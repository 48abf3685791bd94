// analyze [--json] [--deskew] FILE...: what the analysis of a pass finds on each page: its class,
// the corners of its frame or table, the lean of the top edge and, on a frame-class page, the
// cells of the table under the frame.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"

#include "cli/Json.h"
#include "processing/PageAnalysis.h"
#include "processing/PageTexts.h"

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

std::string JsonReport(const QString& file, const PageAnalysis& report, bool deskew) {
    std::string out = "{\"file\": " + JsonString(file) +
                      ", \"width\": " + std::to_string(report.width) +
                      ", \"height\": " + std::to_string(report.height) +
                      ", \"class\": " + std::to_string(static_cast<int>(report.drawingClass)) +
                      ", \"corners\": [";
    for (int i = 0; i < 4; ++i) {
        const QPoint point = report.corners[i];
        out += (i > 0 ? ", [" : "[") + std::to_string(point.x()) + ", " +
               std::to_string(point.y()) + "]";
    }
    const double angle = report.lean == 0 ? 0 : report.lean;  // never "-0"
    out += "], \"angle\": " + JsonNumber(angle) + ", \"grid\": ";
    if (report.grid.Empty()) {
        out += "null";
    } else {
        out += "{\"rows\": " + std::to_string(report.grid.rows) +
               ", \"columns\": " + std::to_string(report.grid.columns) + ", \"cells\": [";
        bool first = true;
        for (const analysis::Cell& cell : report.grid.cells) {
            out += (first ? "[" : ", [") + std::to_string(cell.left) + ", " +
                   std::to_string(cell.top) + ", " + std::to_string(cell.right) + ", " +
                   std::to_string(cell.bottom) + "]";
            first = false;
        }
        out += "]}";
    }
    if (deskew) out += std::string(", \"rotated\": ") + (report.straightened ? "true" : "false");
    if (report.uprightTurnDegrees != 0)
        out += ", \"uprightTurn\": " + std::to_string(report.uprightTurnDegrees);
    if (!report.orientationKnown) out += ", \"orientation\": \"unknown\"";
    return out + "}";
}

void PrintSummary(const QString& path, const PageAnalysis& report) {
    const double angle = report.lean == 0 ? 0 : report.lean;
    std::printf(
        "%s: %d x %d, %s (%d), top edge %.3f degrees%s%s\n", qPrintable(path), report.width,
        report.height, analysis::DrawingClassName(report.drawingClass),
        static_cast<int>(report.drawingClass), angle, report.straightened ? ", straightened" : "",
        !report.orientationKnown ? ", orientation cannot be told"
        : report.uprightTurnDegrees != 0
            ? qPrintable(
                  QStringLiteral(", turned upright by %1 degrees").arg(report.uprightTurnDegrees))
            : "");
    const CornerPoints& c = report.corners;
    std::printf(
        "  corners: top-left (%d, %d), bottom-right (%d, %d), bottom-left (%d, %d), "
        "top-right (%d, %d)\n",
        c[0].x(), c[0].y(), c[1].x(), c[1].y(), c[2].x(), c[2].y(), c[3].x(), c[3].y());
    if (report.grid.Empty()) {
        if (report.drawingClass == DrawingClass::FrameClass) std::printf("  grid: none found\n");
        return;
    }
    std::printf(
        "  grid: %d x %d (rows x columns; cells as left, top, right, bottom, negative: merged)\n",
        report.grid.rows, report.grid.columns);
    for (int row = 0; row < report.grid.rows; ++row) {
        std::printf("    row %d:", row + 1);
        for (int column = 0; column < report.grid.columns; ++column) {
            const analysis::Cell& cell = report.grid.At(row, column);
            std::printf(" (%d, %d, %d, %d)", cell.left, cell.top, cell.right, cell.bottom);
        }
        std::printf("\n");
    }
}

std::string JsonReading(const reading::PageText& text) {
    return ", \"number\": " + JsonString(text.number.text) +
           ", \"numberConfidence\": " + std::to_string(text.number.confidence) +
           ", \"title\": " + JsonString(text.title.text) +
           ", \"titleConfidence\": " + std::to_string(text.title.confidence);
}

}  // namespace

int RunAnalyze(const Invocation& invocation) {
    const bool json = invocation.IsSet(QStringLiteral("json"));
    const bool deskew = invocation.IsSet(QStringLiteral("deskew"));
    const bool read = invocation.IsSet(QStringLiteral("read"));
    const bool exact = invocation.IsSet(QStringLiteral("exact"));
    std::unique_ptr<reading::TextReader> reader;
    if (read) {
        reader = std::make_unique<reading::TextReader>();
        if (!reader->Ready()) {
            Warn(invocation.Command(), QStringLiteral("cannot read text: %1").arg(reader->Error()));
            return kExitFailed;
        }
    }
    bool failed = false;
    processing::PassWorkspace workspace;
    for (const QString& path : invocation.Arguments()) {
        const QString name = QFileInfo(path).fileName();
        const PageAnalysis report = processing::AnalysePageFile(path, deskew, exact, workspace);
        if (!report.read) {
            failed = true;
            if (json) {
                std::printf("{\"file\": %s, \"error\": %s}\n", JsonString(name).c_str(),
                            JsonString(QStringLiteral("cannot read an image from the file: ") +
                                       report.read.Reason())
                                .c_str());
            } else {
                Warn(invocation.Command(),
                     QStringLiteral("cannot read %1: %2").arg(path, report.read.Reason()));
            }
            std::fflush(stdout);
            continue;
        }
        std::optional<reading::PageText> text;
        if (reader) text = processing::ReadDrawingTexts(*reader, workspace.page);
        if (json) {
            std::string line = JsonReport(name, report, deskew);
            if (text) line.insert(line.size() - 1, JsonReading(*text));
            std::printf("%s\n", line.c_str());
        } else {
            PrintSummary(path, report);
            if (text) {
                std::printf("  number: %s (confidence %d), title: %s (confidence %d)\n",
                            text->number.text.toUtf8().constData(), text->number.confidence,
                            text->title.text.toUtf8().constData(), text->title.confidence);
            }
        }
        std::fflush(stdout);
    }
    return failed ? kExitFailed : kExitOk;
}

}  // namespace cli
