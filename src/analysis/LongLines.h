// Long straight lines of a binary matrix, at any lean up to about 5.5 degrees.
//
// FindLongLines reads the matrix along a few dozen sample columns and rows, takes every short
// run of ink it crosses as a point where a line may pass, and finds the page's lean as the angle
// at which those points line up best (a Hough vote, coarse then fine). Points that line up at
// that angle are candidate lines; each is then traced along its whole length at full resolution
// through a window a little wider than the line, which tolerates a pixel of jitter, gaps of a
// few pixels and anything crossing it, and is fitted to the centres of its clean cross-sections.
//
// A horizontal line is y = a + b x over x = from ... to; a vertical one x = a + b y over y = from
// ... to (for a page turned by an angle, b of the vertical lines is about minus b of the
// horizontal ones). Thickness is measured across the line. Pixels, y down. Reentrant.
#pragma once

#include "analysis/BinaryMatrix.h"

#include <QPointF>

#include <optional>
#include <vector>

namespace analysis {

struct Line {
    bool horizontal = true;
    double a = 0;          // across-coordinate of the centre at along = 0
    double b = 0;          // its change per pixel along
    double thickness = 1;  // pixels across
    int from = 0;          // first and last inked position along the line
    int to = 0;

    double Across(double along) const { return a + b * along; }
    int Length() const { return to - from + 1; }
    // The point at `along` on the line's centre, as (x, y).
    QPointF At(double along) const;
};

// Where two lines' centres cross (one horizontal, one vertical).
QPointF Intersection(const Line& horizontal, const Line& vertical);

struct LongLines {
    double slope = 0;  // the page's: horizontal lines run y = a + slope x
    std::vector<Line> horizontal;
    std::vector<Line> vertical;
};

// The lines of the matrix at least `minLength` pixels long. An empty or tiny matrix gives none.
LongLines FindLongLines(const BinaryMatrix& ink, int minLength);

// Traces the line whose centre runs through across = a + b along, between `from` and `to`, with
// a window `reach` pixels either side of the centre; returns the longest stretch of at least
// `minLength` pixels in which no gap exceeds `maxGap`, refitted, or nullopt. Reads outside the
// matrix are treated as paper.
std::optional<Line> TraceLine(const BinaryMatrix& ink, bool horizontal, double a, double b,
                              int reach, int from, int to, int maxGap, int minLength);

// The line as it stands after its width x height page is turned clockwise by `quarterTurns`
// quarter turns: (x, y) goes to (height - 1 - y, x) at each.
Line TurnLine(const Line& line, int width, int height, int quarterTurns);
LongLines TurnLines(const LongLines& lines, int width, int height, int quarterTurns);

// Every stretch of the traced line (as TraceLine, but all of them, left to right or top down).
std::vector<Line> TraceLineStretches(const BinaryMatrix& ink, bool horizontal, double a, double b,
                                     int reach, int from, int to, int maxGap, int minLength);

}  // namespace analysis
