/*
 * Expands the option table into one row per entry and control, joining each control found by name
 * to the address of its field in the given record. The widgets must already exist in the window.
 */
#include "mainwindow/OptionControls.h"

#include "mainwindow/Controls.h"

#include <QAction>
#include <QFrame>
#include <QWidget>

namespace mainwindow {

std::vector<OptionControl> OptionControls(const Controls& controls,
                                          processing::ProcessingOptions& options) {
    const QWidget& window = *controls.swapPanel->window();
    std::vector<OptionControl> table;
    for (const processing::OptionSpec& spec : processing::OptionTable()) {
        for (int entry = 0; entry < spec.entries; ++entry) {
            for (const processing::OptionControl& shownBy : spec.controls) {
                QString name = QLatin1String(shownBy.objectName);
                // Entries count from 0, so entry 1 turns "name%1" into "name1"; a name without the
                // mark is shared by the entries, told apart by row.
                if (name.contains(QLatin1String("%1"))) name = name.arg(entry);
                OptionControl row;
                row.field = spec.EntryName(entry);
                row.shown = shownBy.shown;
                row.value = spec.field(options, entry);
                row.mode = shownBy.mode;
                row.row = entry;
                if (shownBy.shown == Shown::MenuTick) {
                    row.action = window.findChild<QAction*>(name);
                    row.control = row.action ? qobject_cast<QWidget*>(row.action->parent()) : nullptr;
                } else {
                    row.control = window.findChild<QWidget*>(name);
                }
                // Also reached when an action exists but its parent is no widget. Stopping here
                // lets users of the table dereference control unchecked.
                if (!row.control) qFatal("the option table names no control of the window: %s",
                                         qPrintable(name));
                table.push_back(row);
            }
        }
    }
    return table;
}

}  // namespace mainwindow
