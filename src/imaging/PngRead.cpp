// PNG decoding through libpng.
#include "imaging/PngCodec.h"

#include "imaging/Darkness.h"
#include "imaging/PageBuffer.h"

#include <QIODevice>

#include <png.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

namespace imaging {

// libpng reports errors by longjmp. The functions that call into libpng keep only plain values
// and pointers in their frames, so that no destructor is skipped; buffers are made by callers.

namespace {

struct MemoryReader {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->offset) png_error(png, "truncated file");
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
}

// True when every chunk of the file lies inside it. A chunk whose length points past the end is
// refused here: libpng would first allocate and clear the claimed size (gigabytes, for a file of
// a few dozen bytes) before noticing that the data is not there.
bool ChunksFitTheFile(const unsigned char* data, size_t size) {
    size_t offset = 8;
    while (offset + 8 <= size) {
        const size_t length = (size_t{data[offset]} << 24) | (size_t{data[offset + 1]} << 16) |
                              (size_t{data[offset + 2]} << 8) | size_t{data[offset + 3]};
        if (length > 0x7FFFFFFFu || length + 12 > size - offset) return false;
        if (std::memcmp(data + offset + 4, "IEND", 4) == 0) return true;
        offset += length + 12;
    }
    return false;
}

void QuietError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void QuietWarning(png_structp, png_const_charp) {}

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool hasAlpha = false;
    // 8-bit grey and 8-bit palette images without transparency (most drawing pages) are read as
    // one byte per pixel and expanded through this table, which is much faster than libpng's
    // own expansion to 32-bit pixels.
    bool oneByteIndex = false;
    QRgb colourOf[256];
};

// Reads the header and sets the transformations: 8-bit BGR(A) in 32-bit pixels, or one byte per
// pixel for the images that colourOf expands.
bool ReadHeader(png_structp png, png_infop info, Header* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &header->width, &header->height, &bitDepth, &colourType, &interlace,
                 nullptr, nullptr);
    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    header->hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || transparentColour;
    header->oneByteIndex =
        bitDepth == 8 && interlace == PNG_INTERLACE_NONE && !transparentColour &&
        (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_PALETTE);
    if (header->oneByteIndex) {
        for (int i = 0; i < 256; ++i)
            header->colourOf[i] = qRgb(i, i, i);
        if (colourType == PNG_COLOR_TYPE_PALETTE) {
            png_colorp palette = nullptr;
            int entries = 0;
            png_get_PLTE(png, info, &palette, &entries);
            // Indices past the palette (an invalid file) show black rather than garbage.
            for (int i = 0; i < 256; ++i) {
                header->colourOf[i] = i < entries
                                          ? qRgb(palette[i].red, palette[i].green, palette[i].blue)
                                          : qRgb(0, 0, 0);
            }
        }
        png_read_update_info(png, info);
        return png_get_rowbytes(png, info) == static_cast<size_t>(header->width);
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!header->hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == static_cast<size_t>(header->width) * 4;
}

bool ReadRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

// Row by row, each row's darkness worked out while it is at hand (`dark`: width bytes a row).
bool ReadRowsWithDarkness(png_structp png, png_infop info, png_bytepp rows, const Header* header,
                          png_bytep dark) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int width = static_cast<int>(header->width);
    for (png_uint_32 y = 0; y < header->height; ++y) {
        png_read_row(png, rows[y], nullptr);
        DarkRow(reinterpret_cast<const QRgb*>(rows[y]), dark + static_cast<size_t>(y) * width,
                width);
    }
    png_read_end(png, info);
    return true;
}

bool ReadIndexedRows(png_structp png, png_infop info, png_bytepp rows, const Header* header,
                     png_bytep rowBuffer, png_bytep dark) {
    if (setjmp(png_jmpbuf(png))) return false;
    const png_uint_32 width = header->width;
    // The darkness of each index, for pages whose darkness is asked for.
    png_byte darkOf[256];
    int lightIndex = -1;  // the index of white paper, when there is one
    for (int i = 0; i < 256; ++i) {
        darkOf[i] = IsDarkPixel(header->colourOf[i]) ? 1 : 0;
        if (lightIndex < 0 && header->colourOf[i] == qRgb(255, 255, 255)) lightIndex = i;
    }
    for (png_uint_32 y = 0; y < header->height; ++y) {
        png_read_row(png, rowBuffer, nullptr);
        auto* out = reinterpret_cast<QRgb*>(rows[y]);
        for (png_uint_32 x = 0; x < width; ++x)
            out[x] = header->colourOf[rowBuffer[x]];
        if (dark) {
            png_bytep d = dark + static_cast<size_t>(y) * width;
            png_uint_32 x = 0;
#if defined(__SSE2__)
            // Runs of paper (one light index) are most of a drawing page: sixteen at a time.
            if (lightIndex >= 0) {
                const __m128i light = _mm_set1_epi8(static_cast<char>(lightIndex));
                for (; x + 16 <= width; x += 16) {
                    const __m128i v =
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(rowBuffer + x));
                    if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, light)) == 0xFFFF) {
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_setzero_si128());
                        continue;
                    }
                    for (png_uint_32 i = x; i < x + 16; ++i)
                        d[i] = darkOf[rowBuffer[i]];
                }
            }
#endif
            for (; x < width; ++x)
                d[x] = darkOf[rowBuffer[x]];
        }
    }
    png_read_end(png, info);
    return true;
}

// Transparent parts show white paper: out = colour * alpha + white * (1 - alpha).
void CompositeOnWhite(QImage& image) {
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = row[x];
            const unsigned a = qAlpha(p);
            if (a == 255) continue;
            const auto blend = [a](unsigned c) {
                return (c * a + 255u * (255u - a) + 127u) / 255u;
            };
            row[x] = qRgb(blend(qRed(p)), blend(qGreen(p)), blend(qBlue(p)));
        }
    }
}

// The size IHDR declares (it follows the signature directly), against the page bound; true when
// there is no readable IHDR to judge by.
bool HeaderSizeAcceptable(const MemoryReader& reader) {
    if (reader.size < 24 || std::memcmp(reader.data + 12, "IHDR", 4) != 0) return true;
    const auto bigEndian = [&](size_t at) {
        return (qint64(reader.data[at]) << 24) | (qint64(reader.data[at + 1]) << 16) |
               (qint64(reader.data[at + 2]) << 8) | qint64(reader.data[at + 3]);
    };
    return IsAcceptablePageSize(bigEndian(16), bigEndian(20));
}

}  // namespace

bool LooksLikePng(const QByteArray& head) {
    return head.size() >= 8 &&
           png_sig_cmp(reinterpret_cast<png_const_bytep>(head.constData()), 0, 8) == 0;
}

FileError ReadPng(QIODevice& device, QImage& image, std::vector<std::uint8_t>* dark) {
    // `dark` keeps its buffer (and size) until it is known whether it is filled: a map of the
    // same size is written over, not cleared first.
    bool darkFilled = false;
    const QByteArray data = device.readAll();
    MemoryReader reader{reinterpret_cast<const unsigned char*>(data.constData()),
                        static_cast<size_t>(data.size()), 0};
    if (!ChunksFitTheFile(reader.data, reader.size)) {
        image = QImage();
        return FileError::Damaged;
    }
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (!png) return FileError::OutOfMemory;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return FileError::OutOfMemory;
    }
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_set_user_limits(png, kMaxPageSide, kMaxPageSide);
#ifdef PNG_IGNORE_ADLER32
    // Every chunk's CRC already guards the compressed data; the stream's own checksum over the
    // inflated bytes (every byte of the page once more) adds no protection worth its time.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif

    auto header = std::make_unique<Header>();
    bool interlaced = false;
    FileError error = FileError::None;
    if (!ReadHeader(png, info, header.get())) {
        // libpng refuses sides above the page bound as it refuses damage: tell them apart.
        error = HeaderSizeAcceptable(reader) ? FileError::Damaged : FileError::TooLarge;
    } else if (!IsAcceptablePageSize(header->width, header->height)) {
        error = FileError::TooLarge;
    }
    if (error == FileError::None) {
        const int width = static_cast<int>(header->width);
        const int height = static_cast<int>(header->height);
        const bool reusable = !image.isNull() && image.width() == width &&
                              image.height() == height && image.format() == QImage::Format_RGB32 &&
                              image.isDetached();
        if (!reusable) {
            image = QImage();  // the old page goes before the new one comes: one page at a time
            image = AllocatePage(width, height);
        }
        if (image.isNull()) error = FileError::OutOfMemory;
    }
    if (error == FileError::None) {
        const int width = image.width();
        const int height = image.height();
        std::vector<png_bytep> rows(static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            rows[y] = image.scanLine(y);
        // The darkness goes along with the rows, except where transparency is composited after
        // all rows are in, or the rows come in seven passes.
        interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
        const bool withDarkness = dark && !header->hasAlpha && !interlaced;
        if (withDarkness) dark->resize(static_cast<size_t>(width) * height);
        darkFilled = withDarkness;
        bool ok;
        if (header->oneByteIndex) {
            std::vector<png_byte> rowBuffer(static_cast<size_t>(width));
            ok = ReadIndexedRows(png, info, rows.data(), header.get(), rowBuffer.data(),
                                 withDarkness ? dark->data() : nullptr);
        } else if (withDarkness) {
            ok = ReadRowsWithDarkness(png, info, rows.data(), header.get(), dark->data());
        } else {
            ok = ReadRows(png, info, rows.data());
        }
        if (!ok) error = FileError::Damaged;
        if (ok && header->hasAlpha) CompositeOnWhite(image);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (error != FileError::None) image = QImage();
    if (dark && (error != FileError::None || !darkFilled)) dark->clear();
    return error;
}

}  // namespace imaging
