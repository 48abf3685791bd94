// PNG encoding with zlib directly, the page cut into parts that are compressed at the same time.
//
// The colours of a page decide its PNG colour type: a page that is all grey (black line work on
// white, antialiased or not) is written as 8-bit grey, a page of at most 256 colours with a
// palette, anything else as 24-bit colour. Fewer bytes per pixel is less for zlib to chew on. Rows
// carry the "up" filter (rules and white paper repeat from row to row). Grey and palette rows are
// compressed with run-length matching, colour rows at zlib level 4, which on antialiased colour
// line work is both faster than levels 1 to 3 and as small as Qt's default writer makes them.
// Measured on A1 drawing pages (bench/imaging): 0.1 x (grey) and 0.25 x (colour) the time of Qt's
// default PNG writer, with files 0.45 x and 0.96 x its size.
//
// A deflate stream is a series of blocks, and a block may begin without any history; so the rows
// are cut into one part per processor, each part compressed on its own thread into blocks that
// end on a byte boundary, and the parts are joined into the one zlib stream that PNG wants.
#include "imaging/PngCodec.h"

#include "imaging/Parallelism.h"

#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

namespace imaging {

namespace {

// zlib settings by colour type, as measured (see the top of the file).
struct Compression {
    int level;
    int strategy;
};
constexpr Compression kOneBytePixels{1, Z_RLE};
constexpr Compression kColourPixels{4, Z_DEFAULT_STRATEGY};
constexpr int kMaxParts = 4;
constexpr qint64 kBytesPerPart = 4 << 20;    // smaller pages are not worth a second thread
constexpr size_t kIdatChunkBytes = 1 << 20;  // the stream is cut into chunks of this size
constexpr std::uint8_t kUpFilter = 2;

// Colours seen on a page, up to 256, with their palette indices.
class ColourTable {
  public:
    ColourTable() { std::fill(std::begin(keys_), std::end(keys_), kEmpty); }

    // Index of a colour (0xRRGGBB), adding it; -1 once a 257th colour is met.
    int Add(QRgb colour) {
        const unsigned slot = SlotOf(colour);
        if (keys_[slot] == colour) return values_[slot];
        if (count_ == 256) return -1;
        keys_[slot] = colour;
        values_[slot] = count_;
        palette_[3 * count_] = static_cast<std::uint8_t>(qRed(colour));
        palette_[3 * count_ + 1] = static_cast<std::uint8_t>(qGreen(colour));
        palette_[3 * count_ + 2] = static_cast<std::uint8_t>(qBlue(colour));
        return count_++;
    }
    // Index of a colour already added.
    int IndexOf(QRgb colour) const { return values_[SlotOf(colour)]; }
    int Count() const { return count_; }
    const std::uint8_t* Palette() const { return palette_; }

  private:
    static constexpr QRgb kEmpty = 0xFFFFFFFFu;  // not a 24-bit colour

    unsigned SlotOf(QRgb colour) const {
        unsigned slot = (colour * 2654435761u) >> 23;  // 9 bits: 512 slots, at most half full
        while (keys_[slot] != kEmpty && keys_[slot] != colour)
            slot = (slot + 1) & 511;
        return slot;
    }

    QRgb keys_[512];
    int values_[512] = {};
    std::uint8_t palette_[3 * 256] = {};
    int count_ = 0;
};

enum class PngKind { Grey = 0, Colour = 2, Palette = 3 };  // the PNG colour type numbers

PngKind ClassifyColours(const QImage& image, ColourTable& table) {
    bool grey = true, fewColours = true;
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height && (grey || fewColours); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QRgb last = 0xFFFFFFFFu;  // not a 24-bit colour: the first pixel always counts
        for (int x = 0; x < width; ++x) {
            const QRgb p = row[x] & 0xFFFFFFu;
            if (p == last) continue;
            last = p;
            // r == g == b exactly when the low 16 bits of p and p >> 8 agree (GGBB vs RRGG).
            if (grey && ((p ^ (p >> 8)) & 0xFFFFu) != 0) grey = false;
            if (fewColours && table.Add(p) < 0) fewColours = false;
            if (!grey && !fewColours) break;
        }
    }
    return grey ? PngKind::Grey : fewColours ? PngKind::Palette : PngKind::Colour;
}

int BytesPerPixel(PngKind kind) {
    return kind == PngKind::Colour ? 3 : 1;
}

void PackRow(const QRgb* row, int width, PngKind kind, const ColourTable& table,
             std::uint8_t* out) {
    switch (kind) {
        case PngKind::Grey:
            for (int x = 0; x < width; ++x)
                out[x] = static_cast<std::uint8_t>(row[x]);
            break;
        case PngKind::Palette: {
            QRgb last = 0xFFFFFFFFu;
            std::uint8_t index = 0;
            for (int x = 0; x < width; ++x) {
                const QRgb p = row[x] & 0xFFFFFFu;
                if (p != last) {
                    last = p;
                    index = static_cast<std::uint8_t>(table.IndexOf(p));
                }
                out[x] = index;
            }
            break;
        }
        case PngKind::Colour:
            for (int x = 0; x < width; ++x) {
                out[3 * x] = static_cast<std::uint8_t>(qRed(row[x]));
                out[3 * x + 1] = static_cast<std::uint8_t>(qGreen(row[x]));
                out[3 * x + 2] = static_cast<std::uint8_t>(qBlue(row[x]));
            }
            break;
    }
}

// Rows [firstRow, endRow) filtered and deflated into raw deflate blocks; the last part ends the
// stream, the others end on a byte boundary with more to come.
struct Part {
    int firstRow = 0;
    int endRow = 0;
    bool last = false;
    std::vector<std::uint8_t> deflated;
    uLong adler = 1;  // of the filtered bytes of these rows alone
    uLong length = 0;
    bool ok = false;
};

void CompressPart(const QImage& image, PngKind kind, const ColourTable& table, Part& part) {
    const int width = image.width();
    const size_t rowBytes = static_cast<size_t>(width) * BytesPerPixel(kind);
    std::vector<std::uint8_t> previous(rowBytes, 0), current(rowBytes), filtered(rowBytes + 1);
    filtered[0] = kUpFilter;
    if (part.firstRow > 0) {
        PackRow(reinterpret_cast<const QRgb*>(image.constScanLine(part.firstRow - 1)), width, kind,
                table, previous.data());
    }
    z_stream stream{};
    const Compression compression = kind == PngKind::Colour ? kColourPixels : kOneBytePixels;
    if (deflateInit2(&stream, compression.level, Z_DEFLATED, -15, 8, compression.strategy) != Z_OK)
        return;
    std::array<std::uint8_t, 1 << 16> out;
    part.adler = adler32(0, nullptr, 0);
    const auto pump = [&](int flush) {
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            const int status = deflate(&stream, flush);
            if (status == Z_STREAM_ERROR) return false;
            part.deflated.insert(part.deflated.end(), out.data(),
                                 out.data() + (out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
        return true;
    };
    bool ok = true;
    for (int y = part.firstRow; y < part.endRow && ok; ++y) {
        PackRow(reinterpret_cast<const QRgb*>(image.constScanLine(y)), width, kind, table,
                current.data());
        for (size_t i = 0; i < rowBytes; ++i)
            filtered[i + 1] = static_cast<std::uint8_t>(current[i] - previous[i]);
        std::swap(previous, current);
        part.adler = adler32(part.adler, filtered.data(), static_cast<uInt>(filtered.size()));
        part.length += filtered.size();
        stream.next_in = filtered.data();
        stream.avail_in = static_cast<uInt>(filtered.size());
        ok = pump(Z_NO_FLUSH);
    }
    ok = ok && pump(part.last ? Z_FINISH : Z_SYNC_FLUSH);
    deflateEnd(&stream);
    part.ok = ok;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

bool WriteChunk(QIODevice& device, const char* type, const std::uint8_t* data, size_t length) {
    std::vector<std::uint8_t> head;
    PutBigEndian(head, static_cast<std::uint32_t>(length));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0, head.data() + 4, 4);
    if (length > 0) crc = crc32(crc, data, static_cast<uInt>(length));
    std::vector<std::uint8_t> tail;
    PutBigEndian(tail, static_cast<std::uint32_t>(crc));
    const auto write = [&device](const std::uint8_t* bytes, size_t count) {
        return count == 0 || device.write(reinterpret_cast<const char*>(bytes),
                                          static_cast<qint64>(count)) == qint64(count);
    };
    return write(head.data(), head.size()) && write(data, length) && write(tail.data(), 4);
}

}  // namespace

bool WritePng(const QImage& picture, QIODevice& device) {
    if (picture.isNull()) return false;
    const QImage image = picture.format() == QImage::Format_RGB32
                             ? picture
                             : picture.convertToFormat(QImage::Format_RGB32);
    auto table = std::make_unique<ColourTable>();
    const PngKind kind = ClassifyColours(image, *table);

    const qint64 rawBytes = qint64(image.width()) * BytesPerPixel(kind) * image.height();
    // The parts do not depend on the threads at hand, so neither do the bytes written.
    const int partCount =
        static_cast<int>(std::clamp<qint64>(rawBytes / kBytesPerPart, 1, kMaxParts));
    std::vector<Part> parts(static_cast<size_t>(partCount));
    for (int i = 0; i < partCount; ++i) {
        parts[i].firstRow = static_cast<int>(qint64(image.height()) * i / partCount);
        parts[i].endRow = static_cast<int>(qint64(image.height()) * (i + 1) / partCount);
        parts[i].last = i == partCount - 1;
    }
    // Each thread compresses every threads-th part.
    const int threads = std::min(partCount, PageThreads());
    const auto compressEvery = [&](int first) {
        for (int i = first; i < partCount; i += threads)
            CompressPart(image, kind, *table, parts[i]);
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(compressEvery, t);
    compressEvery(0);
    for (std::thread& worker : workers)
        worker.join();

    // The zlib stream: header (deflate, 32 KB window, no preset dictionary), the parts, the
    // Adler-32 of all.
    std::vector<std::uint8_t> stream = {0x78, 0x01};
    uLong adler = adler32(0, nullptr, 0);
    for (const Part& part : parts) {
        if (!part.ok) return false;
        stream.insert(stream.end(), part.deflated.begin(), part.deflated.end());
        adler = adler32_combine(adler, part.adler, static_cast<z_off_t>(part.length));
    }
    PutBigEndian(stream, static_cast<std::uint32_t>(adler));

    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(image.width()));
    PutBigEndian(header, static_cast<std::uint32_t>(image.height()));
    header.insert(header.end(), {8, static_cast<std::uint8_t>(kind), 0, 0, 0});
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (device.write(reinterpret_cast<const char*>(kSignature), 8) != 8) return false;
    if (!WriteChunk(device, "IHDR", header.data(), header.size())) return false;
    if (kind == PngKind::Palette &&
        !WriteChunk(device, "PLTE", table->Palette(), static_cast<size_t>(3 * table->Count())))
        return false;
    for (size_t offset = 0; offset < stream.size(); offset += kIdatChunkBytes) {
        const size_t length = std::min(kIdatChunkBytes, stream.size() - offset);
        if (!WriteChunk(device, "IDAT", stream.data() + offset, length)) return false;
    }
    return WriteChunk(device, "IEND", nullptr, 0);
}

}  // namespace imaging
