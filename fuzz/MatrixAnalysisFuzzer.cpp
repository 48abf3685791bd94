// The page analysis on small pages of arbitrary black and white pixels, up to 64 x 64: far below
// the sizes the analysis is tuned for, so every search runs into the page's edges. Detection finds
// nothing on such pages, so an input may also give the class and corners the later steps start
// from.
//
// Input: width - 1 and height - 1 (a byte each, modulo 64), the pass settings (AnalysisPass.h), a
// class (a byte: 1 frame class, 2 table class, anything else detection's own), four corners as
// detection stores them (top-left, bottom-right, bottom-left, top-right; x and y a signed byte
// each), then the pixels row by row, one bit each (1 dark), lowest bit first; missing bits are
// light.
#include "AnalysisPass.h"

#include "imaging/Canvas.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::StartFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzBytes bytes(data, size);
    const int width = 1 + bytes.U8() % 64;
    const int height = 1 + bytes.U8() % 64;
    const fuzzing::PassSettings settings = fuzzing::ReadPassSettings(bytes);
    const std::uint8_t drawingClass = bytes.U8();
    fuzzing::Detection given;
    given.drawingClass = drawingClass == 1   ? analysis::DrawingClass::FrameClass
                         : drawingClass == 2 ? analysis::DrawingClass::TableClass
                                             : analysis::DrawingClass::NotClassified;
    for (QPoint* corner : {&given.corners.topLeft, &given.corners.bottomRight,
                           &given.corners.bottomLeft, &given.corners.topRight}) {
        const int x = bytes.I8();
        *corner = QPoint(x, bytes.I8());
    }

    imaging::Canvas page;
    page.SetSize(width, height);
    const std::uint8_t* bits = bytes.Rest();
    const std::size_t bitCount = bytes.Remaining() * 8;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(page.MutableRaster().scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            if (i < bitCount && (bits[i / 8] >> (i % 8) & 1)) row[x] = 0xFF000000u;
        }
    }
    if (given.drawingClass == analysis::DrawingClass::NotClassified) {
        fuzzing::AnalysePage(page, settings, std::nullopt);
    } else {
        fuzzing::AnalysePage(page, settings, given);
    }
    return 0;
}
