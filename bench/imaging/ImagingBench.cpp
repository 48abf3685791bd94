// Image files and rotation on an A1 drawing page at 200 dpi (6622 x 4677), next to Qt's defaults.
//
// Aims: PNG save at most 0.4 x QImage::save's default PNG, with a file no larger; RotateCanvas
// by 2 degrees at most 2 x a plain copy of the page.
#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"
#include "imaging/Rotation.h"

#include "support/BenchSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    constexpr int kWidth = 6622, kHeight = 4677, kRuns = 5;
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.png"));
    const QString qts = dir.filePath(QStringLiteral("qt.png"));

    const QImage page = bench::DrawingLikePage(kWidth, kHeight);
    std::printf("page %d x %d, best of %d runs\n", kWidth, kHeight, kRuns);

    // Two kinds of page: line work in colour (more than 256 colours once antialiased), and the
    // same in black and grey only, as most drawing sets are.
    const QImage greyPage =
        page.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    for (const auto& [name, image] : {std::pair{"colour", page}, std::pair{"grey", greyPage}}) {
        std::printf("\n%s page\n", name);
        const double ours_ms = bench::BestMs(kRuns, [&] { imaging::SaveImageFile(image, ours); });
        const double qt_ms = bench::BestMs(kRuns, [&] { image.save(qts); });
        bench::Report("SaveImageFile PNG", ours_ms,
                      QStringLiteral("%1 bytes").arg(bench::FileSize(ours)));
        bench::Report("QImage::save PNG (Qt defaults)", qt_ms,
                      QStringLiteral("%1 bytes").arg(bench::FileSize(qts)));
        std::printf("PNG save: %.2f x Qt's default save (aim <= 0.40), file %.2f x Qt's\n",
                    ours_ms / qt_ms, double(bench::FileSize(ours)) / bench::FileSize(qts));
    }
    for (const auto& [name, image] : {std::pair{"colour", page}, std::pair{"grey", greyPage}}) {
        std::printf("\nloading the %s page\n", name);
        imaging::SaveImageFile(image, ours);
        imaging::Canvas canvas;
        const double loadOurs = bench::BestMs(kRuns, [&] { imaging::LoadImageFile(canvas, ours); });
        imaging::Canvas fresh;
        const double loadFresh = bench::BestMs(
            kRuns, [&] { imaging::LoadImageFile(fresh, ours); }, [&] { fresh.SetSize(0, 0); });
        QImage loaded;
        const double loadQt = bench::BestMs(
            kRuns, [&] { loaded.load(ours); }, [&] { loaded = QImage(); });
        bench::Report("LoadImageFile PNG (same canvas each run)", loadOurs);
        bench::Report("LoadImageFile PNG (fresh canvas each run)", loadFresh);
        bench::Report("QImage::load PNG", loadQt);
        std::printf("PNG load: %.2f x Qt's load\n", loadOurs / loadQt);
    }

    imaging::Canvas source, rotated;
    source.SetPicture(page);
    const double rotate = bench::BestMs(kRuns, [&] { imaging::RotateCanvas(source, 2, rotated); });
    QImage copy(page.size(), QImage::Format_RGB32);
    const double plainCopy = bench::BestMs(kRuns, [&] {
        std::memcpy(copy.bits(), page.constBits(), static_cast<size_t>(page.sizeInBytes()));
    });
    bench::Report("RotateCanvas 2 degrees", rotate);
    bench::Report("plain copy of the page", plainCopy);

    std::printf("\nrotation: %.2f x a plain copy (aim <= 2)\n", rotate / plainCopy);
    return 0;
}
