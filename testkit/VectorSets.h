// Vector drawing sets: PDF files of drawing sheets as CAD plots give them, for the tests and the
// benchmarks of the vector route.
//
// Each sheet is the sample set's frame sheet (frame, two-row title block, top-right table, floor
// plan) drawn as PDF paths on an A3 or A1 page, or a catalogue page of the table class. Its text
// is either real text (text objects in embedded fonts, which a search finds) or glyph outlines
// filled as paths, as many CAD plots draw their text (nothing to search). A heavy sheet adds
// thousands of marks of detail, as dense plots have. A sheet may be stored upright with
// /Rotate 90, so that it shows landscape like the others, drawn slightly turned, or have its
// content wrapped in a form XObject.
//
// Layout units: kVectorUnitsPerInch per inch (the PDF writer's resolution), origin top-left of the
// sheet as shown, y down.
#pragma once

#include "samples/FrameSheet.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace testkit {

constexpr int kVectorUnitsPerInch = 150;

enum class SheetPaper { A3, A1 };
enum class SheetText { Real, Outlined };
enum class SheetKind { Frame, Catalogue };

struct VectorSheet {
    SheetKind kind = SheetKind::Frame;
    SheetPaper paper = SheetPaper::A3;
    SheetText text = SheetText::Real;
    // Extra detail over the plan, as dense plots carry: short hatch strokes, dashed lines, small
    // circles and dimension figures, a quarter of each.
    int detailMarks = 0;
    bool storedTurned = false;
    // Plotted sideways: stored on a portrait page like a stored-turned sheet, but with no /Rotate
    // to show it upright, so that it shows turned a quarter anticlockwise.
    bool plottedSideways = false;
    double leanDegrees = 0;  // the whole sheet drawn turned (clockwise), as a slanted scan is
    bool inForm = false;     // the page's content wrapped in one form XObject, as some plotters do
    QString title;  // frame sheets: the title (row 1 column 9) and the number (row 2 column 10)
    QString number;
    QString pageText;  // row 1 column 12, e.g. 第3页
    std::uint32_t seed = 1;
};

// `count` frame sheets mixing A1 and A3, real and outlined text (every other sheet outlined, every
// third A1), numbered S-10, S-11, ... with the sample PDF's titles; `detailMarks` on each.
std::vector<VectorSheet> MixedVectorSheets(int count, int detailMarks = 0);

// The layout of a frame sheet in layout units (as shown, before any /Rotate).
samples::FrameSheetLayout VectorSheetLayout(const VectorSheet& sheet);
// The sheet's size in layout units, as shown.
QSize VectorSheetSize(const VectorSheet& sheet);

// Writes the sheets as one PDF, a page each, in order. False with a message when it could not.
bool WriteVectorSet(const QString& path, const std::vector<VectorSheet>& sheets,
                    QString* error = nullptr);

// The sample set's standard frame (A3, empty title and number cells) as a one-page vector PDF,
// its text real or outlined.
bool WriteVectorStandardFrame(const QString& path, SheetText text = SheetText::Real);

}  // namespace testkit
