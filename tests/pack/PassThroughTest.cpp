// The readers that let PNG rows and JPEG bytes into the PDF as they are: what they accept, what
// they send to the decoder, and what they call damaged. Tiny PNGs are built chunk by chunk here so
// that each case differs from a good file in one thing.
#include "pack/JpegPassThrough.h"
#include "pack/PngPassThrough.h"

#include "PackFixtures.h"

#include <QBuffer>
#include <QImageWriter>

#include <zlib.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// PNG stores lengths, checksums and sizes with the most significant byte first. The shifts run 24,
// 16, 8, 0, so 5000 (0x1388) becomes 00 00 13 88.
QByteArray BigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (24 - 8 * i));
    return bytes;
}

// Builds one PNG chunk: data length, four-letter type, data, checksum. `type` must hold at least
// four characters, since exactly four are read from it.
QByteArray Chunk(const char* type, const QByteArray& data, bool rightCrc = true) {
    const QByteArray typed = QByteArray(type, 4) + data;
    // The checksum covers the type and the data but not the length field, as PNG defines it.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.constData()),
                            static_cast<uInt>(typed.size()));
    // The length counts the data alone, without type or checksum. Flipping the lowest bit of the
    // checksum gives a value that is certain to mismatch while everything else in the chunk stays
    // intact.
    return BigEndian(static_cast<quint32>(data.size())) + typed +
           BigEndian(static_cast<quint32>(rightCrc ? crc : crc ^ 1));
}

// Gives the 13 bytes of an IHDR body: 4 + 4 for the size, one each for bit depth and colour type,
// two zeros for the compression and filter methods (0 is the one value PNG defines for each), and
// one for interlacing.
QByteArray Header(quint32 width, quint32 height, int bitDepth, int colourType, int interlace = 0) {
    return BigEndian(width) + BigEndian(height) + QByteArray(1, char(bitDepth)) +
           QByteArray(1, char(colourType)) + QByteArray(2, '\0') + QByteArray(1, char(interlace));
}

// `rows` rows of 4 grey pixels, each row led by filter type `filter`, deflated.
QByteArray Rows(int rows, char filter = 0) {
    // A raw row is five bytes: the filter type, a first pixel of 10 * y, then 20, 30 and 40.
    // Rows(3) therefore deflates 15 bytes whose rows differ in their first pixel: 0, 10, 20.
    QByteArray raw;
    for (int y = 0; y < rows; ++y)
        raw += QByteArray(1, filter) + QByteArray(1, char(10 * y)) + QByteArray("\x14\x1e\x28", 3);
    // `size` goes in as the room available and comes back from compress as the length used, so the
    // buffer must have at least compressBound bytes.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size,
             reinterpret_cast<const Bytef*>(raw.constData()), static_cast<uLong>(raw.size()));
    // Without the cut, the unused zero bytes of the buffer would follow the zlib stream into the
    // IDAT chunk.
    out.truncate(static_cast<qsizetype>(size));
    return out;
}

const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
const QByteArray kEnd = Chunk("IEND", {});

// Two answers are checked for each file. `wellFormed` is about the chunks; a file that is well
// formed but gives no image is one for the decoder, such as an interlaced one. Wrong row counts
// and a cut zlib stream leave `wellFormed` true and are refused only by PngRowsImage.
TEST(PngPassThrough, RowsGoInOnlyWhenTheyAreExactlyTheHeaderRows) {
    // Four grey pixels of 8 bits plus the filter byte make 5 bytes a row, so three rows need
    // exactly the 15 bytes of Rows(3).
    const QByteArray grey = Chunk("IHDR", Header(4, 3, 8, 0));
    // Each case keeps its other parts valid. The grey with alpha is 2 pixels wide at 2 bytes each,
    // so its rows still come to 15 bytes and only the colour type can refuse it. Filter 5 is the
    // first value past PNG's 0 to 4, and the capital first letter of ABCD is what marks that chunk
    // as critical.
    struct PngCase {
        const char* what;
        QByteArray file;
        bool wellFormed;
        bool passes;
    };
    // clang-format off
    const PngCase cases[] = {
        {"the rows the header promises",  kSignature + grey + Chunk("IDAT", Rows(3)) + kEnd, true, true},
        {"split over two IDAT chunks",    kSignature + grey + Chunk("IDAT", Rows(3).left(5)) + Chunk("IDAT", Rows(3).mid(5)) + kEnd, true, true},
        {"one row too many",              kSignature + grey + Chunk("IDAT", Rows(4)) + kEnd, true, false},
        {"one row short",                 kSignature + grey + Chunk("IDAT", Rows(2)) + kEnd, true, false},
        {"an unknown row filter",         kSignature + grey + Chunk("IDAT", Rows(3, 5)) + kEnd, true, false},
        {"a zlib stream cut short",       kSignature + grey + Chunk("IDAT", Rows(3).chopped(6)) + kEnd, true, false},
        {"a transparent grey",            kSignature + grey + Chunk("tRNS", QByteArray(2, '\0')) + Chunk("IDAT", Rows(3)) + kEnd, true, false},
        {"interlaced",                    kSignature + Chunk("IHDR", Header(4, 3, 8, 0, 1)) + Chunk("IDAT", Rows(3)) + kEnd, true, false},
        {"grey with alpha",               kSignature + Chunk("IHDR", Header(2, 3, 8, 4)) + Chunk("IDAT", Rows(3)) + kEnd, true, false},
        {"a damaged IDAT checksum",       kSignature + grey + Chunk("IDAT", Rows(3), false) + kEnd, false, false},
        {"IDAT chunks apart",             kSignature + grey + Chunk("IDAT", Rows(3).left(5)) + Chunk("tEXt", "a\0b") + Chunk("IDAT", Rows(3).mid(5)) + kEnd, false, false},
        {"an unknown critical chunk",     kSignature + grey + Chunk("ABCD", "x") + Chunk("IDAT", Rows(3)) + kEnd, false, false},
        {"no IEND",                       kSignature + grey + Chunk("IDAT", Rows(3)), false, false},
        {"a palette image without PLTE",  kSignature + Chunk("IHDR", Header(4, 3, 8, 3)) + Chunk("IDAT", Rows(3)) + kEnd, false, false},
        {"a bit depth grey cannot have",  kSignature + Chunk("IHDR", Header(4, 3, 3, 0)) + Chunk("IDAT", Rows(3)) + kEnd, false, false},
    };
    // clang-format on
    for (const PngCase& c : cases) {
        SCOPED_TRACE(c.what);
        const pack::PngLayout layout = pack::ReadPngLayout(c.file);
        EXPECT_EQ(layout.wellFormed, c.wellFormed);
        // Called for damaged layouts too: it has to return nothing for them.
        const std::optional<pack::PageImage> image = pack::PngRowsImage(layout);
        EXPECT_EQ(image.has_value(), c.passes);
        if (image) {
            // The image carries the layout's rows byte for byte, also when they came in two IDAT
            // chunks.
            EXPECT_EQ(image->data, layout.rows);
        }
    }
}

TEST(PngPassThrough, ResolutionAndPaletteAreReadAsTheProgramReadsThem) {
    const QByteArray grey = Chunk("IHDR", Header(4, 3, 8, 0));
    // pHYs holds pixels per unit for x and y, then the unit, where 1 means the metre. 5000 *
    // 0.0254 = 127 and 2500 * 0.0254 = 63.5 dots per inch; the unequal values would show swapped
    // axes.
    const QByteArray phys = BigEndian(5000) + BigEndian(2500) + QByteArray(1, 1);
    EXPECT_EQ(
        pack::ReadPngLayout(kSignature + grey + Chunk("pHYs", phys) + Chunk("IDAT", Rows(3)) + kEnd)
            .dotsPerInch,
        QSizeF(127, 63.5));
    // A damaged ancillary chunk is left out, the page still passes.
    const pack::PngLayout damagedPhys = pack::ReadPngLayout(
        kSignature + grey + Chunk("pHYs", phys, false) + Chunk("IDAT", Rows(3)) + kEnd);
    // The wrong checksum costs the file only its resolution, whereas the same damage in an IDAT
    // chunk makes the whole file malformed.
    EXPECT_FALSE(damagedPhys.dotsPerInch.has_value());
    EXPECT_TRUE(pack::PngRowsImage(damagedPhys).has_value());

    // Two palette entries, the second half transparent; indices past them show black.
    const QByteArray palette("\xFF\x00\x00\x00\x00\xFF", 6);
    // Rows(3) now serves as palette indices: 0, 10 and 20 in the first column, then 20, 30 and 40.
    // All but the first pixel point past the two entries.
    const QByteArray file = kSignature + Chunk("IHDR", Header(4, 3, 8, 3)) +
                            Chunk("PLTE", palette) + Chunk("tRNS", QByteArray("\xFF\x80", 2)) +
                            Chunk("IDAT", Rows(3)) + kEnd;
    const std::optional<pack::PageImage> image = pack::PngRowsImage(pack::ReadPngLayout(file));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->colourSpace, pack::ColourSpace::Indexed);
    // The palette is filled up to 256 entries of 3 bytes, so that every 8-bit index finds a
    // colour.
    ASSERT_EQ(image->palette.size(), 3 * 256);
    // Alpha is blended over white. Entry 0 has alpha 255 and stays red; entry 1 has 128, so its
    // zero channels become 255 - 128 = 127 (0x7F) and its blue stays 255.
    EXPECT_EQ(image->palette.left(6), QByteArray("\xFF\x00\x00\x7F\x7F\xFF", 6));
    EXPECT_EQ(image->palette.mid(6), QByteArray(3 * 254, '\0'));
}

QByteArray Jpeg(const QImage& picture, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named here, because a buffer has no file suffix to take it from.
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.write(picture);
    return bytes;
}

// The same JPEG with the frame header changed: `marker` for C0, or a byte of its body set.
QByteArray WithFrame(QByteArray jpeg, std::optional<unsigned char> marker, int bodyByte = -1,
                     char value = 0) {
    // Finds the baseline frame marker, so the input must be a baseline JPEG; a progressive one has
    // C2 there. `jpeg` is taken by value, and the caller's bytes stay as they were.
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (marker) jpeg[frame + 1] = static_cast<char>(*marker);
    // The 4 skips the marker and the two length bytes. In the body, byte 0 is the sample
    // precision, 1 to 4 are height and width, and 5 is the number of components; the 12-bit and
    // four-component cases set bytes 0 and 5.
    if (bodyByte >= 0) jpeg[frame + 4 + bodyByte] = value;
    return jpeg;
}

TEST(JpegPassThrough, HuffmanCodedEightBitJpegsGoInWholeFilesOnly) {
    const QImage colour = packtest::ColourPicture(QSize(64, 48));
    const QByteArray jpeg = Jpeg(colour);
    using pack::JpegVerdict;
    // The changed frames keep their Huffman-coded image data, so the Decode verdicts must come
    // from the frame header alone. Chopping two bytes removes just the end marker FF D9, while
    // bytes after that marker do no harm.
    struct JpegCase {
        const char* what;
        QByteArray file;
        JpegVerdict verdict;
        int components;
    };
    // clang-format off
    const JpegCase cases[] = {
        {"baseline colour",           jpeg,                                       JpegVerdict::PassThrough, 3},
        {"baseline grey",             Jpeg(colour.convertToFormat(QImage::Format_Grayscale8)), JpegVerdict::PassThrough, 1},
        {"progressive",               Jpeg(colour, true),                         JpegVerdict::PassThrough, 3},
        {"bytes after the end",       jpeg + "trailing",                          JpegVerdict::PassThrough, 3},
        {"arithmetic coding",         WithFrame(jpeg, 0xC9),                      JpegVerdict::Decode,      3},
        {"lossless",                  WithFrame(jpeg, 0xC3),                      JpegVerdict::Decode,      3},
        {"12-bit samples",            WithFrame(jpeg, std::nullopt, 0, 12),       JpegVerdict::Decode,      3},
        {"four components",           WithFrame(jpeg, std::nullopt, 5, 4),        JpegVerdict::Decode,      4},
        {"no end marker",             jpeg.chopped(2),                            JpegVerdict::Damaged,     0},
        {"cut in its image data",     jpeg.left(jpeg.size() / 2),                 JpegVerdict::Damaged,     0},
        {"cut in its headers",        jpeg.left(30),                              JpegVerdict::Damaged,     0},
        {"no frame",                  QByteArray("\xFF\xD8\xFF\xD9", 4),          JpegVerdict::Damaged,     0},
    };
    // clang-format on
    for (const JpegCase& c : cases) {
        SCOPED_TRACE(c.what);
        const pack::JpegLayout layout = pack::ReadJpegLayout(c.file);
        EXPECT_EQ(layout.verdict, c.verdict) << layout.damage.toStdString();
        // A damaged file must come with a message. Its size and component count are not checked,
        // so the 0 in those cases is only a filler.
        if (c.verdict == JpegVerdict::Damaged) {
            EXPECT_FALSE(layout.damage.isEmpty());
        } else {
            // Files for the decoder must report their size too. 64 x 48 is not square, which would
            // show height and width swapped, as the frame stores the height first.
            EXPECT_EQ(QSize(layout.width, layout.height), colour.size());
            EXPECT_EQ(layout.components, c.components);
        }
    }
}

}  // namespace
