/*
 * Fills an area with invented construction details. DrawDetailDrawing splits the area into slots
 * and leaves each one empty, fills it with lines of notes, or draws a section, its dimension
 * chains, leaders and a title, in that order, so that later marks lie over the hatching. Lengths
 * are mostly written in millimetres and multiplied by `u`, the painter's units per millimetre. The
 * painting helpers restore the painter's state, and all variation comes from one random engine, so
 * an added or removed draw changes what follows it.
 */
#include "testkit/FieldDetailDrawing.h"
#include "testkit/FieldRandom.h"

#include "imaging/FontTable.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace testkit {

namespace {

// The entries are picked with indices from 0 to 7 in Leader and in the note blocks, so those
// bounds have to change with the array's size.
constexpr std::array<const char16_t*, 8> kNotes = {u"C30混凝土",    u"Φ8@150",          u"2Φ12",
                                                   u"防水层",       u"20厚1:2水泥砂浆", u"素土夯实",
                                                   u"钢筋保护层25", u"详见结施-05"};

// The size is 2 to 3 mm cut to a whole number, but at least 7 so that the characters keep some
// shape at low resolution. At 4 units per mm, 2.5 mm gives 10; at 2 it would give 5 and is raised
// to 7.
QFont SmallFont(double unitsPerMm, std::mt19937& random) {
    const char16_t* fonts[] = {u"宋体", u"仿宋", u"黑体"};
    return imaging::MakeFont(QString::fromUtf16(fonts[UniformInt(random, 0, 2)]),
                             std::max(7, static_cast<int>(Uniform(random, 2.0, 3.0) * unitsPerMm)),
                             false);
}

// A section: an outline of heavy lines, hatched at 45 degrees, with bars as dots and lines.
void Section(QPainter& painter, const QRectF& box, double u, std::mt19937& random) {
    painter.save();
    // The lower bounds keep lines from fading out at low resolution: with `u` at 2 the heavy line
    // would be 0.7 to 1.2 wide, and anything under 1 is raised to 1.
    const double heavy = std::max(1.0, Uniform(random, 0.35, 0.6) * u);
    const double thin = std::max(0.8, Uniform(random, 0.1, 0.18) * u);
    QPainterPath outline;
    outline.addRect(box);
    // The hatch lines below run past the box on both sides, and this clip trims them to it.
    painter.setClipPath(outline);
    painter.setPen(QPen(Qt::black, thin));
    const double step = Uniform(random, 0.8, 2.0) * u;
    // Each line goes as far right as it goes up, hence 45 degrees. The start at minus the height
    // fills the upper left corner too: in a box 100 wide and 40 high, `d` runs from -40 to just
    // under 100.
    for (double d = -box.height(); d < box.width(); d += step)
        painter.drawLine(QPointF(box.left() + d, box.bottom()),
                         QPointF(box.left() + d + box.height(), box.top()));
    painter.setClipping(false);
    painter.setPen(QPen(Qt::black, heavy));
    painter.drawRect(box);
    // Bars: a row of dots near the bottom and a line along it.
    painter.setBrush(Qt::black);
    const double cover = 0.15 * std::min(box.width(), box.height());
    const int dots = UniformInt(random, 3, 8);
    for (int i = 0; i < dots; ++i) {
        // Spaces the dots evenly between the two covers. A box of 100 by 40 has a cover of 6, so
        // five dots stand 22 apart, from 6 to 94. The lower bound on the divisor guards against a
        // single dot.
        const double x = box.left() + cover + (box.width() - 2 * cover) * i / std::max(dots - 1, 1);
        painter.drawEllipse(QPointF(x, box.bottom() - cover), 0.6 * u, 0.6 * u);
    }
    painter.drawLine(QPointF(box.left() + cover, box.top() + cover),
                     QPointF(box.right() - cover, box.top() + cover));
    painter.restore();
}

// A dimension chain under (or beside) a box: extension lines, ticks, figures.
void Dimensions(QPainter& painter, const QRectF& box, bool below, double u, const QFont& font,
                std::mt19937& random) {
    painter.save();
    painter.setPen(QPen(Qt::black, std::max(0.8, 0.13 * u)));
    painter.setFont(font);
    const double offset = Uniform(random, 4, 8) * u;
    const int parts = UniformInt(random, 1, 4);
    if (below) {
        const double y = box.bottom() + offset;
        painter.drawLine(QPointF(box.left() - 2 * u, y), QPointF(box.right() + 2 * u, y));
        // `parts` intervals have parts + 1 ends, so the loop includes the last one.
        for (int i = 0; i <= parts; ++i) {
            const double x = box.left() + box.width() * i / parts;
            // The extension line starts 1.5 mm clear of the box and runs 1.5 mm past the chain.
            painter.drawLine(QPointF(x, box.bottom() + 1.5 * u), QPointF(x, y + 1.5 * u));
            painter.drawLine(QPointF(x - u, y + u), QPointF(x + u, y - u));
            // A figure belongs to the interval that starts at this tick, so the last tick has
            // none. It is a random multiple of 50, not a measure of the box.
            if (i < parts)
                painter.drawText(QPointF(x + box.width() / parts / 2 - 3 * u, y - 0.8 * u),
                                 QString::number(UniformInt(random, 1, 60) * 50));
        }
    } else {
        const double x = box.right() + offset;
        painter.drawLine(QPointF(x, box.top() - 2 * u), QPointF(x, box.bottom() + 2 * u));
        for (int i = 0; i <= parts; ++i) {
            const double y = box.top() + box.height() * i / parts;
            painter.drawLine(QPointF(box.right() + 1.5 * u, y), QPointF(x + 1.5 * u, y));
            painter.drawLine(QPointF(x - u, y + u), QPointF(x + u, y - u));
        }
    }
    painter.restore();
}

// A leader from a point of the box to a note.
void Leader(QPainter& painter, const QRectF& box, const QRectF& area, double u, const QFont& font,
            std::mt19937& random) {
    painter.save();
    painter.setPen(QPen(Qt::black, std::max(0.8, 0.13 * u)));
    painter.setFont(font);
    const QPointF from(Uniform(random, box.left(), box.right()),
                       Uniform(random, box.top(), box.bottom()));
    // Goes up and to the right of the starting point, since y points down.
    QPointF to = from + QPointF(Uniform(random, 8, 25) * u, -Uniform(random, 5, 15) * u);
    // Keeps 25 mm free on the right for the note and 5 mm at the top. A leader that starts near
    // the right edge may therefore lead back to the left.
    to.setX(std::min(to.x(), area.right() - 25 * u));
    to.setY(std::max(to.y(), area.top() + 5 * u));
    painter.drawLine(from, to);
    const QString note = QString::fromUtf16(kNotes[UniformInt(random, 0, 7)]);
    // Measured in the font the note is drawn with, so the line under it is exactly as long as its
    // text advance.
    const double width = QFontMetricsF(font).horizontalAdvance(note);
    painter.drawLine(to, to + QPointF(width, 0));
    painter.drawText(to + QPointF(0, -0.5 * u), note);
    painter.restore();
}

}  // namespace

void DrawDetailDrawing(QPainter& painter, const QRect& area, double u, bool smooth,
                       std::mt19937& random) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, smooth);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Chains and leaders can reach beyond their slot, and at the rim this clip stops them at the
    // area's edge.
    painter.setClipRect(area);
    const QFont font = SmallFont(u, random);
    // Details in a loose grid of slots, each a section with its dimensions and notes.
    const int columns = std::max(1, static_cast<int>(area.width() / (Uniform(random, 40, 60) * u)));
    const int rows = std::max(1, static_cast<int>(area.height() / (Uniform(random, 38, 55) * u)));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Empty slots are taken out first, so the 0.2 below applies to the rest. Read as
            // probabilities, that makes 0.19 of the slots notes and 0.76 sections.
            if (Chance(random, 0.05)) continue;
            const QRectF slot(area.left() + area.width() * c / double(columns),
                              area.top() + area.height() * r / double(rows),
                              area.width() / double(columns), area.height() / double(rows));
            if (Chance(random, 0.2)) {
                // A block of notes.
                painter.setFont(font);
                painter.setPen(Qt::black);
                const double line = QFontMetricsF(font).height() * 1.3;
                const int lines = UniformInt(random, 4, 9);
                // A low slot ends the block before the drawn number of lines is reached. With a
                // height of 100 and lines of 20, (i + 2) * 20 < 100 lets three lines through.
                for (int i = 0; i < lines && slot.top() + (i + 2) * line < slot.bottom(); ++i)
                    painter.drawText(
                        QPointF(slot.left() + 2 * u, slot.top() + (i + 1.5) * line),
                        QStringLiteral("%1. %2，%3")
                            .arg(i + 1)
                            .arg(QString::fromUtf16(kNotes[UniformInt(random, 0, 7)]),
                                 QString::fromUtf16(kNotes[UniformInt(random, 0, 7)])));
                continue;
            }
            const double w = slot.width() * Uniform(random, 0.45, 0.7);
            const double h = slot.height() * Uniform(random, 0.3, 0.55);
            // The box ends at most 0.9 across the slot (0.2 + 0.7) and 0.85 down it (0.3 + 0.55),
            // and the rest is left to the chains and the title.
            const QRectF box(slot.left() + Uniform(random, 0.08, 0.2) * slot.width(),
                             slot.top() + Uniform(random, 0.15, 0.3) * slot.height(), w, h);
            Section(painter, box, u, random);
            Dimensions(painter, box, true, u, font, random);
            if (Chance(random, 0.6)) Dimensions(painter, box, false, u, font, random);
            const int leaders = UniformInt(random, 1, 3);
            for (int i = 0; i < leaders; ++i)
                Leader(painter, box, slot, u, font, random);
            // The detail's name and scale under it.
            painter.setFont(imaging::MakeFont(QStringLiteral("黑体"),
                                              std::max(8, static_cast<int>(3.5 * u)), true));
            painter.setPen(Qt::black);
            // The circled digits ① to ⑩ are consecutive code points, so the slot's number modulo
            // 10 picks one and the eleventh slot starts again at ①. Slots left empty or filled
            // with notes use up their number too.
            painter.drawText(QPointF(box.left(), slot.bottom() - 3 * u),
                             QStringLiteral("%1  1:%2")
                                 .arg(QChar(u'①' + (r * columns + c) % 10))
                                 .arg(UniformInt(random, 1, 4) * 10));
        }
    }
    painter.restore();
}

}  // namespace testkit
