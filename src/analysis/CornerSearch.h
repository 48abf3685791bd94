// The four diagonal corner searches of frame detection.
//
// A search walks the diagonals of one page corner's quarter, nearest first, one pixel per step
// from the page's edge inwards, and stops at the first dark pixel whose two arms are dark: the
// pixel and the 49 after it along its row and along its column, both pointing into the page. The
// diagonals of the top-left search start at (x0, margin + 1) for x0 = margin ... W / 2 (rounded)
// and run down to the left until x < margin or y > H / 2; the other three are its mirror images
// (table in FrameDetection.cpp). The result is the pixel itself, before detection's storage
// offsets, or nullopt.
//
// SearchCornerByDiagonals is the walk as described, reading pixel by pixel; an arm or a step
// outside the matrix throws MatrixReadError at the point the walk reaches it.
// SearchCornerByRows finds the same pixel scanning rows (fast on pages without a corner), but
// only where no read of the search can leave the matrix (SearchStaysInside); SearchCorner picks
// the one that applies.
#pragma once

#include "analysis/BinaryMatrix.h"

#include <QPoint>

#include <optional>

namespace analysis {

enum class Corner { TopLeft, BottomRight, BottomLeft, TopRight };

constexpr int kCornerArmLength = 50;  // pixels each arm runs dark, the corner pixel included

std::optional<QPoint> SearchCornerByDiagonals(const BinaryMatrix& matrix, int margin,
                                              Corner corner);

// True when no step and no arm of any of the four searches reads outside the matrix.
bool SearchStaysInside(const BinaryMatrix& matrix, int margin);

// Precondition: SearchStaysInside(matrix, margin).
std::optional<QPoint> SearchCornerByRows(const BinaryMatrix& matrix, int margin, Corner corner);

std::optional<QPoint> SearchCorner(const BinaryMatrix& matrix, int margin, Corner corner);

}  // namespace analysis
