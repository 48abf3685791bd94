#include "mainwindow/CompactCaption.h"

#include <QComboBox>
#include <QFontInfo>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace mainwindow {

namespace {

constexpr int kLineExtra = 2;     // pixels between lines beyond the font's pixel size
constexpr double kFitStep = 0.5;  // points
constexpr char kCaptionFontProperty[] = "captionFont";
constexpr int kEditorMargin = 2;  // pixels a line edit keeps free on either side of its text

int LineStep(const QFont& font) {
    return QFontInfo(font).pixelSize() + kLineExtra;
}

// Draws the lines of `caption` in bands of one line each; the block of bands stands at the top
// of `area` or is centred in it.
void DrawLines(QPainter& painter, const QWidget& widget, const QRect& area, const QString& caption,
               bool centred) {
    const QStringList lines = caption.split(QLatin1Char('\n'));
    const int step = LineStep(widget.font());
    const int block = step * static_cast<int>(lines.size());
    int top = centred ? area.top() + (area.height() - block) / 2 : area.top();
    for (const QString& line : lines) {
        widget.style()->drawItemText(&painter, QRect(area.left(), top, area.width(), step),
                                     Qt::AlignLeft | Qt::AlignVCenter, widget.palette(),
                                     widget.isEnabled(), line, QPalette::WindowText);
        top += step;
    }
}

QRect LabelTextArea(const QLabel& label) {
    const int margin = label.margin();
    const int compactIndent = qobject_cast<const CompactLabel*>(&label) ? 1 : 0;
    return label.contentsRect().adjusted(margin + compactIndent, margin, -margin, -margin);
}

// The longest of a combo box's entries, and its edit field less the editor's text margins.
std::pair<QString, QRect> EntriesAndField(const QComboBox& combo) {
    QString longest = combo.currentText();
    const QFontMetrics metrics(combo.font());
    for (int i = 0; i < combo.count(); ++i)
        if (metrics.horizontalAdvance(combo.itemText(i)) > metrics.horizontalAdvance(longest))
            longest = combo.itemText(i);
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, &combo);
    return {longest, field.adjusted(kEditorMargin, 0, -kEditorMargin, 0)};
}

// The caption of `widget` (for a combo box its longest entry) and the part of it the style
// draws the caption in.
std::pair<QString, QRect> CaptionAndArea(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return {label->text(), LabelTextArea(*label)};
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) return EntriesAndField(*combo);
    const auto* button = qobject_cast<const QAbstractButton*>(&widget);
    if (!button) return {};
    QStyleOptionButton option;
    option.initFrom(button);
    const QStyle::SubElement contents = qobject_cast<const QCheckBox*>(button)
                                            ? QStyle::SE_CheckBoxContents
                                            : QStyle::SE_PushButtonContents;
    return {button->text(), button->style()->subElementRect(contents, &option, button)};
}

// Every line no wider than the area; lines set on several bands no taller than it.
bool CaptionFits(const QWidget& widget, const QFont& font) {
    const auto [caption, area] = CaptionAndArea(widget);
    const QStringList lines = caption.split(QLatin1Char('\n'));
    const QFontMetrics metrics(font);
    for (const QString& line : lines)
        if (metrics.horizontalAdvance(line) > area.width()) return false;
    return lines.size() == 1 || LineStep(font) * lines.size() <= area.height();
}

}  // namespace

void CompactCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_CheckBox, option);
    const QRect contents = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    DrawLines(painter, *this, contents, caption, true);
}

void CompactLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    DrawLines(painter, *this, LabelTextArea(*this), text(), false);
}

void SetCaptionFont(QWidget* widget, const QFont& font) {
    widget->setProperty(kCaptionFontProperty, font);
    widget->setFont(font);
}

bool FitCaptions(const QWidget& root) {
    bool allFit = true;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        const QVariant design = widget->property(kCaptionFontProperty);
        if (!design.isValid()) continue;
        QFont font = design.value<QFont>();
        while (!CaptionFits(*widget, font) &&
               font.pointSizeF() - kFitStep >= kSmallestCaptionPoints)
            font.setPointSizeF(font.pointSizeF() - kFitStep);
        allFit = allFit && CaptionFits(*widget, font);
        if (widget->font() != font) widget->setFont(font);
    }
    return allFit;
}

}  // namespace mainwindow
