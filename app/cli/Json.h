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

}  // namespace cli
