// Making the as-built catalogue of a folder of result pages.
//
// Every drawing image of the folder, in the drawing list's order (processing/DrawingFolder.h),
// is read for its number and title (reading/PageReading.h) and measured for its sheet size; the
// catalogue is written as NAME.csv and as table pages NAME.png, NAME-2.png, ... beside it.
// A page is read as the bookmarks of a bound PDF read it (processing/PageTexts.h): in the standard
// frame's title and number cells (a page composed on it) or the drawing's own (a page edited in
// place), whichever gives a number that looks like one. The project name comes from the first
// pages' title blocks. Images the job wrote itself (NAME.png, NAME-k.png) and standard frames
// (竣工图框, 标准图框) are not catalogued. Every file is written to a temporary file and renamed
// into place; the pages read are never changed.
#pragma once

#include "catalogue/CatalogueRows.h"
#include "processing/ProcessingOptions.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace catalogue {

constexpr char16_t kDefaultName[] = u"图纸目录";

struct CatalogueRequest {
    QString folder;   // the result pages (a batch's OK folder)
    QString outName;  // NAME without ending; a bare name goes into `folder`; empty: 图纸目录
    // The analysis (exactAnalysis), and the cells read: the standard frame's title and number
    // cells, and a drawing's own.
    processing::ProcessingOptions options;
};

// The default options: those every start of the program begins with.
CatalogueRequest DefaultRequest(const QString& folder, const QString& outName = {});

struct SkippedPage {
    QString file;
    QString reason;
};

struct CatalogueResult {
    std::vector<CatalogueRow> rows;
    std::vector<SkippedPage> skipped;  // pages that could not be read as images
    QString projectName;
    QStringList written;  // paths of the files written, the CSV first
    // Pages of an earlier, longer catalogue under the same name (NAME-k.png past the last page
    // written), deleted so that they are not taken for pages of this one.
    QStringList removed;
    QString error;  // why the catalogue could not be written; empty when it was
};

// Runs the job. `progress`, when given, is called after each page with the row (or nullptr for a
// skipped page), its index from 0 and the number of pages.
CatalogueResult MakeCatalogue(
    const CatalogueRequest& request,
    const std::function<void(const CatalogueRow* row, int index, int count)>& progress = {});

}  // namespace catalogue
