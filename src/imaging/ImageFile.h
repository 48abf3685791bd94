// Reading and writing image files: the program's only contact with image formats.
//
// LoadImageFile decodes a PNG, JPEG, BMP, GIF or TIFF file (recognised by its signature, whatever
// its name) onto a canvas at its pixel size, with transparent parts white; any other content is
// refused. PNG goes through libpng straight into the canvas's raster, reusing it when the page has
// the canvas's size; the other formats through Qt's readers.
//
// SaveImageFile picks the format from the last four characters of the target path, upper-cased:
// ".JPG" or "JPEG" JPEG, ".GIF" GIF, ".TIF" TIFF, ".PNG" PNG, ".BMP" BMP; any other ending writes
// nothing. The file is written to a temporary file in the target folder and renamed into place,
// so that a crash or a full disk never leaves a half-written result, and a failed write leaves no
// file behind. PNG is written by libpng with the settings below, GIF by giflib.
#pragma once

#include "imaging/FileError.h"

#include <QImage>
#include <QString>

namespace imaging {

class Canvas;

enum class ImageFormat { None, Jpeg, Gif, Tiff, Png, Bmp };

// The encoder table: the format for a target path by its last four characters.
ImageFormat FormatForPath(const QString& path);

// Loads the image file onto the canvas at its pixel size, and for a PNG file the darkness of its
// pixels with it (Canvas::HasDarkMap). True when the file was decoded. On any
// failure (missing, unreadable, truncated or corrupt file, another format, or an image above the
// size bound of PageBuffer.h) the canvas ends 0 x 0 and cleared, and the status says why.
FileStatus LoadImageFile(Canvas& canvas, const QString& path);

// Decodes an image file into a white-backed Format_RGB32 image, reusing `image`'s buffer when it
// has the right size and is not shared. On failure the image is null and the status says why.
FileStatus ReadImageFile(const QString& path, QImage& image);

// The pixel size of an image file from its header, without decoding it; an invalid size when the
// file cannot be read as an image.
QSize ImageFileSize(const QString& path);

// Writes the picture in the format the path's ending selects. True when the file was written;
// otherwise the status says why (an unknown ending, a missing folder, no permission, a full or
// read-only disk) and nothing is left behind.
FileStatus SaveImageFile(const QImage& picture, const QString& path);

}  // namespace imaging
