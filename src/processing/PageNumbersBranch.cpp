// The PageNumbers branch of a pass: a page number in the template's form is stamped into a corner
// area of the page, optionally after blanking that area.
#include "processing/Session.h"

#include "imaging/Rounding.h"
#include "processing/PageNumberText.h"

namespace processing {

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;
// The text cell straddles the area's inner edge with 85 % of its height inside the area.
constexpr double kInside = 0.85;
constexpr double kOutside = 0.15;

}  // namespace

void Session::RunPageNumbers() {
    const bool top = options_.pageNumberAtTop, centered = options_.pageNumberCentered;
    view_.ScrollToPageNumberCorner(top, centered);
    if (!options_.clearPageNumberArea && !options_.addPageNumber) return;

    const QSize area = ReadPageNumberArea(options_.pageNumberAreaSize);
    const qint64 page = qint64(options_.pageOffset) + ReadPageNumber(options_.currentPageText);
    const qint64 total = ReadPageNumber(options_.totalPagesText);
    const QString text = ComposePageNumberText(options_.pageNumberTemplate, page, total);

    working_.SetFillStyle(imaging::FillStyle::Solid);
    const double fontSize = working_.FontSize();
    working_.SetFontSize(imaging::LeadingNumber(options_.pageNumberFontSize));
    working_.SetFontBold(true);
    const double lineHeight = working_.TextHeight(QStringLiteral("|"));
    const int sw = working_.ScaleWidth(), sh = working_.ScaleHeight();
    const int w = area.width(), h = area.height();
    if (options_.clearPageNumberArea) {
        const int left = centered ? imaging::RoundToInt((sw - w) / 2.0) : sw - w;
        const int right = centered ? left + w - 1 : sw - 2;
        if (top) {
            working_.Line(left, 2, right, h, kWhite);
        } else {
            working_.Line(left, sh - h, right, sh - 2, kWhite);
        }
    }
    if (options_.addPageNumber) {
        working_.SetCurrentX(centered ? (sw - w) / 2.0 : sw - w);
        working_.SetCurrentY(top ? h - kInside * lineHeight : sh - h - kOutside * lineHeight);
        working_.Print(text);
    }
    working_.SetFillStyle(imaging::FillStyle::Transparent);
    working_.SetFontSize(fontSize);
    working_.SetFontBold(false);

    // Every form counts from page 1: a page numbered 0 or less is not a finished page.
    if (options_.autoSave && page > 0) SaveEditedPage();
}

}  // namespace processing
