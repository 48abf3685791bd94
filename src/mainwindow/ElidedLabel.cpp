/*
 * Keeps a label's whole text apart from the text on show, and fits it afresh whenever the text or
 * the label's size changes. Each fit starts from the whole text, so widening the label brings back
 * what was cut.
 */
#include "mainwindow/ElidedLabel.h"

#include <QFontMetrics>

namespace mainwindow {

namespace {
// A name cut in the middle keeps at least this many characters' width, so that it can still
// be told from its neighbours.
constexpr int kShortestNameCharacters = 6;
}  // namespace

QString FitText(const QString& text, const QString& name, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    QString fitted = text;
    const qsizetype at = name.isEmpty() ? -1 : text.indexOf(name);
    if (at >= 0) {
        // For a 300-pixel text in 250 pixels the excess is 50, so a 120-pixel name is cut to 70,
        // though not below the floor.
        const int excess = metrics.horizontalAdvance(text) - width;
        const int shortest = metrics.averageCharWidth() * kShortestNameCharacters;
        const int nameWidth = std::max(shortest, metrics.horizontalAdvance(name) - excess);
        fitted.replace(at, name.size(), metrics.elidedText(name, Qt::ElideMiddle, nameWidth));
    }
    // Cuts the end only if the text is still too wide, as when the name hit its floor.
    return metrics.elidedText(fitted, Qt::ElideRight, width);
}

void ElidedLabel::SetFullText(const QString& text, const QString& name) {
    full_ = text;
    name_ = name;
    Fit();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Fit();
}

void ElidedLabel::Fit() {
    // A negative indent means Qt chooses it, and must not widen the room.
    const int width = contentsRect().width() - 2 * margin() - std::max(indent(), 0);
    const QString shown = FitText(full_, name_, fontMetrics(), std::max(width, 0));
    setText(shown);
    setToolTip(shown == full_ ? QString() : full_.trimmed());
}

}  // namespace mainwindow
