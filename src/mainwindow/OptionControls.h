// Which control of the main window shows which option, made from the option table
// (processing/OptionTable.h), which names each option's controls by their object names.
//
// A field may be shown by several controls: the mode by its three buttons, each position of the
// page number by a pair of boxes of which the second shows the opposite. Only `pageOffset`, the
// batch's own counter, has no control.
#pragma once

#include "processing/OptionTable.h"

#include <QString>

#include <vector>

class QAction;
class QWidget;

namespace mainwindow {

struct Controls;

using processing::Shown;

struct OptionControl {
    QString field;  // as the table names it ("autoSave", "cellEdits[1]")
    QWidget* control = nullptr;
    Shown shown = Shown::Ticked;
    // The field in the record the table was made for.
    processing::OptionValue value;
    processing::ProcessingMode mode{};  // Shown::ModeChoice: the mode the button selects
    int row = 0;                        // Shown::ListEntry: the entry's row in the list
    QAction* action = nullptr;          // Shown::MenuTick: the action
};

// The controls (found in their window by their object names) for the fields of `options`; the
// pointers stay valid as long as both do. A control the table names but the window lacks is a
// fault of the program: it stops with a message naming it.
std::vector<OptionControl> OptionControls(const Controls& controls,
                                          processing::ProcessingOptions& options);

}  // namespace mainwindow
