// The pass and the page analysis for the fuzz targets.
//
// RunPass runs the program's own pass (processing/Pass.h) over a page written to a working folder
// in memory, in the mode and with the options the input's settings give, after measuring the page
// as the standard frame when the settings ask for it. AnalysePage runs the analysis steps on a
// page directly: detection in the mode the options choose, the corner searches against each
// other, and, from corners an input gives (pages too small for detection to find anything), the
// cell grid and the table-class edit.
//
// A read outside the matrix ends a step as it does in the pass. Anything else (another
// exception, a result or a report that breaks its documented form) aborts the process, so that
// the fuzzer reports it with the input that caused it.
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
    // The standard frame of a SwapFrame pass: its regions and whether it counts as measured. A
    // MeasureThenSwap pass measures its own.
    analysis::PageRegions standardRegions;
    bool standardMeasured = false;
};

// The number of bytes ReadPassSettings takes from the input.
constexpr std::size_t kPassSettingsBytes = 55;

// Settings from the next kPassSettingsBytes of the input: mode and switches, the region entries
// and cell edits as row and column numbers (out-of-range ones included), the edit font size, the
// standard frame's regions, and the analysis mode and saving.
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

// Runs a pass over the page (with the page as the standard frame image) and checks its report.
void RunPass(const imaging::Canvas& page, const PassSettings& settings);

// Runs the analysis steps on the page; with `given`, also those that start from its corners.
void AnalysePage(const imaging::Canvas& page, const PassSettings& settings,
                 const std::optional<Detection>& given);

// Aborts with a message naming the broken expectation when the condition does not hold.
void Require(bool condition, const char* expectation);

// The application object fonts and images need; made once, on the offscreen platform.
void StartFuzzApplication();

}  // namespace fuzzing
