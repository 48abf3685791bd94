// The start and end pages of an export, as typed into the start and end boxes.
//
// Texts are read as the number at their start (imaging::LeadingNumber), rounded to a whole page.
// While the user types, the two boxes keep start <= end by copying one text into the other; when
// the export starts, the range is checked against the document.
#pragma once

#include <QString>

#include <optional>

namespace pdfexport {

// The new text of the end box after the start box changed: the start text when the end reads
// less than the start; nullopt when the end box stays as it is.
std::optional<QString> EndAfterStartChanged(const QString& startText, const QString& endText);

// The new text of the start box after the end box changed: the end text when the start reads
// more than the end; nullopt when the start box stays as it is.
std::optional<QString> StartAfterEndChanged(const QString& startText, const QString& endText);

// A page number read from a box: nullopt when the text does not begin with a number (blanks
// aside), else the number rounded to a whole page (halves to even), saturated to 32 bits.
std::optional<int> ReadPageNumber(const QString& text);

struct PageRange {
    int first = 1;
    int last = 0;          // last < first: nothing to export
    QString refusal;       // non-empty: the texts cannot be used; the message says why
    bool clamped = false;  // first or last was moved into 1..pageCount
};

// The pages to export from the two box texts. A start above the end (as typed) gives an empty
// range and no refusal. Otherwise the range is cut to 1..pageCount (`clamped` tells); a text that
// is not a number, or a range that lies wholly outside the document, refuses the export.
// pageCount must be at least 1.
PageRange ReadPageRange(const QString& startText, const QString& endText, int pageCount);

}  // namespace pdfexport
