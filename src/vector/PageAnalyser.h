// Analysing the pages of a PDF drawing set: each page rendered at the analysis zoom, taken
// through the same pass as a page image (PassInput::loadPage, resultElsewhere), and the cells of
// its title and number located (CellReading.h reads them where the page is composed).
//
// A PageAnalyser serves one process (a worker, or the composer itself with one job): Qt's PDF
// renderer draws one page at a time per process.
#pragma once

#include "processing/ProcessingOptions.h"
#include "processing/StandardFrame.h"
#include "vector/PageRecord.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

namespace vector {

// The zoom pages are analysed at unless asked otherwise: 75, about 150 dpi, the resolution of the
// standard frame images and of many scanned sets, which the analysis is made for as much as for
// 200 dpi. Options in pixels (the page-number area, font sizes) mean there what they mean on pages
// exported at zoom 75; a drawing area as large as the frame's keeps its scale. Rendering and
// analysing a page take about half as long as at the export's default 100.
constexpr int kDefaultAnalysisZoom = 75;
// The zoom cells are read at when their text is drawn as strokes (about 400 dpi).
constexpr int kReadingZoom = 200;

// What the analysis of every page of a set needs; the same in every worker.
struct AnalysisSetup {
    QString pdfPath;
    QString password;  // the set's, when it has one
    int zoom = kDefaultAnalysisZoom;
    processing::ProcessingOptions options;
    processing::StandardFrame frame;  // as measured (fileName empty: none)
    QString frameImagePath;           // the standard frame's image file, or
    QString framePdfPath;             // its PDF (page 1)
    bool readText = true;             // locate the title and number cells
};

QByteArray Serialise(const AnalysisSetup& setup);
bool Deserialise(const QByteArray& bytes, AnalysisSetup& setup);

// The standard frame measured as a frame-swap pass over it measures it.
struct FrameMeasurement {
    processing::StandardFrame frame;  // fileName set; measured, or failure says why not
    QImage image;       // the frame as the pass saw it (a PDF's page 1 rendered at the zoom)
    QSizeF pagePoints;  // a PDF frame's page size as shown; empty for an image
    QString error;      // the frame could not be read at all
};
FrameMeasurement MeasureStandardFrame(const QString& path, int zoom,
                                      const processing::ProcessingOptions& options);

class PageAnalyser final {
  public:
    explicit PageAnalyser(AnalysisSetup setup);
    ~PageAnalyser();
    PageAnalyser(const PageAnalyser&) = delete;
    PageAnalyser& operator=(const PageAnalyser&) = delete;

    // Opens the set (and the standard frame's PDF); why not, when it cannot.
    QString Open();
    int PageCount() const;

    // Page `page` (from 1) as the `pageOffset`-th of the batch (page-number mode counts on it).
    // Never throws: what fails is in the record.
    PageRecord Analyse(int page, int pageOffset);

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace vector
