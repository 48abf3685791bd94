// A frame-swap batch with the standard frame over 30 colour drawing pages (the sample set's ten
// drawing pages saved as 24-bit PNG, three copies each) by `morvane-cli process`, with one worker
// and with two, next to a `vips copy` loop over the same pages (decode and PNG encode of each
// page, one process per page, as a shell loop would run it), all in one run.
//
// Aims on a 2-processor machine: two workers at least 1.8 x as fast as one; the two-worker batch
// at most 0.45 x the vips loop. Every run writes the same results (checked here byte for byte).
#include "imaging/ImageFile.h"
#include "samples/SampleSet.h"
#include "support/BenchSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr int kRuns = 3;
constexpr int kCopies = 3;
const QString kStandardFrame = QStringLiteral("竣工图框.png");

// The pages as 24-bit PNG (the way pages exported from PDF sets come), and the standard frame.
QStringList WritePages(const QString& folder) {
    QStringList pages;
    const samples::SampleSet set = samples::DescribeSampleSet();
    for (const samples::SamplePage& page : set.pages) {
        const QImage image = samples::DrawSamplePage(page);
        if (page.fileName == kStandardFrame) {
            imaging::SaveImageFile(image, QDir(folder).filePath(kStandardFrame));
            continue;
        }
        const QImage colour = image.convertToFormat(QImage::Format_RGB888);
        for (int copy = 1; copy <= kCopies; ++copy) {
            const QString name = QStringLiteral("%1 %2").arg(copy).arg(page.fileName);
            colour.save(QDir(folder).filePath(name));
            pages << name;
        }
    }
    return pages;
}

QByteArray FolderDigest(const QString& folder) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly)) hash.addData(file.readAll());
    }
    return hash.result().toHex().left(16);
}

// Milliseconds of one batch; -1 when it failed.
double RunBatch(const QString& folder, int jobs) {
    QDir(QDir(folder).filePath(QStringLiteral("OK"))).removeRecursively();
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(MORVANE_CLI_PATH),
                  {QStringLiteral("process"), folder, QStringLiteral("--standard-frame"),
                   kStandardFrame, QStringLiteral("--set"), QStringLiteral("autoSave=on"),
                   QStringLiteral("--set"), QStringLiteral("applyStandardFrame=on"),
                   QStringLiteral("--jobs"), QString::number(jobs)});
    if (!process.waitForFinished(-1) || process.exitCode() != 0) return -1;
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double RunVipsLoop(const QString& folder, const QStringList& pages, const QString& out) {
    QDir().mkpath(out);
    QElapsedTimer timer;
    timer.start();
    for (const QString& page : pages) {
        const int status = QProcess::execute(
            QStringLiteral("vips"),
            {QStringLiteral("copy"), QDir(folder).filePath(page), QDir(out).filePath(page)});
        if (status != 0) return -1;
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("pages"));
    QDir().mkpath(folder);
    const QStringList pages = WritePages(folder);
    std::printf("%lld colour pages, %u processors, best of %d interleaved runs\n",
                static_cast<long long>(pages.size()), std::thread::hardware_concurrency(), kRuns);
    const bool haveVips = !QStandardPaths::findExecutable(QStringLiteral("vips")).isEmpty();

    double one = 1e300, two = 1e300, vips = 1e300;
    QByteArray digestOne, digestTwo;
    for (int run = 0; run < kRuns; ++run) {
        const double a = RunBatch(folder, 1);
        digestOne = FolderDigest(QDir(folder).filePath(QStringLiteral("OK")));
        const double b = RunBatch(folder, 2);
        digestTwo = FolderDigest(QDir(folder).filePath(QStringLiteral("OK")));
        if (a < 0 || b < 0) {
            std::printf("the batch failed\n");
            return 1;
        }
        one = std::min(one, a);
        two = std::min(two, b);
        if (haveVips) {
            const double v = RunVipsLoop(folder, pages, dir.filePath(QStringLiteral("vips")));
            if (v >= 0) vips = std::min(vips, v);
        }
    }
    bench::Report("process --jobs 1", one);
    bench::Report("process --jobs 2", two);
    std::printf("  two workers: %.2f x as fast as one (aim >= 1.8)\n", one / two);
    std::printf("  results of the two runs %s (%s)\n",
                digestOne == digestTwo ? "identical" : "DIFFER", digestOne.constData());
    if (haveVips && vips < 1e300) {
        bench::Report("vips copy loop", vips);
        std::printf("  --jobs 2: %.2f x the vips loop (aim <= 0.45); --jobs 1: %.2f x\n",
                    two / vips, one / vips);
    } else {
        std::printf("vips not found: install libvips-tools for the comparison\n");
    }
    return 0;
}
