// The pieces of the JSON lines the commands print and write: numbers and strings, written by
// hand so that the keys keep the order a reader expects.
#pragma once

#include "processing/PassReport.h"

#include <QString>

#include <string>

namespace cli {

// The shortest text that reads back as the same double.
std::string JsonNumber(double value);

// A JSON string literal, quotes included.
std::string JsonString(const QString& text);

// How a pass ended, as the reports write it: "done", "skipped" or "measured".
QString OutcomeName(processing::PassOutcome outcome);

// The seal's place as the reports write it: x, y, width and height in the page's pixels, the same
// in millimetres at the page's resolution (xMm, yMm, widthMm, heightMm) and that resolution (dpi).
std::string SealJson(const QRect& seal, double dotsPerInch);

}  // namespace cli
