// Making the as-built catalogue of a folder of result pages.
//
// Every drawing image of the folder, in the drawing list's order (processing/DrawingFolder.h),
// is read for its number and title (on every processor, by the rule the bookmarks of a bound
// PDF follow: processing/PageTexts.h) and measured for its sheet size (its source's, in the
// folder above OK, when it has one); the rows a clerk must look at are marked by the rule of
// reading/ReadingCheck.h over the whole set (numbers that repeat, or leave the set's style, are
// marked on every row that has them); the catalogue is written as NAME.csv and as table pages
// NAME.png, NAME-2.png, ... beside it. The project name comes from the first
// pages' title blocks. Images the job wrote itself (NAME.png, NAME-k.png) and standard frames
// (竣工图框, 标准图框) are not catalogued. Every file is written to a temporary file and renamed
// into place; the pages read are never changed.
#pragma once

#include "catalogue/CatalogueRows.h"
#include "processing/DrawingFolder.h"
#include "processing/ProcessingOptions.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace catalogue {

constexpr const char16_t* kDefaultName = processing::kCatalogueName;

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
    QStringList duplicates;  // numbers more than one row has (each row with one is marked)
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
