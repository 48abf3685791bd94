/*
 * Finds numbers shared between the pages of a drawing set, first from the page records and then
 * from the rendered result. EqualNumbers works on the records alone. CheckWrittenNumbers opens the
 * result and source PDFs, renders the number region of each composed page and, where its record
 * has one, the source's number cell, and has reading::CheckWrittenNumber compare the two readings.
 * The verdict may give a warning, and a map of the texts read so far adds another for repeats. The
 * two functions share no state.
 */
#include "vector/WrittenNumbers.h"

#include "pdfexport/PageGeometry.h"
#include "pdfexport/PdfDocument.h"
#include "reading/NumberCheck.h"
#include "reading/TextReader.h"
#include "vector/PageAnalyser.h"

#include <map>

namespace vector {

// `index` holds each number's position in `equal`, so the result keeps the order of first
// appearance, not the map's sorted order. Pages 1 to 3 with A, B and A give A with 1 and 3 and B
// with 2; the last step drops B.
std::vector<EqualNumber> EqualNumbers(const std::vector<PageRecord>& pages) {
    std::vector<EqualNumber> equal;
    std::map<QString, size_t> index;
    for (const PageRecord& page : pages) {
        if (page.outcome != processing::PassOutcome::Done || !page.number ||
            page.number->text.isEmpty())
            continue;
        // emplace leaves an existing entry alone. For a new number equal.size() is the position it
        // is about to take, so the push_back has to follow before `equal` is indexed.
        const auto [found, added] = index.emplace(page.number->text, equal.size());
        if (added) equal.push_back({page.number->text, {}});
        equal[found->second].pages.push_back(page.page);
    }
    // Erasing shifts the entries and makes the positions in `index` stale, so it comes after the
    // loop.
    std::erase_if(equal, [](const EqualNumber& number) { return number.pages.size() < 2; });
    return equal;
}

std::vector<WrittenNumberWarning> CheckWrittenNumbers(const QString& pdf,
                                                      const NumberSources& sources,
                                                      const processing::StandardFrame& frame,
                                                      QSize framePixels,
                                                      const std::vector<PageRecord>& pages) {
    using processing::ReasonCode;
    std::vector<WrittenNumberWarning> warnings;
    // The frame's width and the zoom are both divisors below, so neither may be zero.
    if (!frame.regions.number || framePixels.isEmpty() || sources.zoom <= 0) return warnings;
    reading::TextReader reader;
    if (!reader.Ready()) return warnings;
    pdfexport::PdfDocument document, source;
    // Records and written pages are matched by page number, which holds only when their counts
    // agree.
    if (document.Open(pdf) != static_cast<int>(pages.size())) return warnings;
    source.Open(sources.source, sources.password);
    const auto read = [&reader](const QImage& close) {
        return close.isNull() ? reading::Reading()
                              : reader.Read(close, close.rect(), reading::TextKind::Number);
    };
    const QRect region = *frame.regions.number;
    const double toReading = double(kReadingZoom) / sources.zoom;
    std::map<QString, int> firstWith;  // the page each number was first read on
    for (const PageRecord& page : pages) {
        if (page.placement != PagePlacement::Composed) continue;
        // The page is the frame's paper: its canvas is the frame image scaled.
        const QSize canvas =
            pdfexport::PageCanvasSize(document.PagePointSize(page.page), kReadingZoom);
        // One factor from the widths serves both axes. A canvas 6000 wide for a frame 3000 wide
        // gives 2, so a region at x 1000 is rendered from 2000; toAlignedRect rounds outwards and
        // cuts no edge off.
        const double k = double(canvas.width()) / framePixels.width();
        const QRect area =
            QRectF(region.x() * k, region.y() * k, region.width() * k, region.height() * k)
                .toAlignedRect();
        const reading::Reading written = read(document.RenderArea(page.page, kReadingZoom, area));
        reading::Reading given;
        if (page.numberCell) {
            // The source is rendered without the turn in PassTurn, so the cell goes back through
            // its inverse before it is scaled to the reading zoom.
            const QRectF cell = PassTurn(page).inverted().mapRect(QRectF(*page.numberCell));
            const QRect onSource = QRectF(cell.x() * toReading, cell.y() * toReading,
                                          cell.width() * toReading, cell.height() * toReading)
                                       .toAlignedRect();
            given = read(source.RenderArea(page.page, kReadingZoom, onSource));
        }
        const reading::NumberCheck check = reading::CheckWrittenNumber(given, written, true);
        switch (check.verdict) {
            case reading::NumberVerdict::MissingJ:
                warnings.push_back(
                    {page.page,
                     processing::BecauseOf(ReasonCode::WrittenNumberMissingJ, written.text)});
                break;
            case reading::NumberVerdict::Differs:
                warnings.push_back(
                    {page.page,
                     processing::BecauseOf(ReasonCode::WrittenNumberDiffers, written.text)});
                break;
            case reading::NumberVerdict::ResultUnreadable:
                warnings.push_back(
                    {page.page, processing::Because(ReasonCode::WrittenNumberUnreadable)});
                break;
            // These verdicts add no warning, but the number still takes part in the repeat check
            // below.
            case reading::NumberVerdict::Confirmed:
            case reading::NumberVerdict::InitialOnly:
                break;
        }
        // Without this, two pages that could not be read would count as repeats of an empty
        // number.
        if (written.text.isEmpty()) continue;
        const auto [first, added] = firstWith.emplace(written.text, page.page);
        // The map keeps the first page, so only the later ones are warned about, possibly in
        // addition to a verdict's warning.
        if (!added) {
            warnings.push_back({page.page, processing::BecauseOf(ReasonCode::WrittenNumberRepeated,
                                                                 written.text)});
        }
    }
    return warnings;
}

}  // namespace vector
