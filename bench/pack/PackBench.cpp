// Binding the results of a swap batch into one PDF, next to a `vips copy` loop over the same
// pages (one `vips copy PAGE.png OUT.png` process per page: decode and encode, the least a tool
// that does not pass the rows through has to do).
//
// usage: bench_pack [DIR]   (default: the OK folder of a swap batch on the sample set, made here
//                            with morvane-cli make-samples and process)
//
// Aims: the binding at most 0.25 x the vips loop's time, with its bookmarks read from the pages
// ("number title", the reading engines started as a command starts them) as without; the PDF at
// most 1.05 x the pages' bytes.
// The machine is shared: the runs are interleaved and the best of each is kept.
#include "pack/BindFolder.h"
#include "pack/PageList.h"
#include "processing/PageTexts.h"

#include "support/BenchSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kRounds = 5;

bool RunCli(const QStringList& args) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral(MORVANE_CLI_PATH), args);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// The OK folder of a swap batch with the standard frame applied, on a fresh sample set.
QString MakeSwapResults(const QString& folder) {
    const QString frame = QStringLiteral("竣工图框.png");
    if (!RunCli({QStringLiteral("make-samples"), folder})) return QString();
    if (!RunCli({QStringLiteral("process"), folder, QStringLiteral("--standard-frame"), frame,
                 QStringLiteral("--set"), QStringLiteral("autoSave=on"), QStringLiteral("--set"),
                 QStringLiteral("applyStandardFrame=on")}))
        return QString();
    return QDir(folder).filePath(QStringLiteral("OK"));
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    QTemporaryDir work;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : MakeSwapResults(work.filePath(QStringLiteral("samples")));
    if (folder.isEmpty()) {
        std::fprintf(stderr, "bench_pack: cannot make the sample set's swap results\n");
        return 1;
    }
    const QStringList pages = pack::ListPageImages(folder);
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
    if (pages.isEmpty() || vips.isEmpty()) {
        std::fprintf(
            stderr, "bench_pack: %s\n",
            pages.isEmpty() ? "no page images to bind" : "vips (libvips-tools) is missing");
        return 1;
    }
    qint64 imageBytes = 0;
    for (const QString& page : pages)
        imageBytes += bench::FileSize(QDir(folder).filePath(page));

    pack::BindRequest request;
    request.folder = folder;
    request.output = work.filePath(QStringLiteral("bound.pdf"));
    pack::BindRequest bookmarked = request;
    bookmarked.output = work.filePath(QStringLiteral("bound-bookmarks.pdf"));
    pack::BindRequest pdfa = request;
    pdfa.pdfa = true;
    pdfa.output = work.filePath(QStringLiteral("bound-pdfa.pdf"));
    const QString vipsOut = work.filePath(QStringLiteral("vips"));
    QDir().mkpath(vipsOut);

    bool ok = true;
    double bind = std::numeric_limits<double>::max(), bindPdfa = bind, loop = bind,
           bindBookmarks = bind;
    for (int round = 0; round < kRounds; ++round) {
        bind =
            std::min(bind, bench::BestMs(1, [&] { ok = pack::BindFolder(request).written && ok; }));
        bindBookmarks = std::min(bindBookmarks, bench::BestMs(1, [&] {
                                     // A new reader for each run, as for each command.
                                     bookmarked.bookmarkName =
                                         processing::NumberAndTitleOfPages(folder);
                                     ok = pack::BindFolder(bookmarked).written && ok;
                                 }));
        bindPdfa = std::min(bindPdfa,
                            bench::BestMs(1, [&] { ok = pack::BindFolder(pdfa).written && ok; }));
        loop = std::min(loop, bench::BestMs(1, [&] {
                            for (const QString& page : pages) {
                                QProcess process;
                                process.start(vips,
                                              {QStringLiteral("copy"), QDir(folder).filePath(page),
                                               QDir(vipsOut).filePath(page)});
                                ok = process.waitForFinished(-1) && process.exitCode() == 0 && ok;
                            }
                        }));
    }
    if (!ok) {
        std::fprintf(stderr, "bench_pack: a binding or a vips copy failed\n");
        return 1;
    }

    const qint64 pdfBytes = bench::FileSize(request.output);
    std::printf("%lld pages, %.1f KB of images in %s\n\n", static_cast<long long>(pages.size()),
                imageBytes / 1024.0, qPrintable(folder));
    bench::Report("binding into one PDF", bind);
    bench::Report("binding, bookmarks read from the pages", bindBookmarks);
    bench::Report("binding into one PDF/A-2b", bindPdfa);
    bench::Report("vips copy loop, one process per page", loop);
    std::printf("\n  binding / vips loop        %6.3f  (aim <= 0.25)\n", bind / loop);
    std::printf("  with bookmarks / vips loop %6.3f  (aim <= 0.25)\n", bindBookmarks / loop);
    std::printf("  PDF bytes / image bytes    %6.3f  (aim <= 1.05; PDF/A: %.3f)\n",
                double(pdfBytes) / imageBytes, double(bench::FileSize(pdfa.output)) / imageBytes);
    return 0;
}
