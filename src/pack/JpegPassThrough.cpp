/*
 * Walks a JPEG's segments with one running offset and decides whether the file can be embedded
 * unchanged. A cheap signature test guards the walk, which then notes the frame header and skips
 * over the coded data of each scan. Structural damage returns at once with a reason, while a sound
 * file of another kind only clears `passable` and ends as Decode.
 */
#include "pack/JpegPassThrough.h"

#include <cstring>

namespace pack {

namespace {

constexpr unsigned char kStartOfImage = 0xD8;
constexpr unsigned char kEndOfImage = 0xD9;
constexpr unsigned char kStartOfScan = 0xDA;
constexpr unsigned char kDefineHuffmanTables = 0xC4;
constexpr unsigned char kArithmeticConditioning = 0xCC;
constexpr unsigned char kReservedFrame = 0xC8;

bool IsRestart(unsigned char marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// Start-of-frame markers: C0 to CF but for the three table and reserved markers among them.
bool IsFrame(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != kDefineHuffmanTables &&
           marker != kReservedFrame && marker != kArithmeticConditioning;
}

// Baseline, extended sequential and progressive, all Huffman-coded: what PDF's DCT filter reads.
bool IsHuffmanFrame(unsigned char marker) {
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2;
}

// The verdict needs no assignment, because a new JpegLayout starts out as Damaged.
JpegLayout Damaged(const char* what) {
    JpegLayout layout;
    layout.damage = QString::fromLatin1(what);
    return layout;
}

}  // namespace

// The third byte is the 0xFF that opens the next marker. Three bytes are enough, so the test also
// works on a short peek at the file.
bool LooksLikeJpeg(const QByteArray& file) {
    return file.size() >= 3 && static_cast<unsigned char>(file[0]) == 0xFF &&
           static_cast<unsigned char>(file[1]) == kStartOfImage &&
           static_cast<unsigned char>(file[2]) == 0xFF;
}

JpegLayout ReadJpegLayout(const QByteArray& file) {
    if (!LooksLikeJpeg(file)) return Damaged("not a JPEG file");
    const auto* data = reinterpret_cast<const unsigned char*>(file.constData());
    const qint64 size = file.size();
    JpegLayout layout;
    bool seenFrame = false, seenScan = false, passable = false;
    qint64 offset = 2;
    while (true) {
        if (offset >= size || data[offset] != 0xFF) return Damaged("it ends inside its headers");
        while (offset < size && data[offset] == 0xFF)  // fill bytes before a marker
            ++offset;
        if (offset >= size) return Damaged("it ends inside its headers");
        const unsigned char marker = data[offset++];
        if (marker == kEndOfImage) break;
        if (IsRestart(marker) || marker == 0x01) continue;  // markers without a length
        if (offset + 2 > size) return Damaged("it ends inside its headers");
        // The big-endian length counts its own two bytes but not the marker: 00 11 is 17, so 15
        // bytes of body follow. A value below 2 would be impossible and is rejected.
        const qint64 length = (qint64{data[offset]} << 8) | data[offset + 1];
        if (length < 2 || offset + length > size) return Damaged("it ends inside its headers");
        const unsigned char* body = data + offset + 2;
        offset += length;
        if (IsFrame(marker)) {
            // The fields read below take six body bytes, which with the two length bytes makes 8.
            if (seenFrame || length < 8) {
                // A second frame is a hierarchical JPEG; the program's loader decides.
                passable = false;
                seenFrame = true;
                continue;
            }
            seenFrame = true;
            const int precision = body[0];
            // Height comes before width in a frame header, each as two big-endian bytes: 06 77 is
            // 1655.
            layout.height = (body[1] << 8) | body[2];
            layout.width = (body[3] << 8) | body[4];
            layout.components = body[5];
            passable = IsHuffmanFrame(marker) && precision == 8 && layout.height > 0 &&
                       layout.width > 0 && (layout.components == 1 || layout.components == 3);
        } else if (marker == kStartOfScan) {
            if (!seenFrame) return Damaged("a scan comes before the frame header");
            seenScan = true;
            // Entropy-coded data up to the next marker: 0xFF is followed by a stuffed 0x00, a
            // restart marker or more 0xFF fill inside it.
            while (true) {
                // When a scan header ends exactly at the end of the file, the search length is 0,
                // nothing is found and the file counts as truncated.
                const void* found = std::memchr(data + offset, 0xFF, size - offset);
                if (!found) return Damaged("it ends inside its image data");
                offset = static_cast<const unsigned char*>(found) - data;
                if (offset + 1 >= size) return Damaged("it ends inside its image data");
                const unsigned char next = data[offset + 1];
                if (next == 0x00 || IsRestart(next) || next == 0xFF) {
                    // After FF FF only one byte is skipped, since the second FF may itself open a
                    // marker: in FF FF D9 the next round finds the end of image.
                    offset += next == 0xFF ? 1 : 2;
                    continue;
                }
                // The offset still points at the marker's 0xFF, which the outer loop expects to
                // find first.
                break;
            }
        }
    }
    if (!seenFrame || !seenScan) return Damaged("it holds no image");
    layout.verdict = passable ? JpegVerdict::PassThrough : JpegVerdict::Decode;
    return layout;
}

}  // namespace pack
