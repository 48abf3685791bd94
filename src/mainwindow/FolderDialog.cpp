/*
 * Builds a folder dialog with Chinese captions and runs it modally, turning its outcome into a
 * path or nullopt. A proxy between the file system model and the dialog's views replaces the
 * column headings and the texts of the type and date columns, and passes everything else through.
 * The captions, the proxy and the width adjustments are set before the dialog is run.
 */
#include "mainwindow/FolderDialog.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>

namespace mainwindow {

namespace {

constexpr QSize kDialogSize(820, 500);

// The columns of Qt's folder view in Chinese, whatever translations are installed and whatever
// the system's locale: names, sizes, types, dates.
class ChineseColumns final : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Other sections, roles and the vertical header keep the source model's answer.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            switch (section) {
                case 0: return QStringLiteral("名称");
                case 1: return QStringLiteral("大小");
                case 2: return QStringLiteral("类型");
                case 3: return QStringLiteral("修改日期");
                default: break;
            }
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // Null when the source is another kind of model; the data then passes through unchanged.
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (files && role == Qt::DisplayRole && index.column() >= 2) {
            // The file system model understands only its own indexes, so the proxy's index is
            // mapped back before the file is looked up.
            const QModelIndex source = mapToSource(index);
            const QFileInfo info = files->fileInfo(source);
            if (index.column() == 2) {
                if (info.isDir()) return QStringLiteral("文件夹");
                // The suffix is what follows the last dot: "plan.tar.gz" reads "GZ 文件", and a name
                // without one just "文件".
                return info.suffix().isEmpty() ? QStringLiteral("文件")
                                               : info.suffix().toUpper() + QStringLiteral(" 文件");
            }
            if (index.column() == 3)
                return info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

std::unique_ptr<QFileDialog> MakeFolderDialog(QWidget* parent, const QString& title,
                                              const QString& start, const QFont& font) {
    auto dialog = std::make_unique<QFileDialog>(parent, title, start);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setFont(font);
    dialog->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    // These apply to Qt's own dialog; a native one speaks the desktop's language already.
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("目录："));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("文件类型："));
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("选择"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    // The dialog is the proxy's parent and so deletes it; setProxyModel also connects it to the
    // dialog's file system model.
    dialog->setProxyModel(new ChineseColumns(dialog.get()));
    // Room for the dates and the places in the window's larger font.
    if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView")))
        details->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    // This and the tree view above are found by the object names Qt gives them inside its own
    // dialog. Where there is no such child the step is skipped, so the dialog still works, only
    // with its default widths.
    if (auto* places = dialog->findChild<QWidget*>(QStringLiteral("sidebar")))
        places->setMinimumWidth(QFontMetrics(font).horizontalAdvance(QStringLiteral("计算机")) * 2);
    dialog->resize(kDialogSize);
    return dialog;
}

std::optional<QString> ChooseFolder(QWidget* parent, const QString& title, const QString& start,
                                    const QFont& font) {
    const std::unique_ptr<QFileDialog> dialog = MakeFolderDialog(parent, title, start, font);
    // An accepted dialog with nothing selected counts as cancelled, which also guarantees that
    // constFirst below has an element.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

}  // namespace mainwindow
