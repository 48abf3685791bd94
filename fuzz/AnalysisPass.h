// One pass of the per-file pipeline over a page, reduced to its analysis calls, for the fuzz
// targets. The calls come in the pipeline's order and with its arguments (processing/Session.cpp
// and its branches): detection with a margin of 5, straightening of a leaning page, the cell
// grid, the region lookups, the border probe, the fitting of the three regions and their
// composition on the standard frame for a frame-class page, the in-place edits of a table-class
// page, the cell edits of the content mode, and the measuring of a standard frame.
//
// A read outside the matrix ends a step as it does in the pipeline. Anything else (another
// exception, a result that breaks its documented form) aborts the process, so that the fuzzer
// reports it with the input that caused it.
#pragma once

#include "FuzzBytes.h"

#include "analysis/FrameDetection.h"
#include "processing/ProcessingOptions.h"

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace imaging {
class Canvas;
}

namespace fuzzing {

enum class PassKind {
    SwapFrame,        // the frame-swap mode, with a standard frame measured elsewhere
    MeasureThenSwap,  // the page is measured as the standard frame, then swapped onto itself
    EditContent,      // the cell-edit mode
};

struct PassSettings {
    PassKind kind = PassKind::SwapFrame;
    processing::ProcessingOptions options;
    // The standard frame of a SwapFrame pass: its regions (drawing area, title, number,
    // compiled-by) and whether it counts as measured. A MeasureThenSwap pass measures its own.
    std::array<QRect, 4> standardRegions{};
    bool standardMeasured = false;
};

// The number of bytes ReadPassSettings takes from the input.
constexpr std::size_t kPassSettingsBytes = 54;

// Settings from the next kPassSettingsBytes of the input: mode and switches, the region entries
// and cell edits as row and column numbers (out-of-range ones included), the edit font size and
// the standard frame's regions.
PassSettings ReadPassSettings(FuzzBytes& bytes);

// The bytes that ReadPassSettings reads back as these settings, for the seeds. Only what the
// bytes can express is kept: entries as their row and column, texts as their place in the table
// of texts (a text not in it is dropped), regions within 16 bits.
std::vector<std::uint8_t> PassSettingsBytes(const PassSettings& settings);

// What detection found on a page.
struct Detection {
    analysis::DrawingClass drawingClass = analysis::DrawingClass::NotClassified;
    analysis::CornerPoints corners;
};

// Runs the pass on the page (which it edits, as the pipeline edits its working canvas). The
// page also serves as the standard frame's image. With `given`, the class and corners stand in
// for what detection would find, so that the steps after it meet pages detection finds nothing
// on (a straightening step still detects afresh).
void RunPass(imaging::Canvas& page, const PassSettings& settings,
             const std::optional<Detection>& given = std::nullopt);

// Aborts with a message naming the broken expectation when the condition does not hold.
void Require(bool condition, const char* expectation);

// The application object fonts and images need; made once, on the offscreen platform.
void StartFuzzApplication();

}  // namespace fuzzing
