// The title and drawing number written on a page, wherever the page has them: in the drawing's
// own cells (a page as it came), or in the standard frame's (a page composed on it). The one rule
// that the bookmarks of a bound PDF and the catalogue follow.
#pragma once

#include "processing/PageAnalysis.h"
#include "processing/ProcessingOptions.h"
#include "reading/PageReading.h"

#include <functional>

namespace processing {

// Which cells are read first: where the page most likely has its number.
enum class CellsFirst { Own, Composed };

// Reads the page the workspace holds as analysed (`page`, from AnalysePageFile: straightened
// already when it leaned, its cells then read from its pixels as it came) with the region entries
// of the options: the drawing's own and the standard frame's title and number cells. Returns the
// reading whose number looks like a drawing number ("S-02", "建施-03") with the higher confidence;
// the drawing's own when neither does. The cells `first` names are read first: when their number
// follows the grammar and was read surely, the others are not read at all.
reading::PageText ReadDrawingTexts(reading::TextReader& reader, const PassWorkspace& workspace,
                                   const PageAnalysis& page, const ProcessingOptions& options = {},
                                   CellsFirst first = CellsFirst::Own);

// "number title" when both were read, else an empty text.
QString NumberAndTitle(const reading::PageText& text);

// For naming the pages of a folder: a function from a page file's name in `folder` to its
// "number title", empty when the page cannot be read. It keeps page buffers and text readers
// between calls, one for each thread that calls it at the same time (their engines start once);
// it may be called from several threads at once.
std::function<QString(const QString& file)> NumberAndTitleOfPages(const QString& folder);

}  // namespace processing
