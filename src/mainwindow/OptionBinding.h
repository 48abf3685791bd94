// Ties the option controls of the main window to the options record and to one another: every
// control writes its field of ProcessingOptions as it changes, and the rules between controls
// live here (one panel per mode, the exclusive position pairs, the replacement-text prompt of
// Chk(8), the usage text). What re-runs the pipeline is announced by rerunRequested(); the
// window connects it to the session. Handlers that give the keyboard focus back to their own
// control do so after the re-run, which ends by focusing the drawing list.
//
// The record always equals what the controls show: the controls start in the record's default
// state (Controls.cpp) and every change after that is written through.
#pragma once

#include <QObject>

namespace processing {
struct ProcessingOptions;
}

namespace mainwindow {

class Dialogs;
struct Controls;

class OptionBinding final : public QObject {
    Q_OBJECT
  public:
    // `controls`, `options` and `dialogs` must outlive the binding.
    OptionBinding(const Controls& controls, processing::ProcessingOptions& options,
                  Dialogs& dialogs, QObject* parent = nullptr);

    // The region lists show the record's entries again (after an entry was edited).
    void ShowRegionEntries();

  signals:
    // An option changed in a way that re-runs the pipeline on the selected file.
    void rerunRequested();
    // Tt(3) or Tt(4) changed: the page-number template is to be rebuilt before the re-run; the
    // binding then shows the record's template as the tool tip of Lab(12).
    void pageTextChanged();

  private:
    void CheckBoxToggled(int index, bool checked);
    void PositionToggled(int index, bool checked);
    void AskReplacementText();
    void ModeClicked(int index);
    void ComboTextEdited(int index, const QString& text);
    void ComboChosen(int index);
    void TextChanged(int index, const QString& text);

    const Controls& c_;
    processing::ProcessingOptions& options_;
    Dialogs& dialogs_;
};

}  // namespace mainwindow
