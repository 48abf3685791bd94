/*
 * Reads one page file and returns either an image ready for embedding or a reason for refusal. The
 * first bytes, not the file name, choose the route: PNG and JPEG are read whole and tried for
 * pass-through, and everything else goes to the loader. PNGs and JPEGs that cannot pass unchanged
 * fall back to that same loader, which reads the file again by its path.
 */
#include "pack/PageImage.h"

#include "imaging/ImageFile.h"
#include "imaging/PageBuffer.h"
#include "pack/DecodedPage.h"
#include "pack/JpegPassThrough.h"
#include "pack/PngPassThrough.h"

#include <QFile>

namespace pack {

namespace {

// Compressed rows of 16-bit colour at the page bound, with room to spare.
constexpr qint64 kMaxPassThroughFileBytes = imaging::kMaxPagePixels * 6 + (64 << 20);

PageReading Refused(const QString& reason) {
    return {std::nullopt, reason};
}

QString TooLarge(qint64 width, qint64 height) {
    return QStringLiteral("%1 x %2 pixels is larger than the program accepts")
        .arg(width)
        .arg(height);
}

// The resolution is set after encoding, since the encoder is given only the pixels. Callers that
// know no resolution pass nullopt.
PageReading Decoded(const QString& path, const std::optional<QSizeF>& fileDpi) {
    QImage page;
    if (const imaging::FileStatus read = imaging::ReadImageFile(path, page); !read)
        return Refused(QStringLiteral("cannot be read: %1").arg(read.Reason()));
    std::optional<PageImage> image = EncodeDecodedPage(page);
    if (!image) return Refused(QStringLiteral("not enough memory to encode the page"));
    image->fileDpi = fileDpi;
    return {std::move(image), QString()};
}

}  // namespace

PageReading ReadPageImage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return Refused(file.errorString());
    if (file.size() == 0) return Refused(QStringLiteral("the file is empty"));
    // Peeking leaves the read position at 0, so the later readAll still gets the whole file.
    const QByteArray head = file.peek(8);
    if (!LooksLikePng(head) && !LooksLikeJpeg(head)) {
        file.close();
        return Decoded(path, std::nullopt);
    }
    // PNG and JPEG files are read whole, to be passed through; no page within the page bound
    // needs a file this large.
    if (file.size() > kMaxPassThroughFileBytes)
        return Refused(QStringLiteral("%1 bytes is larger than any page the program accepts")
                           .arg(file.size()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return Refused(file.errorString());
    file.close();

    if (LooksLikePng(bytes)) {
        const PngLayout layout = ReadPngLayout(bytes);
        bytes.clear();
        if (!layout.wellFormed) return Decoded(path, std::nullopt);  // the loader says why not
        // Checked before either PNG route, so an oversized page is refused from its header without
        // being decoded.
        if (!imaging::IsAcceptablePageSize(layout.width, layout.height))
            return Refused(TooLarge(layout.width, layout.height));
        if (std::optional<PageImage> image = PngRowsImage(layout)) return {std::move(image), {}};
        return Decoded(path, layout.dotsPerInch);
    }
    const JpegLayout layout = ReadJpegLayout(bytes);
    switch (layout.verdict) {
        case JpegVerdict::Damaged:
            return Refused(QStringLiteral("damaged JPEG: %1").arg(layout.damage));
        case JpegVerdict::Decode:
            bytes.clear();
            return Decoded(path, std::nullopt);
        case JpegVerdict::PassThrough:
            break;
    }
    // Only pass-through JPEGs get here; those sent to the loader have already returned.
    if (!imaging::IsAcceptablePageSize(layout.width, layout.height))
        return Refused(TooLarge(layout.width, layout.height));
    PageImage image;
    image.width = layout.width;
    image.height = layout.height;
    // The PassThrough verdict allows 1 or 3 components only, so anything but 1 is colour.
    image.colourSpace = layout.components == 1 ? ColourSpace::Grey : ColourSpace::Rgb;
    image.bitsPerComponent = 8;
    image.filter = StreamFilter::Dct;
    // The byte array is implicitly shared, so this copies no image data. fileDpi stays empty for a
    // JPEG.
    image.data = bytes;
    image.encoding = PageEncoding::JpegBytes;
    return {std::move(image), QString()};
}

}  // namespace pack
