// A long frame-swap batch stays flat: `morvane-cli process` over 100, 500 and 1,000 pages, each
// run a process of its own, with its peak resident memory (from the kernel's account of the
// child, and within the run as its report reaches 100, 500 and 1,000 pages) and its seconds per
// page (wall clock over the whole run, and the passes' own seconds of the first and the last
// hundred pages from the report).
//
// The pages are field pages of every kind (clean, skewed, thin lines, stamps, light rules, marks,
// scans, table pages, title blocks in the corner or along the edge) drawn at 100 dpi, so that a run
// takes minutes: 40 distinct pages, hard-linked under 1,000 names, and the sample set's standard
// frame.
//
// Aims: peak memory after 1,000 pages at most 1.15 x that after 100 (both of separate runs and
// within the run of 1,000); seconds per page at 1,000
// pages within 1.1 x of those at 100, and the last hundred passes no slower than the first.
//
// usage: bench_long_batch [--jobs N] [--pages 100,500,1000] [--keep DIR]
// --keep writes the pages and the batch folders into DIR and leaves them there.
#include "imaging/ImageFile.h"
#include "samples/SampleSet.h"
#include "testkit/FieldPages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int kDistinctPages = 40;
constexpr int kSeedsPerKind = kDistinctPages / 10;
constexpr int kDotsPerInch = 100;
const QString kStandardFrame = QStringLiteral("竣工图框.png");

// Writes the distinct pages into `folder` and returns their names.
QStringList WriteDistinctPages(const QString& folder) {
    QStringList names;
    testkit::FieldPageOptions options;
    options.maxDotsPerInch = kDotsPerInch;
    for (const testkit::FieldKind kind : testkit::AllFieldKinds()) {
        for (int seed = 1; seed <= kSeedsPerKind; ++seed) {
            const testkit::FieldPage page = testkit::DrawFieldPage(kind, 7000 + seed, options);
            const QString name = QStringLiteral("%1-%2.png")
                                     .arg(QLatin1String(testkit::FieldKindName(kind)))
                                     .arg(seed);
            imaging::SaveImageFile(page.image, QDir(folder).filePath(name));
            names << name;
        }
    }
    for (const samples::SamplePage& page : samples::DescribeSampleSet().pages) {
        if (page.fileName == kStandardFrame)
            imaging::SaveImageFile(samples::DrawSamplePage(page),
                                   QDir(folder).filePath(kStandardFrame));
    }
    return names;
}

// A folder of `count` pages, named in list order, linked to the distinct pages in turn.
bool MakeBatchFolder(const QString& pool, const QStringList& distinct, const QString& folder,
                     int count) {
    QDir().mkpath(folder);
    const auto linkTo = [&](const QString& from, const QString& to) {
        return link(QFile::encodeName(QDir(pool).filePath(from)).constData(),
                    QFile::encodeName(QDir(folder).filePath(to)).constData()) == 0;
    };
    if (!linkTo(kStandardFrame, kStandardFrame)) return false;
    for (int i = 0; i < count; ++i) {
        const QString& page = distinct[i % distinct.size()];
        if (!linkTo(page, QStringLiteral("P%1 %2").arg(i + 1, 4, 10, QLatin1Char('0')).arg(page)))
            return false;
    }
    return true;
}

struct Run {
    bool ok = false;
    double seconds = 0;  // wall clock of the whole process
    long peakKiB = 0;    // its peak resident memory
    // Its peak when its report had reached 100, 500 and 1,000 pages (where it did).
    std::vector<std::pair<int, long>> peakAfter;
    double firstPasses = 0;  // mean seconds of the passes of the first and the last hundred pages
    double lastPasses = 0;
    // The median over the distinct pages of a page's mean pass time in the second half of the run
    // to that in the first: the same pages, wherever they stand.
    double laterToEarlier = 0;
};

// The peak resident memory of a running process so far (its VmHWM), in KiB; 0 when unknown.
long PeakSoFar(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

qsizetype LinesIn(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
}

// Runs the command with standard output and error thrown away; its exit status, time and peak,
// and its peak as the report at `report` reaches each of `marks` lines.
Run RunProcess(const std::vector<std::string>& arguments, const QString& report,
               std::vector<int> marks) {
    Run run;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t ended = wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid) break;
        if (ended != 0) return run;
        const qsizetype lines = LinesIn(report);
        while (!marks.empty() && lines >= marks.front()) {
            run.peakAfter.emplace_back(marks.front(), PeakSoFar(pid));
            marks.erase(marks.begin());
        }
        usleep(50'000);
    }
    run.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    run.peakKiB = usage.ru_maxrss;
    // Marks the report reached as the process ended: its peak is the final one.
    for (const int mark : marks) {
        if (LinesIn(report) >= mark) run.peakAfter.emplace_back(mark, run.peakKiB);
    }
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The mean of the passes' seconds over report lines [from, to).
double MeanPassSeconds(const QList<QByteArray>& lines, qsizetype from, qsizetype to) {
    double sum = 0;
    int count = 0;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < std::min(to, lines.size()); ++i) {
        sum +=
            QJsonDocument::fromJson(lines[i]).object().value(QStringLiteral("seconds")).toDouble();
        ++count;
    }
    return count > 0 ? sum / count : 0;
}

Run RunBatch(const QString& folder, int jobs) {
    const QString report = folder + QStringLiteral(".jsonl");
    const auto text = [](const QString& s) { return std::string(QFile::encodeName(s)); };
    Run run =
        RunProcess({MORVANE_CLI_PATH, "process", text(folder), "--standard-frame",
                    text(kStandardFrame), "--set", "autoSave=on", "--set", "applyStandardFrame=on",
                    "--jobs", std::to_string(jobs), "--report", text(report)},
                   report, {100, 500, 1000});
    QFile file(report);
    if (run.ok && file.open(QIODevice::ReadOnly)) {
        QList<QByteArray> lines = file.readAll().trimmed().split('\n');
        // The standard frame's measuring pass is left out: the rest are the pages' own.
        lines.removeIf([](const QByteArray& line) { return line.contains("\"measured\""); });
        run.firstPasses = MeanPassSeconds(lines, 0, 100);
        std::map<QString, std::pair<std::vector<double>, std::vector<double>>> byPage;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QJsonObject object = QJsonDocument::fromJson(lines[i]).object();
            const QString page = object.value(QStringLiteral("file")).toString().section(u' ', 1);
            auto& [earlier, later] = byPage[page];
            (2 * i < lines.size() ? earlier : later)
                .push_back(object.value(QStringLiteral("seconds")).toDouble());
        }
        std::vector<double> ratios;
        const auto mean = [](const std::vector<double>& v) {
            return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
        };
        for (const auto& [page, halves] : byPage) {
            if (!halves.first.empty() && !halves.second.empty() && mean(halves.first) > 0)
                ratios.push_back(mean(halves.second) / mean(halves.first));
        }
        if (!ratios.empty()) {
            std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
            run.laterToEarlier = ratios[ratios.size() / 2];
        }
        run.lastPasses = MeanPassSeconds(lines, lines.size() - 100, lines.size());
    }
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    int jobs = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    std::vector<int> sizes = {100, 500, 1000};
    QString keep;
    const QStringList arguments = QGuiApplication::arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--jobs")) jobs = arguments[i + 1].toInt();
        if (arguments[i] == QLatin1String("--keep")) keep = arguments[i + 1];
        if (arguments[i] == QLatin1String("--pages")) {
            sizes.clear();
            for (const QString& size : arguments[i + 1].split(u','))
                sizes.push_back(size.toInt());
        }
    }
    QTemporaryDir temporary;
    const QDir dir(keep.isEmpty() ? temporary.path() : keep);
    const QString pool = dir.filePath(QStringLiteral("pool"));
    QDir().mkpath(pool);
    const QStringList distinct = WriteDistinctPages(pool);
    std::printf(
        "frame-swap batches of field pages (%d distinct, %d dpi), --jobs %d, each run a "
        "process of its own\n",
        kDistinctPages, kDotsPerInch, jobs);
    std::printf("%7s %12s %14s %22s\n", "pages", "peak MiB", "s/page (wall)",
                "pass s: first/last 100");
    std::vector<Run> runs;
    for (const int size : sizes) {
        const QString folder = dir.filePath(QStringLiteral("batch-%1").arg(size));
        if (!MakeBatchFolder(pool, distinct, folder, size)) {
            std::printf("cannot make the folder of %d pages\n", size);
            return 1;
        }
        const Run run = RunBatch(folder, jobs);
        if (!run.ok) {
            std::printf("the batch of %d pages failed\n", size);
            return 1;
        }
        std::printf("%7d %12.1f %14.4f %12.4f / %.4f", size, run.peakKiB / 1024.0,
                    run.seconds / size, run.firstPasses, run.lastPasses);
        for (const auto& [pages, peak] : run.peakAfter)
            std::printf("   after %d: %.1f", pages, peak / 1024.0);
        std::printf("\n");
        runs.push_back(run);
        if (keep.isEmpty()) QDir(folder).removeRecursively();
    }
    if (runs.size() >= 2) {
        const Run& first = runs.front();
        const Run& last = runs.back();
        std::printf("  peak memory at %d pages: %.3f x that at %d (aim <= 1.15)\n", sizes.back(),
                    static_cast<double>(last.peakKiB) / first.peakKiB, sizes.front());
        if (last.peakAfter.size() >= 2 && last.peakAfter.front().second > 0) {
            std::printf(
                "  within the run of %d: peak after %d pages %.3f x that after %d "
                "(aim <= 1.15)\n",
                sizes.back(), last.peakAfter.back().first,
                static_cast<double>(last.peakAfter.back().second) / last.peakAfter.front().second,
                last.peakAfter.front().first);
        }
        std::printf("  seconds per page at %d pages: %.3f x those at %d (aim <= 1.1)\n",
                    sizes.back(), (last.seconds / sizes.back()) / (first.seconds / sizes.front()),
                    sizes.front());
        std::printf(
            "  the last hundred passes of %d: %.3f x the first hundred; a page's passes in "
            "the second half: %.3f x its passes in the first (median; aim <= 1.1)\n",
            sizes.back(), last.lastPasses / last.firstPasses, last.laterToEarlier);
    }
    return 0;
}
