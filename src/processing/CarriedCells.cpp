#include "processing/CarriedCells.h"

#include "reading/CellContent.h"
#include "reading/TitleLexicon.h"

#include <algorithm>
#include <array>

namespace processing {

namespace {

constexpr int kInkContrast = 40;  // grey levels under the paper: ink, not a scan's grain
constexpr int kLeastInk = 20;     // pixels of ink (or a thousandth of the box) make a mark
// A name or a word is short: a misread title or number looks like one more often than a scale.
constexpr int kVerySure = 90;

// Only a reading no clerk would be asked to check counts as evidence against a cell: a misread
// title can look like a name, and a number under a seal like a word.
bool Sure(const reading::Reading& read) {
    return !read.text.isEmpty() && read.confidence >= reading::kLowConfidence;
}

// Whether the number cell's reading shows it to be positively no drawing number: a scale, a
// date, a label of the table or a stamp's words; a person's name, or Chinese words without a
// figure, read very surely. (Latin letters without a figure are not enough: a number under a seal
// or on a rough scan reads so.)
bool IsOtherThanNumber(const reading::Reading& read) {
    if (!Sure(read)) return false;
    const QString& text = read.text;
    if (!reading::ScaleOrDate(text).isEmpty() || !reading::TableLabel(text).isEmpty() ||
        reading::LooksLikeStampText(text))
        return true;
    if (read.confidence < kVerySure) return false;
    const bool words = text.size() >= 2 && std::all_of(text.begin(), text.end(), [](QChar c) {
                           return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
                       });
    return words || reading::LooksLikePersonName(text);
}

// Whether the title cell's reading shows it to be positively no title: a scale, a date, a drawing
// number, a label or figures (CheckTitleCell), read surely; a person's name read very surely. A
// single character is a title misread more likely than anything else.
bool IsOtherThanTitle(const reading::Reading& read) {
    if (!Sure(read) || read.text.size() < 2) return false;
    if (reading::CheckTitleCell(read.text).verdict != reading::CellVerdict::Wrong) return false;
    const bool onlyName = reading::LooksLikePersonName(read.text) &&
                          reading::TableLabel(read.text).isEmpty() &&
                          reading::ScaleOrDate(read.text).isEmpty();
    return !onlyName || read.confidence >= kVerySure;
}

// The label's role when it was read surely and is a label of the table; None otherwise.
reading::LabelRole RoleBeside(const std::optional<reading::Reading>& label) {
    if (!label || !Sure(*label)) return reading::LabelRole::None;
    const QString name = reading::TableLabel(label->text);
    return name.isEmpty() ? reading::LabelRole::None : reading::RoleOfLabel(name);
}

}  // namespace

LabelsToRead LabelsNeeded(const CarriedReadings& read) {
    return {reading::CheckTitleCell(read.title.text).verdict != reading::CellVerdict::Fits,
            reading::CheckNumberCell(read.number.text).verdict != reading::CellVerdict::Fits};
}

bool HoldsInk(const QImage& page, const QRect& box) {
    // The middle of the box: a tenth of it off each side.
    const QRect middle = box.adjusted(box.width() / 10, box.height() / 10, -box.width() / 10,
                                      -box.height() / 10)
                             .intersected(page.rect());
    if (middle.isEmpty()) return false;
    const QImage grey = page.copy(middle).convertToFormat(QImage::Format_Grayscale8);
    std::array<qint64, 256> histogram{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            ++histogram[row[x]];
    }
    const qint64 pixels = qint64(grey.width()) * grey.height();
    int paper = 0;  // the median grey
    for (qint64 seen = 0; paper < 255 && (seen += histogram[paper]) < pixels / 2;)
        ++paper;
    qint64 dark = 0;
    for (int g = 0; g < paper - kInkContrast; ++g)
        dark += histogram[g];
    return dark >= std::max<qint64>(kLeastInk, pixels / 1000);
}

PassReason JudgeCarriedCells(const CarriedReadings& read) {
    if (IsOtherThanTitle(read.title)) return BecauseOf(ReasonCode::TitleCellNotTitle, read.title.text);
    if (IsOtherThanNumber(read.number))
        return BecauseOf(ReasonCode::NumberCellNotNumber, read.number.text);

    const reading::LabelRole titleLabel = RoleBeside(read.titleLabel);
    const reading::LabelRole numberLabel = RoleBeside(read.numberLabel);
    const auto namesOther = [](reading::LabelRole role, reading::LabelRole own) {
        return role != reading::LabelRole::None && role != own;
    };
    if (namesOther(titleLabel, reading::LabelRole::Title))
        return BecauseOf(ReasonCode::TitleLabelOfOther, reading::TableLabel(read.titleLabel->text));
    if (namesOther(numberLabel, reading::LabelRole::Number))
        return BecauseOf(ReasonCode::NumberLabelOfOther,
                         reading::TableLabel(read.numberLabel->text));

    if (!read.titleInked && titleLabel != reading::LabelRole::Title)
        return Because(ReasonCode::TitleCellBlank);
    if (!read.numberInked && numberLabel != reading::LabelRole::Number)
        return Because(ReasonCode::NumberCellBlank);
    return {};
}

}  // namespace processing
