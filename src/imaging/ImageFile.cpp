#include "imaging/ImageFile.h"

#include "imaging/Canvas.h"
#include "imaging/GifWriter.h"
#include "imaging/PageBuffer.h"
#include "imaging/PngCodec.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace imaging {

namespace {

// Qt's readers refuse images above an allocation limit (128 MB by default, less than an A1 page
// at 200 dpi); the limit is set to the page bound instead, with room for the decoder's own copy.
constexpr int kReaderAllocationLimitMb = static_cast<int>(kMaxPagePixels * 4 / (1024 * 1024)) + 64;

// The decoded picture as a page: 32-bit pixels, transparency on white paper.
FileError ToPage(QImage decoded, QImage& image) {
    if (decoded.isNull()) return FileError::Damaged;
    if (!IsAcceptablePageSize(decoded.width(), decoded.height())) return FileError::TooLarge;
    if (decoded.format() == QImage::Format_RGB32) {
        image = std::move(decoded);
        return FileError::None;
    }
    if (!decoded.hasAlphaChannel()) {
        image = decoded.convertToFormat(QImage::Format_RGB32);
        return image.isNull() ? FileError::OutOfMemory : FileError::None;
    }
    NewWhitePage(image, decoded.width(), decoded.height());
    if (image.isNull()) return FileError::OutOfMemory;
    QPainter painter(&image);
    painter.drawImage(0, 0, decoded);
    return FileError::None;
}

FileError ReadWithQt(QIODevice& device, const char* format, QImage& image) {
    QImageReader reader(&device, format);
    reader.setAllocationLimit(kReaderAllocationLimitMb);
    const QSize size = reader.size();
    if (size.isValid() && !IsAcceptablePageSize(size.width(), size.height()))
        return FileError::TooLarge;
    const bool reusable = size.isValid() && image.size() == size && image.isDetached();
    QImage decoded = reusable ? image : QImage();
    if (!reusable) image = QImage();  // the old page goes before the new one comes
    if (!reader.read(&decoded) || decoded.isNull()) return FileError::Damaged;
    return ToPage(std::move(decoded), image);
}

// The format of a page file by its signature, as Qt's readers name it: PNG, BMP, JPEG, GIF or
// TIFF; null for anything else. Qt's other readers (icons, web and X11 formats, ...) never see a
// page file: pages do not come in them, and they have taken a file of 48 bytes as a request for
// 8 GB.
const char* FormatOf(const QByteArray& head) {
    if (LooksLikePng(head)) return "png";
    if (head.startsWith("BM")) return "bmp";
    if (head.startsWith("\xFF\xD8")) return "jpeg";
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return "gif";
    if (head.startsWith(QByteArrayView("II*\0", 4)) || head.startsWith(QByteArrayView("MM\0*", 4)))
        return "tiff";
    return nullptr;
}

// Bytes in memory read through an unbuffered device that remembers whether a read asked for more
// than was left: the sign of a file that ends before its data does.
class ShortReadWatch final : public QIODevice {
  public:
    explicit ShortReadWatch(const QByteArray& data) : data_(data) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return data_.size(); }
    bool RanShort() const { return ranShort_; }
    void Forget() { ranShort_ = false; }

  protected:
    qint64 readData(char* out, qint64 wanted) override {
        const qint64 from = std::min(pos(), qint64{data_.size()});
        const qint64 n = std::min(wanted, data_.size() - from);
        if (n < wanted) ranShort_ = true;
        std::memcpy(out, data_.constData() + from, static_cast<size_t>(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    const QByteArray& data_;
    bool ranShort_ = false;
};

// Qt's BMP reader takes a file that ends before its pixel data as read, and leaves the rows it
// did not get, and the pixels a run-length image skips, as whatever its buffer held (another
// page's pixels, or memory never written). So the file is refused when a read of the decoding
// comes up short, and the decoder gets an image of its own size and format; a palette image (the
// only kind that can skip pixels) cleared to colour 0 first. Clearing the others would only cost
// time: they are written whole or end short.
FileError ReadBmp(QIODevice& device, QImage& image) {
    const QByteArray data = device.readAll();
    ShortReadWatch watch(data);
    QImageReader reader(&watch, "bmp");
    reader.setAllocationLimit(kReaderAllocationLimitMb);
    const QSize declared = reader.size();  // the height is negative for rows stored top down
    const qint64 width = declared.width(), height = std::abs(qint64{declared.height()});
    const QImage::Format format = reader.imageFormat();
    if (format == QImage::Format_Invalid) return FileError::Damaged;
    if (!IsAcceptablePageSize(width, height)) return FileError::TooLarge;
    image = QImage();  // the old page goes before the new one comes
    QImage decoded(static_cast<int>(width), static_cast<int>(height), format);
    if (decoded.isNull()) return FileError::OutOfMemory;
    if (format == QImage::Format_Indexed8) decoded.fill(0);
    watch.Forget();
    if (!reader.read(&decoded) || watch.RanShort()) return FileError::Damaged;
    return ToPage(std::move(decoded), image);
}

}  // namespace

ImageFormat FormatForPath(const QString& path) {
    if (path.size() < 4) return ImageFormat::None;
    const QString ending = path.right(4).toUpper();
    if (ending == QLatin1String(".JPG") || ending == QLatin1String("JPEG"))
        return ImageFormat::Jpeg;
    if (ending == QLatin1String(".GIF")) return ImageFormat::Gif;
    if (ending == QLatin1String(".TIF")) return ImageFormat::Tiff;
    if (ending == QLatin1String(".PNG")) return ImageFormat::Png;
    if (ending == QLatin1String(".BMP")) return ImageFormat::Bmp;
    return ImageFormat::None;
}

namespace {

FileStatus ReadImage(const QString& path, QImage& image, std::vector<std::uint8_t>* dark) {
    QFile file(path);
    FileError error = FileError::UnknownFormat;
    if (!file.open(QIODevice::ReadOnly)) {
        error = ClassifyReadFailure(path);
    } else if (const char* format = FormatOf(file.peek(8))) {
        if (std::strcmp(format, "png") == 0) {
            error = ReadPng(file, image, dark);
            dark = nullptr;  // filled, or cleared, by the PNG reader
        } else if (std::strcmp(format, "bmp") == 0) {
            error = ReadBmp(file, image);
        } else {
            error = ReadWithQt(file, format, image);
        }
    }
    if (error != FileError::None) image = QImage();
    if (dark) dark->clear();  // no other reader works the darkness out
    return error;
}

}  // namespace

FileStatus ReadImageFile(const QString& path, QImage& image) {
    return ReadImage(path, image, nullptr);
}

FileStatus LoadImageFile(Canvas& canvas, const QString& path) {
    // Decode into the canvas's own raster so that a page of the same size reuses its buffer,
    // and work out the darkness of its pixels on the way where the format allows it.
    std::vector<std::uint8_t> dark = canvas.TakeSpareDarkMap();
    QImage& raster = canvas.MutableRaster();
    const FileStatus status = ReadImage(path, raster, &dark);
    canvas.SetDarkMap(std::move(dark));
    canvas.SetCurrentX(0);
    canvas.SetCurrentY(0);
    return status;
}

QSize ImageFileSize(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const char* format = FormatOf(file.peek(8));
    if (format == nullptr) return {};
    QImageReader reader(&file, format);
    const QSize size = reader.size();
    return {size.width(), std::abs(size.height())};
}

FileStatus SaveImageFile(const QImage& picture, const QString& path) {
    const ImageFormat format = FormatForPath(path);
    if (format == ImageFormat::None) return FileError::UnknownType;
    if (picture.isNull()) return FileError::WriteFailed;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return ClassifyWriteFailure(path, false);
    bool ok = false;
    switch (format) {
        case ImageFormat::Png:
            ok = WritePng(picture, file);
            break;
        case ImageFormat::Gif:
            ok = WriteGif(picture, file);
            break;
        case ImageFormat::Jpeg:
        case ImageFormat::Tiff:
        case ImageFormat::Bmp: {
            const char* name = format == ImageFormat::Jpeg   ? "jpeg"
                               : format == ImageFormat::Tiff ? "tiff"
                                                             : "bmp";
            QImageWriter writer(&file, name);
            // 24-bit colour: drop the unused fourth byte where the writer would keep it.
            ok = writer.write(picture.convertToFormat(QImage::Format_RGB888));
            break;
        }
        case ImageFormat::None:
            break;
    }
    if (!ok) {
        const bool full = file.error() == QFileDevice::ResourceError;
        file.cancelWriting();
        return full ? FileError::NoSpace : ClassifyWriteFailure(path, true);
    }
    if (!file.commit()) {
        return file.error() == QFileDevice::ResourceError ? FileError::NoSpace
                                                          : ClassifyWriteFailure(path, true);
    }
    return FileError::None;
}

}  // namespace imaging
