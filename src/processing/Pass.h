// One pass of the per-file pipeline, as a function from its inputs to its report.
//
// A pass loads the page onto its workspace's canvas, analyses it, edits it as the mode and the
// options say, writes the result into OK where the mode decides so, and returns a PassReport.
// It reads nothing but its inputs and the files they name, and changes nothing but its
// workspace, its result file and the record that a finished pass wrote it (FinishedResult.h); so
// passes over different pages can run side by side, each on a workspace of its own. A pass never
// throws: what fails ends up in the report.
//
// The window runs passes on worker threads and shows each report, with the picture it keeps,
// when the pass has ended.
#pragma once

#include "analysis/BinaryMatrix.h"
#include "analysis/LongLines.h"
#include "imaging/Canvas.h"
#include "processing/PassReport.h"
#include "processing/ProcessingOptions.h"
#include "processing/StandardFrame.h"
#include "reading/TextReader.h"
#include "reading/TitleLexicon.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace processing {

struct PassInput {
    QString folder;  // the working folder
    QString file;    // the page, as listed in the drawing list
    ProcessingOptions options;
    StandardFrameSnapshot standard;
    // The page's place in a batch is carried by options.pageOffset (0 outside a batch).
    bool readText = false;      // read the title and number of a frame-class page
    bool verifyNumber = false;  // read the number back from a written composition and check it
    bool keepPicture = false;   // keep the picture the preview shows in the report
    // The page from here (a rendered PDF page) instead of from `file`.
    std::function<imaging::FileStatus(imaging::Canvas& page)> loadPage = {};
    // The result is built elsewhere from the report (the vector route): the pass records what it
    // draws on the page into report.marks, composes nothing on the standard frame's pixels,
    // writes nothing, and finishes a page as if it had written it.
    bool resultElsewhere = false;
    // The user chose to keep the page's result in OK: the pass writes nothing over it.
    bool keepResult = false;
    // A resumed batch: a page whose result a finished pass with these inputs left in OK is
    // skipped as already done (FinishedResult.h).
    bool resume = false;
    // The pass is one of a batch run (its result's record says so).
    bool batch = false;
    // The page's resolution when the caller knows it (a PDF page rendered at a zoom); 0: from the
    // page's sheet size or its file.
    double dotsPerInch = 0;
};

// What a pass works on: the page, a scratch page (turning, composing) and the page's binary
// matrix. Reused from pass to pass, so that pages of the same size need no new memory.
struct PassWorkspace {
    imaging::Canvas page;
    imaging::Canvas scratch;
    analysis::BinaryMatrix matrix;
    // The long lines the last detection found in the matrix, for the cell grid.
    std::optional<analysis::LongLines> lines;

    // The labels read on the last title block whose labels were read, by its cells' places: the
    // pages of a set share their block, so on a page whose cells lie in the same places (as
    // shares of the block, on sheets of any size) only the labels that named the title and the
    // number are read again, to confirm them.
    struct KnownLabels {
        std::vector<QRectF> cells;  // insides, as shares of the block's extent
        std::vector<reading::LabelRole> roles;
    };
    std::optional<KnownLabels> labels;

    // The text reader, loaded the first time a pass reads (loading takes a good part of a
    // second; a workspace belongs to one thread, as a reader must).
    reading::TextReader& Reader();

  private:
    std::unique_ptr<reading::TextReader> reader_;
};

PassReport RunPass(const PassInput& input, PassWorkspace& workspace);

}  // namespace processing
