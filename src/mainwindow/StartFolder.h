// The folder the window starts in when none is named: the program's own, unless that is a folder
// of the system (an installed program lives in /usr/bin); then the one used last; else one the
// user chooses. Declining to choose says why the program ends, before it does.
#pragma once

#include <QString>

#include <optional>

namespace mainwindow {

class Dialogs;

// `own`: the program's folder; `last`: the folder used last (empty when none). nullopt when the
// user declined to choose one (after the message that says so).
std::optional<QString> ChooseStartFolder(const QString& own, const QString& last, Dialogs& dialogs);

// The message shown when the user declines.
QString NoFolderChosenText();

}  // namespace mainwindow
