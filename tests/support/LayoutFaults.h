// What a window's layout shows wrong, in words: a control that overlaps a sibling, stands out of
// its panel's inner area, or whose caption or entries cannot be read in full.
//
// The check walks the visible controls standing directly on the given panels (controls are the
// widgets named by their role; Qt's own parts, named "qt_..." or not at all, are not). It measures
// with the fonts and the style the controls really have, and asks of each kind of control:
// - button, check box, label: every line of the caption no wider than the part the style draws
//   text in; a single line's ink, centred as the style centres it, inside that part; lines set
//   tightly (CompactCheckBox, CompactLabel) a band of the font's pixel size + 2 each;
// - combo box: as high as it asks to be, and each entry no wider than its edit field;
// - text box: a line of its font, centred and clipped as QLineEdit does, inside its frame;
// - list that cannot scroll sideways: each entry as wide as the list, and all its rows shown.
// Header-only: the tests of both windows use it.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace layoutcheck {

struct Allowances {
    // Bordered captions drawn around other controls of the same panel: each enclosed control must
    // stand inside its frame, under the caption's line, instead of beside it.
    std::vector<std::pair<const QWidget*, const QWidget*>> enclosures;  // (frame, enclosed)
    // Widgets that are not controls: scrolled content larger than its viewport.
    std::vector<const QWidget*> skipped;
    // Captions drawn a line to a band of the font's pixel size + 2.
    std::vector<const QWidget*> compactCaptions;
    // Combo boxes whose entries may be longer than the box: its list shows them in full.
    std::vector<const QWidget*> scrollingEntries;
};

inline bool Contains(const std::vector<const QWidget*>& list, const QWidget* w) {
    return std::find(list.begin(), list.end(), w) != list.end();
}

inline QString Describe(const QWidget* w) {
    const QRect r = w->geometry();
    return QStringLiteral("%1 (%2,%3 %4x%5)")
        .arg(w->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

inline QString TooWide(const QWidget* w, const QString& text, int needed, int available) {
    return QStringLiteral("%1: \"%2\" needs %3 pixels, has %4")
        .arg(Describe(w), text)
        .arg(needed)
        .arg(available);
}

// Where ink of one line of `text` lies, top and bottom, when the line box (the font's height) is
// placed `lineTop` pixels into an area.
inline std::pair<int, int> Ink(const QFont& font, const QString& text, int lineTop) {
    const QFontMetrics fm(font);
    const QRect ink = fm.tightBoundingRect(text);
    const int baseline = lineTop + fm.ascent();
    return {baseline + ink.top(), baseline + ink.bottom() + 1};
}

inline QStringList CaptionFaults(const QWidget* w, const QString& text, const QRect& area,
                                 bool compact, Qt::Alignment alignment = Qt::AlignVCenter) {
    QStringList faults;
    if (text.isEmpty()) return faults;
    const QFontMetrics fm(w->font());
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines)
        if (fm.horizontalAdvance(line) > area.width())
            faults << TooWide(w, line, fm.horizontalAdvance(line), area.width());
    if (lines.size() > 1) {
        const int step = compact ? QFontInfo(w->font()).pixelSize() + 2 : fm.lineSpacing();
        if (step * lines.size() > area.height())
            faults << QStringLiteral("%1: %2 lines need %3 pixels, have %4")
                          .arg(Describe(w))
                          .arg(lines.size())
                          .arg(step * lines.size())
                          .arg(area.height());
        return faults;
    }
    // QStyle::drawItemText places the line box as the alignment says.
    int lineTop = (area.height() - fm.height()) / 2;
    if (alignment & Qt::AlignTop) lineTop = 0;
    if (alignment & Qt::AlignBottom) lineTop = area.height() - fm.height();
    const auto [top, bottom] = Ink(w->font(), text, lineTop);
    if (top < 0 || bottom > area.height())
        faults << QStringLiteral("%1: \"%2\" is cut (ink %3..%4 in %5)")
                      .arg(Describe(w), text)
                      .arg(top)
                      .arg(bottom)
                      .arg(area.height());
    return faults;
}

inline QRect ButtonTextArea(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button)) contents = QStyle::SE_CheckBoxContents;
    if (qobject_cast<const QRadioButton*>(button)) contents = QStyle::SE_RadioButtonContents;
    return button->style()->subElementRect(contents, &option, button);
}

inline QStringList LabelFaults(const QLabel* label, bool compact) {
    const int margin = label->margin();
    QRect area = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    if (compact) area.adjust(1, 0, 0, 0);  // CompactLabel's lines start a pixel in
    return CaptionFaults(label, label->text(), area, compact, label->alignment());
}

inline QStringList ComboFaults(const QComboBox* combo, bool scrollingEntries) {
    QStringList faults;
    if (combo->height() < combo->sizeHint().height())
        faults << QStringLiteral("%1: %2 pixels high, asks for %3")
                      .arg(Describe(combo))
                      .arg(combo->height())
                      .arg(combo->sizeHint().height());
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                 QStyle::SC_ComboBoxEditField, combo);
    if (combo->isEditable()) field.adjust(2, 0, -2, 0);  // the line edit's own text margins
    QStringList entries{combo->currentText()};
    for (int i = 0; i < combo->count() && !scrollingEntries; ++i)
        entries << combo->itemText(i);
    const QFontMetrics fm(combo->font());
    for (const QString& entry : entries) {
        if (fm.horizontalAdvance(entry) > field.width()) {
            faults << TooWide(combo, entry, fm.horizontalAdvance(entry), field.width());
            break;
        }
    }
    return faults;
}

inline QStringList TextBoxFaults(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QRect area = edit->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                           .marginsRemoved(edit->textMargins());
    // Its text may be longer than the box (it scrolls sideways); a CJK character stands for the
    // tallest ink of the windows' texts.
    const QString sample = edit->text() + QStringLiteral("图");
    const auto [top, bottom] =
        Ink(edit->font(), sample, (area.height() - QFontMetrics(edit->font()).height() + 1) / 2);
    if (top >= 0 && bottom <= area.height()) return {};
    return {QStringLiteral("%1: its line of text is cut (ink %2..%3 in %4)")
                .arg(Describe(edit))
                .arg(top)
                .arg(bottom)
                .arg(area.height())};
}

inline QStringList ListFaults(const QListWidget* list) {
    QStringList faults;
    if (list->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) return faults;
    const QFontMetrics fm(list->font());
    const int width = list->viewport()->width();
    int rows = 0;
    for (int i = 0; i < list->count(); ++i) {
        const QString text = list->item(i)->text();
        const int needed = fm.horizontalAdvance(text) + 4;  // the view's margins, 2 each side
        if (needed > width) faults << TooWide(list, text, needed, width);
        rows += list->sizeHintForRow(i);
    }
    if (rows > list->viewport()->height())
        faults << QStringLiteral("%1: %2 entries need %3 pixels, have %4")
                      .arg(Describe(list))
                      .arg(list->count())
                      .arg(rows)
                      .arg(list->viewport()->height());
    return faults;
}

inline QStringList ControlFaults(const QWidget* w, const Allowances& allow) {
    const bool compact = Contains(allow.compactCaptions, w);
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return CaptionFaults(w, button->text(), ButtonTextArea(button), compact);
    if (const auto* label = qobject_cast<const QLabel*>(w)) return LabelFaults(label, compact);
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return ComboFaults(combo, Contains(allow.scrollingEntries, w));
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return TextBoxFaults(edit);
    if (const auto* list = qobject_cast<const QListWidget*>(w)) return ListFaults(list);
    return {};
}

// The room inside a bordered caption: inside its border, under its caption's line.
inline QRect RoomInside(const QWidget* frame) {
    QRect room = frame->geometry().adjusted(1, 1, -1, -1);
    if (const auto* label = qobject_cast<const QLabel*>(frame))
        room.setTop(room.top() + QFontInfo(label->font()).pixelSize() + 2);
    return room;
}

// Two controls of one panel that share pixels.
inline QStringList OverlapFaults(const QWidget* a, const QWidget* b, const Allowances& allow) {
    if (!a->geometry().intersects(b->geometry())) return {};
    for (const auto& [frame, enclosed] : allow.enclosures) {
        const bool pair = (frame == a && enclosed == b) || (frame == b && enclosed == a);
        if (!pair) continue;
        if (RoomInside(frame).contains(enclosed->geometry())) return {};
        return {QStringLiteral("%1 is not inside the frame %2")
                    .arg(Describe(enclosed), Describe(frame))};
    }
    return {QStringLiteral("%1 overlaps %2").arg(Describe(a), Describe(b))};
}

// Every fault of the visible controls standing on `panels`, in words.
inline QStringList LayoutFaults(const std::vector<const QWidget*>& panels,
                                const Allowances& allow = {}) {
    QStringList faults;
    for (const QWidget* panel : panels) {
        std::vector<const QWidget*> controls;
        for (const QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QString name = w->objectName();
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
            if (w->isWindow() || !w->isVisibleTo(panel) || Contains(allow.skipped, w)) continue;
            controls.push_back(w);
        }
        for (size_t i = 0; i < controls.size(); ++i) {
            const QWidget* a = controls[i];
            if (!panel->contentsRect().contains(a->geometry()))
                faults << QStringLiteral("%1 stands out of %2").arg(Describe(a), Describe(panel));
            for (size_t j = i + 1; j < controls.size(); ++j)
                faults << OverlapFaults(a, controls[j], allow);
            faults << ControlFaults(a, allow);
        }
    }
    return faults;
}

}  // namespace layoutcheck
