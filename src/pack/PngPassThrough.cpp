/*
 * Walks a PNG's chunks to collect its header fields, palette, transparency and joined IDAT data,
 * then turns that layout into a page image carrying the compressed rows unchanged. ReadPngLayout
 * judges the container and sets wellFormed only on reaching IEND; PngRowsImage refuses a layout
 * without that flag, so the two run in that order. The rows are inflated only as a check, piece by
 * piece, and the output is thrown away. What does get rewritten is the palette, into which
 * transparency is blended.
 */
#include "pack/PngPassThrough.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace pack {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Pixels per metre times this gives pixels per inch: 11811 * 0.0254 is about 300.
constexpr double kInchesPerMetre = 0.0254;
constexpr int kLastRowFilter = 4;  // Paeth

// Each byte is widened before the shift; as a plain int, a first byte of 0x80 or more shifted by
// 24 would not fit. Bytes 00 00 01 00 give 256.
quint32 BigEndian32(const unsigned char* p) {
    return (quint32{p[0]} << 24) | (quint32{p[1]} << 16) | (quint32{p[2]} << 8) | quint32{p[3]};
}

bool IsValidDepth(int colourType, int bitDepth) {
    switch (colourType) {
        case 0:
            return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 ||
                   bitDepth == 16;
        case 3:
            return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
        case 2:
        case 4:
        case 6:
            return bitDepth == 8 || bitDepth == 16;
        default:
            return false;
    }
}

int SamplesPerPixel(int colourType) {
    switch (colourType) {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 1;
    }
}

// Inflates the rows and checks that they are exactly `height` rows of `rowBytes` bytes (filter
// type byte included), each with a known filter type.
bool HoldsExactlyTheRows(const QByteArray& rows, qint64 rowBytes, qint64 height) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    std::array<unsigned char, 1 << 16> out;
    const qint64 expected = rowBytes * height;
    qint64 produced = 0;
    const auto* next = reinterpret_cast<const unsigned char*>(rows.constData());
    qint64 left = rows.size();
    int status = Z_OK;
    bool ok = true;
    while (ok && status != Z_STREAM_END) {
        if (stream.avail_in == 0 && left > 0) {
            // avail_in is zlib's 32-bit uInt, so larger data goes in by pieces of at most 1 GiB.
            const auto take = static_cast<uInt>(std::min<qint64>(left, 1 << 30));
            stream.next_in = const_cast<unsigned char*>(next);
            stream.avail_in = take;
            next += take;
            left -= take;
        }
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        // Z_BUF_ERROR here means the input ran out before the stream's end.
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            ok = false;
            break;
        }
        const qint64 count = static_cast<qint64>(out.size() - stream.avail_out);
        // Stopping at the first piece that goes over keeps a small stream that expands enormously
        // from being inflated to its end.
        if (produced + count > expected) {
            ok = false;
            break;
        }
        // The filter type bytes that fell into this piece of output.
        qint64 rowStart = (produced + rowBytes - 1) / rowBytes * rowBytes;
        // rowStart is the first row start at or after `produced`. With rowBytes 5 and produced 7
        // it is (7 + 4) / 5 * 5 = 10, so out[3] is a filter type byte; the next one is at 15.
        for (; rowStart < produced + count; rowStart += rowBytes) {
            if (out[static_cast<size_t>(rowStart - produced)] > kLastRowFilter) ok = false;
        }
        produced += count;
    }
    // The loop leaves by break, not return, so that inflateEnd runs on each way out and zlib's
    // state is freed.
    inflateEnd(&stream);
    return ok && status == Z_STREAM_END && produced == expected;
}

}  // namespace

bool LooksLikePng(const QByteArray& file) {
    return file.size() >= 8 && std::memcmp(file.constData(), kSignature, 8) == 0;
}

PngLayout ReadPngLayout(const QByteArray& file) {
    PngLayout layout;
    if (!LooksLikePng(file)) return layout;
    const auto* data = reinterpret_cast<const unsigned char*>(file.constData());
    const qint64 size = file.size();
    qint64 offset = 8;
    bool seenHeader = false, seenRows = false, rowsEnded = false;
    while (offset + 12 <= size) {
        const qint64 length = BigEndian32(data + offset);
        // The loop condition keeps the right side from going negative. With size 100 and offset
        // 80, at most 100 - 80 - 12 = 8 data bytes fit, so a length of 9 is refused.
        if (length > 0x7FFFFFFF || length > size - offset - 12) return PngLayout();
        const unsigned char* type = data + offset + 4;
        const unsigned char* body = type + 4;
        const bool crcRight =
            crc32(0, type, static_cast<uInt>(length + 4)) == BigEndian32(body + length);
        // Moved on before any `continue` below, or a skipped chunk would be read again without
        // end.
        offset += length + 12;
        const auto is = [type](const char* name) { return std::memcmp(type, name, 4) == 0; };
        // Bit 0x20 is the lower-case bit of the first letter: 'I' (0x49) lacks it and is critical,
        // 't' (0x74) has it and is ancillary.
        const bool critical = (type[0] & 0x20) == 0;
        // A damaged ancillary chunk is left out, as PNG readers do; a damaged critical one is a
        // damaged file.
        if (!crcRight) {
            if (critical) return PngLayout();
            continue;
        }
        if (!seenHeader) {
            if (!is("IHDR") || length != 13) return PngLayout();
            seenHeader = true;
            const quint32 width = BigEndian32(body), height = BigEndian32(body + 4);
            if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
                return PngLayout();
            layout.width = static_cast<int>(width);
            layout.height = static_cast<int>(height);
            layout.bitDepth = body[8];
            layout.colourType = body[9];
            if (!IsValidDepth(layout.colourType, layout.bitDepth) || body[10] != 0 ||
                body[11] != 0 || body[12] > 1)
                return PngLayout();
            layout.interlaced = body[12] == 1;
            continue;
        }
        // Another chunk after the first IDAT closes the run, and a later IDAT is refused. A
        // damaged ancillary chunk was skipped above and does not close it.
        if (seenRows && !is("IDAT")) rowsEnded = true;
        if (is("IDAT")) {
            if (rowsEnded) return PngLayout();
            seenRows = true;
            layout.rows.append(reinterpret_cast<const char*>(body), length);
        } else if (is("PLTE")) {
            if (seenRows || length == 0 || length % 3 != 0 || length > 3 * 256) return PngLayout();
            layout.palette = QByteArray(reinterpret_cast<const char*>(body), length);
        } else if (is("tRNS")) {
            layout.transparency = QByteArray(reinterpret_cast<const char*>(body), length);
        } else if (is("pHYs")) {
            const quint32 x = BigEndian32(body), y = BigEndian32(body + 4);
            if (length == 9 && body[8] == 1 && x > 0 && y > 0)
                layout.dotsPerInch = QSizeF(x * kInchesPerMetre, y * kInchesPerMetre);
        } else if (is("IEND")) {
            layout.wellFormed = seenRows && (layout.colourType != 3 || !layout.palette.isEmpty());
            return layout;
        } else if (critical) {
            return PngLayout();  // a critical chunk no reader knows
        }
    }
    return PngLayout();  // no IEND: a truncated file
}

std::optional<PageImage> PngRowsImage(const PngLayout& layout) {
    if (!layout.wellFormed || layout.interlaced) return std::nullopt;
    if (layout.colourType == 4 || layout.colourType == 6) return std::nullopt;
    const bool palette = layout.colourType == 3;
    if (!palette && !layout.transparency.isEmpty()) return std::nullopt;

    // Bits rounded up to whole bytes, plus the filter type byte: 10 one-bit grey pixels take (10 +
    // 7) / 8 + 1 = 3 bytes, 10 eight-bit RGB pixels take 31.
    const qint64 rowBytes =
        (qint64{layout.width} * SamplesPerPixel(layout.colourType) * layout.bitDepth + 7) / 8 + 1;
    if (!HoldsExactlyTheRows(layout.rows, rowBytes, layout.height)) return std::nullopt;

    PageImage image;
    image.width = layout.width;
    image.height = layout.height;
    image.bitsPerComponent = layout.bitDepth;
    image.filter = StreamFilter::Flate;
    image.pngPredictor = true;
    image.data = layout.rows;
    image.fileDpi = layout.dotsPerInch;
    image.encoding = PageEncoding::PngRows;
    image.colourSpace = layout.colourType == 0   ? ColourSpace::Grey
                        : layout.colourType == 2 ? ColourSpace::Rgb
                                                 : ColourSpace::Indexed;
    if (palette) {
        // Every index the bit depth allows gets an entry: indices past the file's palette show
        // black, and transparent entries are blended on white, as the program's loader does.
        const int entries = 1 << layout.bitDepth;
        image.palette = QByteArray(3 * entries, '\0');
        const int given = static_cast<int>(layout.palette.size() / 3);
        // A palette may hold more entries than the depth can index: at 2 bits only the first 4 are
        // copied.
        for (int i = 0; i < std::min(entries, given); ++i) {
            // tRNS may be shorter than the palette; entries beyond it are opaque.
            const unsigned alpha = i < layout.transparency.size()
                                       ? static_cast<unsigned char>(layout.transparency[i])
                                       : 255u;
            for (int c = 0; c < 3; ++c) {
                const unsigned value = static_cast<unsigned char>(layout.palette[3 * i + c]);
                // Adding 127 rounds to nearest. Value 100 at alpha 128 gives (12800 + 32385 + 127)
                // / 255 = 177; alpha 0 gives 255 and alpha 255 the value itself.
                image.palette[3 * i + c] =
                    static_cast<char>((value * alpha + 255u * (255u - alpha) + 127u) / 255u);
            }
        }
    }
    return image;
}

}  // namespace pack
