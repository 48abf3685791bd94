// Helpers of the main-window tests: boxes answered by a script, a counter of pipeline passes,
// pointer events with explicit buttons, and small drawing folders made in code.
#pragma once

#include "mainwindow/Dialogs.h"
#include "processing/ProcessingOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace windowtest {

// The check boxes that stand for one flag of the options record each.
using Flag = bool processing::ProcessingOptions::*;
struct FlagBox {
    int index;
    Flag flag;
};
inline constexpr FlagBox kFlagBoxes[] = {
    {0, &processing::ProcessingOptions::autoDetectClass},
    {11, &processing::ProcessingOptions::autoSave},
    {2, &processing::ProcessingOptions::deskewFrame},
    {3, &processing::ProcessingOptions::deleteTopRightTable},
    {4, &processing::ProcessingOptions::frameNumberInitialToJ},
    {5, &processing::ProcessingOptions::applyStandardFrame},
    {7, &processing::ProcessingOptions::deskewTable},
    {8, &processing::ProcessingOptions::replaceTopLeftLine},
    {9, &processing::ProcessingOptions::keepOnlyCompilerItem},
    {10, &processing::ProcessingOptions::tableNumberInitialToJ},
    {13, &processing::ProcessingOptions::editCells},
    {20, &processing::ProcessingOptions::editFontBold},
    {18, &processing::ProcessingOptions::clearPageNumberArea},
    {19, &processing::ProcessingOptions::addPageNumber},
    {14, &processing::ProcessingOptions::pageNumberCentered},
    {16, &processing::ProcessingOptions::pageNumberAtTop},
};

// Answers input boxes from a queue (an empty queue cancels) and records every box and beep.
class ScriptedDialogs final : public mainwindow::Dialogs {
  public:
    struct Box {
        QString title;
        QString text;      // message or prompt
        QString proposal;  // input boxes only
    };
    std::vector<Box> messages;
    std::vector<Box> questions;
    std::deque<std::optional<QString>> answers;
    int beeps = 0;

    void ShowMessage(const QString& title, const QString& text) override {
        messages.push_back({title, text, {}});
    }
    std::optional<QString> AskText(const QString& title, const QString& prompt,
                                   const QString& proposal) override {
        questions.push_back({title, prompt, proposal});
        if (answers.empty()) return std::nullopt;
        const std::optional<QString> answer = std::move(answers.front());
        answers.pop_front();
        if (!answer) return std::nullopt;
        return *answer;
    }
    void Beep() override { ++beeps; }
};

// Counts the passes of the pipeline: each pass disables the drawing list once.
class PassCounter final : public QObject {
  public:
    explicit PassCounter(QWidget* drawingList) : list_(drawingList) {
        list_->installEventFilter(this);
    }
    ~PassCounter() override { list_->removeEventFilter(this); }
    int passes = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == list_ && event->type() == QEvent::EnabledChange && !list_->isEnabled())
            ++passes;
        return false;
    }

  private:
    QWidget* list_;
};

// A pointer event at `pos` (widget coordinates) with exactly the given buttons held.
inline void SendMouse(QWidget* widget, QEvent::Type type, QPointF pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// A double click as the window system delivers it: press, release, double click, release.
inline void DoubleClick(QWidget* widget, QPoint at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        SendMouse(widget, type, at, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton);
    }
}

// Writes white PNG pages of the given names and sizes into `folder`.
inline bool WriteBlankPages(const QString& folder,
                            const std::vector<std::pair<QString, QSize>>& pages) {
    for (const auto& [name, size] : pages) {
        QImage page(size, QImage::Format_RGB32);
        page.fill(Qt::white);
        if (!page.save(QDir(folder).filePath(name))) return false;
    }
    return true;
}

}  // namespace windowtest
