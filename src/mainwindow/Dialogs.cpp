#include "mainwindow/Dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace mainwindow {

void QtDialogs::ShowMessage(const QString& title, const QString& text) {
    QMessageBox::information(parent_, title, text, QMessageBox::Ok);
}

std::optional<QString> QtDialogs::AskText(const QString& title, const QString& prompt,
                                          const QString& proposal) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent_, title, prompt, QLineEdit::Normal, proposal, &ok);
    if (!ok) return std::nullopt;
    return answer;
}

void QtDialogs::Beep() {
    QApplication::beep();
}

}  // namespace mainwindow
