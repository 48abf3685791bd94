// The program's pass on pages of a few hundred pixels drawn with rules and boxes, large enough
// for frames, tables and their cells to be found.
//
// Input: width and height (16 bits each: 64 + w % 577 by 64 + h % 417 pixels), a lean (a signed
// byte, in twentieths of a degree, by which the drawn page is turned), the pass settings
// (AnalysisPass.h), then boxes of 8 bytes each: x, y, width, height (16 bits each, x and y
// modulo the page size, the width and height 1 + their value modulo the page size), dark, or
// white when the width's top bit is set. Boxes past four times the page's area of paint are left
// out: they could only paint over what is there, and would slow the fuzzer down.
#include "AnalysisPass.h"

#include "imaging/Canvas.h"
#include "imaging/Rotation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr qint64 kPaintedPages = 4;

// Fills the box clipped to the image; returns the pixels painted.
qint64 FillBox(QImage& image, int x, int y, int w, int h, QRgb colour) {
    const int right = std::min(x + w, image.width()), bottom = std::min(y + h, image.height());
    for (int row = y; row < bottom; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        std::fill(line + x, line + right, colour);
    }
    return qint64{right - x} * (bottom - y);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::StartFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzBytes bytes(data, size);
    const int width = 64 + bytes.U16() % 577;
    const int height = 64 + bytes.U16() % 417;
    const double lean = bytes.I8() / 20.0;
    const fuzzing::PassSettings settings = fuzzing::ReadPassSettings(bytes);

    imaging::Canvas page;
    page.SetSize(width, height);
    QImage& image = page.MutableRaster();
    qint64 budget = kPaintedPages * width * height;
    while (bytes.Remaining() >= 8 && budget > 0) {
        const int x = bytes.U16() % width, y = bytes.U16() % height;
        const int w = bytes.U16(), h = bytes.U16();
        const QRgb colour = (w & 0x8000) ? 0xFFFFFFFFu : 0xFF000000u;
        budget -= FillBox(image, x, y, 1 + (w & 0x7FFF) % width, 1 + h % height, colour);
    }
    if (lean != 0) {
        imaging::Canvas turned;
        imaging::RotateCanvas(page, lean, turned);
        page.TakePictureFrom(turned);
    }
    fuzzing::RunPass(page, settings);
    return 0;
}
