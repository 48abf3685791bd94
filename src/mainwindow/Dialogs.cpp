#include "mainwindow/Dialogs.h"

#include "mainwindow/Controls.h"
#include "mainwindow/FolderDialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace mainwindow {

namespace {

constexpr QSize kScrollingMessageSize(640, 420);
// A message box may take this share of the screen's height before its text scrolls instead.
constexpr double kMessageScreenShare = 0.6;
constexpr int kMessageTextWidth = 520;    // pixels a message box's text wraps at, about
constexpr double kMostOfTheScreen = 0.8;  // the largest share of the screen a scrolling box takes

// Dialogs are windows of their own, which do not take their parent's font by themselves; a
// dialog without a parent (before the window is there) takes the window's all the same.
void TakeFont(QWidget* dialog, const QWidget* parent) {
    dialog->setFont(parent ? parent->font() : WindowFont());
}

QRect AvailableScreen(const QWidget* parent) {
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

bool MessageNeedsScrolling(const QString& text, const QFont& font, int screenHeight) {
    const QString plain = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QRect bounds = QFontMetrics(font).boundingRect(
        QRect(0, 0, kMessageTextWidth, 1 << 24), Qt::TextWordWrap, plain);
    return bounds.height() > kMessageScreenShare * screenHeight;
}

void QtDialogs::ShowMessage(const QString& title, const QString& text) {
    const QFont font = parent_ ? parent_->font() : WindowFont();
    const QRect screen = AvailableScreen(parent_);
    if (!MessageNeedsScrolling(text, font, screen.height())) {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent_);
        TakeFont(&box, parent_);
        box.exec();
        return;
    }
    // A long report (a batch's skipped pages and warnings) scrolls in a box that fits the screen.
    QDialog dialog(parent_);
    TakeFont(&dialog, parent_);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* body = new QPlainTextEdit(&dialog);
    body->setObjectName(QStringLiteral("messageText"));
    body->setReadOnly(true);
    body->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    layout->addWidget(body);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.resize(kScrollingMessageSize.boundedTo(screen.size() * kMostOfTheScreen));
    dialog.exec();
}

std::unique_ptr<QMessageBox> MakeQuestionBox(QWidget* parent, const QString& title,
                                             const QString& text, bool okIsDefault) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, title, text,
                                             QMessageBox::Ok | QMessageBox::Cancel, parent);
    TakeFont(box.get(), parent);
    box->button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box->button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box->setDefaultButton(okIsDefault ? QMessageBox::Ok : QMessageBox::Cancel);
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

bool QtDialogs::Ask(const QString& title, const QString& text, bool okIsDefault) {
    return MakeQuestionBox(parent_, title, text, okIsDefault)->exec() == QMessageBox::Ok;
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
    return ChooseFolder(parent_, title, start, parent_ ? parent_->font() : WindowFont());
}

void QtDialogs::Beep() {
    QApplication::beep();
}

}  // namespace mainwindow
