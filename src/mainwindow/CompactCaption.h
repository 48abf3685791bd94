// Captions on several lines, set tightly enough for the window's small boxes.
//
// The look-alike CJK fonts space their lines about 1.45 em apart, where the window's captions
// ("自动\n保存" in a box 32 pixels high) need lines about one em apart; with the font's own
// spacing the outer lines would be cut off. These widgets draw each line of their caption in a
// band of the font's pixel size + 2, the bands centred as a block; everything else (indicator,
// border, colours, enabled state) is the standard widget's.
#pragma once

#include <QCheckBox>
#include <QLabel>

namespace mainwindow {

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

}  // namespace mainwindow
