// Binding a folder of page images into one PDF: the job that the command line's `pack` and the
// main window run.
//
// Every page image of the folder (PageList.h) becomes one page, in the drawing list's order, on
// the paper its pixel size gives (PaperSize.h), its pixels passed in without loss (PageImage.h),
// with one bookmark named after its file. A page that cannot be read is skipped and named in the
// result; the others are bound. The PDF is written through a temporary file in the target folder
// and renamed into place (PdfBook.h); the page files are only read.
#pragma once

#include "pack/PageImage.h"
#include "pack/PaperSize.h"

#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace pack {

struct BindRequest {
    QString folder;
    QString output;          // empty: <folder>/<folder name>.pdf
    std::optional<int> dpi;  // for pages of no standard size and no resolution of their own;
                             // kDefaultDpi when not given; kMinDpi..kMaxDpi
    bool pdfa = false;       // PDF/A-2b
    QString title;           // empty: the folder name
    // The bookmark of a page, from its file name (without folder); when not set, or when it
    // gives an empty text, the file name without its extension. When set, the pages are read on
    // every processor and it is called from several threads at once.
    std::function<QString(const QString& file)> bookmarkName;
};

struct BoundPage {
    QString file;  // name within the folder
    bool bound = false;
    QString reason;  // why not, when not bound
    QSize pixels;
    QSizeF paperMm;
    QString paperName;  // "A3 landscape"; empty when not a standard sheet
    PaperBasis paperBasis = PaperBasis::RequestedResolution;
    PageEncoding encoding = PageEncoding::Decoded;
    QString bookmark;
};

struct BindResult {
    QString output;  // the PDF's path, as written or as it would have been
    bool written = false;
    QString error;                 // why nothing was written
    std::vector<BoundPage> pages;  // every page image of the folder, in order

    int BoundCount() const;
};

// Called after each page image has been read, on the thread that runs BindFolder and in the
// order of the pages: the page, its place (0-based) and the number of page images.
using BindProgress = std::function<void(const BoundPage& page, int index, int count)>;

// Binds the folder. Nothing is written when the request cannot be used (no such folder, a
// resolution out of bounds, an output that is one of the pages), when no page could be bound,
// when `stopRequested` returns true (asked before each page and before writing) or when the
// write fails; `error` then says why.
BindResult BindFolder(const BindRequest& request, const BindProgress& progress = {},
                      const std::function<bool()>& stopRequested = {});

// The output path the request gives: its own, or <folder>/<folder name>.pdf.
QString OutputPathFor(const BindRequest& request);

}  // namespace pack
