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

namespace imaging {

namespace {

// Qt's readers refuse images above an allocation limit (128 MB by default, less than an A1 page
// at 200 dpi); the limit is set to the page bound instead, with room for the decoder's own copy.
constexpr int kReaderAllocationLimitMb = static_cast<int>(kMaxPagePixels * 4 / (1024 * 1024)) + 64;

FileError ReadWithQt(QIODevice& device, QImage& image) {
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(kReaderAllocationLimitMb);
    if (!reader.canRead()) return FileError::UnknownFormat;
    const QSize size = reader.size();
    if (size.isValid() && !IsAcceptablePageSize(size.width(), size.height()))
        return FileError::TooLarge;
    const bool reusable = size.isValid() && image.size() == size && image.isDetached();
    QImage decoded = reusable ? image : QImage();
    if (!reusable) image = QImage();  // the old page goes before the new one comes
    if (!reader.read(&decoded) || decoded.isNull()) {
        return reader.error() == QImageReader::UnsupportedFormatError ? FileError::UnknownFormat
                                                                      : FileError::Damaged;
    }
    if (!IsAcceptablePageSize(decoded.width(), decoded.height())) return FileError::TooLarge;
    if (decoded.format() == QImage::Format_RGB32) {
        image = std::move(decoded);
        return FileError::None;
    }
    if (!decoded.hasAlphaChannel()) {
        image = decoded.convertToFormat(QImage::Format_RGB32);
        return image.isNull() ? FileError::OutOfMemory : FileError::None;
    }
    // Transparency shows white paper.
    NewWhitePage(image, decoded.width(), decoded.height());
    if (image.isNull()) return FileError::OutOfMemory;
    QPainter painter(&image);
    painter.drawImage(0, 0, decoded);
    return FileError::None;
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

FileStatus ReadImageFile(const QString& path, QImage& image) {
    QFile file(path);
    FileError error = FileError::None;
    if (!file.open(QIODevice::ReadOnly)) {
        error = ClassifyReadFailure(path);
    } else if (LooksLikePng(file.peek(8))) {
        error = ReadPng(file, image);
    } else {
        error = ReadWithQt(file, image);
    }
    if (error != FileError::None) image = QImage();
    return error;
}

FileStatus LoadImageFile(Canvas& canvas, const QString& path) {
    // Decode into the canvas's own raster so that a page of the same size reuses its buffer.
    QImage& raster = canvas.MutableRaster();
    const FileStatus status = ReadImageFile(path, raster);
    canvas.SetCurrentX(0);
    canvas.SetCurrentY(0);
    return status;
}

QSize ImageFileSize(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.size();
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
