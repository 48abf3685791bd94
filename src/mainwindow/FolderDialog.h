// The dialog that chooses a drawing folder: the system's own where the desktop offers one, else
// Qt's, set wholly in Chinese (its captions, its column names, "文件夹" for a folder's type and
// dates as 2026-12-15 16:51) and in the window's font, so that nothing in it reads in another
// language or another face.
#pragma once

#include <QString>

#include <memory>
#include <optional>

class QFileDialog;
class QFont;
class QWidget;

namespace mainwindow {

// The dialog, not yet shown, starting in `start`; in `font` (the parent's when it has one).
std::unique_ptr<QFileDialog> MakeFolderDialog(QWidget* parent, const QString& title,
                                              const QString& start, const QFont& font);

// The folder the user chose; nullopt when the dialog was cancelled.
std::optional<QString> ChooseFolder(QWidget* parent, const QString& title, const QString& start,
                                    const QFont& font);

}  // namespace mainwindow
