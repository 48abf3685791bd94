// Which readings a clerk must look at: the one rule that marks a reading that could be wrong.
//
// The catalogue's "请核对", the keys "numberNeedsCheck" and "titleNeedsCheck" of `analyze --read
// --json` and the numbers `process --verify` compares all come from this rule, so that they never
// disagree. A reading is marked when
// - it is empty, or its mean confidence is low, or one of its characters was read with little
//   confidence, or the reader had to guess between readings (TextReader.h);
// - a number does not follow the grammar of drawing numbers, or (in a batch) not the style most
//   numbers of the batch follow, or another page of the batch has the same number;
// - a title is a label of the table (图名, 专业负责), holds characters no title is written with,
//   or holds no word of a title's kind (图, 说明, 目录, 表 ...).
// Each mark comes with its reason, in words for the clerk.
#pragma once

#include "reading/DrawingNumber.h"
#include "reading/TextReader.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace reading {

struct ReadingMarks {
    bool number = false;  // the number could be wrong
    bool title = false;   // the title could be wrong
    QString numberReason, titleReason;  // why, when marked
};

// The marks of one page's readings; `style` the style of its batch, when known.
ReadingMarks MarkReadings(const Reading& number, const Reading& title,
                          const NumberStyle& style = {});

struct PageReadings {
    Reading number;
    Reading title;
};

struct BatchMarks {
    std::vector<ReadingMarks> pages;  // in the order of the pages given
    QStringList duplicates;           // each number that more than one page has, once
};

// The marks of a batch's pages: each page's own, the batch's style learnt from its numbers, and
// the numbers that more than one page has, marked on every page that has them. Pages without a
// number (not read) are left out of the style and the duplicates.
BatchMarks MarkBatch(const std::vector<PageReadings>& pages);

}  // namespace reading
