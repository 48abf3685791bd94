// The image loader on arbitrary file contents. The loader recognises the format from the content
// (PNG through libpng, everything else through Qt's readers), so one target serves every format
// family; scripts/fuzz runs it once per family, each time from that family's seeds.
//
// Expected: a clean refusal (false, a null image) or a white-backed 32-bit page within the size
// bound; and a page decoded into a canvas that already holds a page of that size (whose buffer
// the loader reuses) equals the page decoded afresh.
#include "AnalysisPass.h"

#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"
#include "imaging/PageBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Above this many pixels the reuse check is left out: it holds three pages at once.
constexpr qint64 kReuseCheckPixels = 16'000'000;

int MemoryFile() {
    static const int fd = memfd_create("fuzz-image", 0);
    fuzzing::Require(fd >= 0, "an in-memory file can be made");
    return fd;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    if (ftruncate(fd, 0) != 0) return false;
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = pwrite(fd, data + written, size - written, static_cast<off_t>(written));
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::StartFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = MemoryFile();
    fuzzing::Require(WriteAll(fd, data, size), "the input can be written to the in-memory file");
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);

    QImage fresh;
    const imaging::FileStatus read = imaging::ReadImageFile(path, fresh);
    if (!read) {
        fuzzing::Require(fresh.isNull(), "a refused file gives a null image");
        return 0;
    }
    fuzzing::Require(fresh.format() == QImage::Format_RGB32, "a page has 32-bit pixels");
    fuzzing::Require(imaging::IsAcceptablePageSize(fresh.width(), fresh.height()),
                     "a page lies within the size bound");
    if (qint64{fresh.width()} * fresh.height() > kReuseCheckPixels) return 0;

    // The previous page was black all over: none of it may show through.
    imaging::Canvas canvas;
    canvas.SetSize(fresh.width(), fresh.height());
    canvas.MutableRaster().fill(0xFF000000u);
    fuzzing::Require(static_cast<bool>(imaging::LoadImageFile(canvas, path)),
                     "a page that read once reads again");
    const QImage& reused = canvas.Raster();
    fuzzing::Require(reused.size() == fresh.size() && reused.format() == fresh.format(),
                     "a page reads at the same size and format into a used canvas");
    for (int y = 0; y < fresh.height(); ++y) {
        fuzzing::Require(std::memcmp(reused.constScanLine(y), fresh.constScanLine(y),
                                     static_cast<std::size_t>(fresh.width()) * 4) == 0,
                         "a page reads the same into a used canvas as into a new one");
    }
    return 0;
}
