/*
 * Each table row couples a control with the address of one field of the record, and the row's kind
 * decides both how the value is shown and which signal writes it back. The constructor shows the
 * record first and connects the controls afterwards. From then on a handler writes its field,
 * settles what depends on it and emits rerunRequested() after that, so a directly connected
 * receiver finds the record complete. ShowRecord() goes the opposite way, from record to controls,
 * with their signals blocked.
 */
#include "mainwindow/OptionBinding.h"

#include "mainwindow/Controls.h"
#include "mainwindow/Dialogs.h"
#include "processing/ProcessingOptions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace mainwindow {

namespace {

using processing::ProcessingOptions;

// Spaces at both ends removed (tabs and other characters stay, as typed).
QString TrimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    // The text kept is the half-open range from first to last: "  ab " ends with first 2 and last
    // 4. With blanks alone, first reaches last and the result is empty.
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

// A text control's field as it shows it: a cell edit as "row,column,text".
QString TextOf(const OptionControl& row) {
    // The variant holds a pointer to the field, hence the double dereference. A row with neither a
    // cell edit nor a string would make std::get throw, so only text rows may come here.
    if (auto* const* edit = std::get_if<std::optional<processing::CellEdit>*>(&row.value))
        return processing::CellEditText(**edit);
    return *std::get<QString*>(row.value);
}

// What a text control's text sets: a cell edit is read where it is typed, once.
void SetText(const OptionControl& row, const QString& text) {
    if (auto* const* edit = std::get_if<std::optional<processing::CellEdit>*>(&row.value)) {
        **edit = processing::ReadCellEdit(text);
        return;
    }
    *std::get<QString*>(row.value) = text;
}

}  // namespace

// The handlers keep references to rows of table_, which is const and so never moves them; as
// `this` is the context of each connection, none outlives the binding.
OptionBinding::OptionBinding(const Controls& controls, ProcessingOptions& options, Dialogs& dialogs,
                             QObject* parent)
    : QObject(parent),
      c_(controls),
      options_(options),
      dialogs_(dialogs),
      table_(OptionControls(controls, options)) {
    ShowRecord();
    for (const OptionControl& row : table_)
        Connect(row);
    connect(c_.usageButton, &QPushButton::toggled, this, [this](bool checked) {
        c_.usageText->setVisible(checked);
        c_.usageText->raise();
    });
}

void OptionBinding::ShowRecord() {
    for (const OptionControl& row : table_) {
        // Showing a value is not a change by the user: it runs nothing and asks nothing.
        const QSignalBlocker blockControl(row.control);
        const QSignalBlocker blockAction(row.action);
        switch (row.shown) {
            case Shown::Ticked:
            case Shown::Unticked:
                // With the field true, the Ticked box gets true == true and is checked, its
                // Unticked partner true == false and is cleared.
                static_cast<QCheckBox*>(row.control)
                    ->setChecked(*std::get<bool*>(row.value) == (row.shown == Shown::Ticked));
                break;
            case Shown::Text:
                if (auto* combo = qobject_cast<QComboBox*>(row.control))
                    combo->setEditText(TextOf(row));
                else
                    static_cast<QLineEdit*>(row.control)->setText(TextOf(row));
                break;
            case Shown::ModeChoice:
                static_cast<QPushButton*>(row.control)
                    ->setChecked(*std::get<processing::ProcessingMode*>(row.value) == row.mode);
                break;
            case Shown::MenuTick:
                row.action->setChecked(*std::get<bool*>(row.value));
                break;
            case Shown::ListEntry:
            case Shown::ToolTip:
                break;
        }
    }
    // The mode's numeric value is the index of its panel, so the order of ModePanels() must follow
    // the enumeration.
    const auto panels = c_.ModePanels();
    for (size_t i = 0; i < panels.size(); ++i)
        panels[i]->setVisible(static_cast<size_t>(options_.mode) == i);
    ShowRegionEntries();
    ShowToolTips();
}

void OptionBinding::ShowRegionEntries() {
    for (const OptionControl& row : table_) {
        if (row.shown != Shown::ListEntry) continue;
        auto* list = static_cast<QListWidget*>(row.control);
        const QStringList labels =
            list == c_.standardRegionList ? StandardRegionLabels() : DrawingRegionLabels();
        // The whole text is rebuilt from label and cell, so repeated calls add nothing twice. The
        // list must already hold an item for this row, as item() returns null outside its range.
        list->item(row.row)->setText(labels.value(row.row) +
                                     std::get<processing::CellRef*>(row.value)->Text());
    }
}

void OptionBinding::ShowToolTips() {
    for (const OptionControl& row : table_) {
        if (row.shown == Shown::ToolTip) row.control->setToolTip(*std::get<QString*>(row.value));
    }
}

void OptionBinding::Connect(const OptionControl& row) {
    switch (row.shown) {
        case Shown::Ticked:
        case Shown::Unticked:
            connect(static_cast<QCheckBox*>(row.control), &QCheckBox::toggled, this,
                    [this, &row](bool checked) { BoxToggled(row, checked); });
            break;
        case Shown::Text:
            if (auto* combo = qobject_cast<QComboBox*>(row.control)) {
                // Typing only writes the field; a choice from the list runs the pipeline.
                connect(combo, &QComboBox::editTextChanged, this,
                        [&row](const QString& text) { SetText(row, text); });
                connect(combo, &QComboBox::activated, this, [this, &row] { ComboChosen(row); });
            } else {
                connect(static_cast<QLineEdit*>(row.control), &QLineEdit::textChanged, this,
                        [this, &row](const QString& text) { TextEdited(row, text); });
            }
            break;
        case Shown::ModeChoice:
            connect(static_cast<QPushButton*>(row.control), &QPushButton::clicked, this,
                    [this, &row] { ModeChosen(row.mode); });
            break;
        case Shown::MenuTick:
            connect(row.action, &QAction::toggled, this, [this, &row](bool checked) {
                *std::get<bool*>(row.value) = checked;
                emit rerunRequested();
            });
            break;
        case Shown::ListEntry:  // edited through the session, which checks the entry
        case Shown::ToolTip:
            break;
    }
}

QCheckBox* OptionBinding::PartnerOf(const OptionControl& row) const {
    // Partners are rows whose values hold the same field address; the control test keeps a box
    // from being its own partner.
    for (const OptionControl& other : table_) {
        if (other.value == row.value && other.control != row.control &&
            (other.shown == Shown::Ticked || other.shown == Shown::Unticked))
            return static_cast<QCheckBox*>(other.control);
    }
    return nullptr;
}

void OptionBinding::BoxToggled(const OptionControl& row, bool checked) {
    if (PartnerOf(row)) {
        PositionToggled(row, checked);
        return;
    }
    *std::get<bool*>(row.value) = checked;
    // Asked before the re-run is announced, so that the pass already works with the answer;
    // unticking asks nothing.
    if (row.control == c_.replaceTopLeftLineBox && checked) AskReplacementText();
    emit rerunRequested();
}

void OptionBinding::PositionToggled(const OptionControl& row, bool checked) {
    // Setting the partner toggles it in turn; the disabled panel tells that call to do nothing,
    // so one click runs the pipeline once.
    QWidget* panel = row.control->parentWidget();
    // Both boxes of a pair must sit in the same panel, since the partner's call tests its own
    // parent.
    if (!panel->isEnabled()) return;
    panel->setEnabled(false);
    // Ticking the Unticked box clears the other and stores true == false, so false; clearing it
    // ticks the other and stores false == false, so true.
    PartnerOf(row)->setChecked(!checked);
    panel->setEnabled(true);
    *std::get<bool*>(row.value) = checked == (row.shown == Shown::Ticked);
    emit rerunRequested();
}

void OptionBinding::AskReplacementText() {
    QString proposal = TrimBlanks(options_.topLeftLineText);
    if (proposal.isEmpty()) proposal = QStringLiteral("Corvello");
    const std::optional<QString> answer = dialogs_.AskText(
        QStringLiteral("输入提示"), QStringLiteral("请输入要替换后的文字内容"), proposal);
    // Without an answer the text becomes empty, even if one was set before, and the box stays
    // ticked.
    options_.topLeftLineText = answer.value_or(QString());
    ShowToolTips();
}

void OptionBinding::ModeChosen(processing::ProcessingMode mode) {
    options_.mode = mode;
    const auto panels = c_.ModePanels();
    for (size_t i = 0; i < panels.size(); ++i)
        panels[i]->setVisible(static_cast<size_t>(mode) == i);
    emit rerunRequested();
}

void OptionBinding::ComboChosen(const OptionControl& row) {
    auto* combo = static_cast<QComboBox*>(row.control);
    // Choosing the entry already shown changes no text, yet activated still comes, so the re-run
    // is announced here and not by the editTextChanged handler.
    SetText(row, combo->currentText());
    emit rerunRequested();
    combo->setFocus(Qt::OtherFocusReason);
}

void OptionBinding::TextEdited(const OptionControl& row, const QString& text) {
    SetText(row, text);
    // For a cell edit get_if gives null and the page test is skipped; otherwise the field is
    // recognised by its address in the record.
    QString* const* field = std::get_if<QString*>(&row.value);
    if (field && (*field == &options_.currentPageText || *field == &options_.totalPagesText)) {
        // The receiver must run within this emit: queued, it would rebuild the template after the
        // tool tips were read and the re-run was announced.
        emit pageTextChanged();
        ShowToolTips();
    }
    emit rerunRequested();
    row.control->setFocus(Qt::OtherFocusReason);
}

}  // namespace mainwindow
