// Which control of the main window shows which field of the options record, and how.
//
// Fields are named as processing::SetOptionField names them ("autoSave", "cellEdits[1]"). A
// field may be shown by several controls: the mode by its three buttons, each position of the page
// number by a pair of boxes of which the second shows the opposite. The options record holds
// every field; only `pageOffset`, the batch's own counter, has no control.
#pragma once

#include "processing/ProcessingOptions.h"

#include <QString>

#include <variant>
#include <vector>

class QAction;
class QWidget;

namespace mainwindow {

struct Controls;

enum class Shown {
    Ticked,      // a check box, ticked when the field is true
    Unticked,    // a check box, ticked when the field is false (the partner of a pair)
    Text,        // the text of a combo box or a text box
    ModeChoice,  // a mode button, pressed when the field is `mode`
    ListEntry,   // row `row` of a region list
    ToolTip,     // the tool tip of a control that edits something else
    MenuTick,    // a checkable action in the control's context menu, ticked when the field is true
};

struct OptionControl {
    QString field;
    QWidget* control;
    Shown shown;
    // The field in the record the table was made for.
    std::variant<bool*, QString*, processing::ProcessingMode*> value;
    processing::ProcessingMode mode{};  // Shown::ModeChoice: the mode the button selects
    int row = 0;                        // Shown::ListEntry: the entry's row in the list
    QAction* action = nullptr;          // Shown::MenuTick: the action
};

// The table for `controls` and the fields of `options`; the pointers stay valid as long as both
// do.
std::vector<OptionControl> OptionControls(const Controls& controls,
                                          processing::ProcessingOptions& options);

}  // namespace mainwindow
