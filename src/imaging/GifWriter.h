// GIF output through giflib, which Qt lacks.
//
// GIF holds at most 256 colours. A page with no more than 256 distinct colours (line drawings
// usually have a handful) is written exactly; a richer page is reduced by giflib's median-cut
// quantiser.
#pragma once

#include <QImage>

class QIODevice;

namespace imaging {

bool WriteGif(const QImage& image, QIODevice& device);

}  // namespace imaging
