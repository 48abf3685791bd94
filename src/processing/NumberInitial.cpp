#include "processing/NumberInitial.h"

#include "imaging/Canvas.h"
#include "reading/NumberGlyphs.h"
#include "reading/TextNormalisation.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace processing {

namespace {

const QString kInitialFont = QStringLiteral("Times New Roman");
constexpr int kProbePixels = 100;  // the size the J's shape is first measured at
constexpr double kTallShare = 0.6;  // of the line's height: a glyph the J's height is taken from
constexpr int kTallestLine = 600;   // pixels: taller "glyphs" are no drawing number's

// The J as the canvas prints it in its current font: where its ink lies from the print position
// (the top-left of the text cell), and its stem.
struct JShape {
    QRect ink;  // relative to the print position
    double stroke = 0;
};

JShape MeasureJ(const QFont& font) {
    const QFontMetricsF metrics(font);
    const int side = static_cast<int>(std::ceil(metrics.height() * 2)) + 8;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QPoint origin(side / 4, 4);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.drawText(QPointF(origin.x(), origin.y() + metrics.ascent()), QStringLiteral("J"));
    }
    QImage binary(image.size(), QImage::Format_Grayscale8);
    QRect ink;
    for (int y = 0; y < side; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* out = binary.scanLine(y);
        for (int x = 0; x < side; ++x) {
            const bool dark = qGray(in[x]) < 128;
            out[x] = dark ? 0 : 255;
            if (dark) ink |= QRect(x, y, 1, 1);
        }
    }
    return {ink.translated(-origin), reading::StrokeWidth(binary, ink)};
}

// Sets the canvas's font to the J's face and the size whose J is nearest `height` pixels high;
// the J's shape in it.
JShape ChooseJ(imaging::Canvas& canvas, int height, double stroke) {
    canvas.SetFontName(kInitialFont);
    // The face whose stem, for the height, is nearer the number's stroke.
    double ratio[2] = {0, 0};
    int probeHeight[2] = {1, 1};
    for (const bool bold : {false, true}) {
        canvas.SetFontBold(bold);
        canvas.SetFontSize(kProbePixels * 0.75);
        const JShape probe = MeasureJ(canvas.Font());
        probeHeight[bold] = std::max(1, probe.ink.height());
        ratio[bold] = probe.stroke / probeHeight[bold];
    }
    const double wanted = stroke / std::max(1, height);
    const bool bold = std::abs(ratio[1] - wanted) < std::abs(ratio[0] - wanted);
    canvas.SetFontBold(bold);
    const int guess = std::max(1, static_cast<int>(std::lround(
                                      double(kProbePixels) * height / probeHeight[bold])));
    JShape best;
    int bestPixels = guess;
    for (const int pixels : {guess - 1, guess, guess + 1}) {
        if (pixels < 1) continue;
        canvas.SetFontSize(pixels * 0.75);
        const JShape shape = MeasureJ(canvas.Font());
        if (best.ink.isNull() ||
            std::abs(shape.ink.height() - height) < std::abs(best.ink.height() - height)) {
            best = shape;
            bestPixels = pixels;
        }
    }
    canvas.SetFontSize(bestPixels * 0.75);
    return best;
}

// The paper's colour around a glyph: the median of each channel over the light half of the
// box's pixels; white where the paper is white.
QRgb PaperAround(const QImage& page, const QRect& box) {
    const QRect area = box.intersected(page.rect());
    std::vector<int> red, green, blue, grey;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            grey.push_back(qGray(page.pixel(x, y)));
    }
    if (grey.empty()) return qRgb(255, 255, 255);
    std::vector<int> sorted = grey;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const int middle = sorted[sorted.size() / 2];
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = page.pixel(x, y);
            if (qGray(p) < middle) continue;
            red.push_back(qRed(p));
            green.push_back(qGreen(p));
            blue.push_back(qBlue(p));
        }
    }
    const auto median = [](std::vector<int>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    return qRgb(median(red), median(green), median(blue));
}

int MedianOf(std::vector<int> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

}  // namespace

reading::Reading ReadNumberGlyphs(reading::TextReader& reader, const QImage& page,
                                  const QRect& cell) {
    const std::optional<reading::NumberGlyphs> glyphs = reading::FindNumberGlyphs(page, cell, false);
    if (!glyphs) return {};
    return reader.Read(glyphs->alone, glyphs->alone.rect(), reading::TextKind::Number);
}

QString ReadBackNumber(reading::TextReader& reader, const QImage& page, const QRect& cell,
                       const QString& expected) {
    const std::optional<reading::NumberGlyphs> glyphs = reading::FindNumberGlyphs(page, cell, false);
    if (!glyphs) return {};
    const QString back =
        reader.Read(glyphs->alone, glyphs->alone.rect(), reading::TextKind::Number).text;
    if (back == expected || !back.startsWith(u'J')) return back;
    // Each CJK glyph read as some other one, or not at all.
    bool asRead = back.size() == expected.size();
    for (qsizetype i = 1; asRead && i < back.size(); ++i)
        asRead = back[i] == expected[i] || reading::IsCjk(expected[i]);
    QString withoutCjk = expected.left(1);
    for (qsizetype i = 1; i < expected.size(); ++i) {
        if (!reading::IsCjk(expected[i])) withoutCjk += expected[i];
    }
    return asRead || (withoutCjk != expected && back == withoutCjk) ? expected : back;
}

InitialEdit InitialEditFor(const QString& number) {
    if (number.startsWith(u'J')) return InitialEdit::AlreadyJ;
    if (!number.isEmpty() && number[0].isDigit()) return InitialEdit::PutBefore;
    return InitialEdit::Replace;
}

std::optional<QRect> DrawInitialJ(imaging::Canvas& canvas, const QRect& cell,
                                  const QString& number, InitialEdit edit) {
    if (edit == InitialEdit::AlreadyJ) return QRect();
    const bool cjk = !number.isEmpty() && reading::IsCjk(number[0]);
    const std::optional<reading::NumberGlyphs> glyphs =
        reading::FindNumberGlyphs(canvas.Raster(), cell, cjk && edit == InitialEdit::Replace);
    if (!glyphs) return std::nullopt;
    const std::vector<QRect>& chars = glyphs->characters;
    const bool replace = edit == InitialEdit::Replace;
    // Replacing needs a rest to keep; the rest's glyphs set the J's line.
    if (replace && chars.size() < 2) return std::nullopt;
    const size_t restFrom = replace ? 1 : 0;
    const int lineHeight = glyphs->lineBottom - glyphs->lineTop + 1;
    std::vector<int> heights, bottoms, gaps;
    for (size_t i = restFrom; i < chars.size(); ++i) {
        if (chars[i].height() >= kTallShare * lineHeight) {
            heights.push_back(chars[i].height());
            bottoms.push_back(chars[i].bottom());
        }
        if (i + 1 < chars.size()) gaps.push_back(chars[i + 1].left() - chars[i].right() - 1);
    }
    if (heights.empty() || lineHeight > kTallestLine) return std::nullopt;
    // A Latin initial gives its own height and foot; a CJK one is taller than the figures the J
    // must match.
    const bool ownHeight = replace && !cjk;
    const int height = ownHeight ? chars[0].height() : MedianOf(heights);
    const int bottom = ownHeight ? chars[0].bottom() : MedianOf(bottoms);
    const int gap = replace ? chars[1].left() - chars[0].right() - 1
                            : (gaps.empty() ? std::max(1, height / 6) : MedianOf(gaps));
    const QRect& next = replace ? chars[1] : chars[0];

    const QString fontName = canvas.FontName();
    const double fontSize = canvas.FontSize();
    const bool fontBold = canvas.Font().bold();
    const JShape j = ChooseJ(canvas, height, glyphs->stroke);
    const int right = next.left() - std::max(0, gap) - 1;
    const QRect box(QPoint(right - j.ink.width() + 1, bottom - j.ink.height() + 1),
                    QSize(j.ink.width(), j.ink.height()));
    if (!replace && box.left() < cell.left()) {
        canvas.SetFontName(fontName);
        canvas.SetFontSize(fontSize);
        canvas.SetFontBold(fontBold);
        return std::nullopt;
    }
    if (replace) {
        // The replaced glyph goes, up to the next one's edge, in the paper's colour: a white
        // patch on a grey scan would show.
        const QRect& old = chars[0];
        const QRgb fill = canvas.FillColor();
        canvas.SetFillColor(PaperAround(canvas.Raster(), old.adjusted(-3, -3, 3, 3)));
        canvas.SetFillStyle(imaging::FillStyle::Solid);
        canvas.DrawBox(old.left() - 1, old.top() - 1, std::min(old.right() + 1, next.left() - 1),
                       old.bottom() + 1, canvas.FillColor());
        canvas.SetFillStyle(imaging::FillStyle::Transparent);
        canvas.SetFillColor(fill);
    }
    canvas.SetCurrentX(box.left() - j.ink.left());
    canvas.SetCurrentY(box.top() - j.ink.top());
    canvas.DrawText(QStringLiteral("J"));
    canvas.SetFontName(fontName);
    canvas.SetFontSize(fontSize);
    canvas.SetFontBold(fontBold);
    return box;
}

}  // namespace processing
