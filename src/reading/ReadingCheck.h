// Which readings a clerk must look at: the one rule that marks a reading that could be wrong.
//
// The catalogue's "请核对", the keys "numberNeedsCheck" and "titleNeedsCheck" of `analyze --read
// --json` and the bookmarks all ask this rule, so that they never disagree.
#pragma once

#include "reading/TextReader.h"

#include <QString>

namespace reading {

struct ReadingMarks {
    bool number = false;  // the number could be wrong
    bool title = false;   // the title could be wrong
};

ReadingMarks MarkReadings(const Reading& number, const Reading& title);

}  // namespace reading
