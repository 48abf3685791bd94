/*
 * Sets, describes and lists the fields of ProcessingOptions by name, all from one table that pairs
 * each name with a pointer to its member. std::visit hands that pointer to a generic lambda, and
 * the member's type alone decides how text is parsed or written. SetOptionField finds the row,
 * checks the index against the type, parses the value and only then assigns, so a failed call
 * leaves the options as they were. A new field of a type already handled needs just a row in the
 * table.
 */
#include "processing/OptionFields.h"

#include "analysis/CellGrid.h"

#include <QRegularExpression>

#include <array>
#include <optional>
#include <variant>

namespace processing {

namespace {

using Member =
    std::variant<bool ProcessingOptions::*, QString ProcessingOptions::*, int ProcessingOptions::*,
                 ProcessingMode ProcessingOptions::*, std::array<QString, 3> ProcessingOptions::*,
                 std::array<QString, 2> ProcessingOptions::*>;

// The name is compared with case when a field is set. The description is UTF-8 and is decoded as
// such for the help, while names are read as Latin-1 and so must stay plain ASCII.
struct Field {
    const char* name;
    Member member;
    const char* description;
};

using O = ProcessingOptions;
// The order of the rows is the order of the help, the names and the assignments. Names must be
// unique, since the lookup keeps the last row that matches.
const Field kFields[] = {
    {"mode", &O::mode, "the mode: swap (换图框), edit (改内容) or pages (改页号)"},
    {"autoDetectClass", &O::autoDetectClass,
     "detect the frame or table of each page; off, a pass only shows the page"},
    {"autoSave", &O::autoSave, "write results into the folder OK"},
    {"exactAnalysis", &O::exactAnalysis,
     "the exact analysis (corner and grid walks only); off, the robust analysis, which copes "
     "with skewed, thin, coloured and scanned pages and keeps the exact result where the page "
     "confirms it"},
    {"deskewFrame", &O::deskewFrame, "straighten a leaning frame-class page"},
    {"deleteTopRightTable", &O::deleteTopRightTable,
     "erase the small table in the frame's top-right corner"},
    {"frameNumberInitialToJ", &O::frameNumberInitialToJ,
     "write J as the first letter of the drawing number"},
    {"applyStandardFrame", &O::applyStandardFrame,
     "compose frame-class pages on the standard frame"},
    {"deskewTable", &O::deskewTable, "straighten a leaning table-class page"},
    {"replaceTopLeftLine", &O::replaceTopLeftLine,
     "replace the line of text above a table-class page's table"},
    {"topLeftLineText", &O::topLeftLineText, "the text that replaces that line"},
    {"keepOnlyCompilerItem", &O::keepOnlyCompilerItem,
     "keep only the compiled-by item of the signature line under a table"},
    {"tableNumberInitialToJ", &O::tableNumberInitialToJ,
     "write J as the first letter of a table-class page's number"},
    {"standardFrameRegions", &O::standardFrameRegions,
     "the standard frame's title, compiled-by and number cells, as row,column"},
    {"drawingFrameRegions", &O::drawingFrameRegions,
     "a drawing's title and number cells, as row,column"},
    {"editCells", &O::editCells, "rewrite the cells; off, only outline the measured cells"},
    {"cellEdits", &O::cellEdits,
     "row,column,new text of up to three cells (row,column alone clears the cell)"},
    {"editFontName", &O::editFontName, "the font of the rewritten cells"},
    {"editFontSize", &O::editFontSize, "its size in points"},
    {"editFontBold", &O::editFontBold, "bold text in the rewritten cells"},
    {"clearPageNumberArea", &O::clearPageNumberArea, "blank the page-number area first"},
    {"addPageNumber", &O::addPageNumber, "stamp the page number"},
    {"pageNumberCentered", &O::pageNumberCentered,
     "the page number in the middle of the edge; off, at the right"},
    {"pageNumberAtTop", &O::pageNumberAtTop, "the page number at the top; off, at the bottom"},
    {"pageNumberAreaSize", &O::pageNumberAreaSize,
     "the page-number area, width X height in pixels"},
    {"pageNumberFontSize", &O::pageNumberFontSize, "the page number's size in points"},
    {"currentPageText", &O::currentPageText, "the first page's number, as 1 or 第1页"},
    {"totalPagesText", &O::totalPagesText, "the number of pages, as 10 or 共10页; empty: none"},
    {"pageNumberTemplate", &O::pageNumberTemplate,
     "the page number's form (1, 1/10, 第1页 共10页); made from the two above unless set"},
    {"pageOffset", &O::pageOffset, "added to the page number (a batch adds one per page)"},
};

// Case is ignored but spaces are not: "ON" is read, " on" is refused. When the text is refused,
// the target keeps its value.
bool ParseBool(const QString& text, bool* value) {
    const QString t = text.toLower();
    if (t == QLatin1String("true") || t == QLatin1String("on") || t == QLatin1String("1")) {
        *value = true;
        return true;
    }
    if (t == QLatin1String("false") || t == QLatin1String("off") || t == QLatin1String("0")) {
        *value = false;
        return true;
    }
    return false;
}

// Returns false so that a caller can report and leave in one statement; a null error pointer drops
// the message.
bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// Takes the array's length from the pointer's type and never uses the pointer itself. Callers can
// therefore pass a null one made with decltype, which is a constant expression where the visited
// pointer is not.
template <size_t N>
constexpr size_t ArraySize(std::array<QString, N> ProcessingOptions::*) {
    return N;
}

// A region entry given whole ("图名区域行列号：1,9") or as its cell alone ("1,9"), which keeps
// the entry's label. nullopt when the cell cannot be read.
std::optional<QString> RegionEntryValue(const QString& current, const QString& value) {
    // A value counts as whole when the full-width colon stands in the label's last place and
    // something follows it. Otherwise the label is cut from the current entry, so that entry must
    // still begin with its label.
    const bool whole = value.size() > analysis::kRegionLabelLength &&
                       value[analysis::kRegionLabelLength - 1] == QChar(u'：');
    const QString entry = whole ? value : current.left(analysis::kRegionLabelLength) + value;
    // The check runs on the assembled entry, label included, so both ways of giving the value pass
    // the same test.
    if (!analysis::ReadRegionSpec(entry)) return std::nullopt;
    return entry;
}

// Names the lists whose entries carry a label and are checked as cells. Entries of other arrays
// are stored as given.
bool IsRegionList(const char* name) {
    return qstrcmp(name, "standardFrameRegions") == 0 || qstrcmp(name, "drawingFrameRegions") == 0;
}

}  // namespace

// Takes a word or a digit in any case, without trimming. The mode is written only when the text is
// recognised.
bool ParseProcessingMode(const QString& text, ProcessingMode* mode) {
    const QString t = text.toLower();
    if (t == QLatin1String("swap") || t == QLatin1String("swapframe") || t == QLatin1String("0")) {
        *mode = ProcessingMode::SwapFrame;
    } else if (t == QLatin1String("edit") || t == QLatin1String("editcontent") ||
               t == QLatin1String("1")) {
        *mode = ProcessingMode::EditContent;
    } else if (t == QLatin1String("pages") || t == QLatin1String("pagenumbers") ||
               t == QLatin1String("2")) {
        *mode = ProcessingMode::PageNumbers;
    } else {
        return false;
    }
    return true;
}

bool SetOptionField(ProcessingOptions& options, const QString& name, const QString& value,
                    QString* error) {
    // Static, so the pattern is compiled once. Only digits fit between the brackets: a name ending
    // in [-1] does not match, is looked up whole and ends as an unknown option.
    static const QRegularExpression kIndexed(QStringLiteral("^(\\w+)\\[(\\d+)\\]$"));
    QString fieldName = name;
    // -1 stands for a name given without an index; the pattern cannot yield a negative number
    // itself.
    int index = -1;
    if (const QRegularExpressionMatch m = kIndexed.match(name); m.hasMatch()) {
        fieldName = m.captured(1);
        bool ok = false;
        index = m.captured(2).toInt(&ok);
        // Digits can still overflow an int: [99999999999] matches the pattern but fails here.
        if (!ok) return Fail(error, QStringLiteral("index out of range in %1").arg(name));
    }
    const Field* field = nullptr;
    for (const Field& f : kFields) {
        if (fieldName == QLatin1String(f.name)) field = &f;
    }
    if (!field) return Fail(error, QStringLiteral("unknown option field '%1'").arg(name));

    // All three texts go into one arg call, so a marker such as %1 inside the user's value is not
    // replaced in turn.
    const auto badValue = [&](const char* expected) {
        return Fail(
            error,
            QStringLiteral("%1 takes %2, not '%3'").arg(fieldName, QLatin1String(expected), value));
    };
    // Whether a field needs an index follows from its type, not from a flag in the table. The two
    // checks below ensure that the array branch gets an index of 0 or more, which its cast to
    // size_t relies on.
    const bool indexed = std::holds_alternative<std::array<QString, 3> O::*>(field->member) ||
                         std::holds_alternative<std::array<QString, 2> O::*>(field->member);
    if (indexed && index < 0)
        return Fail(error, QStringLiteral("%1 needs an index, as in %1[0]").arg(fieldName));
    if (!indexed && index >= 0)
        return Fail(error, QStringLiteral("%1 takes no index").arg(fieldName));

    // The lambda is compiled once for each type in Member, and if constexpr drops the branches
    // that would not compile for that type. A type added to Member without its own branch would
    // fall into the last one, which expects an array.
    return std::visit(
        [&](auto member) -> bool {
            using T = std::remove_reference_t<decltype(options.*member)>;
            if constexpr (std::is_same_v<T, bool>) {
                bool parsed = false;
                if (!ParseBool(value, &parsed)) return badValue("true/false, on/off or 1/0");
                options.*member = parsed;
            } else if constexpr (std::is_same_v<T, QString>) {
                // Text is taken as it comes, with its spaces, and may be empty.
                options.*member = value;
            } else if constexpr (std::is_same_v<T, int>) {
                bool ok = false;
                // Spaces around the number are allowed and so is a minus sign; text beyond the
                // range of an int is refused. No narrower range is checked here.
                const int parsed = value.trimmed().toInt(&ok);
                if (!ok) return badValue("a whole number");
                options.*member = parsed;
            } else if constexpr (std::is_same_v<T, ProcessingMode>) {
                ProcessingMode parsed{};
                if (!ParseProcessingMode(value, &parsed)) return badValue("swap, edit or pages");
                options.*member = parsed;
            } else {
                constexpr size_t size = ArraySize(decltype(member){});
                // With three entries, index 2 is the last accepted; index 3 is refused with the
                // message that entries run from 0 to 2.
                if (static_cast<size_t>(index) >= size) {
                    return Fail(
                        error,
                        QStringLiteral("%1 has entries 0 to %2").arg(fieldName).arg(size - 1));
                }
                QString& entry = (options.*member)[static_cast<size_t>(index)];
                if (!IsRegionList(field->name)) {
                    entry = value;
                    return true;
                }
                // The old entry is read for its label before it is overwritten, and it stays as it
                // was when the new cell cannot be read.
                const std::optional<QString> region = RegionEntryValue(entry, value);
                if (!region) return badValue("a row and a column, as in 1,9");
                entry = *region;
            }
            return true;
        },
        field->member);
}

std::vector<OptionFieldHelp> OptionFieldsHelp() {
    std::vector<OptionFieldHelp> help;
    for (const Field& field : kFields) {
        QString name = QLatin1String(field.name);
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(ProcessingOptions().*member)>;
                // The scalar types are ruled out one by one, so what remains is an array, and its
                // name gets the range of its indexes: three entries add [0..2]. The
                // ProcessingOptions() above stands only inside decltype and builds no object.
                if constexpr (!std::is_same_v<T, bool> && !std::is_same_v<T, QString> &&
                              !std::is_same_v<T, int> && !std::is_same_v<T, ProcessingMode>) {
                    name += QStringLiteral("[0..%1]").arg(ArraySize(decltype(member){}) - 1);
                }
            },
            field.member);
        help.push_back({name, QString::fromUtf8(field.description)});
    }
    return help;
}

// Lists every field of the table, those at their defaults included, with one line for each entry
// of an array. Texts are neither quoted nor escaped, so a value may itself hold an equals sign or
// a line break.
QStringList OptionAssignments(const ProcessingOptions& options) {
    QStringList assignments;
    for (const Field& field : kFields) {
        const QString name = QLatin1String(field.name);
        std::visit(
            [&](auto member) {
                // A const reference, so the const must be stripped from the type as well, or none
                // of the comparisons below would match.
                const auto& value = options.*member;
                using T = std::remove_cvref_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>) {
                    assignments << name + (value ? QStringLiteral("=on") : QStringLiteral("=off"));
                } else if constexpr (std::is_same_v<T, QString>) {
                    assignments << name + u'=' + value;
                } else if constexpr (std::is_same_v<T, int>) {
                    assignments << name + u'=' + QString::number(value);
                } else if constexpr (std::is_same_v<T, ProcessingMode>) {
                    // The mode is written as its enum number, so renumbering ProcessingMode
                    // changes this text and must be kept in step with the digits
                    // ParseProcessingMode accepts.
                    assignments << name + u'=' + QString::number(static_cast<int>(value));
                } else {
                    // The entry's text goes in with the last arg call, so a %1 within it stays as
                    // written.
                    for (size_t i = 0; i < value.size(); ++i)
                        assignments << QStringLiteral("%1[%2]=%3").arg(name).arg(i).arg(value[i]);
                }
            },
            field.member);
    }
    return assignments;
}

// Array names come with their range, as in name[0..2]. That form is for display: SetOptionField
// wants a single index in the brackets.
QStringList OptionFieldNames() {
    QStringList names;
    for (const OptionFieldHelp& field : OptionFieldsHelp())
        names << field.name;
    return names;
}

}  // namespace processing
