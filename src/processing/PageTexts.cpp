#include "processing/PageTexts.h"

#include <QRegularExpression>

namespace processing {

namespace {

// The confidence of a reading that looks like a drawing number: letters (or CJK characters)
// before a figure; 0 for anything else.
int NumberLikeness(const reading::Reading& number) {
    static const QRegularExpression kNumber(QStringLiteral("^\\p{L}+.*\\d"));
    return kNumber.match(number.text).hasMatch() ? number.confidence : 0;
}

}  // namespace

reading::PageText ReadDrawingTexts(reading::TextReader& reader, const imaging::Canvas& page,
                                   const ProcessingOptions& options) {
    const reading::PageText own = reading::ReadPageText(
        reader, page, {options.drawingFrameRegions[0], options.drawingFrameRegions[1]});
    const reading::PageText composed = reading::ReadPageText(
        reader, page, {options.standardFrameRegions[0], options.standardFrameRegions[2]});
    return NumberLikeness(composed.number) > NumberLikeness(own.number) ? composed : own;
}

QString NumberAndTitle(const reading::PageText& text) {
    if (text.number.text.isEmpty() || text.title.text.isEmpty()) return {};
    return text.number.text + u' ' + text.title.text;
}

}  // namespace processing
