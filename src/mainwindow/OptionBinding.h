// Ties the option controls of the main window to the options record and to one another, through
// the table of OptionControls: it shows the record in the controls once, then every control
// writes its field as it changes. The rules between controls live here too: one panel per mode,
// the exclusive position pairs, the prompt for the replacement text of the top-left line, the
// usage text. What re-runs the pipeline is announced by rerunRequested(); the window connects it
// to the session. Handlers that give the keyboard focus back to their own control do so after the
// re-run, which ends by focusing the drawing list.
#pragma once

#include "mainwindow/OptionControls.h"

#include <QObject>

#include <vector>

class QCheckBox;

namespace processing {
struct ProcessingOptions;
}

namespace mainwindow {

class Dialogs;
struct Controls;

class OptionBinding final : public QObject {
    Q_OBJECT
  public:
    // Shows `options` in the controls. `controls`, `options` and `dialogs` must outlive the
    // binding.
    OptionBinding(const Controls& controls, processing::ProcessingOptions& options,
                  Dialogs& dialogs, QObject* parent = nullptr);

    // The controls show the record again (after it was restored), running nothing.
    void ShowRecord();
    // The region lists show the record's entries again (after an entry was edited).
    void ShowRegionEntries();

  signals:
    // An option changed in a way that re-runs the pipeline on the selected file.
    void rerunRequested();
    // The current page or the total pages changed: the page-number template is to be rebuilt
    // before the re-run; the binding then shows the record's template in its tool tip.
    void pageTextChanged();

  private:
    void ShowToolTips();
    void Connect(const OptionControl& row);
    void BoxToggled(const OptionControl& row, bool checked);
    void PositionToggled(const OptionControl& row, bool checked);
    void AskReplacementText();
    void ModeChosen(processing::ProcessingMode mode);
    void ComboChosen(const OptionControl& row);
    void TextEdited(const OptionControl& row, const QString& text);
    // The other box of a position pair; nullptr for a box that stands alone.
    QCheckBox* PartnerOf(const OptionControl& row) const;

    const Controls& c_;
    processing::ProcessingOptions& options_;
    Dialogs& dialogs_;
    const std::vector<OptionControl> table_;
};

}  // namespace mainwindow
