// Fixtures of the analysis tests: pages drawn as black boxes on a white canvas, and small
// matrices written as text rows ('#' dark, anything else light).
#pragma once

#include "analysis/BinaryMatrix.h"
#include "analysis/CellGrid.h"
#include "imaging/Canvas.h"

#include <QRgb>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace fixtures {

using Rows = std::vector<std::string>;

// A white page of the given size.
inline void NewPage(imaging::Canvas& canvas, int width, int height) {
    canvas.SetSize(width, height);
    canvas.Clear();
}

// Fills the rectangle (x1, y1)-(x2, y2), corners included and clipped to the page.
inline void FillBox(imaging::Canvas& canvas, int x1, int y1, int x2, int y2,
                    QRgb colour = 0xFF000000u) {
    QImage& image = canvas.MutableRaster();
    for (int y = std::max(y1, 0); y <= std::min(y2, image.height() - 1); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = std::max(x1, 0); x <= std::min(x2, image.width() - 1); ++x)
            row[x] = colour;
    }
}

// A frame whose outer edge is the rectangle given, drawn `thickness` pixels inwards.
inline void DrawFrame(imaging::Canvas& canvas, int left, int top, int right, int bottom,
                      int thickness) {
    FillBox(canvas, left, top, right, top + thickness - 1);
    FillBox(canvas, left, bottom - thickness + 1, right, bottom);
    FillBox(canvas, left, top, left + thickness - 1, bottom);
    FillBox(canvas, right - thickness + 1, top, right, bottom);
}

inline analysis::BinaryMatrix MatrixFromRows(const Rows& rows) {
    analysis::BinaryMatrix matrix;
    matrix.Reset(rows.empty() ? 0 : static_cast<int>(rows[0].size()),
                 static_cast<int>(rows.size()));
    for (int y = 0; y < matrix.Height(); ++y) {
        for (int x = 0; x < matrix.Width(); ++x)
            matrix.Set(x, y, rows[y][x] == '#' ? 1 : 0);
    }
    return matrix;
}

// The rows of the mirror image across the main diagonal: column x becomes row x.
inline Rows Transposed(const Rows& rows) {
    Rows result(rows.empty() ? 0 : rows[0].size(), std::string(rows.size(), '.'));
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x)
            result[x][y] = rows[y][x];
    }
    return result;
}

// Expects two grids of the same shape with every cell at the same place.
inline void ExpectSameCells(const analysis::CellGrid& a, const analysis::CellGrid& b) {
    ASSERT_EQ(a.rows, b.rows);
    ASSERT_EQ(a.columns, b.columns);
    for (size_t i = 0; i < a.cells.size(); ++i) {
        const analysis::Cell &p = a.cells[i], &q = b.cells[i];
        EXPECT_TRUE(p.left == q.left && p.top == q.top && p.right == q.right &&
                    p.bottom == q.bottom)
            << "cell " << i;
    }
}

}  // namespace fixtures
