// Turning a PDF drawing set into its as-built set: the job that `morvane-cli asbuilt` and the
// window run.
//
// The job checks the set (refusing damaged and oversized files, and encrypted ones without their
// password, before anything is written), measures the standard frame, analyses every page on
// worker processes (PageAnalyser), builds the result in page order as the records come in
// (AsBuiltDocument) and writes it through a temporary file renamed into place. The source is only
// read. Its driver watches through an AsBuiltObserver: progress "k / N", each page's record, and
// a stop, after which nothing is written, as nothing is when no page was converted.
#pragma once

#include "processing/ProcessingOptions.h"
#include "vector/PageAnalyser.h"
#include "vector/PageRecord.h"
#include "vector/WrittenNumbers.h"

#include <QString>

#include <vector>

namespace vector {

// Files larger than this are refused: the set is read whole into memory.
constexpr qint64 kMaxSetBytes = qint64(2) << 30;
constexpr int kMaxSetPages = 5000;

struct AsBuiltRequest {
    QString pdfPath;
    QString password;  // opens a set that has one; a set that only restricts opens without
    QString output;  // empty: OK/<name>.pdf beside the set
    processing::ProcessingOptions options;
    QString standardFrame;  // an image file or a PDF; empty: none
    int zoom = kDefaultAnalysisZoom;
    int jobs = 1;
    QString workerProgram;  // started as the workers; empty: every page in this process
    bool pdfa = false;
    bool readText = true;
    // Read each composed page's number back from the written result and warn where it is not
    // the number given (WrittenNumbers.h).
    bool verify = false;
};

class AsBuiltObserver {
  public:
    virtual ~AsBuiltObserver() = default;
    virtual void FrameMeasured(const FrameMeasurement&) {}
    // Page `done` of `count` is analysed and placed (pages come in order).
    virtual void PageFinished(const PageRecord&, int /*done*/, int /*count*/) {}
    // Asked between pages, possibly from other threads.
    virtual bool StopRequested() { return false; }
};

struct AsBuiltResult {
    bool written = false;
    bool refused = false;  // the set (or the request) was refused before any work
    bool passwordRefused = false;  // refused for want of the right password
    QString error;         // why nothing was written
    QString output;
    std::vector<PageRecord> pages;
    long long glyphsLeftOut = 0;  // source glyphs hidden by clips or white-outs, left out
    bool stopped = false;
    std::vector<EqualNumber> equalNumbers;  // numbers more than one page was given
    // With `verify`: what reading the numbers back found (also among the pages' warnings).
    std::vector<WrittenNumberWarning> numberWarnings;
    // Every page went in as it was: nothing is written, since a copy of the set is no as-built set.
    bool noneConverted = false;

    // Pages converted (composed or edited), of all pages placed.
    int Converted() const;
};

// Why a run wrote nothing because no page was converted, in the clerk's words: in the frame swap
// "未生成：没有一页套用了图框".
QString NoneConvertedText(processing::ProcessingMode mode);

// The default output: OK/<name>.pdf in the set's folder.
QString AsBuiltOutputPath(const QString& pdfPath);

// Why the set cannot be used (missing, too large, damaged, its password not given or wrong, no
// pages); empty when it can. `passwordRefused`, when given, is set when the password was why.
QString CheckDrawingSet(const QString& pdfPath, const QString& password = {},
                        bool* passwordRefused = nullptr);

// The bookmark of a page: "number title" where both were read, else what the page is. Readings a
// clerk must look at say so ("请核对"); a drawing made smaller to fit the frame says so
// ("按 50% 缩放"), so that nobody trusts its scale bar.
QString BookmarkOf(const PageRecord& record);
// "按 50% 缩放" for a drawing made smaller; empty for one at its own scale.
QString ScaleNote(const PageRecord& record);

AsBuiltResult RunAsBuilt(const AsBuiltRequest& request, AsBuiltObserver& observer);

// The worker: reads the setup and page requests on standard input, answers with records.
int RunAnalysisWorker();

}  // namespace vector
