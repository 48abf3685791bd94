// What the as-built set says its drawings' numbers are: the numbers more than one page was given
// (建施-01 and 结施-01 both become J施-01), and, when asked, each composed page's number read back
// from the written file and checked against the number the page was given.
//
// Reading back renders the standard frame's number region of each composed page closely (about
// 400 dpi) and reads it with the engine, as `process --verify` reads a written image: it sees
// what a viewer shows, whatever the text layer says. The source's cell is read by the same engine
// for the comparison, so that both sides are read alike.
#pragma once

#include "processing/PassReport.h"
#include "processing/StandardFrame.h"
#include "vector/PageRecord.h"

#include <QSize>
#include <QString>

#include <utility>
#include <vector>

namespace vector {

struct EqualNumber {
    QString number;
    std::vector<int> pages;  // from 1, at least two
};

// The numbers that more than one done page was given, in the order of their first page. Pages
// without a number are left out.
std::vector<EqualNumber> EqualNumbers(const std::vector<PageRecord>& pages);

struct WrittenNumberWarning {
    int page = 0;  // from 1
    processing::PassReason warning;
};

// Reads back the number of every composed page of the written result `pdf` from the standard
// frame's number region (`frame`, measured on `framePixels`) and checks it against the source's
// number cell read the same way (from the set `source`, opened with `password`; the records'
// pixels at `zoom`), as `process --verify` checks a written image against its source. Warns
// where it does not begin with J, reads otherwise than the source, cannot be read, or is another
// page's too. Nothing when the frame has no number region or the engine has no models.
struct NumberSources {
    QString source, password;
    int zoom = 0;
};
std::vector<WrittenNumberWarning> CheckWrittenNumbers(const QString& pdf,
                                                      const NumberSources& sources,
                                                      const processing::StandardFrame& frame,
                                                      QSize framePixels,
                                                      const std::vector<PageRecord>& pages);

}  // namespace vector
