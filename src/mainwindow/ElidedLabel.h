// A one-line label that never cuts its text silently: text wider than the label loses, first,
// the middle of a name it holds (a file name, so that what is said after the name stays in
// view), then its end, each marked with an ellipsis. The whole text is then the tool tip.
#pragma once

#include <QLabel>

namespace mainwindow {

class ElidedLabel final : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

    // Shows `text` fitted to the label; `name`, when the text holds it, is cut in its middle
    // before the text's end is.
    void SetFullText(const QString& text, const QString& name = {});
    const QString& FullText() const { return full_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Fit();

    QString full_;
    QString name_;
};

// `text` fitted to `width` pixels in `metrics`: unchanged when it fits; else `name` (when the text
// holds it) cut in its middle down to a few characters, then the end of the text cut.
QString FitText(const QString& text, const QString& name, const QFontMetrics& metrics, int width);

}  // namespace mainwindow
