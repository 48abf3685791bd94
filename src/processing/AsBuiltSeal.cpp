/*
 * Turns the user's seal texts (size, place, colour, date) into values with safe fallbacks, and
 * paints the seal onto a canvas. DrawSeal either stretches a given picture and stops, or lays out
 * a grid in whole pixels, draws its rules, then fills the cells from the kSealRows table. Text
 * takes two steps, because the canvas prints it in black: CellText copies the cell's pixels,
 * prints, and hands the copy to Tint, which recolours what changed. The helpers share the canvas's
 * fill and font settings, so DrawSeal saves the fill, font name and font size before its first
 * rule and puts them back at the end.
 */
#include "processing/AsBuiltSeal.h"

#include "imaging/Rounding.h"

#include <QColor>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace processing {

namespace {

constexpr double kMmPerInch = 25.4;
// Both limits are inclusive for a seal's side; ten times the larger one, 5000 mm, also bounds each
// coordinate in ReadSealPlace.
constexpr double kSmallestSideMm = 5;
constexpr double kLargestSideMm = 500;
constexpr double kBorderMm = 0.5;   // the seal's outer rule
constexpr double kRuleMm = 0.25;    // its inner rules
// The two type sizes are upper limits: CellText shrinks a text that does not fit its cell. At 300
// dots per inch, 3.2 mm gives 38 pixels.
constexpr double kHeadingMm = 5;    // the heading's type size
constexpr double kTextMm = 3.2;     // the labels' and values' type size
constexpr double kPaddingMm = 0.8;  // paper between a text and its cell's rules
constexpr int kSmallestTextPixels = 4;
constexpr int kRows = 6;     // the heading and five rows of the table
constexpr int kColumns = 4;  // label, value, label, value

const QString kSealFont = QStringLiteral("宋体");

// One row of the table: a label and its value across the row, or two pairs.
struct SealRow {
    // Pointers to members let one constant table serve any options object; the text is looked up
    // only while drawing.
    const char16_t* label1;
    QString ProcessingOptions::*value1;
    const char16_t* label2;  // null: the first value runs across the row
    QString ProcessingOptions::*value2;
};

// The order here is the order down the seal. The array's length is tied to kRows, which also sets
// the row height, so a further row needs kRows raised with it.
const std::array<SealRow, kRows - 1> kSealRows = {{
    {u"施工单位", &ProcessingOptions::sealContractor, nullptr, nullptr},
    {u"编制人", &ProcessingOptions::sealCompiler, u"审核人", &ProcessingOptions::sealReviewer},
    {u"技术负责人", &ProcessingOptions::sealTechnicalLead, u"编制日期",
     &ProcessingOptions::sealDate},
    {u"监理单位", &ProcessingOptions::sealSupervisor, nullptr, nullptr},
    {u"现场监理", &ProcessingOptions::sealSiteSupervisor, u"总监",
     &ProcessingOptions::sealChiefSupervisor},
}};

// A solid rectangle of the seal's colour (both corners included).
void Rule(imaging::Canvas& page, int x1, int y1, int x2, int y2, QRgb colour) {
    // Changes the page's fill settings and leaves them so; DrawSeal restores them once after the
    // last rule.
    page.SetFillStyle(imaging::FillStyle::Solid);
    page.SetFillColor(colour);
    page.DrawBox(x1, y1, x2, y2, colour);
}

// The canvas prints text in black: the cell's pixels the text changed take the seal's colour
// instead, as much of it as they had of black (the text's smoothed edges stay smooth).
void Tint(imaging::Canvas& page, const QRect& cell, const QImage& before, QRgb colour) {
    QImage& raster = page.MutableRaster();
    // The cell may reach past the page, so only the common part is visited, while `before` is
    // still indexed from the cell's own corner. It must therefore be a copy of exactly this cell.
    const QRect area = cell & raster.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(raster.scanLine(y));
        const auto* old = reinterpret_cast<const QRgb*>(before.constScanLine(y - cell.top()));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb was = old[x - cell.left()], now = line[x];
            if (now == was) continue;
            // On white paper (255) a smoothed edge of grey 127 gives 1 - 128/256 = 0.5 ink, so
            // pure red becomes (255, 128, 128). Adding 1 avoids dividing by zero on black, and the
            // clamp gives a pixel that became lighter its old colour back.
            const double ink = std::clamp(1.0 - (qGray(now) + 1.0) / (qGray(was) + 1.0), 0.0, 1.0);
            const auto mix = [ink](int paper, int seal) {
                return static_cast<int>(std::lround(paper * (1 - ink) + seal * ink));
            };
            line[x] = qRgb(mix(qRed(was), qRed(colour)), mix(qGreen(was), qGreen(colour)),
                           mix(qBlue(was), qBlue(colour)));
        }
    }
}

// The text centred in the cell in the seal's colour, at `pixels` high or smaller where it would
// not fit; a text too long even at the smallest size loses characters at its end.
void CellText(imaging::Canvas& page, QString text, const QRect& cell, int pixels, int padding,
              bool bold, QRgb colour) {
    text = text.trimmed();
    if (text.isEmpty()) return;
    page.SetFontBold(bold);
    const double room = cell.width() - 2.0 * padding;
    const double height = cell.height() - 2.0;
    if (room < 1 || height < 1) return;
    int size = std::max(pixels, kSmallestTextPixels);
    for (int tries = 0; tries < 12; ++tries) {
        // The canvas takes points, at 96 pixels to 72 points: 12 pixels are 9 points.
        page.SetFontSize(size * 72.0 / 96.0);
        const double w = page.TextWidth(text), h = page.TextHeight(text);
        if ((w <= room && h <= height) || size <= kSmallestTextPixels) break;
        const double scale = std::min(room / std::max(w, 1.0), height / std::max(h, 1.0));
        // Shrinks in proportion to the worse overflow: 12 pixels for a text twice too wide becomes
        // 6. Taking at least one pixel off makes each try progress even when the scale rounds to
        // no change.
        size = std::max(kSmallestTextPixels, std::min(size - 1, static_cast<int>(size * scale)));
    }
    while (text.size() > 1 && page.TextWidth(text) > room)
        text.chop(1);
    // One character is always kept by the loop above, so it may still be too wide; then the cell
    // stays empty rather than having text run over its rules.
    if (page.TextWidth(text) > room || page.TextHeight(text) > cell.height()) return;
    page.SetCurrentX(cell.left() + (cell.width() - page.TextWidth(text)) / 2.0);
    page.SetCurrentY(cell.top() + (cell.height() - page.TextHeight(text)) / 2.0);
    // Must be taken before DrawText, since Tint finds the text only by comparing the two.
    const QImage before = page.Raster().copy(cell);
    page.DrawText(text);
    Tint(page, cell, before, colour);
}

}  // namespace

double MmToPixels(double mm, double dotsPerInch) {
    return mm * dotsPerInch / kMmPerInch;
}

double PixelsToMm(double pixels, double dotsPerInch) {
    return dotsPerInch > 0 ? pixels * kMmPerInch / dotsPerInch : 0;
}

QSizeF ReadSealSize(const QString& text) {
    static const QRegularExpression kSides(
        QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)\\s*(?:[xX×*]|\\s)\\s*(\\d+(?:\\.\\d+)?)\\s*$"));
    const QRegularExpressionMatch m = kSides.match(text);
    const QSizeF usual(kSealWidthMm, kSealHeightMm);
    if (!m.hasMatch()) return usual;
    const double w = m.captured(1).toDouble(), h = m.captured(2).toDouble();
    // One side out of range rejects both: "4X50" gives 80 × 50, not 4 × 50 or 5 × 50.
    const auto fits = [](double side) { return side >= kSmallestSideMm && side <= kLargestSideMm; };
    return fits(w) && fits(h) ? QSizeF(w, h) : usual;
}

std::optional<QPointF> ReadSealPlace(const QString& text, bool* unreadable) {
    // Cleared first, so an empty text returns nullopt with the flag false, which tells "no place
    // given" from "not a place".
    if (unreadable) *unreadable = false;
    QString place = text.trimmed();
    if (place.isEmpty()) return std::nullopt;
    place.replace(QChar(0xFF0C), QLatin1Char(','));
    const QStringList parts = place.split(QLatin1Char(','));
    bool xOk = false, yOk = false;
    const double x = parts.size() == 2 ? parts[0].trimmed().toDouble(&xOk) : 0;
    const double y = parts.size() == 2 ? parts[1].trimmed().toDouble(&yOk) : 0;
    if (!xOk || !yOk || !std::isfinite(x) || !std::isfinite(y) || x < 0 || y < 0 ||
        x > kLargestSideMm * 10 || y > kLargestSideMm * 10) {
        if (unreadable) *unreadable = true;
        return std::nullopt;
    }
    return QPointF(x, y);
}

QRgb ReadSealColour(const QString& text) {
    const QColor colour = QColor::fromString(text.trimmed());
    // rgb() drops any transparency, so the seal's colour is opaque.
    return colour.isValid() ? colour.rgb() : qRgb(255, 0, 0);
}

QString SealDateText(const QString& option, const QDate& today) {
    // A text of blanks counts as empty; any other is printed as given, without being checked as a
    // date.
    const QString given = option.trimmed();
    return given.isEmpty() ? today.toString(QStringLiteral("yyyy-MM-dd")) : given;
}

void DrawSeal(imaging::Canvas& page, const QRect& box, double dotsPerInch,
              const ProcessingOptions& options, const QDate& today, const QImage& picture,
              imaging::CanvasMarks* marks) {
    if (box.isEmpty()) return;
    // Marks recorded before the seal belong to the rest of the page and must keep their colours.
    const size_t firstMark = marks ? marks->size() : 0;
    if (!picture.isNull()) {
        page.DrawPicture(picture, box.x(), box.y(), box.width(), box.height(), 0, 0,
                         picture.width(), picture.height());
        return;
    }
    const auto px = [dotsPerInch](double mm) {
        return imaging::RoundToInt(MmToPixels(mm, dotsPerInch));
    };
    const QRgb colour = ReadSealColour(options.sealColour);
    const QRgb fill = page.FillColor();
    const imaging::FillStyle style = page.GetFillStyle();
    const QString fontName = page.FontName();
    const double fontSize = page.FontSize();

    // The minimums keep the rules visible at low resolutions, with the outer one thicker. At 300
    // dots per inch they are 6 and 3 pixels.
    const int border = std::max(2, px(kBorderMm)), rule = std::max(1, px(kRuleMm));
    const int left = box.left(), top = box.top(), right = box.right(), bottom = box.bottom();
    std::array<int, kRows + 1> y{};
    std::array<int, kColumns + 1> x{};
    // Each line is rounded from the whole height, so errors do not add up: 100 pixels give offsets
    // 0, 17, 33, 50, 67, 83, 100. The last lies one past the box's bottom pixel.
    for (int i = 0; i <= kRows; ++i)
        y[static_cast<size_t>(i)] = top + imaging::RoundToInt(i * box.height() / double(kRows));
    for (int j = 0; j <= kColumns; ++j)
        x[static_cast<size_t>(j)] = left + imaging::RoundToInt(j * box.width() / double(kColumns));

    Rule(page, left, top, right, top + border - 1, colour);
    Rule(page, left, bottom - border + 1, right, bottom, colour);
    Rule(page, left, top, left + border - 1, bottom, colour);
    Rule(page, right - border + 1, top, right, bottom, colour);
    // Centres the rule on the grid line: 3 pixels at 100 cover 99 to 101.
    const auto across = [&](int at) {
        Rule(page, left, at - rule / 2, right, at - rule / 2 + rule - 1, colour);
    };
    // A rule down a row, whose bottom is the next row's top (one past the box for the last).
    const auto down = [&](int at, int rowTop, int nextTop) {
        Rule(page, at - rule / 2, rowTop, at - rule / 2 + rule - 1, nextTop - 1, colour);
    };
    for (int i = 1; i < kRows; ++i)
        across(y[static_cast<size_t>(i)]);

    page.SetFontName(kSealFont);
    const int padding = std::max(1, px(kPaddingMm));
    // The columns are grid lines, not cells: (at, 1, 4) spans from the first inner line to the
    // right edge, three columns wide.
    const auto cell = [&](int row, int column1, int column2) {
        return QRect(QPoint(x[size_t(column1)] + border, y[size_t(row)] + rule),
                     QPoint(x[size_t(column2)] - border, y[size_t(row + 1)] - rule));
    };
    CellText(page, QStringLiteral("竣工图"),
             QRect(QPoint(left + border, top + border), QPoint(right - border, y[1] - rule)),
             px(kHeadingMm), padding, true, colour);
    for (size_t r = 0; r < kSealRows.size(); ++r) {
        const SealRow& row = kSealRows[r];
        // Row 0 is the heading, so table entry r sits in grid row r + 1.
        const int at = static_cast<int>(r) + 1;
        down(x[1], y[size_t(at)], y[size_t(at + 1)]);
        const auto value = [&](QString ProcessingOptions::*field) {
            // Only the date has a default; another field left empty leaves its cell blank, as
            // CellText skips empty texts.
            return field == &ProcessingOptions::sealDate ? SealDateText(options.*field, today)
                                                         : options.*field;
        };
        CellText(page, QString::fromUtf16(row.label1), cell(at, 0, 1), px(kTextMm), padding, false,
                 colour);
        // A row with one pair gets no further vertical rules, leaving its value the full remaining
        // width.
        if (!row.label2) {
            CellText(page, value(row.value1), cell(at, 1, 4), px(kTextMm), padding, false, colour);
            continue;
        }
        down(x[2], y[size_t(at)], y[size_t(at + 1)]);
        down(x[3], y[size_t(at)], y[size_t(at + 1)]);
        CellText(page, value(row.value1), cell(at, 1, 2), px(kTextMm), padding, false, colour);
        CellText(page, QString::fromUtf16(row.label2), cell(at, 2, 3), px(kTextMm), padding, false,
                 colour);
        CellText(page, value(row.value2), cell(at, 3, 4), px(kTextMm), padding, false, colour);
    }

    page.SetFillColor(fill);
    page.SetFillStyle(style);
    // The texts recorded as the canvas printed them, in black; drawn again, they take the seal's
    // colour too.
    if (marks) {
        for (size_t i = firstMark; i < marks->size(); ++i) {
            if ((*marks)[i].kind == imaging::CanvasMark::Kind::Text) (*marks)[i].colour = colour;
        }
    }
    page.SetFontName(fontName);
    page.SetFontSize(fontSize);
    page.SetFontBold(false);
}

}  // namespace processing
