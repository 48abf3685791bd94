// The binary raster of a page and the primitive line scanners and tracers.
//
// A BinaryMatrix holds one byte per pixel of the working canvas: 1 where the pixel is dark, 0
// where it is light. Element (x, y): x the column from the left, y the row from the top. A pixel
// is dark when B * 0.114 + G * 0.587 + R * 0.299 < 128 (double precision, summed in that order).
//
// All coordinates are canvas pixels as 32-bit signed integers. The scanners and tracers return 0
// when they find nothing (a rule at column or row 0 cannot be reported). Every read is checked:
// a read outside the matrix throws MatrixReadError, which ends the routine and the analysis step
// that called it; the pipeline is the one place that catches it.
#pragma once

#include <QRgb>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace imaging {
class Canvas;
}

namespace analysis {

// A read outside the matrix.
class MatrixReadError final : public std::out_of_range {
  public:
    MatrixReadError(int x, int y);
    int x() const { return x_; }
    int y() const { return y_; }

  private:
    int x_, y_;
};

class BinaryMatrix final {
  public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // The element at (x, y); throws MatrixReadError outside the matrix.
    std::uint8_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) throw MatrixReadError(x, y);
        return data_[static_cast<size_t>(y) * width_ + x];
    }
    // Sets the element; throws MatrixReadError outside the matrix.
    void Set(int x, int y, std::uint8_t value) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) throw MatrixReadError(x, y);
        data_[static_cast<size_t>(y) * width_ + x] = value;
    }
    // Unchecked access to one row, for loops that have checked their bounds.
    const std::uint8_t* Row(int y) const { return data_.data() + static_cast<size_t>(y) * width_; }
    std::uint8_t* MutableRow(int y) { return data_.data() + static_cast<size_t>(y) * width_; }

    // Makes the matrix width x height (all 0), keeping the allocation when it is large enough.
    // A negative size counts as 0.
    void Reset(int width, int height);

  private:
    friend void BuildBinaryMatrix(const imaging::Canvas& canvas, BinaryMatrix& matrix,
                                  const std::function<void()>& yield);
    // Resize for a caller that writes every element next (no clearing).
    void ResizeForOverwrite(int width, int height);

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> data_;
};

// The darkness test of one pixel, exactly as above.
bool IsDark(QRgb pixel);

// Rebuilds the matrix from the canvas's pixels (read in place, rows split over two threads on a
// large page), or takes over the darkness the loader worked out for them (Canvas::TakeDarkMap):
// the matrix takes the canvas's size and nothing of the previous page survives. An
// empty canvas gives an empty matrix, on which the first read throws. `yield`, when given, is
// called once before the long pass so that the window can process pending events.
void BuildBinaryMatrix(const imaging::Canvas& canvas, BinaryMatrix& matrix,
                       const std::function<void()>& yield = {});

// The dark elements of row y from x1 to x2, or of column x from y1 to y2, both ends included; 0
// when the range is empty (x1 > x2). Throws MatrixReadError when any element of a non-empty range
// lies outside the matrix.
int CountDarkInRow(const BinaryMatrix& matrix, int y, int x1, int x2);
int CountDarkInColumn(const BinaryMatrix& matrix, int x, int y1, int y2);

// The x of the first column from xStart to xStart + xRange (by the sign of xRange) whose pixels
// from yStart to yStart + runLength (by the sign of runLength) are all dark; 0 if none. A run
// length of 100 asks for 101 dark pixels. The whole run is counted at every position, so a run
// that leaves the matrix throws even where it holds a light pixel. A zero range or run length
// examines its start only (the callers never pass one).
int FindVerticalLine(const BinaryMatrix& matrix, int xStart, int yStart, int xRange, int runLength);

// The y of the first row from yStart to yStart + yRange whose pixels from xStart to
// xStart + runLength are all dark; 0 if none. Otherwise as FindVerticalLine.
int FindHorizontalLine(const BinaryMatrix& matrix, int xStart, int yStart, int yRange,
                       int runLength);

// Follows a horizontal rule from xStart in the direction of step (+1 or -1) with a three-pixel
// window that tracks a drift of one pixel. Returns the x where the rule ends ("000" window), or
// 0 when the walk reaches its end column (W - 6 or 5) first; y becomes the row of the last window
// that lay wholly on the rule (unchanged if none). The window reads rows y - 1 to y + 1 as the
// working row drifts, so a drift onto the first or last row throws. A zero step returns 0.
int TraceHorizontalLine(const BinaryMatrix& matrix, int xStart, int& y, int step);

}  // namespace analysis
