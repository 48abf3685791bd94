/*
 * Turns a decoded picture into page data for the PDF, choosing between two forms by its pixels. A
 * page of pure black and white is packed to one bit per pixel and deflated here with zlib; one
 * with other colours is encoded as a PNG in memory, whose layout is then read back into a page
 * image. Both paths work on RGB32 pixels, so the conversion comes before the test, and a failure
 * in either gives nullopt.
 */
#include "pack/DecodedPage.h"

#include "imaging/PngCodec.h"
#include "pack/PngPassThrough.h"

#include <QBuffer>

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace pack {

namespace {

constexpr QRgb kBlack = 0x000000u;
constexpr QRgb kWhite = 0xFFFFFFu;

// The top byte is masked off because RGB32 carries no meaning in it. A single pixel such as
// 0xFEFEFE is enough to return false.
bool IsBlackAndWhite(const QImage& page) {
    for (int y = 0; y < page.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = row[x] & 0xFFFFFFu;
            if (p != kBlack && p != kWhite) return false;
        }
    }
    return true;
}

// One bit per pixel, the first pixel in the high bit, 1 white (DeviceGray), rows padded to bytes.
std::optional<PageImage> BilevelImage(const QImage& page) {
    const int width = page.width(), height = page.height();
    // Rounds up to whole bytes: a width of 10 gives (10 + 7) / 8 = 2 bytes, the last 6 bits
    // unused.
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    std::vector<unsigned char> row(rowBytes);
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) return std::nullopt;
    QByteArray out;
    std::vector<unsigned char> buffer(1 << 16);
    bool ok = true;
    // Repeats while deflate fills the whole buffer, since more output may be waiting; spare room
    // means the input is used up. When finishing, the stream must also have reached its end.
    const auto pump = [&](int flush) {
        int status = Z_OK;
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            status = deflate(&stream, flush);
            if (status == Z_STREAM_ERROR) return false;
            out.append(reinterpret_cast<const char*>(buffer.data()),
                       static_cast<qsizetype>(buffer.size() - stream.avail_out));
        } while (stream.avail_out == 0);
        return flush != Z_FINISH || status == Z_STREAM_END;
    };
    for (int y = 0; y < height && ok; ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        // The row buffer is reused and white bits are only ever set, so leftovers from the row
        // above would turn black pixels white.
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < width; ++x) {
            // Pixel 10 goes to byte 10 >> 3 = 1, with the bit 0x80 >> 2 = 0x20.
            if ((pixels[x] & 0xFFFFFFu) == kWhite)
                row[x >> 3] |= static_cast<unsigned char>(0x80u >> (x & 7));
        }
        stream.next_in = row.data();
        stream.avail_in = static_cast<uInt>(rowBytes);
        // The next row overwrites this buffer, so pump must have consumed it before returning.
        ok = pump(Z_NO_FLUSH);
    }
    ok = ok && pump(Z_FINISH);
    // Runs after a failure as well, so that zlib's state is freed before the early return.
    deflateEnd(&stream);
    if (!ok) return std::nullopt;

    PageImage image;
    image.width = width;
    image.height = height;
    image.colourSpace = ColourSpace::Grey;
    image.bitsPerComponent = 1;
    image.filter = StreamFilter::Flate;
    image.data = out;
    image.encoding = PageEncoding::Decoded;
    return image;
}

}  // namespace

std::optional<PageImage> EncodeDecodedPage(const QImage& page) {
    if (page.isNull()) return std::nullopt;
    const QImage pixels =
        page.format() == QImage::Format_RGB32 ? page : page.convertToFormat(QImage::Format_RGB32);
    if (IsBlackAndWhite(pixels)) return BilevelImage(pixels);

    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!imaging::WritePng(pixels, buffer)) return std::nullopt;
    std::optional<PageImage> image = PngRowsImage(ReadPngLayout(encoded));
    // Marks the result as decoded, as BilevelImage does, whichever path produced it.
    if (image) image->encoding = PageEncoding::Decoded;
    return image;
}

}  // namespace pack
