// How many field pages the exact and the robust analysis handle as drawn, and how many pages a
// whole pass reports done although the cells it carried are wrong.
//
// Every page of every kind goes through the analysis as the pipeline takes it: detection; in
// robust mode the page turned upright by the quarter turns its orientation asks for (a page whose
// orientation cannot be told is not handled); on a frame or table page the lean of corners 0 and
// 3, and when 0.1 <= |lean| < 5 the page turned level and detected again; on a frame page the
// cell grid. A page is handled as drawn when
//   - the class is the one drawn, found on the page turned upright as it was drawn,
//   - the lean left after straightening (the page's true lean less the turn applied) is at most
//     0.05 degrees,
//   - on a frame page the grid has the title block's rows and columns, the cells the block has
//     and no others, and every cell edge within 3 pixels of where it was drawn.
//
// Then each page runs through a whole pass (RunPass) as a clerk's batch runs it: the frame swap
// with the sample set's standard frame measured, applyStandardFrame and autoSave on, the region
// entries naming the cells where the page's title and number were written, robust analysis. A
// pass reported done carries wrong cells when
//   - the page was drawn as a table page and composed as a frame page, or the other way round,
//   - it was not turned upright as it was drawn,
//   - on a frame page the title or the number cell it looked up covers less than 70 % of the
//     cell drawn there (intersection over union), on the page as the pass left it,
//   - on a frame page the number carried into the result, read back from the result's number
//     cell, is not the number drawn with its initial made J (J put before a first figure; a J
//     first kept), where the reader has its models (the "number" column counts these).
// That count, the pages a clerk would ship wrong, is the headline. A page the checks of the
// carried cells skipped is counted as caught when its cells were wrong so, and as skipped wrongly
// (a false alarm) when they were right. (The batch's check against its set needs a set, which
// these pages, each of its own layout, are not.)
//
// usage: bench_fieldeval [--pages N] [--seed S] [--kind NAME] [--max-dpi D] [--threads T]
//                        [--failures] [--save DIR] [--no-pass]
// --failures lists every page that a mode did not handle, every page done with wrong cells and
// every page a pass skipped, with the reason; --save writes the pages robust mode did not handle, and those a pass did wrong
// or a check of its cells skipped, as PNG files into DIR;
// --no-pass leaves out the passes.
#include "analysis/PageAnalysis.h"
#include "analysis/PageOrientation.h"
#include "analysis/PageStructure.h"
#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"
#include "imaging/QuarterTurn.h"
#include "imaging/Rotation.h"
#include "processing/Straightening.h"
#include "processing/DrawingFolder.h"
#include "processing/NumberInitial.h"
#include "processing/Pass.h"
#include "reading/NumberCheck.h"
#include "reading/TextNormalisation.h"
#include "samples/SampleSet.h"
#include "testkit/FieldPages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using analysis::AnalysisMode;
using testkit::FieldKind;

constexpr int kMargin = 5;
constexpr double kMaxLeanLeft = 0.05;       // degrees
constexpr double kCellTolerance = 3;        // pixels
constexpr double kMinCarriedOverlap = 0.7;  // intersection over union of a carried cell
const QString kStandardFrame = QStringLiteral("竣工图框.png");

struct Outcome {
    bool handled = false;
    QString reason;
    double ms = 0;
};

// The inner edges of the block's cell at (row, column), counted from 1.
std::optional<analysis::Cell> CellAt(const analysis::TitleBlock& block, int row, int column) {
    const std::optional<analysis::TitleBlockCell> at = block.At({row, column});
    if (!at) return std::nullopt;
    const QRect& inside = at->inside;
    return analysis::Cell{inside.left(), inside.top(), inside.right(), inside.bottom()};
}

QString CheckGrid(const analysis::TitleBlock& grid, const testkit::FieldPage& page, double turn) {
    const testkit::TitleBlockTruth& block = page.truth.block;
    if (grid.Rows() != block.rows || grid.Columns() != block.columns)
        return QStringLiteral("grid %1 x %2, drawn %3 x %4")
            .arg(grid.Rows())
            .arg(grid.Columns())
            .arg(block.rows)
            .arg(block.columns);
    for (int r = 0; r < block.rows; ++r) {
        for (int c = 0; c < block.columns; ++c) {
            const std::optional<testkit::CellEdges> drawn = testkit::ExpectedCell(page, turn, r, c);
            const std::optional<analysis::Cell> at = CellAt(grid, r + 1, c + 1);
            const bool found = at.has_value();
            if (found != drawn.has_value())
                return QStringLiteral("cell %1,%2 %3")
                    .arg(r + 1)
                    .arg(c + 1)
                    .arg(found ? QStringLiteral("not drawn") : QStringLiteral("missing"));
            if (!found) continue;
            const analysis::Cell& cell = *at;
            const double off =
                std::max({std::abs(cell.left - drawn->left), std::abs(cell.right - drawn->right),
                          std::abs(cell.top - drawn->top), std::abs(cell.bottom - drawn->bottom)});
            if (off > kCellTolerance)
                return QStringLiteral("cell %1,%2 off by %3 px (%4 %5 %6 %7, drawn %8 %9 %10 %11)")
                    .arg(r + 1)
                    .arg(c + 1)
                    .arg(off, 0, 'f', 1)
                    .arg(cell.left)
                    .arg(cell.top)
                    .arg(cell.right)
                    .arg(cell.bottom)
                    .arg(drawn->left, 0, 'f', 0)
                    .arg(drawn->top, 0, 'f', 0)
                    .arg(drawn->right, 0, 'f', 0)
                    .arg(drawn->bottom, 0, 'f', 0);
        }
    }
    return {};
}

analysis::DrawingClass Detect(AnalysisMode mode, const imaging::Canvas& canvas,
                              analysis::BinaryMatrix& matrix, analysis::CornerPoints& corners,
                              std::optional<analysis::LongLines>& lines) {
    try {
        return analysis::DetectPage(mode, canvas, kMargin, matrix, corners, {}, &lines);
    } catch (const analysis::MatrixReadError&) {
        return analysis::DrawingClass::NotClassified;
    }
}

Outcome Evaluate(const testkit::FieldPage& page, AnalysisMode mode) {
    Outcome outcome;
    QElapsedTimer timer;
    timer.start();
    imaging::Canvas canvas, scratch;
    canvas.SetPicture(page.image);
    analysis::BinaryMatrix matrix;
    analysis::CornerPoints corners;
    std::optional<analysis::LongLines> lines;
    analysis::DrawingClass found = Detect(mode, canvas, matrix, corners, lines);
    const int drawn = page.truth.drawingClass;
    int upright = 0;  // quarter turns applied to set the page upright
    if (mode == AnalysisMode::Robust && !matrix.Empty()) {
        const analysis::PageOrientation orientation = analysis::FindPageOrientation(
            matrix,
            lines ? *lines : analysis::FindLongLines(matrix, analysis::MinLineLength(matrix)));
        if (!orientation.known) {
            outcome.reason = QStringLiteral("orientation unknown");
            outcome.ms = timer.nsecsElapsed() / 1e6;
            return outcome;
        }
        if (orientation.quarterTurns != 0) {
            upright = orientation.quarterTurns;
            imaging::TurnCanvasByQuarters(canvas, upright, scratch);
            corners.Clear();
            found = Detect(mode, canvas, matrix, corners, lines);
        }
    }
    if ((upright + page.truth.quarterTurns) % 4 != 0) {
        outcome.reason = QStringLiteral("not turned upright (turned %1°)").arg(90 * upright);
        outcome.ms = timer.nsecsElapsed() / 1e6;
        return outcome;
    }
    if (static_cast<int>(found) != drawn) {
        outcome.reason = QStringLiteral("class %1").arg(static_cast<int>(found));
        outcome.ms = timer.nsecsElapsed() / 1e6;
        return outcome;
    }
    const double lean = analysis::LeanOf(corners);
    const double turn = processing::NeedsStraightening(lean) ? lean : 0;
    if (turn != 0) {
        imaging::RotateCanvas(canvas, turn, scratch);
        canvas.TakePictureFrom(scratch);
        corners.Clear();
        Detect(mode, canvas, matrix, corners, lines);
    }
    const double left = page.truth.leanDegrees - turn;
    QString reason;
    if (std::abs(left) > kMaxLeanLeft) reason = QStringLiteral("lean left %1").arg(left, 0, 'f', 3);
    if (reason.isEmpty() && drawn == 8) {
        analysis::TitleBlock grid;
        try {
            grid = analysis::MeasureTitleBlock(mode, matrix, corners, nullptr,
                                               lines ? &*lines : nullptr);
        } catch (const analysis::MatrixReadError&) {
            grid = analysis::TitleBlock();
        }
        reason = CheckGrid(grid, page, turn);
    }
    outcome.ms = timer.nsecsElapsed() / 1e6;
    outcome.handled = reason.isEmpty();
    outcome.reason = reason;
    return outcome;
}

// What a whole pass made of the page.
struct PassVerdict {
    bool done = false;
    // Done with wrong cells; or, for a page a check of the carried cells skipped, rightly so.
    bool wrong = false;
    bool checked = false;  // skipped by a check of the carried cells
    bool numberWrong = false;  // done, and the result's number reads otherwise than it should
    processing::ReasonCode code = processing::ReasonCode::None;
    QString reason;      // what was wrong, or why the pass did not finish the page
};

// The standard frame of the sample set, written into `folder` and measured by a pass.
std::optional<processing::StandardFrameSnapshot> MeasureStandardFrame(const QString& folder) {
    for (const samples::SamplePage& sample : samples::DescribeSampleSet().pages) {
        if (sample.kind != samples::PageKind::StandardFrame) continue;
        if (!imaging::SaveImageFile(samples::DrawSamplePage(sample),
                                    QDir(folder).filePath(kStandardFrame)))
            return std::nullopt;
        processing::PassInput input;
        input.folder = folder;
        input.file = kStandardFrame;
        input.standard.frame.fileName = kStandardFrame;
        processing::PassWorkspace workspace;
        const processing::PassReport report = processing::RunPass(input, workspace);
        if (report.outcome != processing::PassOutcome::Measured) return std::nullopt;
        processing::StandardFrameSnapshot standard;
        standard.frame.fileName = kStandardFrame;
        standard.frame.regions = report.layout.regions;
        standard.frame.measured = true;
        return standard;
    }
    return std::nullopt;
}

double Overlap(const analysis::Cell& a, const testkit::CellEdges& b) {
    const double w = std::min<double>(a.right, b.right) - std::max<double>(a.left, b.left);
    const double h = std::min<double>(a.bottom, b.bottom) - std::max<double>(a.top, b.top);
    if (w <= 0 || h <= 0) return 0;
    const double both = w * h;
    const double areaA = double(a.right - a.left) * (a.bottom - a.top);
    const double areaB = (b.right - b.left) * (b.bottom - b.top);
    return both / (areaA + areaB - both);
}

// The reasons of the checks of the carried cells.
bool IsCellCheck(processing::ReasonCode code) {
    using processing::ReasonCode;
    return code == ReasonCode::TitleCellNotTitle || code == ReasonCode::NumberCellNotNumber ||
           code == ReasonCode::TitleLabelOfOther || code == ReasonCode::NumberLabelOfOther ||
           code == ReasonCode::TitleCellBlank || code == ReasonCode::NumberCellBlank;
}

// What is wrong with what the pass took the page for and the cells it took as its title and
// number; empty when they are the drawn ones.
QString CarriedFault(const testkit::FieldPage& page, const processing::PassReport& report,
                     const std::optional<testkit::GridPlace>& title,
                     const std::optional<testkit::GridPlace>& number) {
    const int drawn = page.truth.drawingClass;
    const analysis::PageLayout& layout = report.layout;
    if (static_cast<int>(layout.drawingClass) != drawn)
        return QStringLiteral("taken as class %1").arg(static_cast<int>(layout.drawingClass));
    const int turned = report.uprightTurnDegrees / 90;
    if ((turned + page.truth.quarterTurns) % 4 != 0)
        return QStringLiteral("turned %1°, drawn turned %2°")
            .arg(report.uprightTurnDegrees)
            .arg(90 * page.truth.quarterTurns);
    if (drawn != 8) return {};
    if (!title || !number) return QStringLiteral("no title or number drawn");
    const double straightened = layout.straightened ? layout.lean : 0;
    const std::pair<const char*, testkit::GridPlace> carried[] = {{"title", *title},
                                                                  {"number", *number}};
    for (const auto& [what, place] : carried) {
        const analysis::Cell cell =
            CellAt(layout.titleBlock, place.row + 1, place.column + 1).value_or(analysis::Cell{});
        const std::optional<testkit::CellEdges> drawnCell =
            testkit::ExpectedCell(page, straightened, place.row, place.column);
        const double overlap = drawnCell ? Overlap(cell, *drawnCell) : 0;
        if (overlap < kMinCarriedOverlap)
            return QStringLiteral("%1 cell %2,%3 overlaps the drawn one %4 %")
                .arg(QLatin1String(what))
                .arg(place.row + 1)
                .arg(place.column + 1)
                .arg(100 * overlap, 0, 'f', 0);
    }
    return {};
}

// What is wrong with the number the result carries: read back from the standard frame's number
// cell of the written result, it must be the number drawn with its initial made J. Empty when it
// reads so, or cannot be read at all.
QString CarriedNumberFault(const testkit::FieldPage& page, const processing::PassReport& report,
                           const processing::StandardFrameSnapshot& standard,
                           reading::TextReader& reader) {
    QString drawn;
    for (const testkit::BlockText& text : page.truth.block.texts) {
        if (text.role == testkit::CellRole::Number) drawn = text.text;
    }
    if (drawn.isEmpty() || !standard.frame.regions.number) return {};
    const QString expected = reading::NumberWithInitialJ(reading::NormaliseNumber(drawn));
    QImage written;
    if (!imaging::ReadImageFile(report.output, written))
        return QStringLiteral("result not read back");
    const QRect& cell = *standard.frame.regions.number;
    QString read = processing::ReadBackNumber(reader, written, cell, expected);
    if (read == expected) return {};
    // A number too small for its glyphs to be told apart is read as the cell's text.
    if (read.isEmpty()) read = reader.Read(written, cell, reading::TextKind::Number).text;
    // Nothing read is no wrong number: the reader could not tell.
    if (read == expected || read.isEmpty()) return {};
    return QStringLiteral("number reads \"%1\", drawn \"%2\"").arg(read, expected);
}

// Runs the frame swap over the page as a batch would and judges what it reported done, and
// what the checks of the carried cells skipped.
PassVerdict EvaluatePass(const testkit::FieldPage& page, const QString& folder, const QString& name,
                         const processing::StandardFrameSnapshot& standard,
                         processing::PassWorkspace& workspace) {
    PassVerdict verdict;
    const QString path = QDir(folder).filePath(name);
    if (!imaging::SaveImageFile(page.image, path)) {
        verdict.reason = QStringLiteral("page not written");
        return verdict;
    }
    processing::PassInput input;
    input.folder = folder;
    input.file = name;
    input.standard = standard;
    input.options.autoSave = true;
    input.options.applyStandardFrame = true;
    const std::optional<testkit::GridPlace> title = testkit::TitlePlace(page.truth);
    const std::optional<testkit::GridPlace> number = testkit::NumberPlace(page.truth);
    if (title && number) {
        input.options.drawingFrameRegions = {{title->row + 1, title->column + 1},
                                             {number->row + 1, number->column + 1}};
    }
    const processing::PassReport report = processing::RunPass(input, workspace);
    QFile::remove(path);
    verdict.done = report.outcome == processing::PassOutcome::Done;
    verdict.checked = IsCellCheck(report.reason.code);
    QString fault = CarriedFault(page, report, title, number);
    if (verdict.done && fault.isEmpty() && page.truth.drawingClass == 8 &&
        workspace.Reader().Ready()) {
        fault = CarriedNumberFault(page, report, standard, workspace.Reader());
        verdict.numberWrong = !fault.isEmpty();
    }
    if (!report.output.isEmpty()) QFile::remove(report.output);
    if (verdict.done) {
        verdict.wrong = !fault.isEmpty();
        verdict.reason = fault;
    } else {
        verdict.wrong = verdict.checked && !fault.isEmpty();
        verdict.reason = report.reason.Text() + (fault.isEmpty() ? QString() : QStringLiteral(" (") + fault + QStringLiteral(")"));
        verdict.code = report.reason.code;
    }
    return verdict;
}

struct Tally {
    int pages = 0;
    int handled[2] = {0, 0};
    double ms[2] = {0, 0};
    int done = 0;       // pages a pass reported done
    int doneWrong = 0;  // of those, done with wrong cells
    int numberWrong = 0;  // of those, done with a number that reads wrong in the result
    int caught = 0;     // skipped by a check of the carried cells, which were wrong
    int falseAlarm = 0; // skipped by a check of the carried cells, which were right
};

QString Percent(int part, int whole) {
    return QStringLiteral("%1 (%2 %)")
        .arg(part, 4)
        .arg(whole ? 100.0 * part / whole : 0, 5, 'f', 1);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: bench_fieldeval [--pages N] [--seed S] [--kind NAME] [--max-dpi D] "
                 "[--threads T] [--failures] [--save DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);

    int pages = 30, threads = 2;
    std::uint32_t firstSeed = 1;
    testkit::FieldPageOptions options;
    bool failures = false, passes = true;
    QString saveDir, onlyKind;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--pages") && hasValue) {
            pages = args[++i].toInt();
        } else if (a == QLatin1String("--seed") && hasValue) {
            firstSeed = args[++i].toUInt();
        } else if (a == QLatin1String("--kind") && hasValue) {
            onlyKind = args[++i];
        } else if (a == QLatin1String("--max-dpi") && hasValue) {
            options.maxDotsPerInch = args[++i].toInt();
        } else if (a == QLatin1String("--threads") && hasValue) {
            threads = std::max(1, args[++i].toInt());
        } else if (a == QLatin1String("--failures")) {
            failures = true;
        } else if (a == QLatin1String("--save") && hasValue) {
            saveDir = args[++i];
            failures = true;
        } else if (a == QLatin1String("--no-pass")) {
            passes = false;
        } else {
            return Usage();
        }
    }
    if (pages <= 0) return Usage();
    if (!saveDir.isEmpty() && !QDir().mkpath(saveDir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(saveDir));
        return 1;
    }

    std::vector<FieldKind> kinds;
    for (FieldKind kind : testkit::AllFieldKinds()) {
        if (onlyKind.isEmpty() || onlyKind == QLatin1String(testkit::FieldKindName(kind)))
            kinds.push_back(kind);
    }
    if (kinds.empty()) return Usage();

    struct Job {
        FieldKind kind;
        std::uint32_t seed;
    };
    std::vector<Job> jobs;
    for (FieldKind kind : kinds) {
        for (int i = 0; i < pages; ++i)
            jobs.push_back({kind, firstSeed + static_cast<std::uint32_t>(i)});
    }
    std::vector<Tally> tallies(kinds.size());
    QTemporaryDir passFolder;
    std::optional<processing::StandardFrameSnapshot> standard;
    if (passes) {
        standard = MeasureStandardFrame(passFolder.path());
        if (!standard || !processing::EnsureOutputFolder(passFolder.path())) {
            std::fprintf(stderr, "the sample set's standard frame could not be measured\n");
            return 1;
        }
    }
    std::mutex lock;
    std::atomic<size_t> next{0};
    const AnalysisMode modes[2] = {AnalysisMode::Exact, AnalysisMode::Robust};
    auto work = [&] {
        processing::PassWorkspace workspace;
        for (size_t j = next++; j < jobs.size(); j = next++) {
            const Job& job = jobs[j];
            const testkit::FieldPage page = testkit::DrawFieldPage(job.kind, job.seed, options);
            Outcome outcomes[2];
            for (int m = 0; m < 2; ++m)
                outcomes[m] = Evaluate(page, modes[m]);
            PassVerdict verdict;
            if (passes)
                verdict = EvaluatePass(page, passFolder.path(),
                                       QStringLiteral("page-%1.png").arg(j), *standard, workspace);
            const std::lock_guard<std::mutex> guard(lock);
            const size_t k = std::find(kinds.begin(), kinds.end(), job.kind) - kinds.begin();
            Tally& tally = tallies[k];
            ++tally.pages;
            for (int m = 0; m < 2; ++m) {
                tally.handled[m] += outcomes[m].handled ? 1 : 0;
                tally.ms[m] += outcomes[m].ms;
                if (failures && !outcomes[m].handled)
                    std::printf("%-6s %-14s seed %-4u %s  [%s]\n", m == 0 ? "exact" : "robust",
                                testkit::FieldKindName(job.kind), job.seed,
                                qPrintable(outcomes[m].reason), qPrintable(page.truth.description));
            }
            tally.done += verdict.done ? 1 : 0;
            tally.doneWrong += verdict.done && verdict.wrong ? 1 : 0;
            tally.numberWrong += verdict.numberWrong ? 1 : 0;
            tally.caught += verdict.checked && verdict.wrong ? 1 : 0;
            tally.falseAlarm += verdict.checked && !verdict.wrong ? 1 : 0;
            if (failures && (verdict.wrong || verdict.checked))
                std::printf("pass   %-14s seed %-4u %s: %s  [%s]\n",
                            testkit::FieldKindName(job.kind), job.seed,
                            verdict.done      ? "done with wrong cells"
                            : verdict.wrong   ? "skipped, wrong cells caught"
                                              : "skipped, right cells (false alarm)",
                            qPrintable(verdict.reason), qPrintable(page.truth.description));
            else if (failures && passes && !verdict.done)
                std::printf("pass   %-14s seed %-4u skipped: %s  [%s]\n",
                            testkit::FieldKindName(job.kind), job.seed,
                            qPrintable(verdict.reason), qPrintable(page.truth.description));
            if (!saveDir.isEmpty() && (!outcomes[1].handled || verdict.wrong || verdict.checked))
                imaging::SaveImageFile(
                    page.image, QDir(saveDir).filePath(
                                    QStringLiteral("%1-%2.png")
                                        .arg(QString::fromLatin1(testkit::FieldKindName(job.kind))
                                                 .replace(QLatin1Char(' '), QLatin1Char('_')))
                                        .arg(job.seed)));
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();

    std::printf("\n%-16s %6s  %-16s %-16s %10s %10s %6s %11s %7s %7s %7s\n", "kind", "pages",
                "exact", "robust", "exact ms", "robust ms", "done", "done wrong", "number",
                "caught", "false");
    Tally total;
    const auto line = [&](const char* name, const Tally& t) {
        std::printf("%-16s %6d  %-16s %-16s %10.0f %10.0f %6s %11s %7s %7s %7s\n", name, t.pages,
                    qPrintable(Percent(t.handled[0], t.pages)),
                    qPrintable(Percent(t.handled[1], t.pages)), t.ms[0] / std::max(t.pages, 1),
                    t.ms[1] / std::max(t.pages, 1),
                    passes ? qPrintable(QString::number(t.done)) : "-",
                    passes ? qPrintable(QString::number(t.doneWrong)) : "-",
                    passes ? qPrintable(QString::number(t.numberWrong)) : "-",
                    passes ? qPrintable(QString::number(t.caught)) : "-",
                    passes ? qPrintable(QString::number(t.falseAlarm)) : "-");
    };
    for (size_t k = 0; k < kinds.size(); ++k) {
        const Tally& t = tallies[k];
        line(testkit::FieldKindName(kinds[k]), t);
        total.pages += t.pages;
        total.done += t.done;
        total.doneWrong += t.doneWrong;
        total.numberWrong += t.numberWrong;
        total.caught += t.caught;
        total.falseAlarm += t.falseAlarm;
        for (int m = 0; m < 2; ++m) {
            total.handled[m] += t.handled[m];
            total.ms[m] += t.ms[m];
        }
    }
    line("total", total);
    std::printf(
        "\nhandled as drawn: the class drawn, upright; lean left after straightening <= %.2f "
        "degrees; on frame pages the title block's grid with every cell within %.0f "
        "pixels. Aim: robust >= 95 %% in total.\n",
        kMaxLeanLeft, kCellTolerance);
    if (passes)
        std::printf(
            "done wrong: pages a whole frame-swap pass (robust analysis, standard frame applied, "
            "saving on) reported done although they were composed from the wrong cells, turned "
            "wrong or taken for the wrong class, or whose number reads back wrong from the result "
            "(number: these). Aim: 0.\ncaught / false: pages the checks of the carried cells "
            "skipped whose cells were wrong / right.\n");
    return 0;
}
