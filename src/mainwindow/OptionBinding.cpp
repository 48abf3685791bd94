#include "mainwindow/OptionBinding.h"

#include "mainwindow/Controls.h"
#include "mainwindow/Dialogs.h"
#include "processing/ProcessingOptions.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <utility>

namespace mainwindow {

namespace {

using processing::ProcessingOptions;
using Flag = bool ProcessingOptions::*;

// The check boxes that hold one flag each. The position pairs (14/15, 16/17) keep one flag per
// pair and are handled on their own; Chk(1) and Chk(6) are indicators and Chk(12) shows the
// usage text, so they hold none.
constexpr std::pair<int, Flag> kFlags[] = {
    {0, &ProcessingOptions::autoDetectClass},
    {11, &ProcessingOptions::autoSave},
    {2, &ProcessingOptions::deskewFrame},
    {3, &ProcessingOptions::deleteTopRightTable},
    {4, &ProcessingOptions::frameNumberInitialToJ},
    {5, &ProcessingOptions::applyStandardFrame},
    {7, &ProcessingOptions::deskewTable},
    {8, &ProcessingOptions::replaceTopLeftLine},
    {9, &ProcessingOptions::keepOnlyCompilerItem},
    {10, &ProcessingOptions::tableNumberInitialToJ},
    {13, &ProcessingOptions::editCells},
    {20, &ProcessingOptions::editFontBold},
    {18, &ProcessingOptions::clearPageNumberArea},
    {19, &ProcessingOptions::addPageNumber},
};

constexpr int kUsageButton = 12;
constexpr int kFrameIndicator = 1;
constexpr int kTableIndicator = 6;
constexpr int kReplaceTopLeftLine = 8;
constexpr int kFirstPosition = 14;  // 中间, 右边, 顶部, 底部
constexpr int kLastPosition = 17;

QString* ComboField(ProcessingOptions& options, int index) {
    switch (index) {
        case 0:
            return &options.pageNumberAreaSize;
        case 1:
            return &options.pageNumberFontSize;
        case 2:
            return &options.editFontName;
        default:
            return &options.editFontSize;
    }
}

QString* TextField(ProcessingOptions& options, int index) {
    if (index < 3) return &options.cellEdits[static_cast<size_t>(index)];
    return index == 3 ? &options.currentPageText : &options.totalPagesText;
}

// Spaces at both ends removed (tabs and other characters stay, as typed).
QString TrimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

}  // namespace

OptionBinding::OptionBinding(const Controls& controls, ProcessingOptions& options, Dialogs& dialogs,
                             QObject* parent)
    : QObject(parent), c_(controls), options_(options), dialogs_(dialogs) {
    for (int i = 0; i < static_cast<int>(c_.chk.size()); ++i) {
        connect(c_.chk[i], &QAbstractButton::toggled, this,
                [this, i](bool checked) { CheckBoxToggled(i, checked); });
    }
    for (int i = 0; i < static_cast<int>(c_.opt.size()); ++i)
        connect(c_.opt[i], &QAbstractButton::clicked, this, [this, i] { ModeClicked(i); });
    for (int i = 0; i < static_cast<int>(c_.cob.size()); ++i) {
        connect(c_.cob[i], &QComboBox::editTextChanged, this,
                [this, i](const QString& text) { ComboTextEdited(i, text); });
        connect(c_.cob[i], &QComboBox::activated, this, [this, i] { ComboChosen(i); });
    }
    for (int i = 0; i < static_cast<int>(c_.tt.size()); ++i) {
        connect(c_.tt[i], &QLineEdit::textChanged, this,
                [this, i](const QString& text) { TextChanged(i, text); });
    }
}

void OptionBinding::ShowRegionEntries() {
    for (size_t i = 0; i < options_.standardFrameRegions.size(); ++i)
        c_.lst[0]->item(static_cast<int>(i))->setText(options_.standardFrameRegions[i]);
    for (size_t i = 0; i < options_.drawingFrameRegions.size(); ++i)
        c_.lst[1]->item(static_cast<int>(i))->setText(options_.drawingFrameRegions[i]);
}

void OptionBinding::CheckBoxToggled(int index, bool checked) {
    if (index == kFrameIndicator || index == kTableIndicator) return;
    if (index == kUsageButton) {
        c_.tsm->setVisible(checked);
        c_.tsm->raise();
        return;
    }
    if (index >= kFirstPosition && index <= kLastPosition) {
        PositionToggled(index, checked);
        return;
    }
    for (const auto& [box, flag] : kFlags) {
        if (box == index) options_.*flag = checked;
    }
    if (index == kReplaceTopLeftLine && checked) AskReplacementText();
    emit rerunRequested();
}

void OptionBinding::PositionToggled(int index, bool checked) {
    // Setting the partner toggles it in turn; the disabled panel tells that call to do nothing,
    // so one click runs the pipeline once.
    QFrame* panel = c_.pic[2];
    if (!panel->isEnabled()) return;
    panel->setEnabled(false);
    const int partner = (index - kFirstPosition) % 2 == 0 ? index + 1 : index - 1;
    c_.chk[partner]->setChecked(!checked);
    panel->setEnabled(true);
    options_.pageNumberCentered = c_.chk[14]->isChecked();
    options_.pageNumberAtTop = c_.chk[16]->isChecked();
    emit rerunRequested();
}

void OptionBinding::AskReplacementText() {
    QString proposal = TrimBlanks(options_.topLeftLineText);
    if (proposal.isEmpty()) proposal = QStringLiteral("Corvello");
    const std::optional<QString> answer = dialogs_.AskText(
        QStringLiteral("输入提示"), QStringLiteral("请输入要替换后的文字内容"), proposal);
    options_.topLeftLineText = answer.value_or(QString());
    c_.chk[kReplaceTopLeftLine]->setToolTip(options_.topLeftLineText);
}

void OptionBinding::ModeClicked(int index) {
    options_.mode = static_cast<processing::ProcessingMode>(index);
    for (int i = 0; i < static_cast<int>(c_.pic.size()); ++i)
        c_.pic[i]->setVisible(i == index);
    emit rerunRequested();
}

void OptionBinding::ComboTextEdited(int index, const QString& text) {
    *ComboField(options_, index) = text;
}

void OptionBinding::ComboChosen(int index) {
    *ComboField(options_, index) = c_.cob[index]->currentText();
    emit rerunRequested();
    c_.cob[index]->setFocus(Qt::OtherFocusReason);
}

void OptionBinding::TextChanged(int index, const QString& text) {
    *TextField(options_, index) = text;
    if (index >= 3) {
        emit pageTextChanged();
        c_.lab[12]->setToolTip(options_.pageNumberTemplate);
    }
    emit rerunRequested();
    c_.tt[index]->setFocus(Qt::OtherFocusReason);
}

}  // namespace mainwindow
