// The proportional layout of the main window: every control placed by formula from the window's
// inner size W x H, the splitter fraction f and the width unit U derived from them, and the
// ranges of the preview's scroll bars derived from the working image.
//
// The upper band stands on one row, as designed, while every caption fits in it (down to the
// smallest caption size, see FitCaptions): with the start fraction, in windows from about 1220
// pixels wide. In a narrower right pane (U below about 31, as at half a 1920-pixel screen) or
// left pane (below about 170 pixels) it takes two rows: the commands, lists and switches on the
// first, in a unit of their own, the mode panel across the right pane on the second, and the
// preview and the drawing list start a band lower; the left pane's two commands stand one above
// the other.
//
// Units are pixels, origin the top-left of the container's inner area. Positions are computed as
// real numbers; a control's edges (not its left and width) are rounded, halves to the even
// neighbour, so that controls that share an edge keep sharing it and the right-most controls end
// exactly where the formulas say (8 pixels from the window's right edge for the upper band, 10
// for the preview).
#pragma once

#include <QRect>
#include <QSize>

#include <optional>

namespace mainwindow {

struct Controls;

inline constexpr int kGap = 10;
inline constexpr int kLineHeight = 20;
inline constexpr int kBandHeight =
    80;  // tall controls of the upper band: kLineHeight + 2 kGap + 40
inline constexpr double kStartFraction = 0.18;
// The window's smallest inner size. At this width the right pane still has room for the
// narrowest controls (see MaxSplitterFraction) with the splitter at its start position, and the
// preview keeps a visible area, and so page steps, of at least one pixel.
inline constexpr int kMinimumWidth = 400;
inline constexpr int kMinimumHeight = 300;
// Scroll bar positions are 16-bit: a bar never counts beyond this.
inline constexpr int kMaxScrollPosition = 32767;

// U = (W - S - 6 gap) / 30, with S = W f.
double LayoutUnit(double innerWidth, double fraction);

// The largest fraction at which the narrowest controls of the right pane (the table-class option
// boxes, 6.5U - 46 wide) stay at least a pixel and a half wide before rounding, so at least one
// pixel after it. Below 0.1 for windows narrower than the minimum width.
double MaxSplitterFraction(int innerWidth);

// The largest fraction at which every caption of the right pane still reads in full (on two rows
// where the band needs them). Negative for windows too narrow for that at any fraction.
double ReadableSplitterFraction(int innerWidth);

// The fraction the layout uses: the stored one, pulled back to MaxSplitterFraction when the
// window has become too narrow for it (the stored fraction itself is kept).
double EffectiveFraction(int innerWidth, double fraction);

// The splitter drag: the fraction (splitterLeft + offset - 5) / W for the pointer `offset`
// pixels right of the splitter's left edge, or nullopt when it is refused: not strictly between
// 0.1 and 0.9, or beyond MaxSplitterFraction. A fraction beyond ReadableSplitterFraction (in a
// window too narrow for that at the start position: beyond the start position) stops there.
std::optional<double> DraggedFraction(int innerWidth, int splitterLeft, double offset);

// Whole-pixel rectangle with the given real edges rounded (halves to even). A negative extent
// gives an empty rectangle.
QRect PixelRect(double left, double top, double width, double height);

// One scroll bar of the preview. The bar counts in units of `unit` pixels so that its positions
// stay within kMaxScrollPosition; for any image under about 32,000 pixels of excess the unit is
// 1 and bar positions are pixels.
struct ScrollBarSetup {
    int pixelMaximum = 10;  // how far the image can move: excess over the visible extent + 10
    int unit = 1;           // pixels per bar position
    int maximum = 10;       // the bar's maximum position
    int pageStep = 1;       // the bar's large change, in bar positions, at least 1
};
// `imageExtent` the image's size along the bar, `visibleAlong` the visible extent along it
// (preview inner size - 20), `visibleAcross` the visible extent across it, which is the page step.
ScrollBarSetup ComputeScrollBar(int imageExtent, int visibleAlong, int visibleAcross);

// Places every control for the window's inner size and splitter fraction on one row or two,
// fits the captions, brings the usage text to the front, places the preview's scroll bars and
// sets their ranges.
void LayOutControls(const Controls& controls, QSize inner, double fraction);

}  // namespace mainwindow
