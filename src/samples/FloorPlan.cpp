/*
 * Makes up a floor plan from a seed and draws it with axes, walls, dimensions, room names, a title
 * and notes. LayOutFloorPlan picks the bay widths and the first drawing scale at which they fit
 * the area. DrawFloorPlan takes that layout, has PlaceBuilding turn the bays into axis positions,
 * and passes these to the drawing steps, which place their lines and texts relative to them.
 * Random choices depend on the seed and on the order of the draws, so adding, removing or moving a
 * draw changes the plans that existing seeds give.
 */
#include "samples/FloorPlan.h"

#include "imaging/Rounding.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <random>

namespace samples {

namespace {

using imaging::RoundToInt;

// mt19937's sequence is fixed by the standard, so a seed gives the same plan everywhere; the
// standard distributions are not, hence the plain remainder.
class Random final {
  public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    // Gives 0 to n - 1 and uses up one number of the sequence. n must be above zero, since it is
    // the divisor.
    int Below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }

  private:
    std::mt19937 engine_;
};

constexpr std::array kSpansX = {3300, 3600, 3900, 4200, 4500, 6000};  // real millimetres
constexpr std::array kSpansY = {4800, 5400, 6000, 6600};
// Must stay in ascending order: the first scale that fits is taken, which gives the largest
// drawing, and the last one serves as the fallback.
constexpr std::array kScales = {50, 75, 100, 150, 200, 300};
constexpr std::array<const char16_t*, 10> kRooms = {u"卧室",   u"客厅",   u"厨房",   u"卫生间",
                                                    u"书房",   u"楼梯间", u"办公室", u"储藏室",
                                                    u"会议室", u"餐厅"};
constexpr std::array<const char16_t*, 5> kNotes = {
    u"说明：",
    u"1. 本图尺寸以毫米计，标高以米计。",
    u"2. 混凝土强度等级：梁、板、柱均为C30。",
    u"3. 未注明墙体均为200厚加气混凝土砌块。",
    u"4. 施工时应与建筑、水电图纸密切配合。",
};

// Paper millimetres kept free around the building: bubbles above and to the left, the two
// dimension chains and the title below.
constexpr double kLeftRoom = 26;
// Axis lines reach 14 mm out and the bubbles add 8 mm, so 22 of these 26 mm are used, above as
// well as to the left.
constexpr double kTopRoom = 26;
constexpr double kRightRoom = 8;
// The lowest line under the title lies about 39 mm below the building, so shifting the dimensions
// or the title down eats into the rest.
constexpr double kBottomRoom = 48;
constexpr double kNotesShare = 0.3;  // of the area's width, on the right
constexpr double kWallMm = 240;      // real millimetres
constexpr double kInnerWallMm = 200;
constexpr double kColumnMm = 400;
constexpr double kDoorMm = 900;

int Sum(const std::vector<int>& spans) {
    return std::accumulate(spans.begin(), spans.end(), 0);
}

// Scale choice, placement and notes all use this width, which keeps the notes to the right of the
// part given to the plan.
double PlanWidth(const QRect& area) {
    return area.width() * (1 - kNotesShare);
}

// Writes the text with its ink centred on the point.
void TextCentred(DrawingSurface& surface, QPointF centre, const QString& text,
                 const TextStyle& style) {
    const QRectF ink = surface.TextInk(text, style);
    surface.Text(centre.x() - ink.center().x(), centre.y() - ink.center().y(), text, style);
}

struct Building {
    std::vector<double> ax;  // axis positions in page units
    std::vector<double> ay;
    double unitsPerRealMm = 0;
    double Left() const { return ax.front(); }
    double Right() const { return ax.back(); }
    double Top() const { return ay.front(); }
    double Bottom() const { return ay.back(); }
};

// Centres the building in what the area leaves after the margins. The free width and height are
// the ones LayOutFloorPlan tests against, here in page units instead of paper millimetres, so both
// must change together. If the building is larger than the free space, the halved difference is
// negative and it sticks out equally on both sides.
Building PlaceBuilding(const FloorPlanLayout& layout) {
    const double u = layout.unitsPerMm;
    // Page units per real millimetre: at 150 dpi and 1:100 it is about 0.059, so a 3600 mm bay is
    // about 213 units wide.
    const double k = u / layout.scale;
    const double availW = PlanWidth(layout.area) - (kLeftRoom + kRightRoom) * u;
    const double availH = layout.area.height() - (kTopRoom + kBottomRoom) * u;
    Building building;
    building.unitsPerRealMm = k;
    double x = layout.area.left() + kLeftRoom * u + (availW - Sum(layout.spansX) * k) / 2;
    double y = layout.area.top() + kTopRoom * u + (availH - Sum(layout.spansY) * k) / 2;
    building.ax.push_back(x);
    // Gives one axis more than there are bays. Positions stay unrounded until something is drawn,
    // so rounding does not build up along the row.
    for (int span : layout.spansX)
        building.ax.push_back(x += span * k);
    building.ay.push_back(y);
    for (int span : layout.spansY)
        building.ay.push_back(y += span * k);
    return building;
}

// A wall along one axis from `from` to `to`, leaving the openings (pairs along the wall) free.
void Wall(DrawingSurface& surface, bool horizontal, double at, double from, double to,
          int thickness, const std::vector<std::pair<double, double>>& openings) {
    // Bars include both corners, hence the 1 taken off the far side below. A thickness of 5 covers
    // at - 2 to at + 2, and 4 covers at - 2 to at + 1.
    const int half = thickness / 2;
    double start = from;
    auto piece = [&](double a, double b) {
        // Drops empty or reversed pieces, such as the one before an opening that starts right at
        // the wall's end.
        if (b <= a) return;
        if (horizontal)
            surface.Bar(RoundToInt(a), RoundToInt(at) - half, RoundToInt(b),
                        RoundToInt(at) - half + thickness - 1);
        else
            surface.Bar(RoundToInt(at) - half, RoundToInt(a), RoundToInt(at) - half + thickness - 1,
                        RoundToInt(b));
    };
    // Openings must come in order along the wall and must not overlap, because each solid piece
    // runs from the end of one to the start of the next. A wall from 0 to 100 with an opening from
    // 40 to 60 gives the pieces 0 to 40 and 60 to 100.
    for (const auto& [a, b] : openings) {
        piece(start, a);
        start = b;
    }
    piece(start, to);
}

// Three thin lines across a window opening in a wall.
void Window(DrawingSurface& surface, bool horizontal, double at, double a, double b, int thickness,
            double lineWidth) {
    const double half = thickness / 2.0;
    for (double offset : {-half, 0.0, half}) {
        if (horizontal)
            surface.Stroke({a, at + offset}, {b, at + offset}, lineWidth);
        else
            surface.Stroke({at + offset, a}, {at + offset, b}, lineWidth);
    }
}

void DrawAxes(DrawingSurface& surface, const Building& building, double u) {
    // 0.18 mm on paper, but at least one unit, so that axis lines do not go below a pixel at low
    // resolution.
    const double thin = std::max(1.0, 0.18 * u);
    const double radius = 4 * u;
    const TextStyle label{QStringLiteral("Times New Roman"), RoundToInt(4.2 * u), false};
    for (size_t i = 0; i < building.ax.size(); ++i) {
        const double x = building.ax[i];
        surface.Stroke({x, building.Top() - 14 * u}, {x, building.Bottom() + 6 * u}, thin, true);
        // The centre lies one radius beyond the line's end, so the line stops at the circle's edge
        // and does not cross the label.
        const QPointF centre(x, building.Top() - 14 * u - radius);
        surface.Circle(centre, radius, thin);
        TextCentred(surface, centre, QString::number(i + 1), label);
    }
    for (size_t j = 0; j < building.ay.size(); ++j) {
        const double y = building.ay[j];
        surface.Stroke({building.Left() - 14 * u, y}, {building.Right() + 6 * u, y}, thin, true);
        const QPointF centre(building.Left() - 14 * u - radius, y);
        surface.Circle(centre, radius, thin);
        // Letters run from the top axis downwards, starting at A. LayOutFloorPlan makes at most
        // four of these axes, so the letters go no further than D.
        TextCentred(surface, centre, QString(QChar(u'A' + static_cast<int>(j))), label);
    }
}

void DrawWalls(DrawingSurface& surface, const Building& building, double u, Random& random) {
    const double k = building.unitsPerRealMm;
    // The lower limits keep walls visible at small scales. At 150 dpi the outer wall is 14 units
    // thick at 1:100 and 5 at 1:300.
    const int outer = std::max(4, RoundToInt(kWallMm * k));
    const int inner = std::max(3, RoundToInt(kInnerWallMm * k));
    const double thin = std::max(1.0, 0.18 * u);
    const double door = kDoorMm * k;

    // Outer walls: a window in the middle of every bay.
    auto outerWall = [&](bool horizontal, double at, const std::vector<double>& axes) {
        std::vector<std::pair<double, double>> windows;
        for (size_t i = 0; i + 1 < axes.size(); ++i) {
            // The window takes two fifths of its bay: between axes at 100 and 300 it runs from 160
            // to 240.
            const double middle = (axes[i] + axes[i + 1]) / 2, half = (axes[i + 1] - axes[i]) / 5;
            windows.emplace_back(middle - half, middle + half);
        }
        // Each outer wall is lengthened by half its thickness at both ends, so that two walls meet
        // in a filled corner instead of leaving a notch.
        const double h = outer / 2.0;
        Wall(surface, horizontal, at, axes.front() - h, axes.back() + h, outer, windows);
        for (const auto& [a, b] : windows)
            Window(surface, horizontal, at, a, b, outer, thin);
    };
    outerWall(true, building.Top(), building.ax);
    outerWall(true, building.Bottom(), building.ax);
    outerWall(false, building.Left(), building.ay);
    outerWall(false, building.Right(), building.ay);

    // Inner walls on some inner axes, with a door near one end of every bay.
    auto innerWall = [&](bool horizontal, double at, const std::vector<double>& axes) {
        std::vector<std::pair<double, double>> doors;
        for (size_t i = 0; i + 1 < axes.size(); ++i) {
            // The door keeps three outer wall thicknesses from the nearer axis, which leaves room
            // for the crossing wall and the column.
            const double a =
                random.Below(2) == 0 ? axes[i] + 3 * outer : axes[i + 1] - 3 * outer - door;
            // A door that would touch or pass an axis is left out and the bay stays closed. The
            // random number has been drawn by then, so a missing door does not shift the choices
            // for the bays after it.
            if (a + door < axes[i + 1] && a > axes[i]) doors.emplace_back(a, a + door);
        }
        Wall(surface, horizontal, at, axes.front(), axes.back(), inner, doors);
        // The leaf is as long as the opening and hinged at its start, swinging down from a
        // horizontal wall and to the right from a vertical one.
        for (const auto& [a, b] : doors) {
            // The door leaf, standing open at a right angle to the wall.
            if (horizontal)
                surface.Stroke({a, at}, {a, at + (b - a)}, thin);
            else
                surface.Stroke({at, a}, {at + (b - a), a}, thin);
        }
    };
    // Inner axes only, as the first and last carry outer walls. About two in three get a wall; a
    // skipped one draws no numbers for doors.
    for (size_t i = 1; i + 1 < building.ax.size(); ++i)
        if (random.Below(3) != 0) innerWall(false, building.ax[i], building.ay);
    for (size_t j = 1; j + 1 < building.ay.size(); ++j)
        if (random.Below(3) != 0) innerWall(true, building.ay[j], building.ax);

    const int column = std::max(6, RoundToInt(kColumnMm * k));
    // Columns cover the axis crossings, including the ends of the inner walls. The far edge is
    // counted from the rounded near edge, so all columns have exactly the same size.
    for (double x : building.ax)
        for (double y : building.ay)
            surface.Bar(RoundToInt(x - column / 2.0), RoundToInt(y - column / 2.0),
                        RoundToInt(x - column / 2.0) + column - 1,
                        RoundToInt(y - column / 2.0) + column - 1);
}

// Draws a chain with one figure per bay and, 8 mm below it, a line with the total. The spans must
// be those the building was placed from, since bay i is looked up between axes i and i + 1.
// Figures are real millimetres taken from the spans, not measured from the drawing, so rounding
// does not affect them.
void DrawDimensions(DrawingSurface& surface, const Building& building,
                    const std::vector<int>& spans, double u) {
    const double thin = std::max(1.0, 0.18 * u);
    const double tick = std::max(1.5, 0.35 * u);
    const double chain = building.Bottom() + 12 * u, total = chain + 8 * u;
    const TextStyle figures{QStringLiteral("Times New Roman"), RoundToInt(3 * u), false};
    auto dimensionLine = [&](double y, const std::vector<double>& marks) {
        surface.Stroke({marks.front() - 2 * u, y}, {marks.back() + 2 * u, y}, thin);
        for (double x : marks)
            surface.Stroke({x - 1.2 * u, y + 1.2 * u}, {x + 1.2 * u, y - 1.2 * u}, tick);
    };
    for (size_t i = 0; i < building.ax.size(); ++i) {
        // The two outermost extension lines go on to the total line; the inner ones end just past
        // the chain.
        const bool outer = i == 0 || i + 1 == building.ax.size();
        surface.Stroke({building.ax[i], building.Bottom() + 4 * u},
                       {building.ax[i], (outer ? total : chain) + 2 * u}, thin);
    }
    dimensionLine(chain, building.ax);
    dimensionLine(total, {building.Left(), building.Right()});
    for (size_t i = 0; i < spans.size(); ++i) {
        const QString text = QString::number(spans[i]);
        const QRectF ink = surface.TextInk(text, figures);
        const double middle = (building.ax[i] + building.ax[i + 1]) / 2;
        // Sets the bottom of the figure's ink 1 mm above the line, whatever space the font leaves
        // below its digits.
        surface.Text(middle - ink.center().x(), chain - 1 * u - ink.bottom(), text, figures);
    }
    const QString text = QString::number(Sum(spans));
    const QRectF ink = surface.TextInk(text, figures);
    surface.Text((building.Left() + building.Right()) / 2 - ink.center().x(),
                 total - 1 * u - ink.bottom(), text, figures);
}

void DrawRooms(DrawingSurface& surface, const Building& building, double u, Random& random) {
    const TextStyle style{QStringLiteral("宋体"), RoundToInt(3.5 * u), false};
    for (size_t j = 0; j + 1 < building.ay.size(); ++j) {
        for (size_t i = 0; i + 1 < building.ax.size(); ++i) {
            // Drawn before the width test, so a skipped name does not change those of later rooms.
            // Names may repeat.
            const QString name = QString::fromUtf16(kRooms[random.Below(kRooms.size())]);
            const QRectF ink = surface.TextInk(name, style);
            // A name may take up to 60 percent of its bay. At 1:300 a 3300 mm bay is 11 mm wide on
            // paper, too narrow for three characters of 3.5 mm.
            if (ink.width() > (building.ax[i + 1] - building.ax[i]) * 0.6) continue;
            TextCentred(surface,
                        {(building.ax[i] + building.ax[i + 1]) / 2,
                         (building.ay[j] + building.ay[j + 1]) / 2},
                        name, style);
        }
    }
}

void DrawTitle(DrawingSurface& surface, const Building& building, int scale, const QString& title,
               double u) {
    const TextStyle big{QStringLiteral("黑体"), RoundToInt(6 * u), true};
    const TextStyle small{QStringLiteral("Times New Roman"), RoundToInt(4.5 * u), false};
    const QString scaleText = QStringLiteral("1:%1").arg(scale);
    const QRectF titleInk = surface.TextInk(title, big);
    const QRectF scaleInk = surface.TextInk(scaleText, small);
    const double gap = 4 * u;
    // Title and scale are centred under the building as one group, so the title alone stands left
    // of the middle. The lines below underline only the title.
    const double width = titleInk.width() + gap + scaleInk.width();
    const double left = (building.Left() + building.Right()) / 2 - width / 2;
    const double baseline = building.Bottom() + 36 * u;  // bottom of the title's ink
    surface.Text(left - titleInk.left(), baseline - titleInk.bottom(), title, big);
    surface.Text(left + titleInk.width() + gap - scaleInk.left(), baseline - scaleInk.bottom(),
                 scaleText, small);
    const int x1 = RoundToInt(left), x2 = RoundToInt(left + titleInk.width());
    const int y = RoundToInt(baseline + 1.5 * u);
    surface.Bar(x1, y, x2, y + std::max(2, RoundToInt(0.7 * u)) - 1);
    const double below = y + 1.8 * u;
    surface.Stroke({static_cast<double>(x1), below}, {static_cast<double>(x2), below},
                   std::max(1.0, 0.25 * u));
}

void DrawNotes(DrawingSurface& surface, const QRect& area, double u) {
    const double left = area.left() + PlanWidth(area) + 6 * u;
    double top = area.top() + 4 * u;
    for (size_t i = 0; i < kNotes.size(); ++i) {
        const TextStyle style = i == 0
                                    ? TextStyle{QStringLiteral("黑体"), RoundToInt(4.5 * u), true}
                                    : TextStyle{QStringLiteral("宋体"), RoundToInt(3.5 * u), false};
        const QString line = QString::fromUtf16(kNotes[i]);
        const QRectF ink = surface.TextInk(line, style);
        // Stops at the first line that does not fit, so the numbered notes are cut off at the end
        // and never skip a number. The height test reserves 6.5 mm for the line itself.
        if (left + ink.width() > area.right() || top + 6.5 * u > area.bottom()) break;
        surface.Text(left - ink.left(), top - ink.top(), line, style);
        top += (i == 0 ? 9 : 6.5) * u;
    }
}

}  // namespace

FloorPlanLayout LayOutFloorPlan(const QRect& area, int dpi, std::uint32_t seed) {
    FloorPlanLayout layout;
    layout.area = area;
    layout.unitsPerMm = dpi / 25.4;
    layout.seed = seed;
    Random random(seed);
    // These count axes, not bays: 4 to 7 across and 3 to 4 down, so the loops below add 3 to 6 and
    // 2 to 3 spans.
    const int columns = 4 + random.Below(4), rows = 3 + random.Below(2);
    for (int i = 1; i < columns; ++i)
        layout.spansX.push_back(kSpansX[random.Below(kSpansX.size())]);
    for (int j = 1; j < rows; ++j)
        layout.spansY.push_back(kSpansY[random.Below(kSpansY.size())]);

    const double u = layout.unitsPerMm;
    const double availW = PlanWidth(area) / u - kLeftRoom - kRightRoom;  // paper millimetres
    const double availH = area.height() / u - kTopRoom - kBottomRoom;
    for (;;) {
        for (int scale : kScales) {
            // Compares real millimetres. With 246 mm free, four bays of 3600 mm need 14400: 1:50
            // offers 12300 and fails, 1:75 offers 18450 and fits if the height does too.
            if (Sum(layout.spansX) <= availW * scale && Sum(layout.spansY) <= availH * scale) {
                layout.scale = scale;
                return layout;
            }
        }
        // Too many bays even at the smallest scale: drop one and try again.
        if (layout.spansX.size() > 1)
            layout.spansX.pop_back();
        else if (layout.spansY.size() > 1)
            layout.spansY.pop_back();
        else {
            // Reached with a single bay left each way, which may still be larger than the area. It
            // ends the search, since otherwise every pass removes one bay.
            layout.scale = kScales.back();
            return layout;
        }
    }
}

void DrawFloorPlan(DrawingSurface& surface, const FloorPlanLayout& layout, const QString& title) {
    // Separate streams for the walls and the room names, so that one never shifts the other.
    Random walls(layout.seed * 2654435761u + 1), rooms(layout.seed * 2246822519u + 7);
    const double u = layout.unitsPerMm;
    const Building building = PlaceBuilding(layout);
    DrawAxes(surface, building, u);
    DrawWalls(surface, building, u, walls);
    DrawDimensions(surface, building, layout.spansX, u);
    DrawRooms(surface, building, u, rooms);
    DrawTitle(surface, building, layout.scale, title, u);
    DrawNotes(surface, layout.area, u);
}

}  // namespace samples
