// The page-number branch of a pass: a page number in the template's form is stamped into a corner
// area of the page, optionally after blanking that area.
#include "analysis/WhiteBox.h"
#include "imaging/Rounding.h"
#include "processing/PageNumberText.h"
#include "processing/PassContext.h"

#include <algorithm>
#include <climits>

namespace processing {

namespace {

// The text cell straddles the area's inner edge with 85 % of its height inside the area.
constexpr double kInside = 0.85;
constexpr double kOutside = 0.15;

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

    const QSize area = ReadPageNumberArea(options.pageNumberAreaSize);
    const qint64 number = qint64(options.pageOffset) + ReadPageNumber(options.currentPageText);
    const qint64 total = ReadPageNumber(options.totalPagesText);
    const QString text = ComposePageNumberText(options.pageNumberTemplate, number, total);
    report.pageNumber = static_cast<int>(std::clamp<qint64>(number, INT_MIN, INT_MAX));

    imaging::Canvas& page = pass.workspace.page;
    const double fontSize = page.FontSize();
    page.SetFontSize(imaging::LeadingNumber(options.pageNumberFontSize));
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
        page.SetCurrentX(centered ? (sw - w) / 2.0 : sw - w);
        page.SetCurrentY(top ? h - kInside * lineHeight : sh - h - kOutside * lineHeight);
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
