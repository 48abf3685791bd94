/*
 * Tries the candidates in a fixed order and returns the first that qualifies, so a dialog opens
 * only when both known folders fail.
 */
#include "mainwindow/StartFolder.h"

#include "mainwindow/Dialogs.h"
#include "processing/DrawingFolder.h"

#include <QDir>

namespace mainwindow {

QString NoFolderChosenText() {
    return QStringLiteral(
        "没有选择图纸目录，Morvane 将退出。\n\n"
        "下次可以在文件管理器中对图纸目录选“用 Morvane 打开”，或在终端中输入“morvane 图纸目录”启动。");
}

std::optional<QString> ChooseStartFolder(const QString& own, const QString& last, Dialogs& dialogs) {
    if (!processing::IsSystemFolder(own)) return own;
    if (!last.isEmpty() && !processing::IsSystemFolder(last)) return last;
    // The user's own choice is returned as it is, without the system-folder test.
    if (std::optional<QString> chosen = dialogs.AskFolder(QStringLiteral("打开图纸目录"), QDir::homePath()))
        return chosen;
    dialogs.ShowMessage(QStringLiteral("Morvane"), NoFolderChosenText());
    return std::nullopt;
}

}  // namespace mainwindow
