// analyze [--json] [--deskew] FILE...: what the analysis finds on each page: its class, the
// corners of its frame or table, the lean of the top edge and, on a frame-class page, the cells of
// the table under the frame.
#include "cli/Commands.h"
#include "cli/ExitCodes.h"

#include "analysis/BinaryMatrix.h"
#include "analysis/CellGrid.h"
#include "analysis/FrameDetection.h"
#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"
#include "imaging/Rotation.h"
#include "processing/Deskew.h"

#include <QFileInfo>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace cli {

namespace {

using analysis::CornerPoints;
using analysis::DrawingClass;

constexpr int kMargin = 5;  // the border no corner search enters, as in the pipeline

const char kUsage[] =
    "usage: morvane-cli analyze [--json] [--deskew] FILE...\n"
    "  --json    one JSON object per file and line instead of the summary\n"
    "  --deskew  straighten a frame- or table-class page leaning 0.1 to under 5 degrees first,\n"
    "            as the pipeline does, and report the straightened page\n";

struct PageReport {
    int width = 0;
    int height = 0;
    DrawingClass drawingClass = DrawingClass::NotClassified;
    CornerPoints corners;
    double angle = 0;
    bool rotated = false;
    analysis::CellGrid grid;
};

// A detection that reads outside the matrix finds nothing, as in the pipeline.
DrawingClass Detect(const imaging::Canvas& canvas, analysis::BinaryMatrix& matrix,
                    CornerPoints& corners) {
    corners.Clear();
    try {
        return analysis::FindFrameCorners(canvas, kMargin, matrix, corners);
    } catch (const analysis::MatrixReadError&) {
        return DrawingClass::NotClassified;
    }
}

PageReport Analyse(imaging::Canvas& canvas, bool deskew) {
    PageReport report;
    analysis::BinaryMatrix matrix;
    report.drawingClass = Detect(canvas, matrix, report.corners);
    const bool classified = report.drawingClass == DrawingClass::FrameClass ||
                            report.drawingClass == DrawingClass::TableClass;
    const double lean = processing::SkewAngle(report.corners);
    if (deskew && classified && processing::NeedsDeskew(lean)) {
        imaging::Canvas straightened;
        imaging::RotateCanvas(canvas, lean, straightened);
        canvas.TakePictureFrom(straightened);
        // The class found first stands; the matrix and the corners are the straightened page's.
        Detect(canvas, matrix, report.corners);
        report.rotated = true;
    }
    report.width = canvas.Width();
    report.height = canvas.Height();
    report.angle = processing::SkewAngle(report.corners);
    if (report.angle == 0) report.angle = 0;  // never "-0"
    if (report.drawingClass == DrawingClass::FrameClass) {
        try {
            analysis::BuildCellGrid(matrix, report.corners, report.grid);
        } catch (const analysis::MatrixReadError&) {
            // The grid stays empty and is reported as none.
        }
    }
    return report;
}

// The shortest text that reads back as the same double.
std::string Number(double value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string JsonString(const QString& text) {
    std::string out = "\"";
    for (const char c : text.toStdString()) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string JsonReport(const QString& file, const PageReport& report, bool deskew) {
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
    out += "], \"angle\": " + Number(report.angle) + ", \"grid\": ";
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
    if (deskew) out += std::string(", \"rotated\": ") + (report.rotated ? "true" : "false");
    return out + "}";
}

void PrintSummary(const QString& path, const PageReport& report) {
    std::printf("%s: %d x %d, %s (%d), top edge %.3f degrees%s\n", qPrintable(path), report.width,
                report.height, analysis::DrawingClassName(report.drawingClass),
                static_cast<int>(report.drawingClass), report.angle,
                report.rotated ? ", straightened" : "");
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

}  // namespace

int RunAnalyze(const QStringList& args) {
    bool json = false, deskew = false, optionsEnded = false;
    QStringList files;
    for (const QString& arg : args) {
        if (!optionsEnded && arg == QLatin1String("--json")) {
            json = true;
        } else if (!optionsEnded && arg == QLatin1String("--deskew")) {
            deskew = true;
        } else if (!optionsEnded &&
                   (arg == QLatin1String("-h") || arg == QLatin1String("--help"))) {
            std::printf("%s", kUsage);
            return kExitOk;
        } else if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            std::fprintf(stderr, "morvane-cli analyze: unknown option '%s'\n%s", qPrintable(arg),
                         kUsage);
            return kExitBadArguments;
        } else {
            files << arg;
        }
    }
    if (files.isEmpty()) {
        std::fprintf(stderr, "%s", kUsage);
        return kExitBadArguments;
    }

    bool failed = false;
    imaging::Canvas canvas;
    for (const QString& path : files) {
        const QString name = QFileInfo(path).fileName();
        if (!imaging::LoadImageFile(canvas, path)) {
            failed = true;
            if (json) {
                std::printf("{\"file\": %s, \"error\": \"cannot read an image from the file\"}\n",
                            JsonString(name).c_str());
            } else {
                std::fprintf(stderr, "morvane-cli: cannot read an image from %s\n",
                             qPrintable(path));
            }
            std::fflush(stdout);
            continue;
        }
        const PageReport report = Analyse(canvas, deskew);
        if (json) {
            std::printf("%s\n", JsonReport(name, report, deskew).c_str());
        } else {
            PrintSummary(path, report);
        }
        std::fflush(stdout);
    }
    return failed ? kExitFailed : kExitOk;
}

}  // namespace cli
