/*
 * Encodes a picture as a single-image GIF onto a Qt device. The pixels first become a palette plus
 * one index byte each, exactly if the colours fit and otherwise through the quantiser; only then
 * is giflib opened and fed the header, the rows from top to bottom and the trailer. Output reaches
 * the device through a callback, so a failure can come after part of the file is written, and the
 * caller must discard that part.
 */
#include "imaging/GifWriter.h"

#include <QHash>
#include <QIODevice>

#include <gif_lib.h>

#include <memory>
#include <vector>

namespace imaging {

namespace {

// giflib compares the returned count with the length it asked for, so a short write or the
// device's -1 becomes a GIF_ERROR in the call that caused it.
int WriteToDevice(GifFileType* gif, const GifByteType* data, int length) {
    auto* device = static_cast<QIODevice*>(gif->UserData);
    return static_cast<int>(device->write(reinterpret_cast<const char*>(data), length));
}

// Closes the encoder on the early returns of WriteGif, where failure is already certain and the
// result of closing no longer matters.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

// Palette and indices for a page of at most 256 colours; false when it has more.
bool ExactPalette(const QImage& image, std::vector<GifColorType>& palette,
                  std::vector<GifByteType>& indices) {
    QHash<QRgb, int> index;
    const int width = image.width();
    indices.resize(static_cast<size_t>(width) * image.height());
    QRgb last = 0;
    // -1 means no pixel has been seen yet; without it a first pixel of black, equal to the initial
    // `last`, would skip the lookup and never enter the palette.
    int lastIndex = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = row[x] & 0xFFFFFFu;
            // Runs of one colour reuse the last index and skip the hash lookup.
            if (lastIndex < 0 || p != last) {
                auto it = index.constFind(p);
                if (it == index.constEnd()) {
                    // Reached only for a new colour, so the 257th distinct one ends the attempt,
                    // leaving `palette` with 256 entries.
                    if (index.size() == 256) return false;
                    it = index.insert(p, index.size());
                    palette.push_back(GifColorType{static_cast<GifByteType>(qRed(p)),
                                                   static_cast<GifByteType>(qGreen(p)),
                                                   static_cast<GifByteType>(qBlue(p))});
                }
                last = p;
                lastIndex = *it;
            }
            indices[static_cast<size_t>(y) * width + x] = static_cast<GifByteType>(lastIndex);
        }
    }
    return true;
}

// Reduces the page to at most 256 colours; giflib wants the channels as three separate planes,
// which costs three extra bytes per pixel while it runs.
bool QuantizedPalette(const QImage& image, std::vector<GifColorType>& palette,
                      std::vector<GifByteType>& indices) {
    const size_t count = static_cast<size_t>(image.width()) * image.height();
    std::vector<GifByteType> red(count), green(count), blue(count);
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            red[i] = static_cast<GifByteType>(qRed(row[x]));
            green[i] = static_cast<GifByteType>(qGreen(row[x]));
            blue[i] = static_cast<GifByteType>(qBlue(row[x]));
        }
    }
    // In and out: the room in the palette on entry, the number of entries made on return, to which
    // the palette is then cut.
    int size = 256;
    palette.assign(256, GifColorType{});
    indices.resize(count);
    if (GifQuantizeBuffer(static_cast<unsigned>(image.width()),
                          static_cast<unsigned>(image.height()), &size, red.data(), green.data(),
                          blue.data(), indices.data(), palette.data()) == GIF_ERROR) {
        return false;
    }
    palette.resize(static_cast<size_t>(size));
    return true;
}

}  // namespace

bool WriteGif(const QImage& picture, QIODevice& device) {
    if (picture.isNull()) return false;
    const QImage image = picture.format() == QImage::Format_RGB32
                             ? picture
                             : picture.convertToFormat(QImage::Format_RGB32);
    std::vector<GifColorType> palette;
    std::vector<GifByteType> indices;
    if (!ExactPalette(image, palette, indices)) {
        // Drops the colours gathered before the exact attempt gave up.
        palette.clear();
        if (!QuantizedPalette(image, palette, indices)) return false;
    }
    // A GIF colour map has a power-of-two size of at least 2 entries.
    int mapSize = 2;
    // 5 colours give a map of 8, and 1 colour gives 2; the added white entries are not used by any
    // index.
    while (mapSize < static_cast<int>(palette.size()))
        mapSize *= 2;
    palette.resize(static_cast<size_t>(mapSize), GifColorType{255, 255, 255});

    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&device, WriteToDevice, &error));
    if (!gif) return false;
    std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(
        GifMakeMapObject(mapSize, palette.data()), &GifFreeMapObject);
    if (!map) return false;
    // Selects GIF89a; it must precede the screen descriptor, which writes the version stamp.
    EGifSetGifVersion(gif.get(), true);
    if (EGifPutScreenDesc(gif.get(), image.width(), image.height(), 8, 0, map.get()) == GIF_ERROR ||
        EGifPutImageDesc(gif.get(), 0, 0, image.width(), image.height(), false, nullptr) ==
            GIF_ERROR) {
        return false;
    }
    for (int y = 0; y < image.height(); ++y) {
        if (EGifPutLine(gif.get(), indices.data() + static_cast<size_t>(y) * image.width(),
                        image.width()) == GIF_ERROR) {
            return false;
        }
    }
    // EGifCloseFile writes the trailer; a failure there is a failed write.
    GifFileType* raw = gif.release();
    // The pointer was released first so that GifCloser does not close the encoder a second time.
    return EGifCloseFile(raw, &error) == GIF_OK;
}

}  // namespace imaging
