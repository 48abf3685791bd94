// The modal boxes and the beep of the main window, behind one small interface so that tests can
// answer them without a user (and without blocking).
//
// Every box has a single OK button (questions and the input box add Cancel) and carries the title it is given;
// the window passes the program's name "Morvane" for reports and "输入提示" for questions.
#pragma once

#include <QString>

#include <memory>
#include <optional>

class QFont;
class QMessageBox;
class QWidget;

namespace mainwindow {

class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // A message with a single OK button; returns when it is closed.
    virtual void ShowMessage(const QString& title, const QString& text) = 0;
    // A question with the buttons 确定 and 取消: true for 确定. `okIsDefault` says which of
    // them Enter presses.
    virtual bool Ask(const QString& title, const QString& text, bool okIsDefault) = 0;
    // An input box proposing `proposal`; the answer as typed, or nullopt when it was cancelled.
    virtual std::optional<QString> AskText(const QString& title, const QString& prompt,
                                           const QString& proposal) = 0;
    // A folder chosen by the user, starting at `start`; nullopt when cancelled.
    virtual std::optional<QString> AskFolder(const QString& title, const QString& start) = 0;
    // The system beep.
    virtual void Beep() = 0;
};

// A message too tall for a box on a screen `screenHeight` pixels high, in `font`: it is shown in
// a box whose text scrolls.
bool MessageNeedsScrolling(const QString& text, const QFont& font, int screenHeight);

// The question box Ask shows (not yet shown): 确定 and 取消, Esc for 取消.
std::unique_ptr<QMessageBox> MakeQuestionBox(QWidget* parent, const QString& title,
                                             const QString& text, bool okIsDefault);

// The real boxes: QMessageBox, QInputDialog, QFileDialog and QApplication::beep, parented to a
// window and in its font. A message too long for the screen shows in a scrolling box.
class QtDialogs final : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    void ShowMessage(const QString& title, const QString& text) override;
    bool Ask(const QString& title, const QString& text, bool okIsDefault) override;
    std::optional<QString> AskText(const QString& title, const QString& prompt,
                                   const QString& proposal) override;
    std::optional<QString> AskFolder(const QString& title, const QString& start) override;
    void Beep() override;

  private:
    QWidget* parent_;
};

}  // namespace mainwindow
