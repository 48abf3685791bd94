// Every processing option, declared once.
//
// A row of the table gives an option's name, its field in ProcessingOptions (which gives its type,
// and whose initial value is its default), the text of its help, the controls of the main window
// that show it, and the command-line flags that set it under another name. `--set`, saved
// settings, the window's binding, the command line's help and its manual page all read this
// table; nothing else lists the options.
//
// Names are the fields' own. A field of several entries is named with an index from 0
// ("cellEdits[1]", "drawingFrameRegions[0]"). As text, booleans read true/false, on/off and 1/0
// (any letter case) and are written on/off; the mode reads swap/edit/pages/seal, its enumeration's
// own names or 0/1/2/3 and is written swap/edit/pages/seal; `pageOffset` is a whole number; a region entry is
// its cell ("1,9", or whole with its label, "图名区域行列号：1,9"); a cell edit is "row,column" or
// "row,column,text"; other texts are taken exactly as given, the empty text included.
#pragma once

#include "processing/ProcessingOptions.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace processing {

// How a control of the main window shows an option; the window finds the control by its object
// name.
enum class Shown {
    Ticked,      // a check box, ticked when the field is true
    Unticked,    // a check box, ticked when the field is false (the partner of a pair)
    Text,        // the text of a combo box or a text box
    ModeChoice,  // a mode button, pressed when the field is the control's mode
    ListEntry,   // the row of a region list that has the entry's index
    ToolTip,     // the tool tip of a control that edits something else
    MenuTick,    // a checkable action in a control's context menu, ticked when the field is true
};

struct OptionControl {
    // The control's object name; "%1" stands for the entry's index in a field of several entries.
    const char* objectName;
    Shown shown;
    ProcessingMode mode = ProcessingMode::SwapFrame;  // ModeChoice: the mode the button selects
};

// A flag of a command that sets the option under another name: `--mode edit` is
// `--set mode=edit`; a flag without a value (`--exact`) sets `value`.
struct OptionAlias {
    const char* command;
    const char* flag;
    const char* valueName = nullptr;  // the flag takes a value, shown in the help as this
    const char* value = nullptr;      // what a flag without a value sets
    const char* help = nullptr;       // the flag's own help; the option's when none
};

// A pointer to the field of one entry, in a given options record.
using OptionValue = std::variant<bool*, QString*, int*, ProcessingMode*, CellRef*,
                                 std::optional<CellEdit>*>;

struct OptionSpec {
    const char* name;
    int entries;  // 1, or the entries of a field of several
    const char* help;
    std::vector<OptionControl> controls;
    std::vector<OptionAlias> aliases;
    OptionValue (*field)(ProcessingOptions& options, int entry);

    // "cellEdits[1]", or the name alone for a field of one entry.
    QString EntryName(int entry) const;
};

// The table, in the order of the options record.
const std::vector<OptionSpec>& OptionTable();

// The row named `name` (without an index); nullptr when there is none.
const OptionSpec* FindOption(const QString& name);

// Sets the option named `name` ("autoSave", "cellEdits[1]") from text. False, with the reason in
// `error`, for an unknown name, a missing or superfluous index, an index out of range or a value
// the field cannot take; the options are then unchanged.
bool SetOption(ProcessingOptions& options, const QString& name, const QString& value,
               QString* error = nullptr);

// The entry's value as text, in the form SetOption reads back.
QString OptionText(const ProcessingOptions& options, const OptionSpec& spec, int entry);

// Every option as "name=value" ("name[i]=value" for each entry), in the order of the table:
// SetOption on each gives the options back. For handing the options to another process.
QStringList OptionAssignments(const ProcessingOptions& options);

// The mode named "swap", "edit", "pages" or "seal" (also the enumeration's own names and 0 to 3).
std::optional<ProcessingMode> ReadProcessingMode(const QString& text);

// Reading the cells that the region entries and the cell edits name.
//
// Row and column from the first two pieces of a text cut at ASCII commas, each the number at the
// start of its piece rounded half to even; nullopt when there are fewer than two pieces or a
// number does not fit an int.
std::optional<CellRef> ReadCellRef(const QString& text);
// A region entry given by its cell ("1,9") or whole ("图名区域行列号：1,9", a label of seven
// characters and "："); full-width commas count as ",".
std::optional<CellRef> ReadRegionEntry(const QString& text);
// A cell edit "row,column[,text]", blanks around it and around the text ignored; pieces after
// the third are ignored. nullopt when no row and column can be read: the edit does nothing.
std::optional<CellEdit> ReadCellEdit(const QString& text);
QString CellEditText(const std::optional<CellEdit>& edit);

}  // namespace processing
