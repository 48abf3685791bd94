// Helpers of the main-window tests: the option boxes, what a control shows of its field, boxes
// answered by a script, a counter of pipeline passes, pointer events with explicit buttons, and
// small drawing folders made in code.
#pragma once

#include "mainwindow/Controls.h"
#include "mainwindow/Dialogs.h"
#include "mainwindow/ElidedLabel.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/OptionControls.h"
#include "processing/ProcessingOptions.h"
#include "processing/Session.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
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

// The check boxes that stand for an option each, both boxes of each position pair included.
struct OptionBox {
    const char* name;
    QCheckBox* mainwindow::Controls::*box;
};
using C = mainwindow::Controls;
inline constexpr OptionBox kOptionBoxes[] = {
    {"autoDetectBox", &C::autoDetectBox},
    {"autoSaveBox", &C::autoSaveBox},
    {"frameDeskewBox", &C::frameDeskewBox},
    {"deleteTopRightTableBox", &C::deleteTopRightTableBox},
    {"frameNumberToJBox", &C::frameNumberToJBox},
    {"applyStandardFrameBox", &C::applyStandardFrameBox},
    {"tableDeskewBox", &C::tableDeskewBox},
    {"replaceTopLeftLineBox", &C::replaceTopLeftLineBox},
    {"keepOnlyCompilerBox", &C::keepOnlyCompilerBox},
    {"tableNumberToJBox", &C::tableNumberToJBox},
    {"editCellsBox", &C::editCellsBox},
    {"editFontBoldBox", &C::editFontBoldBox},
    {"clearPageNumberAreaBox", &C::clearPageNumberAreaBox},
    {"addPageNumberBox", &C::addPageNumberBox},
    {"centredBox", &C::centredBox},
    {"rightEdgeBox", &C::rightEdgeBox},
    {"topEdgeBox", &C::topEdgeBox},
    {"bottomEdgeBox", &C::bottomEdgeBox},
};

// What the control of `row` shows of its field, as text: for a check box or a mode button
// "true" when it shows the field's value as it stands for it, for the others the text shown.
inline QString ShownValue(const mainwindow::OptionControl& row) {
    const auto truth = [](bool value) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    };
    switch (row.shown) {
        case processing::Shown::Ticked:
            return truth(static_cast<QAbstractButton*>(row.control)->isChecked());
        case processing::Shown::Unticked:
            return truth(!static_cast<QAbstractButton*>(row.control)->isChecked());
        case processing::Shown::ModeChoice:
            return truth(static_cast<QAbstractButton*>(row.control)->isChecked());
        case processing::Shown::Text:
            if (auto* combo = qobject_cast<QComboBox*>(row.control)) return combo->currentText();
            return static_cast<QLineEdit*>(row.control)->text();
        case processing::Shown::ListEntry:
            return static_cast<QListWidget*>(row.control)->item(row.row)->text();
        case processing::Shown::ToolTip:
            return row.control->toolTip();
        case processing::Shown::MenuTick:
            return truth(row.action->isChecked());
    }
    return {};
}

// The field of `row` as ShownValue gives it.
inline QString FieldValue(const mainwindow::OptionControl& row) {
    if (bool* const* flag = std::get_if<bool*>(&row.value))
        return **flag ? QStringLiteral("true") : QStringLiteral("false");
    if (auto* const* mode = std::get_if<processing::ProcessingMode*>(&row.value))
        return **mode == row.mode ? QStringLiteral("true") : QStringLiteral("false");
    if (auto* const* cell = std::get_if<processing::CellRef*>(&row.value)) {
        const QStringList labels = row.control->objectName() == QLatin1String("standardRegionList")
                                       ? mainwindow::StandardRegionLabels()
                                       : mainwindow::DrawingRegionLabels();
        return labels.value(row.row) + (*cell)->Text();
    }
    if (auto* const* edit = std::get_if<std::optional<processing::CellEdit>*>(&row.value))
        return processing::CellEditText(**edit);
    return *std::get<QString*>(row.value);
}

// The rows of `table` whose control does not show the field's value, by field and control.
inline QStringList Disagreements(const std::vector<mainwindow::OptionControl>& table) {
    QStringList rows;
    for (const mainwindow::OptionControl& row : table) {
        if (ShownValue(row) != FieldValue(row))
            rows << row.field + QLatin1Char(' ') + row.control->objectName();
    }
    return rows;
}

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
    // Questions with 确定 and 取消, answered from `okAnswers` (确定 when it is empty).
    std::vector<Box> asked;
    std::vector<bool> okDefaults;  // which button Enter would have pressed, question by question
    std::deque<bool> okAnswers;
    bool Ask(const QString& title, const QString& text, bool okIsDefault) override {
        asked.push_back({title, text, {}});
        okDefaults.push_back(okIsDefault);
        if (okAnswers.empty()) return true;
        const bool answer = okAnswers.front();
        okAnswers.pop_front();
        return answer;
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
    std::optional<QString> AskFolder(const QString& title, const QString& start) override {
        questions.push_back({title, {}, start});
        return folderAnswer;
    }
    std::optional<QString> folderAnswer;  // what a folder box answers
    void Beep() override { ++beeps; }
};

// The window's passes run on workers: waits until the work in hand has ended and the window has
// shown what it handed back.
inline void Settle(mainwindow::MainWindow& window) {
    window.session().WaitUntilIdle();
    QCoreApplication::processEvents();
}

// Counts the passes of the pipeline that start.
class PassCounter final : public QObject {
  public:
    explicit PassCounter(mainwindow::MainWindow& window) {
        connect(&window, &mainwindow::MainWindow::passStarted, this, [this] { ++passes; });
    }
    int passes = 0;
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
