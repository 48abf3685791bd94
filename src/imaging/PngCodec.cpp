#include "imaging/PngCodec.h"

#include "imaging/PageBuffer.h"

#include <QIODevice>

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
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
};

// Reads the header and sets the transformations to 8-bit BGR(A) in 32-bit pixels.
bool ReadHeader(png_structp png, png_infop info, Header* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    int bitDepth = 0, colourType = 0;
    png_get_IHDR(png, info, &header->width, &header->height, &bitDepth, &colourType, nullptr,
                 nullptr, nullptr);
    header->hasAlpha =
        (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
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

// Transparent parts show white paper: out = colour * alpha + white * (1 - alpha).
void CompositeOnWhite(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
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

void WriteToDevice(png_structp png, png_bytep data, size_t length) {
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->write(reinterpret_cast<const char*>(data), static_cast<qint64>(length)) !=
        static_cast<qint64>(length)) {
        png_error(png, "write failed");
    }
}

void FlushDevice(png_structp) {}

bool WriteRows(png_structp png, png_infop info, png_bytepp rows, int width, int height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Measured on drawing pages (bench/imaging): level 1 without row filters is the fastest
    // setting and, on mostly white pages with black line work, also gives the smallest files.
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_buffer_size(png, 1 << 17);
    png_write_info(png, info);
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);  // drop the fourth byte of each 32-bit pixel
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

}  // namespace

bool LooksLikePng(const QByteArray& head) {
    return head.size() >= 8 &&
           png_sig_cmp(reinterpret_cast<png_const_bytep>(head.constData()), 0, 8) == 0;
}

bool ReadPng(QIODevice& device, QImage& image) {
    const QByteArray data = device.readAll();
    MemoryReader reader{reinterpret_cast<const unsigned char*>(data.constData()),
                        static_cast<size_t>(data.size()), 0};
    if (!ChunksFitTheFile(reader.data, reader.size)) {
        image = QImage();
        return false;
    }
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_set_user_limits(png, kMaxPageSide, kMaxPageSide);

    Header header;
    bool ok = ReadHeader(png, info, &header) && IsAcceptablePageSize(header.width, header.height);
    if (ok) {
        const int width = static_cast<int>(header.width), height = static_cast<int>(header.height);
        const bool reusable = !image.isNull() && image.width() == width &&
                              image.height() == height && image.format() == QImage::Format_RGB32 &&
                              image.isDetached();
        if (!reusable) image = AllocatePage(width, height);
        ok = !image.isNull();
        if (ok) {
            std::vector<png_bytep> rows(static_cast<size_t>(height));
            for (int y = 0; y < height; ++y)
                rows[y] = image.scanLine(y);
            ok = ReadRows(png, info, rows.data());
        }
        if (ok && header.hasAlpha) CompositeOnWhite(image);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) image = QImage();
    return ok;
}

bool WritePng(const QImage& picture, QIODevice& device) {
    if (picture.isNull()) return false;
    const QImage image = picture.format() == QImage::Format_RGB32
                             ? picture
                             : picture.convertToFormat(QImage::Format_RGB32);
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    png_set_write_fn(png, &device, WriteToDevice, FlushDevice);
    std::vector<png_bytep> rows(static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        rows[y] = const_cast<png_bytep>(image.constScanLine(y));  // libpng only reads them
    const bool ok = WriteRows(png, info, rows.data(), image.width(), image.height());
    png_destroy_write_struct(&png, &info);
    return ok;
}

}  // namespace imaging
