// Captions that fit the window's small boxes: set tightly on several lines, and made smaller when
// a box is too narrow for them.
//
// The look-alike CJK fonts space their lines about 1.45 em apart, where the window's captions
// ("自动\n保存" in a box 32 pixels high) need lines about one em apart; with the font's own
// spacing the outer lines would be cut off. CompactCheckBox and CompactLabel draw each line of
// their caption in a band of the font's pixel size + 2, the bands centred as a block (at the top
// for the label); everything else (indicator, border, colours, enabled state) is the standard
// widget's.
//
// A control given its caption font by SetCaptionFont keeps that font as its largest: FitCaptions
// gives it the largest size, in steps of half a point down to kSmallestCaptionPoints, at which
// its caption fits the part of the control the style draws text in. A combo box's caption is its
// longest entry, which must fit its edit field. Fonts in points, sizes in pixels.
#pragma once

#include <QCheckBox>
#include <QLabel>

namespace mainwindow {

// The smallest caption font: below 9 points (12 pixels) the CJK captions are no longer legible.
inline constexpr double kSmallestCaptionPoints = 9;

// A check box whose caption may hold several lines ('\n' between them).
class CompactCheckBox final : public QCheckBox {
    Q_OBJECT
  public:
    using QCheckBox::QCheckBox;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A label, with its frame, whose caption lines start at the top-left of its contents.
class CompactLabel final : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Sets `font` on `widget` (a button, check box, label or combo box) as the font its caption is
// designed in.
void SetCaptionFont(QWidget* widget, const QFont& font);

// Fits the caption of every widget under `root` that has a caption font (see above). Returns
// false when some caption does not fit even at the smallest size; that widget keeps the
// smallest size.
bool FitCaptions(const QWidget& root);

}  // namespace mainwindow
