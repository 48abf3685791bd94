/*
 * Keeps one scroll state for two stacked canvases: the bar values. UpdateScrollBars derives ranges
 * and values from the page view's size and position, and ApplyScrollPosition turns the values back
 * into a position that AlignComposition passes on to the composition view. Both directions convert
 * through hSetup_ and vSetup_, so these must describe the page now in the view. The methods that
 * show a picture leave the bars alone, so UpdateScrollBars has to run after them and before the
 * scroll methods. Mouse events reach the class through an event filter on the page view and become
 * the marking rectangle and the readouts.
 */
#include "mainwindow/Preview.h"

#include "imaging/Rounding.h"
#include "mainwindow/HighlightFrame.h"
#include "widgets/CanvasView.h"

#include <QLocale>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mainwindow {

namespace {

constexpr int kBorder = 2;  // the viewport's sunken border, pixels
constexpr int kBarThickness = 20;
constexpr int kStartMargin = 10;  // the working canvas starts this much smaller than the viewport
constexpr int kMarkSize = 4;      // the rectangle a press without movement leaves

// Whole pixels print without a decimal point; a fraction (pointer positions on a scaled screen)
// prints in its shortest form.
QString FormatCoordinate(double value) {
    // The bound keeps the cast within qint64 and sends infinities to the other branch; 35.0 prints
    // as 35, 35.5 as 35.5.
    if (std::floor(value) == value && std::abs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// The last step may overshoot because ComputeScrollBar rounds the maximum up: with unit 3 and
// pixelMaximum 100 the bar ends at 34, and 34 * 3 = 102 is cut to 100. The product is 64-bit so
// that it cannot overflow before the cut.
int PixelOffset(int position, const ScrollBarSetup& setup) {
    const qint64 pixels = static_cast<qint64>(position) * setup.unit;
    return static_cast<int>(std::min<qint64>(pixels, setup.pixelMaximum));
}

// Inverse of PixelOffset to the nearest step: offset 50 with unit 3 gives 17, which maps back to
// 51. The clamp brings an offset beyond a smaller page to the last step.
int BarPosition(int pixelOffset, const ScrollBarSetup& setup) {
    const int position = imaging::RoundToInt(static_cast<double>(pixelOffset) / setup.unit);
    return std::clamp(position, 0, setup.maximum);
}

}  // namespace

QString PositionReadout(double x, double y) {
    return QStringLiteral("  位置:(X=") + FormatCoordinate(x) + QStringLiteral(",Y=") +
           FormatCoordinate(y) + QStringLiteral(")");
}

QString RectangleReadout(const QRect& rectangle) {
    return QStringLiteral("  位置:(%1,%2),宽%3，高%4")
        .arg(rectangle.x())
        .arg(rectangle.y())
        .arg(rectangle.width())
        .arg(rectangle.height());
}

Preview::Preview(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("preview"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kBorder);
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);

    client_ = new QWidget(this);
    pageView_ = new CanvasView(client_);
    pageView_->setObjectName(QStringLiteral("pageView"));
    // Without tracking, Qt sends moves only while a button is held, and the plain position readout
    // would never appear.
    pageView_->setMouseTracking(true);
    pageView_->installEventFilter(this);
    compositionView_ = new CanvasView(client_);
    compositionView_->setObjectName(QStringLiteral("compositionView"));
    compositionView_->hide();

    // In the order of Frame.
    const char* highlightNames[] = {"markHighlight", "drawingAreaHighlight", "titleHighlight",
                                    "numberHighlight"};
    for (size_t i = 0; i < highlights_.size(); ++i) {
        // As children of the page view the frames scroll and hide with it, and their geometry is
        // in page pixels.
        highlights_[i] = new HighlightFrame(pageView_);
        highlights_[i]->setObjectName(QString::fromLatin1(highlightNames[i]));
    }

    horizontalBar_ = new QScrollBar(Qt::Horizontal, client_);
    horizontalBar_->setObjectName(QStringLiteral("horizontalBar"));
    verticalBar_ = new QScrollBar(Qt::Vertical, client_);
    verticalBar_->setObjectName(QStringLiteral("verticalBar"));
    for (QScrollBar* bar : {horizontalBar_, verticalBar_}) {
        bar->setTracking(true);  // the thumb moves the canvas while it is dragged
        bar->setSingleStep(1);
        bar->setRange(0, 10);
        connect(bar, &QScrollBar::valueChanged, this, &Preview::ApplyScrollPosition);
    }
    client_->setGeometry(contentsRect());
}

QSize Preview::InnerSize() const {
    return contentsRect().size();
}

// Only the inner area follows a resize; bars and ranges wait for PlaceScrollBars and
// UpdateScrollBars, in that order.
void Preview::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    client_->setGeometry(contentsRect());
}

void Preview::PlaceScrollBars() {
    // Repeated here because Qt delays the resize event of a widget that is not yet visible.
    client_->setGeometry(contentsRect());
    const int w0 = InnerSize().width();
    const int h0 = InnerSize().height();
    // The horizontal bar takes the shared corner: an inner area of 600 x 400 puts it at (0,380),
    // 600 wide, and the vertical bar at (580,0), 380 high.
    horizontalBar_->setGeometry(0, h0 - kBarThickness, w0, kBarThickness);
    verticalBar_->setGeometry(w0 - kBarThickness, 0, kBarThickness, std::abs(h0 - kBarThickness));
    horizontalBar_->raise();
    verticalBar_->raise();
}

void Preview::UpdateScrollBars() {
    const int w0 = InnerSize().width();
    const int h0 = InnerSize().height();
    // Read before the bars change; the view's position is 0 or negative, the bars count upwards.
    const int hOffset = std::abs(pageView_->x());
    const int vOffset = std::abs(pageView_->y());
    // The strip under the other bar does not count as visible. A page 2000 wide in an inner width
    // of 800 exceeds 780 by 1220, and ComputeScrollBar adds 10 for a pixelMaximum of 1230.
    hSetup_ =
        ComputeScrollBar(pageView_->width(), w0 - kBarThickness, std::abs(h0 - kBarThickness));
    vSetup_ = ComputeScrollBar(pageView_->height(), h0 - kBarThickness, w0 - kBarThickness);
    {
        // Unblocked, the first bar to change would move the view while the other still held a
        // value from its old setup.
        const QSignalBlocker blockH(horizontalBar_);
        const QSignalBlocker blockV(verticalBar_);
        horizontalBar_->setRange(0, hSetup_.maximum);
        horizontalBar_->setPageStep(hSetup_.pageStep);
        horizontalBar_->setValue(BarPosition(hOffset, hSetup_));
        verticalBar_->setRange(0, vSetup_.maximum);
        verticalBar_->setPageStep(vSetup_.pageStep);
        verticalBar_->setValue(BarPosition(vOffset, vSetup_));
    }
    // Stands in for the blocked signals and moves the view if a value was clamped.
    ApplyScrollPosition();
}

void Preview::ApplyScrollPosition() {
    pageView_->move(-PixelOffset(horizontalBar_->value(), hSetup_),
                    -PixelOffset(verticalBar_->value(), vSetup_));
    AlignComposition();
}

void Preview::AlignComposition() {
    // Makes the right and bottom edges coincide: a page 1000 wide at x = -200 and a composition
    // 1100 wide give x = -300, and both end at 800.
    compositionView_->move(pageView_->x() - (compositionView_->width() - pageView_->width()),
                       pageView_->y() - (compositionView_->height() - pageView_->height()));
}

void Preview::PlacePageAtStart() {
    const QSize inner = InnerSize();
    // A viewport smaller than the margin would give a negative size; the lower limit is 1 pixel.
    pageView_->ShowPicture(QImage(), QSize(std::max(1, inner.width() - kStartMargin),
                                           std::max(1, inner.height() - kStartMargin)));
    pageView_->move(0, 0);
    AlignComposition();
}

void Preview::ShowPage(const QImage& page) {
    pageView_->ShowPicture(page);
    pageView_->show();
    compositionView_->hide();
}

void Preview::ShowComposition(const QImage& composition, QSize pageSize) {
    // The page view needs its new size before AlignComposition reads it; though hidden, it goes on
    // holding the scroll position.
    pageView_->ShowPicture(QImage(), pageSize);
    compositionView_->ShowPicture(composition);
    AlignComposition();
    compositionView_->show();
    pageView_->hide();
}

void Preview::Clear() {
    HideHighlights();
    ShowPage(QImage());
    // Comes last so that the start size and position replace what ShowPage left.
    PlacePageAtStart();
}

void Preview::ScrollToTitleBlock() {
    // Uses the ranges of the last UpdateScrollBars; the view moves through the valueChanged
    // signals.
    verticalBar_->setValue(verticalBar_->maximum());
    horizontalBar_->setValue(horizontalBar_->maximum());
}

void Preview::ScrollToPageNumberCorner(bool top, bool centered) {
    verticalBar_->setValue(top ? 0 : verticalBar_->maximum());
    horizontalBar_->setValue(centered ? imaging::RoundToInt(horizontalBar_->maximum() / 2.0)
                                      : horizontalBar_->maximum());
}

HighlightFrame* Preview::Highlight(Frame which) const {
    // The enum value is the array index, so Frame, the array's size and the constructor's names
    // must change together.
    return highlights_[static_cast<size_t>(which)];
}

void Preview::HideHighlights() {
    for (HighlightFrame* highlight : highlights_)
        highlight->hide();
}

void Preview::ShowFrame(Frame which, const QRect& rect) {
    HighlightFrame* highlight = Highlight(which);
    highlight->setGeometry(rect);
    highlight->show();
    highlight->raise();
}

void Preview::ShowHighlights(const processing::Highlights& h) {
    // Four frames serve every pass: what a pass shows never needs more.
    const auto show = [this](Frame frame, const std::optional<QRect>& first,
                             const std::optional<QRect>& second) {
        // The first rectangle wins; with neither present the frame stays as it was, so frames of
        // an earlier pass need HideHighlights first.
        if (const std::optional<QRect>& rect = first ? first : second) ShowFrame(frame, *rect);
    };
    show(Frame::Mark, h.outline, h.compiledBy ? h.compiledBy : h.seal);
    show(Frame::DrawingArea, h.drawingArea, h.editedCells[0]);
    show(Frame::Title, h.title, h.editedCells[1]);
    show(Frame::Number, h.number, h.editedCells[2]);
}

void Preview::ShowMark(const QRect& rect) {
    ShowFrame(Frame::Mark, rect);
}

bool Preview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pageView_) {
        if (event->type() == QEvent::MouseButtonPress)
            PointerPressed(static_cast<QMouseEvent*>(event));
        else if (event->type() == QEvent::MouseMove)
            PointerMoved(static_cast<QMouseEvent*>(event));
    }
    // The base class returns false, so the page view still handles the event itself.
    return QFrame::eventFilter(watched, event);
}

void Preview::PointerPressed(QMouseEvent* event) {
    // buttons() already includes the button just pressed, so a left press while another is held
    // keeps the old anchor.
    if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton) return;
    anchor_ = QPoint(imaging::RoundToInt(event->position().x()),
                     imaging::RoundToInt(event->position().y()));
    ShowMark(QRect(anchor_, QSize(kMarkSize, kMarkSize)));
}

void Preview::PointerMoved(QMouseEvent* event) {
    const QPointF pointer = event->position();
    if (event->buttons() != Qt::LeftButton) {
        emit pointerReadout(PositionReadout(pointer.x(), pointer.y()));
        return;
    }
    const int w = imaging::RoundToInt(std::abs(pointer.x() - anchor_.x()));
    const int h = imaging::RoundToInt(std::abs(pointer.y() - anchor_.y()));
    // The anchor stays a corner whichever way the drag goes: anchor (100,80) and pointer (70,120)
    // give left 70, top 80, width 30, height 40.
    const int left = pointer.x() >= anchor_.x() ? anchor_.x() : anchor_.x() - w;
    const int top = pointer.y() >= anchor_.y() ? anchor_.y() : anchor_.y() - h;
    const QRect rectangle(left, top, w, h);
    ShowMark(rectangle);
    emit pointerReadout(RectangleReadout(rectangle));
}

}  // namespace mainwindow
