/*
 * Turns option text into fields of a ProcessingOptions record and back, driven by one table. Each
 * row of kTable holds a function that returns a typed pointer to the field, or to one of its
 * entries, inside a given record; SetOption writes through that pointer and OptionText reads
 * through it, both choosing the conversion by the pointer's type. SetOption checks the index
 * before it calls the row's function, because those functions check nothing. Reading and writing
 * helpers must stay in step, since OptionAssignments produces texts meant for SetOption.
 */
#include "processing/OptionTable.h"

#include "imaging/Rounding.h"

#include <QRegularExpression>
#include <QStringList>

namespace processing {

namespace {

using O = ProcessingOptions;

// The field of a row, as the function the table keeps: one entry, or an entry of an array.
template <auto Member>
OptionValue Field(ProcessingOptions& options, int) {
    // The pointer leads into the caller's record and is good only while that record lives. The
    // entry number is ignored, as rows using this function have a count of 1.
    return &(options.*Member);
}
template <auto Member>
OptionValue Entry(ProcessingOptions& options, int entry) {
    // No range check: the row's entry count must not exceed the array's size, and callers must
    // keep the index below that count.
    return &(options.*Member)[static_cast<size_t>(entry)];
}
// The cells are named members, not an array, so the index is mapped here: 0 title, 1 compiled-by,
// 2 number. Reordering the list would make standardFrameRegions[1] in an assignment already
// written mean another cell.
OptionValue StandardFrameEntry(ProcessingOptions& options, int entry) {
    StandardFrameRegions& cells = options.standardFrameRegions;
    CellRef* inListOrder[] = {&cells.title, &cells.compiledBy, &cells.number};
    return inListOrder[entry];
}
// The number is at index 1 here but at 2 in the standard frame's list. The row's count of 2 makes
// SetOption refuse an index past the end.
OptionValue DrawingFrameEntry(ProcessingOptions& options, int entry) {
    DrawingFrameRegions& cells = options.drawingFrameRegions;
    CellRef* inListOrder[] = {&cells.title, &cells.number};
    return inListOrder[entry];
}

const char* const kModeHelp =
    "swap (换图框, the default), edit (改内容), pages (改页号) or seal (盖竣工图章)";

// Names must be unique, as FindOption stops at the first match, and made of letters, digits or
// underscores if the field is indexed, as SetOption's pattern accepts nothing else before the
// bracket. The number after the name bounds the index that SetOption lets through, so it must
// agree with what the row's function can reach: 3 for StandardFrameEntry, 2 for DrawingFrameEntry.
const std::vector<OptionSpec> kTable = {
    {"mode",
     1,
     "the mode: swap (换图框), edit (改内容), pages (改页号) or seal (盖竣工图章)",
     {{"swapModeButton", Shown::ModeChoice, ProcessingMode::SwapFrame},
      {"contentModeButton", Shown::ModeChoice, ProcessingMode::EditContent},
      {"pageNumberModeButton", Shown::ModeChoice, ProcessingMode::PageNumbers},
      {"sealModeButton", Shown::ModeChoice, ProcessingMode::Seal}},
     {{"process", "mode", "MODE", nullptr, kModeHelp},
      {"asbuilt", "mode", "MODE", nullptr, kModeHelp}},
     Field<&O::mode>},
    {"autoDetectClass",
     1,
     "detect the frame or table of each page; off, a pass only shows the page",
     {{"autoDetectBox", Shown::Ticked}},
     {},
     Field<&O::autoDetectClass>},
    {"exactAnalysis",
     1,
     "the exact analysis (corner and grid walks only); off, the robust analysis, which copes "
     "with skewed, thin, coloured and scanned pages and keeps the exact result where the page "
     "confirms it",
     {{"exactAnalysisAction", Shown::MenuTick}},
     {{"analyze", "exact", nullptr, "on",
       "the exact analysis (corner and grid walks only) instead of the robust one, which keeps "
       "the exact result where the page's lines confirm it"}},
     Field<&O::exactAnalysis>},
    {"autoSave", 1, "write results into the folder OK", {{"autoSaveBox", Shown::Ticked}}, {},
     Field<&O::autoSave>},
    {"deskewFrame", 1, "straighten a leaning frame-class page", {{"frameDeskewBox", Shown::Ticked}},
     {}, Field<&O::deskewFrame>},
    {"deleteTopRightTable", 1, "erase the small table in the frame's top-right corner",
     {{"deleteTopRightTableBox", Shown::Ticked}}, {}, Field<&O::deleteTopRightTable>},
    {"frameNumberInitialToJ", 1, "write J as the first letter of the drawing number",
     {{"frameNumberToJBox", Shown::Ticked}}, {}, Field<&O::frameNumberInitialToJ>},
    {"applyStandardFrame", 1, "compose frame-class pages on the standard frame",
     {{"applyStandardFrameBox", Shown::Ticked}}, {}, Field<&O::applyStandardFrame>},
    {"deskewTable", 1, "straighten a leaning table-class page", {{"tableDeskewBox", Shown::Ticked}},
     {}, Field<&O::deskewTable>},
    {"replaceTopLeftLine", 1, "replace the line of text above a table-class page's table",
     {{"replaceTopLeftLineBox", Shown::Ticked}}, {}, Field<&O::replaceTopLeftLine>},
    {"topLeftLineText", 1, "the text that replaces that line",
     {{"replaceTopLeftLineBox", Shown::ToolTip}}, {}, Field<&O::topLeftLineText>},
    {"keepOnlyCompilerItem", 1, "keep only the compiled-by item of the signature line under a table",
     {{"keepOnlyCompilerBox", Shown::Ticked}}, {}, Field<&O::keepOnlyCompilerItem>},
    {"tableNumberInitialToJ", 1, "write J as the first letter of a table-class page's number",
     {{"tableNumberToJBox", Shown::Ticked}}, {}, Field<&O::tableNumberInitialToJ>},
    {"standardFrameRegions", 3,
     "the standard frame's title, compiled-by and number cells, as row,column",
     {{"standardRegionList", Shown::ListEntry}}, {}, StandardFrameEntry},
    {"drawingFrameRegions", 2, "a drawing's title and number cells, as row,column",
     {{"drawingRegionList", Shown::ListEntry}}, {}, DrawingFrameEntry},
    {"editCells", 1, "rewrite the cells; off, only outline the measured cells",
     {{"editCellsBox", Shown::Ticked}}, {}, Field<&O::editCells>},
    {"cellEdits", 3, "row,column,new text of up to three cells (row,column alone clears the cell)",
     {{"cellEdits[%1]", Shown::Text}}, {}, Entry<&O::cellEdits>},
    {"editFontName", 1, "the font of the rewritten cells", {{"editFontNameCombo", Shown::Text}}, {},
     Field<&O::editFontName>},
    {"editFontSize", 1, "its size in points", {{"editFontSizeCombo", Shown::Text}}, {},
     Field<&O::editFontSize>},
    {"editFontBold", 1, "bold text in the rewritten cells", {{"editFontBoldBox", Shown::Ticked}},
     {}, Field<&O::editFontBold>},
    {"clearPageNumberArea", 1, "blank the page-number area first",
     {{"clearPageNumberAreaBox", Shown::Ticked}}, {}, Field<&O::clearPageNumberArea>},
    {"addPageNumber", 1, "stamp the page number", {{"addPageNumberBox", Shown::Ticked}}, {},
     Field<&O::addPageNumber>},
    {"pageNumberCentered", 1, "the page number in the middle of the edge; off, at the right",
     {{"centredBox", Shown::Ticked}, {"rightEdgeBox", Shown::Unticked}}, {},
     Field<&O::pageNumberCentered>},
    {"pageNumberAtTop", 1, "the page number at the top; off, at the bottom",
     {{"topEdgeBox", Shown::Ticked}, {"bottomEdgeBox", Shown::Unticked}}, {},
     Field<&O::pageNumberAtTop>},
    {"pageNumberAreaSize", 1, "the page-number area, width X height in pixels",
     {{"pageNumberAreaCombo", Shown::Text}}, {}, Field<&O::pageNumberAreaSize>},
    {"pageNumberFontSize", 1, "the page number's size in points",
     {{"pageNumberFontSizeCombo", Shown::Text}}, {}, Field<&O::pageNumberFontSize>},
    {"currentPageText", 1, "the first page's number, as 1 or 第1页",
     {{"currentPageEdit", Shown::Text}}, {}, Field<&O::currentPageText>},
    {"totalPagesText", 1, "the number of pages, as 10 or 共10页; empty: none",
     {{"totalPagesEdit", Shown::Text}}, {}, Field<&O::totalPagesText>},
    {"pageNumberTemplate", 1,
     "the page number's form (1, 1/10, 第1页 共10页); made from the two above unless set",
     {{"totalPagesLabel", Shown::ToolTip}}, {}, Field<&O::pageNumberTemplate>},
    {"pageOffset", 1, "added to the page number (a batch adds one per page)", {}, {},
     Field<&O::pageOffset>},
    {"pageNumberTrueSize", 1,
     "the page-number area and font as on a 200-dpi page, scaled to the page's sheet size; off, "
     "in pixels",
     {{"pageNumberTrueSizeAction", Shown::MenuTick}}, {}, Field<&O::pageNumberTrueSize>},
    {"pageNumberFreeSpace", 1,
     "the page number at the nearest place to its corner that covers no ink; off, in the corner",
     {{"pageNumberFreeSpaceAction", Shown::MenuTick}}, {}, Field<&O::pageNumberFreeSpace>},
    {"sealContractor", 1, "the seal's 施工单位", {{"sealContractorEdit", Shown::Text}}, {},
     Field<&O::sealContractor>},
    {"sealCompiler", 1, "the seal's 编制人", {{"sealCompilerEdit", Shown::Text}}, {},
     Field<&O::sealCompiler>},
    {"sealReviewer", 1, "the seal's 审核人", {{"sealReviewerEdit", Shown::Text}}, {},
     Field<&O::sealReviewer>},
    {"sealTechnicalLead", 1, "the seal's 技术负责人", {{"sealTechnicalLeadEdit", Shown::Text}},
     {}, Field<&O::sealTechnicalLead>},
    {"sealDate", 1, "the seal's 编制日期; empty: the day of the pass",
     {{"sealDateEdit", Shown::Text}}, {}, Field<&O::sealDate>},
    {"sealSupervisor", 1, "the seal's 监理单位", {{"sealSupervisorEdit", Shown::Text}}, {},
     Field<&O::sealSupervisor>},
    {"sealSiteSupervisor", 1, "the seal's 现场监理", {{"sealSiteSupervisorEdit", Shown::Text}},
     {}, Field<&O::sealSiteSupervisor>},
    {"sealChiefSupervisor", 1, "the seal's 总监", {{"sealChiefSupervisorEdit", Shown::Text}}, {},
     Field<&O::sealChiefSupervisor>},
    {"sealSize", 1, "the seal's size in millimetres, width X height",
     {{"sealSizeCombo", Shown::Text}}, {}, Field<&O::sealSize>},
    {"sealColour", 1, "the drawn seal's colour: a name (red) or #RRGGBB",
     {{"sealColourCombo", Shown::Text}}, {}, Field<&O::sealColour>},
    {"sealPicture", 1, "stamp the folder's 竣工图章.png, where there is one, instead of the drawn seal",
     {{"sealPictureAction", Shown::MenuTick}}, {}, Field<&O::sealPicture>},
    {"sealPlace", 1,
     "x,y: millimetres from the page's top-left corner to the seal's, used as given; empty: the "
     "free space nearest the title block",
     {{"sealPlaceEdit", Shown::Text}}, {}, Field<&O::sealPlace>},
};

// Only letter case is levelled out; blanks are not trimmed, so "On" is true while " on" gives
// nullopt, which SetOption reports as a bad value.
std::optional<bool> ReadBool(const QString& text) {
    const QString t = text.toLower();
    if (t == QLatin1String("true") || t == QLatin1String("on") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("off") || t == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// Gives the word that ReadProcessingMode turns back into the same mode, so a new mode needs a case
// in both. A value without a case is written as swap.
QString ModeName(ProcessingMode mode) {
    switch (mode) {
        case ProcessingMode::SwapFrame:
            return QStringLiteral("swap");
        case ProcessingMode::EditContent:
            return QStringLiteral("edit");
        case ProcessingMode::PageNumbers:
            return QStringLiteral("pages");
        case ProcessingMode::Seal:
            return QStringLiteral("seal");
    }
    return QStringLiteral("swap");
}

bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

QString OptionSpec::EntryName(int entry) const {
    const QString base = QLatin1String(name);
    return entries > 1 ? QStringLiteral("%1[%2]").arg(base).arg(entry) : base;
}

const std::vector<OptionSpec>& OptionTable() {
    return kTable;
}

// Compares the whole name, letter case included, so "autosave" or "cellEdits[1]" finds nothing;
// SetOption takes the index off first. The pointer leads into the constant table and is not the
// caller's to delete.
const OptionSpec* FindOption(const QString& name) {
    for (const OptionSpec& spec : kTable) {
        if (name == QLatin1String(spec.name)) return &spec;
    }
    return nullptr;
}

// Lower-casing lets names such as EditContent match, so the literals here must be all lower case.
// Blanks are not trimmed, and a number outside 0 to 3 gives nullopt.
std::optional<ProcessingMode> ReadProcessingMode(const QString& text) {
    const QString t = text.toLower();
    if (t == QLatin1String("swap") || t == QLatin1String("swapframe") || t == QLatin1String("0"))
        return ProcessingMode::SwapFrame;
    if (t == QLatin1String("edit") || t == QLatin1String("editcontent") || t == QLatin1String("1"))
        return ProcessingMode::EditContent;
    if (t == QLatin1String("pages") || t == QLatin1String("pagenumbers") ||
        t == QLatin1String("2"))
        return ProcessingMode::PageNumbers;
    if (t == QLatin1String("seal") || t == QLatin1String("3")) return ProcessingMode::Seal;
    return std::nullopt;
}

std::optional<CellRef> ReadCellRef(const QString& text) {
    // "2,8,2025-3-1" gives the pieces 2, 8 and 2025-3-1, of which the third is left to
    // ReadCellEdit; "28" gives one piece and so no cell.
    const QStringList pieces = text.split(QLatin1Char(','));
    if (pieces.size() < 2) return std::nullopt;
    const std::optional<int> row = imaging::TryRoundToInt(imaging::LeadingNumber(pieces[0]));
    const std::optional<int> column = imaging::TryRoundToInt(imaging::LeadingNumber(pieces[1]));
    if (!row || !column) return std::nullopt;
    return CellRef{*row, *column};
}

std::optional<CellRef> ReadRegionEntry(const QString& text) {
    constexpr int kLabelLength = 8;  // seven characters naming the region, then "："
    // The length test comes first so that the character at index 7 exists. "图名区域行列号：1,9" has its
    // colon there and leaves "1,9"; a bare "1,9" is too short and is taken whole. The label's
    // words are not compared.
    const bool whole = text.size() > kLabelLength && text[kLabelLength - 1] == QChar(u'：');
    QString cell = whole ? text.mid(kLabelLength) : text;
    // ReadCellRef cuts at ASCII commas only, so "1，9" would be a single piece without this step.
    cell.replace(QChar(0xFF0C), QLatin1Char(','));
    return ReadCellRef(cell);
}

std::optional<CellEdit> ReadCellEdit(const QString& text) {
    const QString edit = text.trimmed();
    const std::optional<CellRef> cell = ReadCellRef(edit);
    if (!cell) return std::nullopt;
    const QStringList parts = edit.split(QLatin1Char(','));
    CellEdit read{*cell, std::nullopt};
    // A third piece sets the text even when blank: "2,8," stores an empty text, whereas "2,8"
    // leaves it unset, and CellEditText keeps the two apart by writing the last comma or not. A
    // comma ends the text, so "2,8,a,b" keeps just "a".
    if (parts.size() >= 3) read.text = parts[2].trimmed();
    return read;
}

QString CellEditText(const std::optional<CellEdit>& edit) {
    if (!edit) return {};
    return edit->text ? edit->cell.Text() + u',' + *edit->text : edit->cell.Text();
}

// The entry is not checked here: it has to lie from 0 to spec.entries - 1, as in the loop of
// OptionAssignments. Each call copies the whole record.
QString OptionText(const ProcessingOptions& options, const OptionSpec& spec, int entry) {
    // The table hands out pointers into a record it may change; reading goes through a copy.
    ProcessingOptions copy = options;
    // The lambda is compiled for each pointer type in OptionValue. The last branch stands for
    // std::optional<CellEdit>, so another type added to the variant needs its own branch here and
    // in SetOption.
    return std::visit(
        [](auto* field) -> QString {
            using T = std::remove_pointer_t<decltype(field)>;
            if constexpr (std::is_same_v<T, bool>) {
                return *field ? QStringLiteral("on") : QStringLiteral("off");
            } else if constexpr (std::is_same_v<T, QString>) {
                return *field;
            } else if constexpr (std::is_same_v<T, int>) {
                return QString::number(*field);
            } else if constexpr (std::is_same_v<T, ProcessingMode>) {
                return ModeName(*field);
            } else if constexpr (std::is_same_v<T, CellRef>) {
                return field->Text();
            } else {
                return CellEditText(*field);
            }
        },
        spec.field(copy, entry));
}

QStringList OptionAssignments(const ProcessingOptions& options) {
    QStringList assignments;
    for (const OptionSpec& spec : kTable) {
        // Entries without an edit are written too, as in "cellEdits[2]=", so that setting the list
        // on another record also empties an entry filled there.
        for (int entry = 0; entry < spec.entries; ++entry)
            assignments << spec.EntryName(entry) + u'=' + OptionText(options, spec, entry);
    }
    return assignments;
}

// Splits the name, checks row and index, then converts the value. The record is written only after
// the value has been read, which is why a return of false leaves it as it was.
bool SetOption(ProcessingOptions& options, const QString& name, const QString& value,
               QString* error) {
    // Splits "cellEdits[1]" into cellEdits and 1. A name such as "cellEdits[-1]" or "cellEdits[]"
    // does not match, stays whole and is refused below as unknown. Static, so the pattern is built
    // once.
    static const QRegularExpression kIndexed(QStringLiteral("^(\\w+)\\[(\\d+)\\]$"));
    QString fieldName = name;
    // -1 marks a name without an index; the pattern takes digits only, so a given index is never
    // negative. It can still be too large for an int, which is refused before the field is looked
    // up.
    int entry = -1;
    if (const QRegularExpressionMatch m = kIndexed.match(name); m.hasMatch()) {
        fieldName = m.captured(1);
        bool ok = false;
        entry = m.captured(2).toInt(&ok);
        if (!ok) return Fail(error, QStringLiteral("index out of range in %1").arg(name));
    }
    const OptionSpec* spec = FindOption(fieldName);
    if (!spec) return Fail(error, QStringLiteral("unknown option field '%1'").arg(name));
    if (spec->entries > 1 && entry < 0)
        return Fail(error, QStringLiteral("%1 needs an index, as in %1[0]").arg(fieldName));
    if (spec->entries == 1 && entry >= 0)
        return Fail(error, QStringLiteral("%1 takes no index").arg(fieldName));
    // This bound keeps the row functions inside their arrays: for cellEdits, index 3 is refused
    // with "has entries 0 to 2". A single field arrives here with -1 and passes.
    if (entry >= spec->entries) {
        return Fail(
            error, QStringLiteral("%1 has entries 0 to %2").arg(fieldName).arg(spec->entries - 1));
    }
    const auto badValue = [&](const char* expected) {
        return Fail(
            error,
            QStringLiteral("%1 takes %2, not '%3'").arg(fieldName, QLatin1String(expected), value));
    };
    // The row's function gets 0 where no index was given. The branch for cell edits refuses
    // nothing: a value with no readable row and column stores nullopt, which clears the entry, and
    // the call still returns true.
    return std::visit(
        [&](auto* field) -> bool {
            using T = std::remove_pointer_t<decltype(field)>;
            if constexpr (std::is_same_v<T, bool>) {
                const std::optional<bool> read = ReadBool(value);
                if (!read) return badValue("true/false, on/off or 1/0");
                *field = *read;
            } else if constexpr (std::is_same_v<T, QString>) {
                *field = value;
            } else if constexpr (std::is_same_v<T, int>) {
                bool ok = false;
                // Blanks around the number are allowed and "-3" is taken; "2.5" or a number too
                // large for an int is refused, not rounded or cut.
                const int read = value.trimmed().toInt(&ok);
                if (!ok) return badValue("a whole number");
                *field = read;
            } else if constexpr (std::is_same_v<T, ProcessingMode>) {
                const std::optional<ProcessingMode> read = ReadProcessingMode(value);
                if (!read) return badValue("swap, edit, pages or seal");
                *field = *read;
            } else if constexpr (std::is_same_v<T, CellRef>) {
                const std::optional<CellRef> read = ReadRegionEntry(value);
                if (!read) return badValue("a row and a column, as in 1,9");
                *field = *read;
            } else {
                *field = ReadCellEdit(value);
            }
            return true;
        },
        spec->field(options, std::max(entry, 0)));
}

}  // namespace processing
