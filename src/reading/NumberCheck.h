// Checking the drawing number written on a result against the number of its source.
//
// With the initial to be rewritten, the result's number must begin with "J" and read like the
// source's from the second character on ("S-03" → "J-03"), or as the source's with a J before it
// where that begins with a figure ("01" → "J01"); without, it must read exactly like the source's. Both numbers are compared as normalised readings (TextNormalisation.h).
#pragma once

#include "reading/TextReader.h"

#include <QString>

namespace reading {

enum class NumberVerdict {
    Confirmed,         // as it should be
    InitialOnly,       // the source could not be read: only the initial "J" was confirmed
    MissingJ,          // the initial should be "J" and is not
    Differs,           // apart from the initial, the result reads differently from the source
    ResultUnreadable,  // nothing could be read on the result
};

struct NumberCheck {
    NumberVerdict verdict = NumberVerdict::Confirmed;
    QString message;  // a sentence for the status line and the batch report

    // The verdicts a user is warned about.
    bool Warns() const {
        return verdict == NumberVerdict::MissingJ || verdict == NumberVerdict::Differs ||
               verdict == NumberVerdict::ResultUnreadable;
    }
};

// The number as an as-built page carries it: its initial made J ("S-03" → "J-03", "建施-09" →
// "J施-09"), a J put before a number that begins with a figure ("01" → "J01"), a number that
// begins with J as it is. Empty for an empty text.
QString NumberWithInitialJ(const QString& number);

// Whether a cell read so holds a drawing number whose initial may be made J: a number the grammar
// knows (DrawingNumber.h), or figures with at most a letter and a sub-number ("01", "12A", "3-1");
// never a scale or a date.
bool TakesInitialJ(const QString& number);

NumberCheck CheckWrittenNumber(const Reading& source, const Reading& result, bool initialToJ);

}  // namespace reading
