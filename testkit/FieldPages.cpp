/*
 * Draws synthetic drawing sheets and records beside each one where its frame and title block lie.
 * DrawFieldPage seeds one generator and ChoosePlan settles paper, resolution, rules, inks and
 * layout. DrawFramePage then lays out the block, paints the sheet through InkSurface and stores
 * the same geometry as the truth, while catalogue pages go through DrawTablePage. Strokes, stamps,
 * a lean, scanning, streaks, resampling and quarter turns follow in that order, because the truth
 * stays in the pixels of the straight page and `toPage` gathers the lean and the scale. The steps
 * share the generator, so adding, dropping or moving a random draw changes what comes after it for
 * a given seed. ExpectedCell, TitlePlace and NumberPlace read the truth back.
 */
#include "testkit/FieldPages.h"
#include "testkit/FieldRandom.h"

#include "samples/CataloguePage.h"
#include "samples/DrawingSurface.h"
#include "samples/FloorPlan.h"
#include "testkit/FieldDefects.h"
#include "testkit/FieldDetailDrawing.h"
#include "testkit/FieldStamps.h"

#include "imaging/FontTable.h"
#include "imaging/QuarterTurn.h"
#include "imaging/Rotation.h"
#include "imaging/Rounding.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace testkit {

using namespace samples;

namespace {

using imaging::RoundToInt;

// The limit counts pixels of the page, not bytes. An A1 sheet has about 17.4 million at 150 dpi
// and stays under it, but about 31 million at 200 dpi.
constexpr double kMaxPixels = 18e6;  // larger pages take a lower resolution

// Draws in one ink colour at a time, straight onto the page: bars and text like the sample
// sheets (bars without smoothing, text smoothed), strokes without smoothing.
class InkSurface final : public DrawingSurface {
  public:
    // The painter is active on `page` from here until the surface is destroyed, so the image has
    // to outlive the surface.
    explicit InkSurface(QImage& page) : painter_(&page) {}

    void SetInk(const QColor& ink) { ink_ = ink; }
    // Lines, circles and bars drawn smoothly (bars through SmoothBar), as a vector export does.
    void SetSmooth(bool smooth) { painter_.setRenderHint(QPainter::Antialiasing, smooth); }

    // Both ends belong to the bar: QRect built from two corner points includes both, so a bar with
    // x1 == x2 is one pixel wide. The thickness and length sums elsewhere add 1 for this reason.
    void Bar(int x1, int y1, int x2, int y2) override {
        painter_.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), ink_);
    }
    // The bar drawn `width` pixels thick about its centre line moved by `shift` pixels across,
    // smoothly: a rule of 0.13 mm at 150 dpi half-way between two pixel columns comes out as two
    // columns of mid grey.
    void SmoothBar(const InkBar& bar, double width, double shift) {
        // The longer side gives the direction, and a square counts as lying across. The centre
        // line adds 1 because the ends are inclusive: a bar on row 10 alone has its centre at
        // 10.5. With a width of 0.77 and a shift of 0.5 it covers 10.615 to 11.385, about 0.385 of
        // row 10 and as much of row 11.
        const bool across = bar.x2 - bar.x1 >= bar.y2 - bar.y1;
        // The hint is remembered and put back at the end, so smoothing one bar does not change how
        // later lines and circles are drawn.
        const bool smooth = painter_.testRenderHint(QPainter::Antialiasing);
        painter_.setRenderHint(QPainter::Antialiasing, true);
        if (across) {
            const double centre = (bar.y1 + bar.y2 + 1) / 2.0 + shift;
            painter_.fillRect(QRectF(bar.x1, centre - width / 2, bar.x2 - bar.x1 + 1, width), ink_);
        } else {
            const double centre = (bar.x1 + bar.x2 + 1) / 2.0 + shift;
            painter_.fillRect(QRectF(centre - width / 2, bar.y1, width, bar.y2 - bar.y1 + 1), ink_);
        }
        painter_.setRenderHint(QPainter::Antialiasing, smooth);
    }
    void Shade(const QRect& area, const QColor& colour) { painter_.fillRect(area, colour); }
    QPainter& Painter() { return painter_; }
    // The dash pattern is counted in pen widths, not pixels: at a width of 2 the long dash is 24
    // pixels. The flat cap ends the line exactly at `from` and `to`, so neighbouring strokes do
    // not run into each other.
    void Stroke(QPointF from, QPointF to, double width, bool dashed) override {
        QPen pen(ink_, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        if (dashed) pen.setDashPattern({12, 3, 2, 3});
        painter_.setPen(pen);
        painter_.drawLine(from, to);
    }
    void Circle(QPointF centre, double radius, double width) override {
        painter_.setPen(QPen(ink_, width));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawEllipse(centre, radius, radius);
    }
    // Here `y` is the top of the font's ascent, while QPainter places text by its baseline, hence
    // the ascent added. TextInk measures from the same origin, so a caller can subtract its
    // offsets from a wanted position and pass the result here.
    void Text(double x, double y, const QString& text, const TextStyle& style) override {
        const QFont font = imaging::MakeFont(style.fontName, style.pixelSize, style.bold);
        painter_.setFont(font);
        painter_.setPen(ink_);
        painter_.drawText(QPointF(x, y + QFontMetricsF(font).ascent()), text);
    }
    // tightBoundingRect is relative to the baseline; moving it down by the ascent makes it
    // relative to the point given to Text. Its left edge need not be 0, since a glyph may start
    // beside its origin.
    QRectF TextInk(const QString& text, const TextStyle& style) const override {
        const QFontMetricsF metrics(imaging::MakeFont(style.fontName, style.pixelSize, style.bold));
        return metrics.tightBoundingRect(text).translated(0, metrics.ascent());
    }
    // A line of one pixel that wanders by a pixel either way, as a pen plotter's line does.
    void JitteredBar(const InkBar& bar, std::mt19937& random) {
        // Walks the bar pixel by pixel with an offset across it that changes about once in 120
        // pixels. The clamp holds it to one pixel either side, so a step outward at the limit
        // leaves it where it is. Only the first row or column of the bar is followed, which is why
        // DrawBar sends bars one pixel thick here. A random number is taken for each pixel, so the
        // length of a bar affects later choices.
        const bool across = bar.x2 - bar.x1 >= bar.y2 - bar.y1;
        const int length = across ? bar.x2 - bar.x1 : bar.y2 - bar.y1;
        int offset = 0;
        for (int i = 0; i <= length; ++i) {
            if (Chance(random, 1.0 / 120))
                offset = std::clamp(offset + (Chance(random, 0.5) ? 1 : -1), -1, 1);
            const int x = across ? bar.x1 + i : bar.x1 + offset;
            const int y = across ? bar.y1 + offset : bar.y1 + i;
            painter_.fillRect(QRect(x, y, 1, 1), ink_);
        }
    }

  private:
    QPainter painter_;
    QColor ink_ = Qt::black;
};

// ChoosePlan turns these marks into margins wide enough for them, and DrawFramePage paints them.
// WideBinding has nothing to paint, it only moves the frame's left edge; NotesBox stands inside
// the frame and takes space from the drawing.
enum class Mark { PlotStamp, TrimLine, Countersign, NotesBox, WideBinding };

// The fonts of the block's texts (Windows names, see imaging/FontTable.h).
struct TextFonts {
    // These defaults serve the kinds that get no fonts of their own, and also the small table and
    // the ruled boxes, whose calls to WriteCellText pass no fonts.
    QString label = QStringLiteral("宋体");
    QString title = QStringLiteral("黑体");
    QString number = QStringLiteral("Times New Roman");
    QString signature = QStringLiteral("楷体");
    bool boldTitle = true, boldNumber = true;
};

// Picks label, title and number fonts independently, so a block may mix them or use one font
// throughout. The signature font keeps its default. ChoosePlan calls this for the kinds from
// AntiAliased onward in the order of the enumeration, so the position of a new kind there decides
// whether it gets random fonts.
TextFonts RandomFonts(std::mt19937& random) {
    const char16_t* cjk[] = {u"宋体", u"仿宋", u"黑体", u"楷体"};
    const char* latin[] = {"Times New Roman", "Arial", "宋体", "黑体"};
    TextFonts fonts;
    fonts.label = QString::fromUtf16(cjk[UniformInt(random, 0, 3)]);
    fonts.title = QString::fromUtf16(cjk[UniformInt(random, 0, 3)]);
    fonts.number = QString::fromUtf8(latin[UniformInt(random, 0, 3)]);
    fonts.boldTitle = Chance(random, 0.6);
    fonts.boldNumber = Chance(random, 0.5);
    return fonts;
}

struct Paper {
    const char* name;
    double width, height;  // mm
};
// ChoosePaper and DrawTablePage pick from this table by index, so a changed order changes which
// sheets they draw.
constexpr std::array<Paper, 5> kPapers = {{{"A3", 420, 297},
                                           {"A2", 594, 420},
                                           {"A1", 841, 594},
                                           {"A3 portrait", 297, 420},
                                           {"A4 portrait", 210, 297}}};

// Everything chosen for a frame page before it is drawn.
struct PagePlan {
    // ChoosePlan fills the plan and DrawFramePage only reads it. DrawFieldPage may still change
    // the rules in between, which works because the block is laid out from the plan afterwards.
    FieldKind kind;
    Paper paper;
    int dpi = 150;
    // Derived from `dpi` in ChoosePlan and used for the sizes given in millimetres; a change of
    // `dpi` alone would leave it and `page` out of step.
    double u = 0;  // pixels per mm
    QSize page;
    double leftMm = 25, topMm = 10, rightMm = 10, bottomMm = 10;
    // A value below 0 means that `leftMm` applies.
    int leftPx = -1;  // a binding margin given in pixels instead
    int frameThickness = 4;
    BlockRules rules;
    bool jitter = false;
    BlockLayout layout = BlockLayout::BottomTable;
    QColor frameInk = Qt::black, tableInk = Qt::black, drawingInk = Qt::black, textInk = Qt::black;
    bool topRightTable = false;
    std::vector<Mark> marks;
    QStringList notes;

    // Drawn smoothly: rules of the block `innerRuleWidth` pixels wide (when above 0) at a random
    // fraction of a pixel from their places, the frame and the block's border as drawn.
    bool smooth = false;
    double innerRuleWidth = 0;
    QColor innerRuleInk;  // the block's inner rules, when valid (grey in a colour plot)
    QColor labelShade;    // the fill of its label cells, when valid
    TextFonts fonts;
    // `dpi` is the resolution of the drawing, before the reduction. A page saved at 120 dpi with a
    // factor of 1.5 has `dpi` 180, and the truth gets 120 once the page has been reduced.
    double resample = 1;         // drawn at resample x the resolution the page is saved at
    bool detailDrawing = false;  // a dense detail drawing instead of a floor plan
};

// The random number is drawn before the kind is looked at, so the choice uses up one draw for each
// kind, even for SmallDense, which is always A4. Thresholds are cumulative: in the last line A3
// has 45 %, A2 25 %, A1 15 %, A3 portrait 10 % and A4 portrait 5 %. Edge strips get landscape
// sheets only.
Paper ChoosePaper(FieldKind kind, std::mt19937& random) {
    const double p = Uniform(random, 0, 1);
    if (kind == FieldKind::SmallDense) return kPapers[4];
    if (kind == FieldKind::CornerBlock)
        return kPapers[p < 0.3 ? 0 : p < 0.5 ? 1 : p < 0.75 ? 3 : 4];
    if (kind == FieldKind::EdgeStrip) return kPapers[p < 0.5 ? 0 : p < 0.85 ? 1 : 2];
    return kPapers[p < 0.45 ? 0 : p < 0.7 ? 1 : p < 0.85 ? 2 : p < 0.95 ? 3 : 4];
}

int ChooseDpi(const Paper& paper, const FieldPageOptions& options, std::mt19937& random,
              std::initializer_list<int> dpis = {100, 120, 150, 200}) {
    // Keeps the resolutions within the caller's cap and the pixel limit, then picks one evenly.
    // With a cap of 200 an A1 sheet can have 100, 120 or 150 dpi, an A2 sheet all four. 100 dpi is
    // exempt from the pixel limit but not from the cap.
    std::vector<int> allowed;
    for (int dpi : dpis) {
        const double pixels = paper.width * paper.height * dpi * dpi / (25.4 * 25.4);
        if (dpi <= options.maxDotsPerInch && (pixels <= kMaxPixels || dpi == 100))
            allowed.push_back(dpi);
    }
    // Reached when the cap lies below each resolution offered, for instance a cap of 80. The page
    // then takes the cap itself, though not less than 50 dpi, and the list is never empty when the
    // pick below indexes it.
    if (allowed.empty()) allowed.push_back(std::max(options.maxDotsPerInch, 50));
    return allowed[static_cast<size_t>(
        UniformInt(random, 0, static_cast<int>(allowed.size()) - 1))];
}

QColor LightInk(std::mt19937& random) {
    const QColor inks[] = {QColor(0, 255, 255),   QColor(0, 255, 0),    QColor(255, 255, 0),
                           QColor(128, 255, 128), QColor(80, 220, 255), QColor(255, 230, 0)};
    return inks[UniformInt(random, 0, 5)];
}

// Works from the general to the particular: paper and resolution first, then margins and rule
// widths drawn for all kinds, then what the kind overrides, the layout, and finally the margins
// its marks need. Later steps overwrite earlier ones, so their order matters.
PagePlan ChoosePlan(FieldKind kind, const FieldPageOptions& options, std::mt19937& random) {
    PagePlan plan;
    plan.kind = kind;
    plan.paper = ChoosePaper(kind, random);
    if (kind == FieldKind::SmallDense) {
        // A detail sheet is drawn finer than the cap of the other kinds (300 dpi under the
        // usual cap of 200).
        FieldPageOptions finer = options;
        // A cap of 200 becomes 300 and allows both resolutions offered here. Under a cap of 160
        // the raised value is below 240, and ChooseDpi falls back to the raised cap itself.
        finer.maxDotsPerInch = options.maxDotsPerInch * 3 / 2;
        plan.dpi = ChooseDpi(plan.paper, finer, random, {240, 300});
    } else if (kind == FieldKind::Resampled) {
        // Saved at 100 to 150 dpi from a drawing at 1.5 to 3 times that.
        const int saved = ChooseDpi(plan.paper, options, random, {100, 120, 150});
        // Only factors whose drawing stays within 1.4 times the usual pixel limit, 25.2 million,
        // are kept. An A2 sheet saved at 100 dpi may be drawn at up to 250 dpi, about 24.2 million
        // pixels; at 300 dpi it would have 34.8 million.
        std::vector<double> factors;
        for (double f : {1.5, 2.0, 2.5, 3.0}) {
            const double side = saved * f / 25.4;
            if (plan.paper.width * plan.paper.height * side * side <= 1.4 * kMaxPixels)
                factors.push_back(f);
        }
        // When no factor fits, the smallest is used all the same: an A1 sheet saved at 150 dpi is
        // drawn at 225 dpi although that exceeds the limit.
        plan.resample = factors.empty() ? 1.5
                                        : factors[static_cast<size_t>(UniformInt(
                                              random, 0, static_cast<int>(factors.size()) - 1))];
        plan.dpi = RoundToInt(saved * plan.resample);
    } else {
        plan.dpi = ChooseDpi(plan.paper, options, random);
    }
    // Set once `dpi` is final, since the page size and the rule widths below depend on it.
    plan.u = plan.dpi / 25.4;
    plan.page =
        QSize(RoundToInt(plan.paper.width * plan.u), RoundToInt(plan.paper.height * plan.u));
    plan.leftMm = Uniform(random, 20, 30);
    plan.topMm = Uniform(random, 5, 10);
    plan.rightMm = Uniform(random, 5, 10);
    plan.bottomMm = Uniform(random, 5, 10);
    // The lower bound of 2 pixels keeps these rules from thinning to one pixel at low resolutions.
    // Kinds that want thinner ones set them in the switch below.
    plan.frameThickness = std::max(2, RoundToInt(Uniform(random, 0.35, 1.0) * plan.u));
    plan.rules.rule = std::max(2, RoundToInt(Uniform(random, 0.25, 0.5) * plan.u));
    // The top rule is held to at least the inner rule's thickness, whatever the two random widths
    // are.
    plan.rules.topRule = std::max(plan.rules.rule, RoundToInt(Uniform(random, 0.35, 0.7) * plan.u));
    plan.topRightTable = Chance(random, 0.4);

    switch (kind) {
        case FieldKind::ThinLines:
            // Widths are given in pixels here, whatever the resolution. The inner rules are one
            // pixel thick, so all of them can take the pen's wander when `jitter` is on; the frame
            // and the top rule can only when they come out as 1.
            plan.frameThickness = UniformInt(random, 1, 2);
            plan.rules.rule = 1;
            plan.rules.topRule = UniformInt(random, 1, 2);
            plan.jitter = Chance(random, 0.5);
            if (plan.jitter) plan.notes << QStringLiteral("jitter");
            break;
        case FieldKind::LightRules:
            plan.tableInk = LightInk(random);
            plan.frameInk = Chance(random, 0.7) ? plan.tableInk : QColor(Qt::black);
            plan.drawingInk = Chance(random, 0.5) ? LightInk(random) : QColor(0, 0, 160);
            plan.textInk = Chance(random, 0.5) ? QColor(Qt::black) : QColor(200, 0, 0);
            plan.notes << QStringLiteral("table %1, frame %2")
                              .arg(plan.tableInk.name(), plan.frameInk.name());
            break;
        case FieldKind::MarksOutside: {
            std::vector<Mark> all = {Mark::PlotStamp, Mark::TrimLine, Mark::Countersign,
                                     Mark::NotesBox, Mark::WideBinding};
            // Shuffling and taking the first one or two gives two different marks, never the same
            // one twice. How std::shuffle uses the generator is left to the standard library, so
            // the same seed can give other marks with another library.
            std::shuffle(all.begin(), all.end(), random);
            plan.marks.assign(all.begin(), all.begin() + (Chance(random, 0.6) ? 1 : 2));
            break;
        }
        case FieldKind::AntiAliased:
            // Vector rules of 0.13 to 0.18 mm (0.5 to 1.4 pixels), laid on a 1-pixel grid and
            // drawn where they fall between pixels.
            plan.smooth = true;
            // This is the thickness the block is laid out with, while `innerRuleWidth` is what
            // gets painted. DrawBlockBar recognises an inner rule by this thickness, so a top rule
            // that also comes out as 1 is painted like an inner one.
            plan.rules.rule = 1;
            plan.innerRuleWidth = Uniform(random, 0.13, 0.18) * plan.u;
            plan.rules.topRule = std::max(1, RoundToInt(Uniform(random, 0.2, 0.5) * plan.u));
            if (Chance(random, 0.5)) plan.frameThickness = UniformInt(random, 1, 2);
            plan.notes << QStringLiteral("rules %1 px").arg(plan.innerRuleWidth, 0, 'f', 2);
            break;
        case FieldKind::GreyRules: {
            // Grey rules darker than the tints beside them, as a plot draws them.
            const int grey = UniformInt(random, 90, 160);
            // The lightest channel a rule can have is 160 + 30 = 190, and the darkest channel
            // among the shades is 205, so the rules stay darker than the cells they cross.
            const int tint = UniformInt(random, 0, 2);
            plan.innerRuleInk = tint == 0   ? QColor(grey, grey, grey)
                                : tint == 1 ? QColor(grey, grey, std::min(255, grey + 30))
                                            : QColor(std::min(255, grey + 20), grey, grey);
            const QColor shades[] = {QColor(235, 235, 235), QColor(220, 220, 220),
                                     QColor(205, 205, 205), QColor(225, 235, 250),
                                     QColor(255, 245, 210), QColor(220, 240, 220)};
            plan.labelShade = shades[UniformInt(random, 0, 5)];
            if (Chance(random, 0.5)) {
                plan.smooth = true;
                plan.rules.rule = 1;
                plan.innerRuleWidth = Uniform(random, 1.0, 1.6);
            } else {
                plan.rules.rule = UniformInt(random, 1, 2);
            }
            plan.notes << QStringLiteral("inner rules %1, shade %2")
                              .arg(plan.innerRuleInk.name(), plan.labelShade.name());
            break;
        }
        case FieldKind::Resampled:
            // These are pixels of the drawing, not of the saved page: a 2-pixel rule drawn at 2.5
            // times the resolution covers 0.8 of a saved pixel. In the remaining pages the widths
            // in millimetres from above stand.
            if (Chance(random, 0.6)) {
                plan.frameThickness = UniformInt(random, 1, 3);
                plan.rules.rule = UniformInt(random, 1, 2);
                // Starting the range at the inner rule's thickness keeps the top rule from being
                // the thinner one.
                plan.rules.topRule = UniformInt(random, plan.rules.rule, 3);
            }
            plan.smooth = Chance(random, 0.4);
            if (plan.smooth) plan.innerRuleWidth = Uniform(random, 0.8, 1.5);
            plan.notes << QStringLiteral("drawn at %1 dpi, saved at 1/%2")
                              .arg(plan.dpi)
                              .arg(plan.resample, 0, 'f', 1);
            break;
        case FieldKind::SmallDense:
            plan.frameThickness = std::max(2, RoundToInt(Uniform(random, 0.4, 0.8) * plan.u));
            plan.rules.rule = std::max(1, RoundToInt(Uniform(random, 0.13, 0.25) * plan.u));
            plan.rules.topRule =
                std::max(plan.rules.rule, RoundToInt(Uniform(random, 0.25, 0.5) * plan.u));
            plan.rules.compact = true;
            // `innerRuleWidth` stays 0 here, so the block's rules are still painted as plain bars
            // through DrawBar. The flag only reaches the painter's smoothing and the detail
            // drawing.
            plan.smooth = Chance(random, 0.5);
            plan.detailDrawing = true;
            // Cancels the draw made above for all kinds, so the detail drawing has the width of
            // the frame to itself.
            plan.topRightTable = false;
            plan.leftMm = Uniform(random, 20, 25);
            break;
        default:
            break;
    }
    // The layout starts as the bottom table, and the conditions from here on replace it for some
    // kinds. They name different kinds, so no page has its layout chosen twice.
    if (kind == FieldKind::CornerBlock) plan.layout = BlockLayout::CornerBlock;
    if (kind == FieldKind::SmallDense)
        plan.layout = Chance(random, 0.7) ? BlockLayout::CornerBlock : BlockLayout::BottomTable;
    if (kind == FieldKind::AntiAliased || kind == FieldKind::GreyRules ||
        kind == FieldKind::RuledStamps || kind == FieldKind::Streaks || kind == FieldKind::Turned ||
        kind == FieldKind::Resampled) {
        const double p = Uniform(random, 0, 1);
        plan.layout = p < 0.55  ? BlockLayout::BottomTable
                      : p < 0.8 ? BlockLayout::CornerBlock
                                : BlockLayout::EdgeStrip;
    }
    // The kinds added for the field's variety draw their texts in fonts of their own.
    if (kind >= FieldKind::AntiAliased) plan.fonts = RandomFonts(random);
    if (kind == FieldKind::EdgeStrip) plan.layout = BlockLayout::EdgeStrip;
    if (kind == FieldKind::Skewed || kind == FieldKind::Scanned) {
        const double p = Uniform(random, 0, 1);
        plan.layout = p < 0.6   ? BlockLayout::BottomTable
                      : p < 0.8 ? BlockLayout::CornerBlock
                                : BlockLayout::EdgeStrip;
    }
    if (kind == FieldKind::Crossings && Chance(random, 0.3)) plan.layout = BlockLayout::CornerBlock;

    // Widens the margins so that each mark has room outside the frame. A plot stamp sets the top
    // margin outright, but to at least 10 mm, so a trim line at 2 to 5 mm from the edge still fits
    // whichever of the two comes first. The others use the larger value and never shrink a margin.
    for (Mark mark : plan.marks) {
        switch (mark) {
            case Mark::PlotStamp:
                plan.topMm = Uniform(random, 10, 15);
                plan.notes << QStringLiteral("plot stamp");
                break;
            case Mark::TrimLine:
                plan.topMm = std::max(plan.topMm, Uniform(random, 9, 12));
                plan.rightMm = std::max(plan.rightMm, Uniform(random, 9, 12));
                plan.bottomMm = std::max(plan.bottomMm, Uniform(random, 9, 12));
                plan.notes << QStringLiteral("trim line");
                break;
            case Mark::Countersign:
                plan.leftMm = std::max(plan.leftMm, 25.0);
                plan.notes << QStringLiteral("countersign box");
                break;
            case Mark::NotesBox:
                plan.notes << QStringLiteral("notes box");
                break;
            case Mark::WideBinding:
                // The third of the page width keeps the frame usable on small sheets: A4 portrait
                // at 100 dpi is 827 pixels wide, so the edge moves to 275 instead of 401 or more.
                plan.leftPx = std::min(UniformInt(random, 401, 440), plan.page.width() / 3);
                plan.notes << QStringLiteral("left edge at %1 px").arg(plan.leftPx);
                break;
        }
    }
    return plan;
}

bool Has(const PagePlan& plan, Mark mark) {
    return std::find(plan.marks.begin(), plan.marks.end(), mark) != plan.marks.end();
}

// Only bars one pixel thick whose ends lie at least 30 pixels apart wander. Shorter or thicker
// ones are drawn straight even on a jittered page.
void DrawBar(InkSurface& surface, const InkBar& bar, bool jitter, std::mt19937& random) {
    const bool thin = bar.x1 == bar.x2 || bar.y1 == bar.y2;
    if (jitter && thin && std::max(bar.x2 - bar.x1, bar.y2 - bar.y1) >= 30)
        surface.JitteredBar(bar, random);
    else
        surface.Bar(bar.x1, bar.y1, bar.x2, bar.y2);
}

// A bar of the title block as the plan draws it: an inner rule smoothly at its own width and a
// random fraction of a pixel off (half a pixel as often as not), the others as drawn.
void DrawBlockBar(InkSurface& surface, const PagePlan& plan, const InkBar& bar,
                  std::mt19937& random) {
    // The 1 makes up for the inclusive ends: a bar from row 20 to row 21 is 2 thick. Comparing
    // this with the plan's rule is the only way inner rules are told from the others, as the bars
    // carry no label of their own.
    const int thickness = std::min(bar.x2 - bar.x1, bar.y2 - bar.y1) + 1;
    const bool inner = thickness == plan.rules.rule;
    if (inner && plan.innerRuleInk.isValid()) surface.SetInk(plan.innerRuleInk);
    if (plan.smooth && inner && plan.innerRuleWidth > 0) {
        // Half of the rules fall exactly between two pixel rows or columns, which spreads a thin
        // rule evenly over both; the rest lie anywhere within half a pixel.
        const double shift = Chance(random, 0.5) ? 0.5 : Uniform(random, -0.5, 0.5);
        surface.SmoothBar(bar, plan.innerRuleWidth, shift);
    } else {
        DrawBar(surface, bar, plan.jitter, random);
    }
    // The caller sets the table ink once before its loop over the bars, so an inner rule's own ink
    // has to be undone here or the border after it would take it too.
    surface.SetInk(plan.tableInk);
}

// The largest size (up to `pixels`) at which the text fits `width`; 0 when under 8 pixels.
int FittingSize(const InkSurface& surface, const QString& text, TextStyle style, int pixels,
                double width) {
    // Tries sizes in steps of a tenth, rounded down: from 20 it goes 18, 16, 14, 12, 10, 9, 8 and
    // gives up at 7. Whole-number division makes each step at least one pixel smaller, so the loop
    // ends. The style is a copy, and the caller's own size stays as it was.
    for (style.pixelSize = pixels; style.pixelSize >= 8;
         style.pixelSize = style.pixelSize * 9 / 10) {
        if (surface.TextInk(text, style).width() <= width) return style.pixelSize;
    }
    return 0;
}

// Picks font and wanted size by the cell's role, shrinks the text until it fits 80 % of the cell's
// width, and centres its ink rather than its font box, so that texts without descenders do not sit
// too high.
void WriteCellText(InkSurface& surface, const BlockText& cell, double u,
                   const TextFonts& fonts = {}) {
    const QRect& r = cell.inside;
    TextStyle style{fonts.label, 0, false};
    // The wanted size is the smaller of `mm` on paper and `share` of the cell's height. At 150 dpi
    // a title asks for 6 mm, about 35 pixels, but in a cell 40 pixels high it gets 0.6 x 40 = 24.
    double mm = 3.5, share = 0.5;
    switch (cell.role) {
        case CellRole::Title:
            style = {fonts.title, 0, fonts.boldTitle};
            mm = 6;
            share = 0.6;
            break;
        case CellRole::Number:
            style = {fonts.number, 0, fonts.boldNumber};
            mm = 5;
            share = 0.55;
            break;
        case CellRole::Signature:
            style.fontName = fonts.signature;
            break;
        default:
            break;
    }
    const int wanted = std::max(1, RoundToInt(std::min(mm * u, share * r.height())));
    style.pixelSize = FittingSize(surface, cell.text, style, wanted, 0.8 * r.width());
    // A text that does not fit at 8 pixels is left out, as is one that asks for less: a label in a
    // cell 14 pixels high asks for 7. The list of texts in the truth still holds it.
    if (style.pixelSize == 0) return;
    const QRectF ink = surface.TextInk(cell.text, style);
    const QPointF centre((r.left() + r.right()) / 2.0, (r.top() + r.bottom()) / 2.0);
    if (cell.role == CellRole::Number && cell.text.size() > 1) {
        // The first letter, a clear gap, then the rest.
        const QString letter = cell.text.left(1), rest = cell.text.mid(1);
        // The two parts are measured separately because each has its own offset from its origin.
        // Subtracting `a.left()` and `b.left()` below puts the ink, not the origin, at the wanted
        // place, so the gap between the inks is exactly `gap`.
        const QRectF a = surface.TextInk(letter, style), b = surface.TextInk(rest, style);
        const double gap = std::max(4.0, 0.35 * style.pixelSize);
        const double left = centre.x() - (a.width() + gap + b.width()) / 2;
        // Taken from the ink of the whole text, and used for both parts, so they share one
        // baseline even when their heights differ.
        const double y = centre.y() - ink.center().y();
        surface.Text(left - a.left(), y, letter, style);
        surface.Text(left + a.width() + gap - b.left(), y, rest, style);
        return;
    }
    surface.Text(centre.x() - ink.center().x(), centre.y() - ink.center().y(), cell.text, style);
}

// Draws the left and bottom rules and the two dividers, but no top or right one: the caller puts
// those sides on the frame's own corner, and the frame's lines close the table. The first column
// takes a third of the width.
void DrawSmallTable(InkSurface& surface, const QRect& table, int rule, double u) {
    const int split = table.left() + table.width() / 3;
    const int middle = table.top() + table.height() / 2;
    surface.Bar(table.left(), table.top(), table.left() + rule - 1, table.bottom());
    surface.Bar(table.left(), table.bottom() - rule + 1, table.right(), table.bottom());
    surface.Bar(table.left(), middle, table.right(), middle + rule - 1);
    surface.Bar(split, table.top(), split + rule - 1, table.bottom());
    const QString texts[] = {QStringLiteral("工程名称"), QStringLiteral("某某花园住宅楼"),
                             QStringLiteral("子项名称"), QStringLiteral("结构工程")};
    // Neighbouring entries bound a row, so row 0 runs from the top to the middle and row 1 from
    // there to the bottom. Each cell starts `rule` pixels later to clear the rule on its upper and
    // left side.
    const int rows[] = {table.top(), middle, table.bottom()};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            const QRect cell(QPoint(c == 0 ? table.left() + rule : split + rule, rows[r] + rule),
                             QPoint(c == 0 ? split - 1 : table.right() - 1, rows[r + 1] - 1));
            WriteCellText(surface, {cell, texts[r * 2 + c], CellRole::Label}, u);
        }
    }
}

// A box of `rows` ruled rows with a caption in each: a notes box or a countersign box.
void DrawRuledBox(InkSurface& surface, const QRect& box, int rows, int rule, double u,
                  const QStringList& captions) {
    // The four border bars run inward from the box's outer edges, so the box covers exactly the
    // rectangle given, whatever the rule's thickness.
    surface.Bar(box.left(), box.top(), box.right(), box.top() + rule - 1);
    surface.Bar(box.left(), box.bottom() - rule + 1, box.right(), box.bottom());
    surface.Bar(box.left(), box.top(), box.left() + rule - 1, box.bottom());
    surface.Bar(box.right() - rule + 1, box.top(), box.right(), box.bottom());
    for (int i = 1; i < rows; ++i) {
        // Multiplying before dividing spreads the remainder over the rows instead of leaving it to
        // the last: a height of 100 in 3 rows puts the rules at 33 and 66. The caption cells below
        // use the same sum and so line up with them.
        const int y = box.top() + box.height() * i / rows;
        surface.Bar(box.left(), y, box.right(), y + rule - 1);
    }
    // Stops at whichever runs out first: rows beyond the captions stay blank, and captions beyond
    // the rows are dropped.
    for (int i = 0; i < rows && i < captions.size(); ++i) {
        const QRect cell(
            QPoint(box.left() + rule + 2, box.top() + box.height() * i / rows + rule + 1),
            QPoint(box.right() - rule - 2, box.top() + box.height() * (i + 1) / rows - 2));
        if (cell.height() > 8 && cell.width() > 8)
            WriteCellText(surface, {cell, captions[i], CellRole::Label}, u);
    }
}

// Lays out the block first, stores that layout in the truth and paints from the stored copy, so
// the picture and the truth cannot drift apart. Coordinates here are those of the straight page.
// The later steps change the image but leave the frame and block rectangles as they are.
FieldPage DrawFramePage(const PagePlan& plan, std::uint32_t seed, std::mt19937& random) {
    const double u = plan.u;
    const QSize size = plan.page;
    const int left = plan.leftPx >= 0 ? plan.leftPx : RoundToInt(plan.leftMm * u);
    // Both corners are pixels that belong to the frame, hence the 1 taken off the width and
    // height: without it the right and bottom margins would be a pixel short.
    const QRect frame(QPoint(left, RoundToInt(plan.topMm * u)),
                      QPoint(size.width() - 1 - RoundToInt(plan.rightMm * u),
                             size.height() - 1 - RoundToInt(plan.bottomMm * u)));
    const int tf = plan.frameThickness;

    FieldPage page;
    FieldTruth& truth = page.truth;
    truth.kind = plan.kind;
    truth.drawingClass = 8;
    truth.frame = frame;
    truth.frameThickness = tf;
    truth.dotsPerInch = plan.dpi;
    truth.block = LayOutTitleBlock(plan.layout, frame, tf, u, plan.rules, random);

    // A new QImage has undefined contents, so it is filled before the painter starts on it.
    page.image = QImage(size, QImage::Format_RGB32);
    page.image.fill(Qt::white);
    InkSurface surface(page.image);

    // The frame.
    surface.SetInk(plan.frameInk);
    // Each edge is measured inward from the frame's rectangle, so its outer side stays put
    // whatever the thickness. The bars overlap in the corners and leave no notch there.
    const InkBar edges[] = {{frame.left(), frame.top(), frame.right(), frame.top() + tf - 1},
                            {frame.left(), frame.bottom() - tf + 1, frame.right(), frame.bottom()},
                            {frame.left(), frame.top(), frame.left() + tf - 1, frame.bottom()},
                            {frame.right() - tf + 1, frame.top(), frame.right(), frame.bottom()}};
    for (const InkBar& edge : edges)
        DrawBar(surface, edge, plan.jitter, random);

    // The title block: shaded label cells first, the rules over them.
    if (plan.labelShade.isValid()) {
        for (const BlockText& text : truth.block.texts) {
            if (text.role == CellRole::Label) surface.Shade(text.inside, plan.labelShade);
        }
    }
    // Switched on after the frame has been drawn and left on for the rest of the page, so the
    // lines and circles of the plan follow it too.
    surface.SetSmooth(plan.smooth);
    surface.SetInk(plan.tableInk);
    for (const InkBar& bar : truth.block.bars)
        DrawBlockBar(surface, plan, bar, random);
    surface.SetInk(plan.textInk);
    for (const BlockText& text : truth.block.texts)
        WriteCellText(surface, text, u, plan.fonts);

    // The drawing: a plan in the space the block and the boxes leave.
    const QRect& block = truth.block.outer;
    // Starts as the space within the frame's lines. An edge strip takes its right side; both other
    // layouts take its lower side over the full width, so the space beside a corner block stays
    // empty.
    QRect area(QPoint(frame.left() + tf, frame.top() + tf),
               QPoint(frame.right() - tf, frame.bottom() - tf));
    if (plan.layout == BlockLayout::EdgeStrip)
        area.setRight(block.left() - 1);
    else
        area.setBottom(block.top() - 1);
    const int rule = plan.rules.rule;
    if (plan.topRightTable && plan.layout != BlockLayout::EdgeStrip) {
        // The table is 70 mm wide but at most 560 pixels: at 150 dpi it is 413 wide, while at 240
        // dpi the 661 it would have are cut to 560. It shares its top and right sides with the
        // frame, as DrawSmallTable needs.
        const QRect table(QPoint(frame.right() - RoundToInt(std::min(70 * u, 560.0)), frame.top()),
                          QPoint(frame.right(), frame.top() + RoundToInt(16 * u)));
        surface.SetInk(plan.tableInk);
        DrawSmallTable(surface, table, std::max(rule, 2), u);
        area.setTop(table.bottom() + 1);
    }
    if (Has(plan, Mark::NotesBox)) {
        const QRect box(
            QPoint(frame.left(), Chance(random, 0.5)
                                     ? frame.top()
                                     : frame.top() + RoundToInt(Uniform(random, 5, 20) * u)),
            QSize(RoundToInt(Uniform(random, 60, 120) * u),
                  RoundToInt(Uniform(random, 25, 60) * u)));
        surface.SetInk(plan.tableInk);
        DrawRuledBox(surface, box, UniformInt(random, 3, 6), std::max(rule, tf), u,
                     {QStringLiteral("说明"), QStringLiteral("1. 本图尺寸以毫米计"),
                      QStringLiteral("2. 混凝土强度等级C30"), QStringLiteral("3. 钢筋保护层25"),
                      QStringLiteral("4. 未注明者见总说明")});
        // The drawing moves to the right of the box over its whole height, even where the box
        // covers only the upper part.
        area.setLeft(box.right() + 1);
    }
    // The space left on each side of the drawing, in millimetres turned into pixels.
    const int gap = RoundToInt((plan.detailDrawing ? 4 : 12) * u);
    const QRect planArea = area.adjusted(gap, gap, -gap, -gap);
    // The detail drawing gets the painter itself rather than the surface, so it does not use the
    // surface's ink.
    if (plan.detailDrawing) {
        // A detail sheet fills its frame down to a few millimetres over the block.
        DrawDetailDrawing(surface.Painter(), planArea, u, plan.smooth, random);
    } else if (planArea.width() > 40 * u && planArea.height() > 40 * u) {
        surface.SetInk(plan.drawingInk);
        // The plan is laid out from `seed`, not from the running generator, so it takes no draws
        // from `random`. A remaining space of 40 mm or less in either direction gets no plan at
        // all.
        DrawFloorPlan(surface, LayOutFloorPlan(planArea, plan.dpi, seed), QStringLiteral("平面图"));
    }

    // Marks outside the frame.
    surface.SetInk(Qt::black);
    if (Has(plan, Mark::PlotStamp)) {
        const TextStyle style{QStringLiteral("宋体"), RoundToInt(Uniform(random, 2.5, 3.5) * u),
                              false};
        const QString stamp =
            QStringLiteral("打印：2024-03-15 14:22  某某设计研究院  出图专用  PLOT 1:1");
        const QRectF ink = surface.TextInk(stamp, style);
        // The stamp begins anywhere along the frame's top side such that it ends within it. If it
        // is wider than the frame, the upper limit falls back to the left edge, which keeps the
        // range from turning round.
        const double x = Uniform(random, frame.left(),
                                 std::max<double>(frame.left(), frame.right() - ink.width()));
        // Centres the ink halfway between the page's top edge and the frame, in the 10 mm or more
        // that ChoosePlan set aside.
        const double y = frame.top() / 2.0 - ink.center().y();
        surface.Text(x, y, stamp, style);
    }
    if (Has(plan, Mark::TrimLine)) {
        const int d = RoundToInt(Uniform(random, 2, 5) * u);
        const int t = UniformInt(random, 1, 2);
        // The same distance from all four page edges; the 1 accounts for the last row and column
        // being size minus 1.
        const QRect trim(QPoint(d, d), QPoint(size.width() - 1 - d, size.height() - 1 - d));
        surface.Bar(trim.left(), trim.top(), trim.right(), trim.top() + t - 1);
        surface.Bar(trim.left(), trim.bottom() - t + 1, trim.right(), trim.bottom());
        surface.Bar(trim.left(), trim.top(), trim.left() + t - 1, trim.bottom());
        surface.Bar(trim.right() - t + 1, trim.top(), trim.right(), trim.bottom());
    }
    if (Has(plan, Mark::Countersign)) {
        const int boxLeft = RoundToInt(Uniform(random, 3, 6) * u);
        // Half of the boxes end on the frame's left edge and share its line, the others stop 2 to
        // 4 mm short of it.
        const int boxRight = Chance(random, 0.5)
                                 ? frame.left()
                                 : frame.left() - RoundToInt(Uniform(random, 2, 4) * u);
        const QRect box(QPoint(boxLeft, frame.top()),
                        QPoint(boxRight, frame.top() + RoundToInt(Uniform(random, 50, 100) * u)));
        if (box.width() > 20)
            DrawRuledBox(
                surface, box, UniformInt(random, 4, 6), UniformInt(random, 1, 2), u,
                {QStringLiteral("会签"), QStringLiteral("建筑"), QStringLiteral("结构"),
                 QStringLiteral("给排水"), QStringLiteral("电气"), QStringLiteral("暖通")});
    }
    return page;
}

// Draws a catalogue page with a random number of entries and takes the truth from the table's
// layout. It has no title block, so `truth.block` is not filled in here.
FieldPage DrawTablePage(const FieldPageOptions& options, std::mt19937& random) {
    // A3 has 60 %, and the second draw splits the rest evenly, 20 % each for A3 portrait and A4
    // portrait.
    const Paper paper = kPapers[Chance(random, 0.6) ? 0 : Chance(random, 0.5) ? 3 : 4];
    const int dpi = ChooseDpi(paper, options, random);
    const double u = dpi / 25.4;
    CataloguePageDesign design;
    design.page = QSize(RoundToInt(paper.width * u), RoundToInt(paper.height * u));
    design.dotsPerInch = dpi;
    design.projectLine = QStringLiteral("工程名称：某某小区%1#楼　　设计阶段：施工图")
                             .arg(UniformInt(random, 1, 30));
    // The number is padded to two digits, so 5 gives M-05.
    design.number = QStringLiteral("M-%1").arg(UniformInt(random, 1, 9), 2, 10, QLatin1Char('0'));
    design.sheets = UniformInt(random, 1, 3);
    // Drawn after the number of sheets and limited by it, so the page never claims to be sheet 3
    // of 2.
    design.sheet = UniformInt(random, 1, design.sheets);
    const int entries = UniformInt(random, 3, kCatalogueRows);
    static const char16_t* titles[] = {u"设计说明",   u"总平面图", u"一层平面图", u"二层平面图",
                                       u"屋面平面图", u"立面图",   u"剖面图",     u"楼梯详图"};
    for (int i = 0; i < entries; ++i)
        design.entries.push_back({QStringLiteral("S-%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                                  QString::fromUtf16(titles[UniformInt(random, 0, 7)]),
                                  QStringLiteral("A%1").arg(UniformInt(random, 1, 3))});
    design.firstSerial = UniformInt(random, 1, 20);

    FieldPage page;
    page.image = QImage(design.page, QImage::Format_RGB32);
    page.image.fill(Qt::white);
    {
        // The braces end the surface, and its painter with it, as soon as the page has been drawn.
        InkSurface surface(page.image);
        DrawCataloguePage(surface, design);
    }
    // Laid out from the same design that was just drawn, so this has to stay after the last change
    // to it.
    const CatalogueLayout layout = LayOutCataloguePage(design);
    page.truth.kind = FieldKind::TablePage;
    page.truth.drawingClass = 4;
    page.truth.frame = layout.table;
    page.truth.frameThickness = layout.border;
    page.truth.dotsPerInch = dpi;
    page.truth.description = QStringLiteral("%1 %2 dpi, %3 entries")
                                 .arg(QLatin1String(paper.name))
                                 .arg(dpi)
                                 .arg(entries);
    return page;
}

// Signatures and seals over the title block.
void SignAndSeal(FieldPage& page, double u, std::mt19937& random, QStringList& notes) {
    const QRect block = page.truth.block.outer;
    // A page without strokes always gets seals, so one of the two is present on each page of this
    // kind. The draw for the seals is skipped in that case, which shifts the random numbers after
    // it.
    const bool strokes = Chance(random, 0.8);
    const bool seals = !strokes || Chance(random, 0.7);
    if (strokes) {
        const int count = UniformInt(random, 1, 3);
        for (int i = 0; i < count; ++i) {
            // Strokes may start up to 3 mm above the block, so some of them cross its top rule
            // from outside.
            const QPointF from(Uniform(random, block.left(), block.right()),
                               Uniform(random, block.top() - 3 * u, block.bottom()));
            // Mostly within 0.6 radians of level, about 34 degrees either way. Three in ten are
            // turned 1.2 further, to between 0.6 and 1.8, which makes them steep; with y pointing
            // down they run downward.
            const double angle = Uniform(random, -0.6, 0.6) + (Chance(random, 0.3) ? 1.2 : 0);
            const double length = Uniform(random, 25, 70) * u;
            DrawSignatureStroke(page.image, from,
                                from + QPointF(std::cos(angle), std::sin(angle)) * length,
                                Uniform(random, 0.35, 0.8) * u, random);
        }
        notes << QStringLiteral("%1 strokes").arg(count);
    }
    if (seals) {
        const int count = UniformInt(random, 1, 2);
        for (int i = 0; i < count; ++i) {
            const QPointF centre(Uniform(random, block.left(), block.right()),
                                 Uniform(random, block.top(), block.bottom()));
            const bool multiply = Chance(random, 0.6);
            DrawSeal(page.image, centre, Uniform(random, 36, 45) * u, multiply, random);
        }
        notes << QStringLiteral("%1 seals").arg(count);
    }
}

}  // namespace

// Written out by hand: a new kind has to be added here to be listed, and to FieldKindName to get a
// name.
std::vector<FieldKind> AllFieldKinds() {
    return {FieldKind::Clean,        FieldKind::TablePage,   FieldKind::Skewed,
            FieldKind::ThinLines,    FieldKind::Crossings,   FieldKind::LightRules,
            FieldKind::MarksOutside, FieldKind::Scanned,     FieldKind::CornerBlock,
            FieldKind::EdgeStrip,    FieldKind::AntiAliased, FieldKind::Resampled,
            FieldKind::GreyRules,    FieldKind::RuledStamps, FieldKind::Streaks,
            FieldKind::Turned,       FieldKind::SmallDense};
}

// The names are string literals, so the pointer stays valid and nobody frees it. A kind without a
// case gets the empty string.
const char* FieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Clean:
            return "clean";
        case FieldKind::TablePage:
            return "table page";
        case FieldKind::Skewed:
            return "skewed";
        case FieldKind::ThinLines:
            return "thin lines";
        case FieldKind::Crossings:
            return "strokes, seals";
        case FieldKind::LightRules:
            return "light colours";
        case FieldKind::MarksOutside:
            return "marks outside";
        case FieldKind::Scanned:
            return "scanned";
        case FieldKind::CornerBlock:
            return "corner block";
        case FieldKind::EdgeStrip:
            return "edge strip";
        case FieldKind::AntiAliased:
            return "anti-aliased";
        case FieldKind::Resampled:
            return "resampled";
        case FieldKind::GreyRules:
            return "grey rules";
        case FieldKind::RuledStamps:
            return "ruled stamps";
        case FieldKind::Streaks:
            return "streaks";
        case FieldKind::Turned:
            return "turned";
        case FieldKind::SmallDense:
            return "small A4";
    }
    return "";
}

namespace {

ScanDefects RandomScan(std::mt19937& random, QStringList& notes) {
    ScanDefects defects;
    // The green channel carries the level noted for the page. Red lies up to 10 above and blue up
    // to 15 below it, which gives paper between neutral and yellowish.
    const int grey = UniformInt(random, 175, 235);
    defects.paper = QColor(std::min(255, grey + UniformInt(random, 0, 10)), grey,
                           std::max(0, grey - UniformInt(random, 0, 15)));
    defects.shading = Uniform(random, 0, 0.12);
    defects.blurSigma = Chance(random, 0.8) ? Uniform(random, 0.5, 1.3) : 0;
    defects.noiseSigma = Uniform(random, 3, 14);
    defects.jpegQuality = Chance(random, 0.85) ? UniformInt(random, 30, 80) : 0;
    notes << QStringLiteral("paper %1, blur %2, noise %3, jpeg %4")
                 .arg(grey)
                 .arg(defects.blurSigma, 0, 'f', 1)
                 .arg(defects.noiseSigma, 0, 'f', 1)
                 .arg(defects.jpegQuality);
    return defects;
}

// One or two ruled stamps over the title block, somewhere along it, partly above it as often
// as not.
void PressStamps(FieldPage& page, double u, std::mt19937& random, QStringList& notes) {
    // The block's rectangle is in straight pixels, so the stamps have to be pressed before the
    // page is turned; they then lean with it.
    const QRect block = page.truth.block.outer;
    const int count = Chance(random, 0.7) ? 1 : 2;
    for (int i = 0; i < count; ++i) {
        StampStyle style;
        style.red = Chance(random, 0.5);
        style.pressed = Chance(random, 0.7);
        style.degrees = Uniform(random, 0.5, 4) * (Chance(random, 0.5) ? 1 : -1);
        style.multiply = Chance(random, 0.6);
        style.asBuilt = Chance(random, 0.5);
        const double widthMm = style.asBuilt ? Uniform(random, 60, 85) : Uniform(random, 45, 70);
        const double heightMm = style.asBuilt ? Uniform(random, 35, 55) : Uniform(random, 25, 40);
        // Half sizes in pixels, since the stamp is placed by its centre.
        const double halfWidth = widthMm * u / 2, halfHeight = heightMm * u / 2;
        // The centre keeps 0.6 of the half width from the block's sides, so before its own turn a
        // stamp sticks out by at most 0.4 of it. For a stamp 60 mm wide at 150 dpi the half width
        // is 177 pixels and the overhang up to 71. On a block too narrow for this the range
        // shrinks to its lower end.
        const double x = Uniform(
            random, block.left() + halfWidth * 0.6,
            std::max<double>(block.left() + halfWidth * 0.6, block.right() - halfWidth * 0.6));
        // From 70 % of the stamp's height above the block down to its lower edge level with the
        // block's. When the block is too low for that, the upper limit gives way and the stamp
        // stays at the highest place.
        const double y =
            Uniform(random, block.top() - halfHeight * 0.4,
                    std::max<double>(block.top() - halfHeight * 0.4, block.bottom() - halfHeight));
        DrawRuledStamp(page.image, QPointF(x, y), widthMm, heightMm, u, style, random);
        notes << QStringLiteral("%1 %2 stamp%3")
                     .arg(QLatin1String(style.red ? "red" : "black"),
                          QLatin1String(style.asBuilt ? "as-built" : "approval"),
                          style.pressed
                              ? QStringLiteral(" turned %1°").arg(style.degrees, 0, 'f', 1)
                              : QString());
    }
}

// One to three streaks along the scanner's feed, most of them through the title block.
void StreakPage(FieldPage& page, std::mt19937& random, QStringList& notes) {
    const bool vertical = Chance(random, 0.75);
    const int count = UniformInt(random, 1, 3);
    // The page may have been turned by now, so the block is taken through `toPage` first. The
    // result is the upright rectangle around the leaning block, a little larger than the block
    // itself.
    const QRectF block = page.truth.toPage.mapRect(QRectF(page.truth.block.outer));
    for (int i = 0; i < count; ++i) {
        const double length = vertical ? page.image.width() : page.image.height();
        const double low = vertical ? block.left() : block.top();
        const double high = vertical ? block.right() : block.bottom();
        // Three in four streaks aim at the block and the rest fall anywhere on the page, where
        // they may still hit it. For a vertical streak the position is a column, for a horizontal
        // one a row.
        const double position =
            Chance(random, 0.75) ? Uniform(random, low, high) : Uniform(random, 0, length);
        const double width = Uniform(random, 0.8, 4);
        const int darkness = UniformInt(random, 90, 230);
        DrawScannerStreak(page.image, vertical, position, width, darkness, random);
        notes << QStringLiteral("%1 streak at %2, %3 px")
                     .arg(QLatin1String(vertical ? "vertical" : "horizontal"))
                     .arg(position, 0, 'f', 0)
                     .arg(width, 0, 'f', 1);
    }
}

// A sheet scanned sideways or upside down: the whole page turned by quarter turns, last.
void TurnByQuarters(FieldPage& page, int quarterTurns, QStringList& notes) {
    // `toPage` is left alone, so it still leads to the page as it was before this turn; the count
    // is kept separately in `quarterTurns`. ExpectedCell depends on this, and a later step that
    // uses `toPage` on the turned image would miss its place.
    page.image = imaging::TurnedByQuarters(page.image, quarterTurns);
    page.truth.quarterTurns = quarterTurns;
    notes << QStringLiteral("turned %1°").arg(90 * quarterTurns);
}

}  // namespace

// Chooses a plan, draws the straight page, then applies the defects of the kind one after another
// while keeping the truth in step. The same kind, seed and options repeat the same draws.
FieldPage DrawFieldPage(FieldKind kind, std::uint32_t seed, const FieldPageOptions& options) {
    // Mixing in the kind gives different kinds different random streams under the same seed.
    // Changing one of these values changes the pages of all seeds.
    std::seed_seq sequence{seed, static_cast<std::uint32_t>(kind), 0x4d6f7276u};
    std::mt19937 random(sequence);
    if (kind == FieldKind::TablePage) return DrawTablePage(options, random);
    if (kind == FieldKind::Turned && Chance(random, 0.15)) {
        // A catalogue page turned too.
        FieldPage page = DrawTablePage(options, random);
        // DrawTablePage has set the kind to TablePage; the caller asked for a turned page. The
        // description is rebuilt as well so that it mentions the turn.
        page.truth.kind = kind;
        QStringList notes = {page.truth.description};
        TurnByQuarters(page, UniformInt(random, 1, 3), notes);
        page.truth.description = notes.join(QStringLiteral(", "));
        return page;
    }

    PagePlan plan = ChoosePlan(kind, options, random);
    bool scanned = kind == FieldKind::Scanned;
    if (kind == FieldKind::Turned || kind == FieldKind::Streaks) {
        // Turned sheets and streaks come from scanners: mostly scanned, some smoothed exports.
        scanned = Chance(random, 0.5);
        // Applies to 40 % of the sheets that are not scanned, a fifth of both kinds. The rule is
        // set before DrawFramePage because the block is laid out with it.
        if (!scanned && Chance(random, 0.4)) {
            plan.smooth = true;
            plan.rules.rule = 1;
            plan.innerRuleWidth = Uniform(random, 0.6, 1.4);
        }
    }
    FieldPage page = DrawFramePage(plan, seed, random);
    QStringList notes = plan.notes;
    // Strokes and seals, like the stamps after them, are placed by the block's straight
    // coordinates, so both come before the turn.
    if (kind == FieldKind::Crossings) SignAndSeal(page, plan.u, random, notes);
    if (kind == FieldKind::RuledStamps) PressStamps(page, plan.u, random, notes);

    // 0 stands for a page that is not turned. The angles drawn below are at least 0.1 degrees in
    // size, so a chosen turn cannot be mistaken for none.
    double turn = 0;
    if (kind == FieldKind::Skewed) turn = Uniform(random, 0.1, 5) * (Chance(random, 0.5) ? 1 : -1);
    if (kind == FieldKind::Scanned && Chance(random, 0.6))
        turn = Uniform(random, 0.1, 1.5) * (Chance(random, 0.5) ? 1 : -1);
    if ((kind == FieldKind::Turned || kind == FieldKind::Streaks) && scanned && Chance(random, 0.5))
        turn = Uniform(random, 0.1, 1.2) * (Chance(random, 0.5) ? 1 : -1);
    if (turn != 0) {
        // TurnPage reports through this transform where the straight pixels went. The lean is
        // noted with the opposite sign of the turn.
        QTransform toTurned;
        page.image = TurnPage(page.image, turn, toTurned);
        page.truth.toPage = toTurned;
        page.truth.leanDegrees = -turn;
        notes << QStringLiteral("lean %1°").arg(-turn, 0, 'f', 2);
    }
    // Comes after the turn, so the noise and the JPEG blocks follow the rows of the final page
    // instead of leaning with the drawing.
    if (scanned) ScanPage(page.image, RandomScan(random, notes), random);
    if (kind == FieldKind::Streaks) StreakPage(page, random, notes);
    if (plan.resample > 1) {
        // The scale is taken from the real sizes before and after rather than from the factor,
        // since whole pixel counts make the two differ slightly. Multiplied on the right, it is
        // applied after the turn already in `toPage`.
        const QSize drawn = page.image.size();
        page.image = ResamplePage(page.image, plan.resample);
        page.truth.toPage *= QTransform::fromScale(double(page.image.width()) / drawn.width(),
                                                   double(page.image.height()) / drawn.height());
        // The truth reports the saved resolution: 180 dpi drawn at a factor of 1.5 gives 120. The
        // frame and block rectangles remain in pixels of the drawing.
        page.truth.dotsPerInch = RoundToInt(plan.dpi / plan.resample);
    }
    // Has to be last, since the streaks and the scale above work with `toPage`, which does not
    // know about quarter turns.
    if (kind == FieldKind::Turned) TurnByQuarters(page, UniformInt(random, 1, 3), notes);

    // Indexed by the layout's value, so the names must follow the order of BlockLayout.
    const char* layouts[] = {"bottom table", "corner block", "edge strip"};
    notes.prepend(QLatin1String(layouts[static_cast<int>(plan.layout)]));
    // This is the resolution the page was drawn at; for a resampled page it is higher than the one
    // in the truth.
    page.truth.description = QStringLiteral("%1 %2 dpi, %3")
                                 .arg(QLatin1String(plan.paper.name))
                                 .arg(plan.dpi)
                                 .arg(notes.join(QStringLiteral(", ")));
    return page;
}

// Pixel numbers name pixel centres while the transform works on continuous coordinates, so half a
// pixel is added before and taken off after. On a page scaled by 0.5, pixel 3 goes to 3.5 x 0.5 -
// 0.5 = 1.25. Quarter turns are not included.
QPointF MapToPage(const FieldTruth& truth, QPointF straightPixel) {
    return truth.toPage.map(straightPixel + QPointF(0.5, 0.5)) - QPointF(0.5, 0.5);
}

// Takes a cell of the straight page through `toPage` and then through the turn by `turnDegrees`,
// and returns the edges expected there. A place outside the grid, or one whose rectangle is empty,
// gives no value.
std::optional<CellEdges> ExpectedCell(const FieldPage& page, double turnDegrees, int row,
                                      int column) {
    const TitleBlockTruth& block = page.truth.block;
    if (row < 0 || column < 0 || row >= block.rows || column >= block.columns) return std::nullopt;
    const QRect& inside = block.Cell(row, column);
    if (inside.isEmpty()) return std::nullopt;
    // The page as the analysis has it before any turn by an angle: upright again.
    const bool sideways = page.truth.quarterTurns % 2 != 0;
    // Quarter turns by an odd count swapped the sides of the image; swapping them back gives the
    // size of the upright page, to which `toPage` leads.
    const int w = sideways ? page.image.height() : page.image.width();
    const int h = sideways ? page.image.width() : page.image.height();
    const imaging::RotationGeometry g = imaging::ComputeRotation(w, h, turnDegrees);
    // A page point goes where RotateCanvas takes it.
    const auto turned = [&](QPointF onPage) {
        // Without a turn the point is returned as it is. Otherwise its shares of the width and
        // height are laid off from corner 0 along the sides to corners 1 and 2, which covers both
        // the rotation and the shift on the canvas.
        if (turnDegrees == 0) return onPage;
        const QPointF p0 = g.corners[0], p1 = g.corners[1], p2 = g.corners[2];
        return p0 + (p1 - p0) * (onPage.x() / w) + (p2 - p0) * (onPage.y() / h);
    };
    // The cell's inside, as boundaries between pixels (continuous coordinates), on the page as
    // analysed; the edges lie 2 pixels inside its first row and column and 1 pixel inside its
    // last, whatever the page's scale.
    const double midX = (inside.left() + inside.right() + 1) / 2.0;
    const double midY = (inside.top() + inside.bottom() + 1) / 2.0;
    const auto at = [&](double x, double y) {
        return turned(page.truth.toPage.map(QPointF(x, y)));
    };
    // For columns 100 to 199 on an unturned page the boundaries are 100 and 200, so the left edge
    // comes out as 102 and the right one as 198.
    return CellEdges{at(inside.left(), midY).x() + 2, at(midX, inside.top()).y() + 2,
                     at(inside.right() + 1, midY).x() - 2, at(midX, inside.bottom() + 1).y() - 2};
}

namespace {

// Finds the place by comparing rectangles: the text's `inside` must equal that of a grid cell
// exactly. Where several places hold the same rectangle, the first in row order is returned. A
// text that matches no cell is passed over for the next one with the same role, and no match at
// all gives no value.
std::optional<GridPlace> PlaceOf(const FieldTruth& truth, CellRole role) {
    const TitleBlockTruth& block = truth.block;
    for (const BlockText& text : block.texts) {
        if (text.role != role) continue;
        for (int r = 0; r < block.rows; ++r) {
            for (int c = 0; c < block.columns; ++c) {
                if (block.Cell(r, c) == text.inside) return GridPlace{r, c};
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<GridPlace> TitlePlace(const FieldTruth& truth) {
    return PlaceOf(truth, CellRole::Title);
}

std::optional<GridPlace> NumberPlace(const FieldTruth& truth) {
    return PlaceOf(truth, CellRole::Number);
}

}  // namespace testkit
