#include "mainwindow/Preview.h"

#include "imaging/Canvas.h"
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
    if (std::floor(value) == value && std::abs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

int PixelOffset(int position, const ScrollBarSetup& setup) {
    const qint64 pixels = static_cast<qint64>(position) * setup.unit;
    return static_cast<int>(std::min<qint64>(pixels, setup.pixelMaximum));
}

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

Preview::Preview(imaging::Canvas& working, imaging::Canvas& scratch, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("Pic0"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(kBorder);
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);

    // The canvases' own text fonts until a pass chooses another.
    working.SetFontName(QStringLiteral("黑体"));
    working.SetFontSize(9);
    scratch.SetFontName(QStringLiteral("Times New Roman"));
    scratch.SetFontSize(9);
    scratch.SetFontBold(true);

    client_ = new QWidget(this);
    pic1_ = new CanvasView(working, client_);
    pic1_->setObjectName(QStringLiteral("Pic1"));
    pic1_->setMouseTracking(true);
    pic1_->installEventFilter(this);
    pic2_ = new CanvasView(scratch, client_);
    pic2_->setObjectName(QStringLiteral("Pic2"));
    pic2_->hide();

    const char* shapeNames[] = {"Shp1", "Shp(0)", "Shp(1)", "Shp(2)"};
    for (size_t i = 0; i < shapes_.size(); ++i) {
        shapes_[i] = new HighlightFrame(pic1_);
        shapes_[i]->setObjectName(QString::fromLatin1(shapeNames[i]));
    }

    hs_ = new QScrollBar(Qt::Horizontal, client_);
    hs_->setObjectName(QStringLiteral("HS"));
    vs_ = new QScrollBar(Qt::Vertical, client_);
    vs_->setObjectName(QStringLiteral("VS"));
    for (QScrollBar* bar : {hs_, vs_}) {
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

void Preview::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    client_->setGeometry(contentsRect());
}

void Preview::PlaceScrollBars() {
    client_->setGeometry(contentsRect());
    const int w0 = InnerSize().width();
    const int h0 = InnerSize().height();
    hs_->setGeometry(0, h0 - kBarThickness, w0, kBarThickness);
    vs_->setGeometry(w0 - kBarThickness, 0, kBarThickness, std::abs(h0 - kBarThickness));
    hs_->raise();
    vs_->raise();
}

void Preview::UpdateScrollBars() {
    pic1_->SyncToCanvas();
    const int w0 = InnerSize().width();
    const int h0 = InnerSize().height();
    const int hOffset = std::abs(pic1_->x());
    const int vOffset = std::abs(pic1_->y());
    hSetup_ = ComputeScrollBar(pic1_->width(), w0 - kBarThickness, std::abs(h0 - kBarThickness));
    vSetup_ = ComputeScrollBar(pic1_->height(), h0 - kBarThickness, w0 - kBarThickness);
    {
        const QSignalBlocker blockH(hs_);
        const QSignalBlocker blockV(vs_);
        hs_->setRange(0, hSetup_.maximum);
        hs_->setPageStep(hSetup_.pageStep);
        hs_->setValue(BarPosition(hOffset, hSetup_));
        vs_->setRange(0, vSetup_.maximum);
        vs_->setPageStep(vSetup_.pageStep);
        vs_->setValue(BarPosition(vOffset, vSetup_));
    }
    ApplyScrollPosition();
}

void Preview::ApplyScrollPosition() {
    pic1_->move(-PixelOffset(hs_->value(), hSetup_), -PixelOffset(vs_->value(), vSetup_));
    AlignScratch();
}

void Preview::AlignScratch() {
    pic2_->SyncToCanvas();
    pic2_->move(pic1_->x() - (pic2_->width() - pic1_->width()),
                pic1_->y() - (pic2_->height() - pic1_->height()));
}

void Preview::PlaceWorkingCanvasAtStart() {
    const QSize inner = InnerSize();
    pic1_->canvas().SetSize(std::max(1, inner.width() - kStartMargin),
                            std::max(1, inner.height() - kStartMargin));
    pic1_->move(0, 0);
    pic1_->SyncToCanvas();
    AlignScratch();
}

void Preview::ShowWorkingCanvas() {
    pic1_->SyncToCanvas();
    pic1_->show();
    pic2_->hide();
}

void Preview::ShowComposition() {
    pic1_->SyncToCanvas();
    AlignScratch();
    pic2_->show();
    pic1_->hide();
}

void Preview::ScrollToTitleBlock() {
    vs_->setValue(vs_->maximum());
    hs_->setValue(hs_->maximum());
}

void Preview::ScrollToPageNumberCorner(bool top, bool centered) {
    vs_->setValue(top ? 0 : vs_->maximum());
    hs_->setValue(centered ? imaging::RoundToInt(hs_->maximum() / 2.0) : hs_->maximum());
}

HighlightFrame* Preview::Highlight(processing::Highlight which) const {
    return shapes_[static_cast<size_t>(which)];
}

void Preview::HideHighlights() {
    for (HighlightFrame* shape : shapes_)
        shape->hide();
}

void Preview::ShowHighlight(processing::Highlight which, const QRect& rect) {
    HighlightFrame* shape = Highlight(which);
    shape->setGeometry(rect);
    shape->show();
    shape->raise();
}

bool Preview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pic1_) {
        if (event->type() == QEvent::MouseButtonPress)
            PointerPressed(static_cast<QMouseEvent*>(event));
        else if (event->type() == QEvent::MouseMove)
            PointerMoved(static_cast<QMouseEvent*>(event));
    }
    return QFrame::eventFilter(watched, event);
}

void Preview::PointerPressed(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton) return;
    anchor_ = QPoint(imaging::RoundToInt(event->position().x()),
                     imaging::RoundToInt(event->position().y()));
    ShowHighlight(processing::Highlight::Mark, QRect(anchor_, QSize(kMarkSize, kMarkSize)));
}

void Preview::PointerMoved(QMouseEvent* event) {
    const QPointF pointer = event->position();
    if (event->buttons() != Qt::LeftButton) {
        emit pointerReadout(PositionReadout(pointer.x(), pointer.y()));
        return;
    }
    const int w = imaging::RoundToInt(std::abs(pointer.x() - anchor_.x()));
    const int h = imaging::RoundToInt(std::abs(pointer.y() - anchor_.y()));
    const int left = pointer.x() >= anchor_.x() ? anchor_.x() : anchor_.x() - w;
    const int top = pointer.y() >= anchor_.y() ? anchor_.y() : anchor_.y() - h;
    const QRect rectangle(left, top, w, h);
    ShowHighlight(processing::Highlight::Mark, rectangle);
    emit pointerReadout(RectangleReadout(rectangle));
}

}  // namespace mainwindow
