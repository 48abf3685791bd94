// The page-number branch of a pass: a page number in the template's form is stamped into a corner
// area of the page, optionally after blanking that area. The area and the font are sized for the
// sheet (as they are on a 200-dpi page), and the number goes to the nearest place to the corner
// where it covers no ink (analysis/FreeSpace.h), unless the options ask for pixels and the corner
// itself.
#include "analysis/FreeSpace.h"
#include "analysis/WhiteBox.h"
#include "imaging/Rounding.h"
#include "processing/PageNumberText.h"
#include "processing/PassContext.h"

#include <QPointF>
#include <QSizeF>

#include <algorithm>
#include <climits>

namespace processing {

namespace {

// The text cell straddles the area's inner edge with 85 % of its height inside the area.
constexpr double kInside = 0.85;
constexpr double kOutside = 0.15;
// The resolution the area's pixels and the font's points were chosen for: the PDF export's
// default, at which an A3 sheet is 3307 x 2339 pixels.
constexpr double kDesignDotsPerInch = 200;
constexpr double kNumberMarginMm = 1;  // paper kept free around a number moved off ink
constexpr double kBlockMm = 0.5;       // the ink map's blocks

// The place of a text whose cell starts at `at`, moved to the nearest free space when ink lies
// under it; the place unchanged when no free space holds it.
QPointF FreePlace(const imaging::Canvas& page, QPointF at, QSizeF text, double dotsPerInch) {
    const QRect wanted(QPoint(imaging::RoundToInt(at.x()), imaging::RoundToInt(at.y())),
                       QSize(std::max(1, imaging::RoundToInt(text.width())),
                             std::max(1, imaging::RoundToInt(text.height()))));
    const int margin = std::max(1, imaging::RoundToInt(kNumberMarginMm * dotsPerInch / 25.4));
    const QRect clear = wanted.adjusted(-margin, -margin, margin, margin);
    const QRect sheet = page.Raster().rect();
    if (sheet.contains(clear) && analysis::InkPixelsIn(page.Raster(), clear) == 0) return at;
    analysis::FreeSpaceRequest request;
    request.box = wanted.size();
    request.margin = margin;
    request.within = sheet;
    request.anchor = wanted;
    const analysis::InkBlocks ink(
        page.Raster(), std::max(1, static_cast<int>(kBlockMm * dotsPerInch / 25.4)));
    const std::optional<QRect> found = analysis::FindFreeSpace(ink, request);
    return found ? QPointF(at.x() + found->x() - wanted.x(), at.y() + found->y() - wanted.y()) : at;
}

}  // namespace

void PageNumbers(PassContext& pass) {
    PassReport& report = pass.report;
    const ProcessingOptions& options = pass.options;
    const bool top = options.pageNumberAtTop, centered = options.pageNumberCentered;
    report.scroll = PreviewScroll::PageNumberCorner;
    report.scrollToTop = top;
    report.scrollToCentre = centered;
    if (!options.clearPageNumberArea && !options.addPageNumber)
        return pass.Skip(Because(ReasonCode::NothingToStamp));

    QSize area = ReadPageNumberArea(options.pageNumberAreaSize);
    double fontPoints = imaging::LeadingNumber(options.pageNumberFontSize);
    const double dpi = pass.DotsPerInch();
    if (options.pageNumberTrueSize) {
        const double scale = dpi / kDesignDotsPerInch;
        area = QSize(imaging::RoundToInt(area.width() * scale),
                     imaging::RoundToInt(area.height() * scale));
        if (fontPoints > 0) fontPoints *= scale;
        report.dotsPerInch = dpi;
    }
    const qint64 number = qint64(options.pageOffset) + ReadPageNumber(options.currentPageText);
    const qint64 total = ReadPageNumber(options.totalPagesText);
    const QString text = ComposePageNumberText(options.pageNumberTemplate, number, total);
    report.pageNumber = static_cast<int>(std::clamp<qint64>(number, INT_MIN, INT_MAX));

    imaging::Canvas& page = pass.workspace.page;
    const double fontSize = page.FontSize();
    page.SetFontSize(fontPoints);
    page.SetFontBold(true);
    const double lineHeight = page.TextHeight(QStringLiteral("|"));
    const int sw = page.ScaleWidth(), sh = page.ScaleHeight();
    const int w = area.width(), h = area.height();
    if (options.clearPageNumberArea) {
        const int left = centered ? imaging::RoundToInt((sw - w) / 2.0) : sw - w;
        const int right = centered ? left + w - 1 : sw - 2;
        if (top) {
            analysis::PaintWhiteBox(page, left, 2, right, h);
        } else {
            analysis::PaintWhiteBox(page, left, sh - h, right, sh - 2);
        }
    }
    if (options.addPageNumber) {
        QPointF at(centered ? (sw - w) / 2.0 : sw - w,
                   top ? h - kInside * lineHeight : sh - h - kOutside * lineHeight);
        if (options.pageNumberFreeSpace)
            at = FreePlace(page, at, QSizeF(page.TextWidth(text), lineHeight), dpi);
        page.SetCurrentX(at.x());
        page.SetCurrentY(at.y());
        page.DrawText(text);
    }
    page.SetFontSize(fontSize);
    page.SetFontBold(false);

    // Every form counts from page 1: a page numbered 0 or less is not a finished page.
    if (number <= 0) return pass.Skip(Because(ReasonCode::PageNumberNotPositive));
    // Numbered on screen but not written: done, and saying so, as a composition is.
    if (!options.autoSave) return pass.Done(Because(ReasonCode::SavingOff));
    pass.SaveEditedPage();
}

}  // namespace processing
