// The as-built seal (竣工图章): its size, its place as the user gives it, and its drawing on a
// page.
//
// The drawn seal is the usual one: the heading "竣工图" over a table of five rows, 施工单位 (its
// value across the row), 编制人 and 审核人, 技术负责人 and 编制日期, 监理单位 (across), 现场监理
// and 总监, each label followed by its value, all in one colour (red by default). Its rules and
// texts are sized in millimetres, so the seal looks the same on any sheet at any resolution.
// Instead, the user's own picture of a seal is stretched to the seal's size.
//
// Units: millimetres for what the user gives, pixels of the page for the place; the page's
// resolution (dots per inch) converts.
#pragma once

#include "imaging/Canvas.h"
#include "processing/ProcessingOptions.h"

#include <QDate>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QSizeF>
#include <QString>

#include <optional>

namespace processing {

constexpr double kSealWidthMm = 80;  // the usual seal's size
constexpr double kSealHeightMm = 50;
constexpr double kSealMarginMm = 2;  // paper kept free around the seal
constexpr double kSealNearMm =
    30;  // a place above the title block this near wins over one left of it

// Pixels for millimetres at a resolution, and back.
double MmToPixels(double mm, double dotsPerInch);
double PixelsToMm(double pixels, double dotsPerInch);

// "80X50" (also x, ×, *, or a blank between): millimetres, each side from 5 to 500. The usual
// 80 × 50 when the text cannot be read that way.
QSizeF ReadSealSize(const QString& text);

// "x,y" (a full-width comma counts): millimetres from the page's top-left corner. nullopt for an
// empty text; `unreadable` set when the text is not such a place.
std::optional<QPointF> ReadSealPlace(const QString& text, bool* unreadable = nullptr);

// The colour named (a name Qt knows, or #RRGGBB); red when it names none.
QRgb ReadSealColour(const QString& text);

// The date the seal carries: the option's text, or `today` as 2026-12-18 when it is empty.
QString SealDateText(const QString& option, const QDate& today);

// Draws the seal into `box` of the page (pixels) at `dotsPerInch`: the user's picture when it is
// not null, else the drawn seal with the options' values. Everything drawn lies inside `box`.
// `marks`, when given, are the marks the page records: the seal's texts among them are given the
// seal's colour.
void DrawSeal(imaging::Canvas& page, const QRect& box, double dotsPerInch,
              const ProcessingOptions& options, const QDate& today, const QImage& picture = {},
              imaging::CanvasMarks* marks = nullptr);

}  // namespace processing
