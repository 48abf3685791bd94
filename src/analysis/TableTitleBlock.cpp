#include "analysis/TableTitleBlock.h"

#include "analysis/MatrixStep.h"

#include "analysis/WhiteBox.h"
#include "imaging/Canvas.h"
#include "imaging/Rounding.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace analysis {

namespace {

using imaging::RoundToInt;

constexpr int kPageBorder = 30;  // columns (and rows) at the page edge that hold no entry
constexpr int kLineReach = 500;  // how far right of the table's left edge the top line may reach
constexpr int kBelowTable = 5;   // rows between the table's bottom and the line under it
constexpr int kSignatureWidth = 49;  // columns of the compiled-by item's first character
constexpr int kNumberDepth = 96;     // rows under the number's first ink row searched for its end
constexpr int kNumberReach = 200;    // columns left of the number's right end it may start
constexpr int kInitialReach = 150;   // columns after the number's start its first gap may lie
// A catalogue's table: at least this share of the page's width across, this many rows, none
// taller than this share of the table; a rule runs across this share of it, within a few rows.
constexpr double kCatalogueWidth = 0.5;
constexpr int kLeastRows = 3;
constexpr double kTallestRow = 0.4;
constexpr double kRuleShare = 0.8;
constexpr int kRuleSlack = 2;  // rows

// The character of the returned flags that each edit sets.

// Three tests that pick out pixels that are not isolated specks: the pixel and one neighbour
// dark. All three pixels are read, as a plain expression would.
bool BelowOrRight(const BinaryMatrix& m, int x, int y) {
    const int here = m.At(x, y), below = m.At(x, y + 1), right = m.At(x + 1, y);
    return here != 0 && (below != 0 || right != 0);
}
bool BelowOrLeft(const BinaryMatrix& m, int x, int y) {
    const int here = m.At(x, y), below = m.At(x, y + 1), left = m.At(x - 1, y);
    return here != 0 && (below != 0 || left != 0);
}
bool AboveOrRight(const BinaryMatrix& m, int x, int y) {
    const int here = m.At(x, y), above = m.At(x, y - 1), right = m.At(x + 1, y);
    return here != 0 && (above != 0 || right != 0);
}

using PairTest = bool (*)(const BinaryMatrix&, int, int);

// The first column from x1 towards x2 (by the sign of the difference) that has a row from y1 to
// y2 passing the test, each column searched from the top; 0 if none.
int FirstColumnWith(const BinaryMatrix& m, PairTest test, int x1, int x2, int y1, int y2) {
    const int step = x2 >= x1 ? 1 : -1;
    for (int x = x1; step > 0 ? x <= x2 : x >= x2; x += step) {
        for (int y = y1; y <= y2; ++y) {
            if (test(m, x, y)) return x;
        }
    }
    return 0;
}

// The first row from y1 to y2 that has a column from x1 towards x2 passing the test; 0 if none.
int FirstRowWith(const BinaryMatrix& m, PairTest test, int x1, int x2, int y1, int y2) {
    const int step = x2 >= x1 ? 1 : -1;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; step > 0 ? x <= x2 : x >= x2; x += step) {
            if (test(m, x, y)) return y;
        }
    }
    return 0;
}

void PrintAt(imaging::Canvas& canvas, const QString& text, double x, double y) {
    canvas.SetCurrentX(x);
    canvas.SetCurrentY(y);
    canvas.DrawText(text);
}

// Replaces the line of text above the table's top-left corner. False when the line's profile
// holds no ink (the routine then ends).
bool ReplaceTopLeftLine(imaging::Canvas& canvas, const BinaryMatrix& m, const CornerPoints& corners,
                        const QString& text, TableEditFlags& flags) {
    const QPoint tl = corners.topLeft, tr = corners.topRight;
    const int reach = tl.x() + kLineReach;
    int top = 0;
    for (int y = kPageBorder; y <= tl.y() - 2; ++y) {
        if (CountDarkInRow(m, y, kPageBorder, reach) > 0) {
            top = y;
            break;
        }
    }
    int bottom = 0;
    for (int y = top; y <= tl.y() - 1; ++y) {
        if (CountDarkInRow(m, y, kPageBorder, reach) == 0) {
            bottom = y;
            break;
        }
    }
    if (!(kPageBorder < top && top < bottom && bottom < tl.y())) return true;

    const int h = bottom - top;
    std::string profile;
    for (int x = tl.x(); x <= tr.x(); ++x)
        profile += CountDarkInColumn(m, x, top, bottom) > 0 ? '1' : '0';
    const size_t firstInk = profile.find('1');
    if (firstInk == std::string::npos) return false;
    // Positions count from 1; 0 when the line has no gap of twice its height after its start.
    const size_t gap = profile.find(std::string(static_cast<size_t>(2 * h), '0'), firstInk);
    const int p = gap == std::string::npos ? 0 : static_cast<int>(gap) + 1;

    PaintWhiteBox(canvas, kPageBorder, top - 2, tl.x() + p + 2 * h, bottom + 1);
    canvas.SetFontSize(h);
    const double s = canvas.FontSize();
    PrintAt(canvas, text, tl.x() + 2 * h, top - s * 0.275);
    canvas.Refresh();
    flags.topLine = true;
    return true;
}

// Keeps only the compiled-by item of the line under the table and pastes the standard frame's
// compiled-by cell after it.
void KeepOnlyCompilerItem(imaging::Canvas& canvas, imaging::Canvas& scratch, const BinaryMatrix& m,
                          const CornerPoints& corners, const CompilerCellSource* frame,
                          TableEditFlags& flags) {
    const QPoint br = corners.bottomRight, bl = corners.bottomLeft;
    const int width = m.Width(), height = m.Height();
    const int firstRow = bl.y() + kBelowTable, lastRow = height - 3;
    const int x0 = FirstColumnWith(m, BelowOrRight, kPageBorder, RoundToInt((width - 1) / 3.0),
                                   firstRow, lastRow);
    int top = 0;
    for (int y = firstRow; y <= lastRow; ++y) {
        if (CountDarkInRow(m, y, x0, x0 + kSignatureWidth - 1) > 2) {
            top = y;
            break;
        }
    }
    int bottom = 0;
    for (int y = top; y <= lastRow; ++y) {
        if (CountDarkInRow(m, y, x0, x0 + kSignatureWidth - 1) == 0) {
            bottom = y;
            break;
        }
    }
    if (!(x0 > kPageBorder && top > (height - 1) * 0.5)) return;

    PaintWhiteBox(canvas, bl.x(), bl.y() + kBelowTable, RoundToInt(br.x() - (width - 1) * 0.18),
                  height - 51);
    const int h = bottom - top;
    // Without a light row under the item there is no text height: the line is cleared, and no
    // label or cell is sized from a font that was never set.
    if (h > 0) {
        canvas.SetFontSize(h);
        const double s = canvas.FontSize();
        PrintAt(canvas, QStringLiteral("编制："), x0 - s * 0.4, top - s * 0.275);
        if (frame != nullptr && frame->Measured() && frame->LoadImage(scratch)) {
            const QRect cell = frame->CompilerRegion();
            const int cw = cell.width(), ch = cell.height();
            const bool enlarge = ch < h && ch != 0;
            const int pasteWidth = enlarge ? RoundToInt(static_cast<double>(h) * cw / ch) : cw;
            const int pasteHeight = enlarge ? h : ch;
            canvas.DrawPicture(scratch.Raster(), RoundToInt(x0 + s * 3), top - 5, pasteWidth,
                                pasteHeight, cell.x(), cell.y(), cw, ch);
        }
    }
    canvas.Refresh();
    flags.compilerItem = true;
}

}  // namespace

TableNumberSearch FindTableNumber(const BinaryMatrix& m, const CornerPoints& corners) {
    TableNumberSearch found;
    const bool inside = RunMatrixStep([&] {
        const QPoint br = corners.bottomRight;
        const int width = m.Width(), height = m.Height();
        const int firstRow = br.y() + kBelowTable, lastRow = height - 3;
        const int rightmost = width - 1 - kPageBorder, leftmost = RoundToInt((width - 1) * 0.8);
        const int right = FirstColumnWith(m, BelowOrLeft, rightmost, leftmost, firstRow, lastRow);
        const int firstInk = FirstRowWith(m, BelowOrLeft, rightmost, leftmost, firstRow, lastRow);
        int top = firstInk > 0 ? firstInk - 1 : 0;
        if (!(right > 0 && top > br.y())) return;

        const int left =
            FirstColumnWith(m, BelowOrRight, right - kNumberReach, right, firstRow, lastRow);
        if (top + kNumberDepth > height - 1) {
            found.endsEarly = true;
            return;
        }
        int bottom = 0;
        for (int y = top + kNumberDepth; y >= top && bottom == 0; --y) {
            for (int x = left; x <= width - 3; ++x) {
                if (AboveOrRight(m, x, y)) {
                    bottom = y + 1;
                    break;
                }
            }
        }
        // Only the number's last line counts: cut at the last light row above its bottom.
        for (int y = bottom - 1; y >= top; --y) {
            if (CountDarkInRow(m, y, left, right) == 0) {
                top = y;
                break;
            }
        }
        if (left > (width - 1) * 0.6 && left < right && top > (height - 1) * 0.5 && top < bottom)
            found.box = QRect(QPoint(left, top), QPoint(right, bottom));
    });
    if (!inside) found = {true, std::nullopt};
    return found;
}

bool IsCatalogueTable(const BinaryMatrix& m, const CornerPoints& corners) {
    const int x1 = std::max({corners.topLeft.x(), corners.bottomLeft.x(), 0});
    const int x2 = std::min({corners.topRight.x(), corners.bottomRight.x(), m.Width() - 1});
    const int y1 = std::max({std::min(corners.topLeft.y(), corners.topRight.y()), 0});
    const int y2 =
        std::min({std::max(corners.bottomLeft.y(), corners.bottomRight.y()), m.Height() - 1});
    if (x2 - x1 + 1 < kCatalogueWidth * m.Width() || y2 - y1 < kLeastRows) return false;
    // Each column's ink within a few rows of a row counts for it: a rule a scan left a little
    // aslant is still one rule.
    std::vector<int> across(size_t(y2 - y1 + 1), 0);
    std::vector<std::uint8_t> near(size_t(x2 - x1 + 1));
    for (int y = y1; y <= y2; ++y) {
        std::fill(near.begin(), near.end(), std::uint8_t{0});
        for (int dy = -kRuleSlack; dy <= kRuleSlack; ++dy) {
            if (y + dy < 0 || y + dy >= m.Height()) continue;
            const std::uint8_t* row = m.Row(y + dy);
            for (int x = x1; x <= x2; ++x)
                near[size_t(x - x1)] |= row[x];
        }
        across[size_t(y - y1)] = static_cast<int>(std::count(near.begin(), near.end(), 1));
    }
    // The rules across, as the rows they pass; rows of one rule lie together.
    std::vector<int> rules;
    const int least = RoundToInt(kRuleShare * (x2 - x1 + 1));
    for (int y = y1; y <= y2; ++y) {
        if (across[size_t(y - y1)] < least) continue;
        if (rules.empty() || y - rules.back() > 2 * kRuleSlack + 1) {
            rules.push_back(y);
        } else {
            rules.back() = y;
        }
    }
    // The table's own top and bottom edges part its rows too.
    rules.insert(rules.begin(), y1);
    rules.push_back(y2);
    int parted = 0, tallest = 0;
    for (size_t i = 1; i < rules.size(); ++i) {
        const int row = rules[i] - rules[i - 1];
        if (row > 2 * kRuleSlack + 1) ++parted;
        tallest = std::max(tallest, row);
    }
    return parted >= kLeastRows && tallest <= kTallestRow * (y2 - y1);
}

namespace {

// Replaces the first letter of the drawing number under the table's bottom-right corner with "J".
// False when the number's window passes the last row (the routine then ends).
bool ReplaceNumberInitial(imaging::Canvas& canvas, const BinaryMatrix& m,
                          const CornerPoints& corners, bool keepOnlyCompilerItem,
                          TableEditFlags& flags) {
    const TableNumberSearch search = FindTableNumber(m, corners);
    if (search.endsEarly) return false;
    if (!search.box) return true;
    const int width = m.Width(), height = m.Height();
    const QPoint br = corners.bottomRight;
    const int left = search.box->left(), top = search.box->top(), bottom = search.box->bottom();

    int end = -1;
    for (int x = left; x <= left + kInitialReach; ++x) {
        if (CountDarkInColumn(m, x, top, bottom) == 0) {
            end = x;
            break;
        }
    }
    // No gap after the first character: there is nothing to tell the initial from the rest.
    if (end < 0) return true;

    PaintWhiteBox(canvas, left, top - 1, end, bottom);
    if (keepOnlyCompilerItem)
        PaintWhiteBox(canvas, RoundToInt((width - 1) / 2.0), br.y() + kBelowTable, end,
                      height - 51);
    canvas.SetFontSize(bottom - top + 0.5);
    const double s = canvas.FontSize();
    PrintAt(canvas, QStringLiteral("J"), end - s * 0.725, top - s * 0.24);
    flags.numberInitial = true;
    return true;
}

}  // namespace

std::optional<TableEditFlags> EditTableTitleBlock(imaging::Canvas& canvas,
                                                  imaging::Canvas& scratch,
                                                  const BinaryMatrix& matrix,
                                                  const CornerPoints& corners,
                                                  const TableEditOptions& options,
                                                  const CompilerCellSource* frame) {
    TableEditFlags flags;
    bool complete = true;
    const bool inside = RunMatrixStep([&] {
        if (options.replaceTopLeftLine &&
            !ReplaceTopLeftLine(canvas, matrix, corners, options.topLeftLineText, flags)) {
            complete = false;
            return;
        }
        if (options.keepOnlyCompilerItem)
            KeepOnlyCompilerItem(canvas, scratch, matrix, corners, frame, flags);
        if (options.tableNumberInitialToJ &&
            !ReplaceNumberInitial(canvas, matrix, corners, options.keepOnlyCompilerItem, flags))
            complete = false;
    });
    if (!inside || !complete) return std::nullopt;
    return flags;
}

}  // namespace analysis
