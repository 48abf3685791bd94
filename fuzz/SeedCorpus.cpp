// Writes the seed corpora of the fuzz targets from a folder of sample drawings (morvane-cli
// make-samples) and, when given, a folder of small PNG files (PngSuite):
//
//   fuzz_seed_corpus SAMPLES OUT [PNGS]
//
// OUT/image-png, image-jpeg, image-bmp, image-gif, image-tiff: each sample page's title-block
// corner and the whole page reduced, in that format, and every PNG of PNGS converted to it; written
// by the program's own writer, plus a few variants of Qt's writers (progressive JPEG, LZW TIFF,
// palette and one-bit BMP) for the readers' other paths.
// OUT/image-other: the reduced pages and the PNGs in the other formats Qt writes (ICO, CUR, ICNS,
// PBM, PGM, PPM, WBMP, WebP, XBM, XPM), which the loader refuses.
// OUT/page: each sample page reduced to at most 640 x 480 pixels and written as the boxes that
// draw it (PageAnalysisFuzzer.cpp), rules at least 3 pixels thick, with the default options in
// each kind of pass.
// OUT/matrix: 64 x 64 crops of the reduced pages at their corners and title blocks, each with
// detection's own class or a frame or table class given.
//
// Prints a line per corpus, and the classes detection gives the reduced pages.
#include "AnalysisPass.h"

#include "analysis/PageLayout.h"
#include "analysis/FrameDetection.h"
#include "analysis/PageAnalysis.h"
#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kMaxPageWidth = 640, kMaxPageHeight = 480;
constexpr int kCorner = 64;  // side of a matrix seed

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool WriteBytes(const QString& path, const Bytes& bytes) {
    return WriteBytes(path, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                       static_cast<qsizetype>(bytes.size())));
}

void Put16(Bytes& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// The page reduced by a whole factor, each pixel the darkest of its block, so that rules survive.
QImage Reduced(const QImage& page, int factor) {
    imaging::Canvas canvas;
    canvas.SetSize((page.width() + factor - 1) / factor, (page.height() + factor - 1) / factor);
    canvas.DrawPicture(page, 0, 0, canvas.Width(), canvas.Height(), 0, 0, canvas.Width() * factor,
                        canvas.Height() * factor);
    return canvas.Image();
}

bool IsDarkPixel(QRgb pixel) {
    return qGray(pixel) < 128;
}

struct Box {
    int x, y, w, h;
};

// Pixels a box is at least wide and high: the thinnest rule of a sample sheet at its own scale
// (the cell grid needs dividers and frame edges that thick).
constexpr int kMinStroke = 3;

// One box per run of dark pixels, runs of equal extent in consecutive rows joined, each grown to
// kMinStroke to the right and down where it is thinner.
std::vector<Box> BoxesOf(const QImage& page) {
    std::vector<Box> boxes;
    std::map<std::pair<int, int>, size_t> open;  // run (from, to) of the row above -> its box
    for (int y = 0; y < page.height(); ++y) {
        std::map<std::pair<int, int>, size_t> next;
        const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width();) {
            if (!IsDarkPixel(row[x])) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < page.width() && IsDarkPixel(row[x]))
                ++x;
            const auto key = std::make_pair(from, x);
            const auto found = open.find(key);
            if (found != open.end()) {
                ++boxes[found->second].h;
                next[key] = found->second;
            } else {
                next[key] = boxes.size();
                boxes.push_back({from, y, x - from, 1});
            }
        }
        open = std::move(next);
    }
    for (Box& box : boxes) {
        box.w = std::min(std::max(box.w, kMinStroke), page.width() - box.x);
        box.h = std::min(std::max(box.h, kMinStroke), page.height() - box.y);
    }
    return boxes;
}

// The page the page target draws from the boxes.
QImage Drawn(const QSize& size, const std::vector<Box>& boxes) {
    QImage page(size, QImage::Format_RGB32);
    page.fill(0xFFFFFFFFu);
    for (const Box& box : boxes) {
        for (int y = box.y; y < box.y + box.h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(page.scanLine(y));
            std::fill(row + box.x, row + box.x + box.w, 0xFF000000u);
        }
    }
    return page;
}

// The page target's input: size, no lean, settings, boxes.
Bytes PageInput(const QSize& size, const std::vector<Box>& boxes, const Bytes& settings) {
    Bytes out;
    Put16(out, size.width() - 64);
    Put16(out, size.height() - 64);
    out.push_back(0);
    out.insert(out.end(), settings.begin(), settings.end());
    for (const Box& box : boxes) {
        Put16(out, box.x);
        Put16(out, box.y);
        Put16(out, box.w - 1);
        Put16(out, box.h - 1);
    }
    return out;
}

// A 64 x 64 crop as the matrix target's input, with the class given (0: detection's own) and
// corners just inside the crop.
Bytes MatrixInput(const QImage& page, int left, int top, const Bytes& settings,
                  std::uint8_t drawingClass) {
    Bytes out{kCorner - 1, kCorner - 1};
    out.insert(out.end(), settings.begin(), settings.end());
    out.push_back(drawingClass);
    for (const int v : {1, 1, kCorner - 2, kCorner - 2, 1, kCorner - 2, kCorner - 2, 1})
        out.push_back(static_cast<std::uint8_t>(v));
    Bytes bits(kCorner * kCorner / 8, 0);
    for (int y = 0; y < kCorner; ++y) {
        for (int x = 0; x < kCorner; ++x) {
            const int px = left + x, py = top + y;
            if (px < 0 || py < 0 || px >= page.width() || py >= page.height()) continue;
            if (IsDarkPixel(page.pixel(px, py))) {
                const int i = y * kCorner + x;
                bits[i / 8] = static_cast<std::uint8_t>(bits[i / 8] | 1 << (i % 8));
            }
        }
    }
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

// The class detection gives the page. On a frame page whose grid lacks the drawing number's cell
// (a reduced table keeps its first row more often than its second), the number entry is moved to
// the cell after the title's, so that the seed reaches the fitting and the composition;
// `framesWithCells` counts the frame pages where both entries then name a cell.
analysis::DrawingClass Analyse(const QImage& page, processing::ProcessingOptions& options,
                               int& framesWithCells) {
    imaging::Canvas canvas;
    canvas.SetPicture(page);
    analysis::BinaryMatrix matrix;
    analysis::CornerPoints corners;
    const analysis::AnalysisMode mode = analysis::AnalysisMode::Robust;
    const analysis::DrawingClass found = analysis::DetectPage(mode, canvas, 5, matrix, corners);
    if (found != analysis::DrawingClass::FrameClass) return found;
    const analysis::TitleBlock block = analysis::MeasureTitleBlock(mode, matrix, corners);
    const auto has = [&block](analysis::CellRef cell) { return block.At(cell).has_value(); };
    processing::DrawingFrameRegions& cells = options.drawingFrameRegions;
    if (!has(cells.number)) cells.number = {1, 10};
    if (has(cells.title) && has(cells.number)) ++framesWithCells;
    return found;
}

struct ImageFamily {
    const char* folder;
    const char* ending;
};
constexpr ImageFamily kFamilies[] = {{"image-png", ".png"},
                                     {"image-jpeg", ".jpg"},
                                     {"image-bmp", ".bmp"},
                                     {"image-gif", ".gif"},
                                     {"image-tiff", ".tif"}};

// Other encodings Qt's writers make of the same picture, one per reader path worth reaching.
void WriteVariants(const QImage& picture, const QDir& out, const QString& stem) {
    const auto write = [&](const char* folder, const QString& name, const QImage& image,
                           const char* format, int compression, bool progressive) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        writer.setCompression(compression);
        writer.setProgressiveScanWrite(progressive);
        if (writer.write(image))
            WriteBytes(out.filePath(QString::fromLatin1(folder) + u'/' + name), buffer.data());
    };
    write("image-jpeg", stem + QStringLiteral("-progressive.jpg"), picture, "jpeg", 0, true);
    write("image-tiff", stem + QStringLiteral("-lzw.tif"), picture, "tiff", 1, false);
    write("image-bmp", stem + QStringLiteral("-palette.bmp"),
          picture.convertToFormat(QImage::Format_Indexed8), "bmp", 0, false);
    write("image-bmp", stem + QStringLiteral("-mono.bmp"),
          picture.convertToFormat(QImage::Format_Mono), "bmp", 0, false);
}

// The formats the loader reads besides the five it is meant for: a page file holding any of them
// is decoded by its content, whatever its name.
void WriteOtherFormats(const QImage& picture, const QDir& out, const QString& stem) {
    for (const char* format :
         {"ico", "cur", "icns", "pbm", "pgm", "ppm", "wbmp", "webp", "xbm", "xpm"}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (QImageWriter(&buffer, format).write(picture)) {
            WriteBytes(out.filePath(QStringLiteral("image-other/") + stem + u'.' +
                                    QString::fromLatin1(format)),
                       buffer.data());
        }
    }
}

void WriteImageSeeds(const QImage& picture, const QDir& out, const QString& stem) {
    for (const ImageFamily& family : kFamilies) {
        const QString name = stem + QString::fromLatin1(family.ending);
        imaging::SaveImageFile(picture,
                               out.filePath(QString::fromLatin1(family.folder) + u'/' + name));
    }
    WriteVariants(picture, out, stem);
}

int FilesIn(const QDir& dir) {
    return static_cast<int>(dir.entryList(QDir::Files).size());
}

}  // namespace

int main(int argc, char** argv) {
    fuzzing::StartFuzzApplication();
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_seed_corpus SAMPLES OUT [PNGS]\n");
        return 2;
    }
    const QDir samples(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    for (const char* folder : {"image-png", "image-jpeg", "image-bmp", "image-gif", "image-tiff",
                               "image-other", "page", "matrix"}) {
        if (!out.mkpath(QString::fromLatin1(folder))) {
            std::fprintf(stderr, "fuzz_seed_corpus: cannot make %s in %s\n", folder, argv[2]);
            return 1;
        }
    }

    std::map<analysis::DrawingClass, int> classes;
    int framesWithCells = 0;
    const QStringList pages = samples.entryList({QStringLiteral("*.png")}, QDir::Files);
    for (int n = 0; n < pages.size(); ++n) {
        QImage page;
        if (!imaging::ReadImageFile(samples.filePath(pages[n]), page)) {
            std::fprintf(stderr, "fuzz_seed_corpus: cannot read %s\n", qPrintable(pages[n]));
            return 1;
        }
        const QString stem = QStringLiteral("sample-%1").arg(n, 2, 10, QLatin1Char('0'));
        // The title-block corner at full size, and the whole page small.
        const QImage corner = page.copy(page.width() - 200, page.height() - 120, 200, 120);
        WriteImageSeeds(corner, out, stem + QStringLiteral("-corner"));
        const QImage whole = Reduced(page, (page.width() + 159) / 160);
        WriteImageSeeds(whole, out, stem + QStringLiteral("-small"));
        WriteOtherFormats(whole, out, stem + QStringLiteral("-small"));

        const int factor = std::max((page.width() + kMaxPageWidth - 1) / kMaxPageWidth,
                                    (page.height() + kMaxPageHeight - 1) / kMaxPageHeight);
        const QImage small = Reduced(page, factor);
        const std::vector<Box> boxes = BoxesOf(small);
        const QImage reduced = Drawn(small.size(), boxes);
        const int w = reduced.width(), h = reduced.height();

        fuzzing::PassSettings settings;
        settings.options.applyStandardFrame = true;
        settings.options.autoSave = true;
        settings.options.topLeftLineText = QStringLiteral("竣工图");
        settings.standardMeasured = true;
        settings.standardRegions = {QRect(30, 30, w - 60, h - 200), QRect(w / 2, h - 90, 200, 40),
                                    QRect(w - 220, h - 45, 200, 40),
                                    QRect(w - 440, h - 90, 200, 40)};  // area, title, number, by
        const analysis::DrawingClass found = Analyse(reduced, settings.options, framesWithCells);
        ++classes[found];

        const struct {
            fuzzing::PassKind kind;
            const char* name;
        } kinds[] = {{fuzzing::PassKind::SwapFrame, "swap"},
                     {fuzzing::PassKind::MeasureThenSwap, "measure"},
                     {fuzzing::PassKind::EditContent, "edit"}};
        for (const auto& kind : kinds) {
            settings.kind = kind.kind;
            const Bytes settingsBytes = fuzzing::PassSettingsBytes(settings);
            const QString name = stem + u'-' + QString::fromLatin1(kind.name);
            WriteBytes(out.filePath(QStringLiteral("page/") + name),
                       PageInput(reduced.size(), boxes, settingsBytes));
            const QPoint crops[] = {{0, 0},
                                    {w - kCorner, 0},
                                    {0, h - kCorner},
                                    {w - kCorner, h - kCorner},
                                    {w / 2, h - kCorner},
                                    {w - 3 * kCorner, h - 2 * kCorner}};
            int c = 0;
            for (const QPoint& at : crops) {
                WriteBytes(out.filePath(QStringLiteral("matrix/%1-%2").arg(name).arg(c)),
                           MatrixInput(reduced, at.x(), at.y(), settingsBytes, c % 3));
                ++c;
            }
        }
    }

    if (argc > 3) {
        const QDir pngs(QString::fromLocal8Bit(argv[3]));
        for (const QString& name : pngs.entryList({QStringLiteral("*.png")}, QDir::Files)) {
            QImage picture;
            if (!imaging::ReadImageFile(pngs.filePath(name), picture)) continue;
            const QString stem = QStringLiteral("pngsuite-") + QFileInfo(name).completeBaseName();
            for (const ImageFamily& family : kFamilies) {
                if (QString::fromLatin1(family.ending) == QLatin1String(".png")) continue;
                imaging::SaveImageFile(picture, out.filePath(QString::fromLatin1(family.folder) +
                                                             u'/' + stem + family.ending));
            }
            WriteOtherFormats(picture, out, stem);
        }
    }

    for (const char* folder : {"image-png", "image-jpeg", "image-bmp", "image-gif", "image-tiff",
                               "image-other", "page", "matrix"}) {
        std::printf("seeds %-10s %d files\n", folder,
                    FilesIn(QDir(out.filePath(QString::fromLatin1(folder)))));
    }
    std::printf("reduced sample pages by class:");
    for (const auto& [drawingClass, count] : classes)
        std::printf(" %s %d", analysis::DrawingClassName(drawingClass), count);
    std::printf("; %d frame pages with their title and number cells\n", framesWithCells);
    return 0;
}
