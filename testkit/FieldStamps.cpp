/*
 * Draws a small ruled table as a stamp over a finished page. The row builders choose how many rows
 * there are and how each is cut; DrawRuledStamp turns these shares into pixels and paints ink,
 * texts, rules and border on a transparent layer of its own. A pressed stamp then has its layer
 * thinned by Unevenly, before the layer is blended onto the page in one step. Working on a layer
 * lets the ink be weakened without touching what already stands on the page. All draws come from
 * the caller's engine, so adding or reordering one changes everything drawn after it.
 */
#include "testkit/FieldStamps.h"
#include "testkit/FieldRandom.h"

#include "imaging/FontTable.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace testkit {

namespace {

// One row of a stamp: cells as shares of its width, and their texts.
struct StampRow {
    // A weight, not a fraction: DrawRuledStamp divides it by the sum over the rows that remain, so
    // a shortened list still fills the stamp.
    double height;  // share of the stamp's height
    // These are used without scaling, so each row's widths must add up to 1, and texts needs an
    // entry for each width.
    std::vector<double> widths;
    std::vector<const char16_t*> texts;
};

std::vector<StampRow> ApprovalRows(std::mt19937& random) {
    const double split = Uniform(random, 0.32, 0.45);
    std::vector<StampRow> rows = {{1.3, {1}, {u"施工图审查合格章"}},
                                  {1, {split, 1 - split}, {u"审查机构", u"某某施工图审查中心"}},
                                  {1, {split, 1 - split}, {u"审查编号", u"SC2024-0318"}},
                                  {1, {split, 1 - split}, {u"审查人员", u"张伟 李强"}},
                                  {1, {split, 1 - split}, {u"审查日期", u"2024.03.15"}}};
    // Rows are cut from the end, so the heading stays. With 3 rows the weights sum to 3.3 and the
    // heading takes 1.3 / 3.3, about 39% of the height; with all 5 it takes 1.3 / 5.3, about 25%.
    rows.resize(static_cast<size_t>(UniformInt(random, 3, 5)));
    return rows;
}

std::vector<StampRow> AsBuiltRows(std::mt19937& random) {
    const double a = Uniform(random, 0.2, 0.26), b = Uniform(random, 0.22, 0.28);
    // The last share is what the other three leave: between 1 - 0.8 = 0.2 and 1 - 0.62 = 0.38, so
    // it stays a usable width.
    const double c = Uniform(random, 0.2, 0.26), d = 1 - a - b - c;
    std::vector<StampRow> rows = {
        {1.2, {1}, {u"竣 工 图"}},
        {1, {a, 1 - a}, {u"施工单位", u"某某建设集团有限公司"}},
        {1, {a, b, c, d}, {u"编制人", u"王磊", u"审核人", u"赵敏"}},
        {1, {a, b, c, d}, {u"技术负责人", u"刘洋", u"编制日期", u"2024.6.1"}},
        {1, {a, 1 - a}, {u"监理单位", u"某某监理公司"}},
        {1, {a, b, c, d}, {u"总监", u"周强", u"现场监理", u"陈杰"}}};
    if (Chance(random, 0.4)) rows.resize(4);
    return rows;
}

// Text fitted into a cell, centred.
void CellText(QPainter& painter, const QRectF& cell, const QString& text, const QString& font) {
    // Starts at 60% of the cell height and shrinks by a tenth, rounded down (20, 18, 16, 14 ...),
    // until the text takes at most 88% of the width. At 4 pixels the loop stops even if the text
    // is still too wide.
    int pixels = std::max(4, static_cast<int>(cell.height() * 0.6));
    QFont f = imaging::MakeFont(font, pixels, false);
    while (pixels > 4 && QFontMetricsF(f).horizontalAdvance(text) > 0.88 * cell.width()) {
        pixels = pixels * 9 / 10;
        f = imaging::MakeFont(font, pixels, false);
    }
    painter.setFont(f);
    painter.drawText(cell, Qt::AlignCenter, text);
}

// Uneven ink of a pressed stamp: soft patches where less ink came off, and specks without any.
void Unevenly(QImage& layer, std::mt19937& random) {
    const int w = layer.width(), h = layer.height();
    const int cell = std::max(8, std::min(w, h) / 6);
    // Two more grid points than whole cells, because the blend reads the point at gx + 1. With w =
    // 100 and cell = 8, gw is 14; the last pixel, 99, has gx = 12 and reads points 12 and 13.
    const int gw = w / cell + 2, gh = h / cell + 2;
    std::vector<double> grid(static_cast<size_t>(gw) * gh);
    for (double& g : grid)
        g = Uniform(random, 0.45, 1.0);
    // The low bit is forced on because a xorshift generator that starts at zero stays at zero.
    std::uint32_t state = static_cast<std::uint32_t>(random()) | 1u;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
        const double fy = double(y) / cell;
        const int gy = static_cast<int>(fy);
        for (int x = 0; x < w; ++x) {
            if (qAlpha(row[x]) == 0) continue;
            const double fx = double(x) / cell;
            const int gx = static_cast<int>(fx);
            const double tx = fx - gx, ty = fy - gy;
            const auto at = [&](int i, int j) { return grid[static_cast<size_t>(j) * gw + i]; };
            // Blends the four surrounding grid points by distance, so the ink strength changes
            // gradually instead of in square steps.
            double keep = (at(gx, gy) * (1 - tx) + at(gx + 1, gy) * tx) * (1 - ty) +
                          (at(gx, gy + 1) * (1 - tx) + at(gx + 1, gy + 1) * tx) * ty;
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // The low six bits are all zero for about one pixel in 64; that pixel keeps 15% of its
            // ink.
            if ((state & 63u) == 0) keep *= 0.15;
            const QRgb p = row[x];
            // The layer holds premultiplied colour, so all four channels take the same factor: the
            // hue stays and no colour channel exceeds alpha.
            row[x] = qRgba(static_cast<int>(qRed(p) * keep), static_cast<int>(qGreen(p) * keep),
                           static_cast<int>(qBlue(p) * keep), static_cast<int>(qAlpha(p) * keep));
        }
    }
}

}  // namespace

QRectF DrawRuledStamp(QImage& page, QPointF centre, double widthMm, double heightMm,
                      double unitsPerMm, const StampStyle& style, std::mt19937& random) {
    const double w = widthMm * unitsPerMm, h = heightMm * unitsPerMm;
    QTransform place;
    // Qt applies the later call first: the box, centred on the origin, is turned about its own
    // centre and then moved to its place.
    place.translate(centre.x(), centre.y());
    place.rotate(style.pressed ? style.degrees : 0);
    const QRectF box(-w / 2, -h / 2, w, h);
    // Four spare pixels on each side leave room for smoothed edges; the returned rectangle
    // includes them.
    const QRectF bounds = place.mapRect(box).adjusted(-4, -4, 4, 4);
    const QRect area = bounds.toAlignedRect();

    QColor ink = style.red ? QColor(UniformInt(random, 200, 240), UniformInt(random, 0, 50),
                                    UniformInt(random, 10, 60))
                           : (Chance(random, 0.7) ? QColor(25, 25, 25) : QColor(30, 35, 90));
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing, style.pressed);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        // With the second call combined into the first, a box point goes through place to page
        // pixels and then loses the area's corner, which gives layer pixels.
        painter.translate(-area.topLeft());
        painter.setTransform(place, true);
        const double border = std::max(1.5, Uniform(random, 0.5, 0.9) * unitsPerMm);
        const double rule = std::max(1.0, Uniform(random, 0.2, 0.35) * unitsPerMm);
        const std::vector<StampRow> rows =
            style.asBuilt ? AsBuiltRows(random) : ApprovalRows(random);
        double shares = 0;
        for (const StampRow& row : rows)
            shares += row.height;
        const QString font = Chance(random, 0.5) ? QStringLiteral("宋体") : QStringLiteral("黑体");
        double y = box.top();
        for (size_t r = 0; r < rows.size(); ++r) {
            const double rh = h * rows[r].height / shares;
            double x = box.left();
            painter.setPen(ink);
            for (size_t c = 0; c < rows[r].widths.size(); ++c) {
                const double cw = w * rows[r].widths[c];
                CellText(painter, QRectF(x, y, cw, rh).adjusted(rule, rule, -rule, -rule),
                         QString::fromUtf16(rows[r].texts[c]), font);
                // Inner rules are centred on the cell boundary, half to each side; CellText gets a
                // cell inset by a full rule, so fitted text keeps clear of them.
                if (c + 1 < rows[r].widths.size())
                    painter.fillRect(QRectF(x + cw - rule / 2, y, rule, rh), ink);
                x += cw;
            }
            if (r + 1 < rows.size())
                painter.fillRect(QRectF(box.left(), y + rh - rule / 2, w, rule), ink);
            y += rh;
        }
        painter.setPen(QPen(ink, border, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        // Drawn last, over the ends of the rules, and moved in by half the pen width so that its
        // outer edge falls on the box.
        painter.drawRect(box.adjusted(border / 2, border / 2, -border / 2, -border / 2));
    }
    if (style.pressed) Unevenly(layer, random);
    QPainter painter(&page);
    if (style.multiply) {
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    } else {
        painter.setOpacity(0.9);
    }
    painter.drawImage(area.topLeft(), layer);
    return bounds;
}

}  // namespace testkit
