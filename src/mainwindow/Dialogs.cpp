#include "mainwindow/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace mainwindow {

namespace {

// Beyond this many lines a message (a batch's list of skipped pages) scrolls.
constexpr int kMaxMessageLines = 20;
constexpr QSize kScrollingMessageSize(640, 420);
constexpr double kMostOfTheScreen = 0.8;  // the largest share of the screen a message box takes
constexpr int kNarrowestMessageText = 400;  // pixels: a message box's text is at least this wide
constexpr int kMessageBoxChrome = 120;      // pixels a message box adds to its text's height

// Dialogs are windows of their own, which do not take their parent's font by themselves.
void TakeFont(QWidget* dialog, const QWidget* parent) {
    if (parent) dialog->setFont(parent->font());
}

// The part of the screen the window is on (the primary one without a window) that boxes may use.
QSize UsableScreen(const QWidget* parent) {
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() * kMostOfTheScreen : kScrollingMessageSize;
}

}  // namespace

void QtDialogs::ShowMessage(const QString& title, const QString& text) {
    const QSize usable = UsableScreen(parent_);
    if (text.count(u'\n') < kMaxMessageLines) {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent_);
        TakeFont(&box, parent_);
        // A few long lines wrap into many: a box whose text would not fit the screen at the
        // narrowest the box lays it out scrolls instead.
        const QRect wrapped = QFontMetrics(box.font()).boundingRect(
            QRect(0, 0, kNarrowestMessageText, 0), Qt::TextWordWrap, text);
        if (wrapped.height() + kMessageBoxChrome <= usable.height()) {
            box.exec();
            return;
        }
    }
    QDialog dialog(parent_);
    TakeFont(&dialog, parent_);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* body = new QPlainTextEdit(&dialog);
    body->setReadOnly(true);
    body->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    layout->addWidget(body);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.resize(kScrollingMessageSize.boundedTo(usable));
    dialog.exec();
}

std::optional<QString> QtDialogs::AskText(const QString& title, const QString& prompt,
                                          const QString& proposal) {
    QInputDialog dialog(parent_);
    TakeFont(&dialog, parent_);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(proposal);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtDialogs::AskFolder(const QString& title, const QString& start) {
    const QString folder = QFileDialog::getExistingDirectory(parent_, title, start);
    if (folder.isEmpty()) return std::nullopt;
    return folder;
}

void QtDialogs::Beep() {
    QApplication::beep();
}

}  // namespace mainwindow
