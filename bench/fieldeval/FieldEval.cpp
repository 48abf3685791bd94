// How many field pages the exact and the robust analysis handle as drawn.
//
// Every page of every kind goes through the analysis as the pipeline takes it: detection; on a
// frame or table page the lean of corners 0 and 3, and when 0.1 <= |lean| < 5 the page turned
// level and detected again; on a frame page the cell grid. A page is handled as drawn when
//   - the class is the one drawn,
//   - the lean left after straightening (the page's true lean less the turn applied) is at most
//     0.05 degrees,
//   - on a frame page the grid has the title block's rows and columns, the cells the block has
//     and no others, and every cell edge within 3 pixels of where it was drawn.
//
// usage: bench_fieldeval [--pages N] [--seed S] [--kind NAME] [--max-dpi D] [--threads T]
//                        [--failures] [--save DIR]
// --failures lists every page that a mode did not handle, with the reason; --save writes those
// pages as PNG files into DIR.
#include "analysis/PageAnalysis.h"
#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"
#include "imaging/Rotation.h"
#include "processing/Straightening.h"
#include "testkit/FieldPages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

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
constexpr double kMaxLeanLeft = 0.05;  // degrees
constexpr double kCellTolerance = 3;   // pixels

struct Outcome {
    bool handled = false;
    QString reason;
    double ms = 0;
};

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
            const std::optional<analysis::TitleBlockCell> at = grid.At({r + 1, c + 1});
            const bool found = at.has_value();
            if (found != drawn.has_value())
                return QStringLiteral("cell %1,%2 %3")
                    .arg(r + 1)
                    .arg(c + 1)
                    .arg(found ? QStringLiteral("not drawn") : QStringLiteral("missing"));
            if (!found) continue;
            const QRect& inside = at->inside;
            const struct {
                int left, top, right, bottom;
            } cell{inside.left(), inside.top(), inside.right(), inside.bottom()};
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
    const analysis::DrawingClass found = Detect(mode, canvas, matrix, corners, lines);
    const int drawn = page.truth.drawingClass;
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

struct Tally {
    int pages = 0;
    int handled[2] = {0, 0};
    double ms[2] = {0, 0};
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
    bool failures = false;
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
    std::mutex lock;
    std::atomic<size_t> next{0};
    const AnalysisMode modes[2] = {AnalysisMode::Exact, AnalysisMode::Robust};
    auto work = [&] {
        for (size_t j = next++; j < jobs.size(); j = next++) {
            const Job& job = jobs[j];
            const testkit::FieldPage page = testkit::DrawFieldPage(job.kind, job.seed, options);
            Outcome outcomes[2];
            for (int m = 0; m < 2; ++m)
                outcomes[m] = Evaluate(page, modes[m]);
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
            if (!saveDir.isEmpty() && !outcomes[1].handled)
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

    std::printf("\n%-16s %6s  %-16s %-16s %10s %10s\n", "kind", "pages", "exact", "robust",
                "exact ms", "robust ms");
    Tally total;
    for (size_t k = 0; k < kinds.size(); ++k) {
        const Tally& t = tallies[k];
        std::printf("%-16s %6d  %-16s %-16s %10.0f %10.0f\n", testkit::FieldKindName(kinds[k]),
                    t.pages, qPrintable(Percent(t.handled[0], t.pages)),
                    qPrintable(Percent(t.handled[1], t.pages)), t.ms[0] / std::max(t.pages, 1),
                    t.ms[1] / std::max(t.pages, 1));
        total.pages += t.pages;
        for (int m = 0; m < 2; ++m) {
            total.handled[m] += t.handled[m];
            total.ms[m] += t.ms[m];
        }
    }
    std::printf("%-16s %6d  %-16s %-16s %10.0f %10.0f\n", "total", total.pages,
                qPrintable(Percent(total.handled[0], total.pages)),
                qPrintable(Percent(total.handled[1], total.pages)),
                total.ms[0] / std::max(total.pages, 1), total.ms[1] / std::max(total.pages, 1));
    std::printf(
        "\nhandled as drawn: the class drawn; lean left after straightening <= %.2f "
        "degrees; on frame pages the title block's grid with every cell within %.0f "
        "pixels. Aim: robust >= 95 %% in total.\n",
        kMaxLeanLeft, kCellTolerance);
    return 0;
}
