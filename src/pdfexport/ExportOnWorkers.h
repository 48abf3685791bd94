// The export of PDF pages to image files on worker processes: the same pages, names, zooms and
// files as RunExport, rendered on every core (WorkerPool.h).
#pragma once

#include "pdfexport/ExportJob.h"

namespace pdfexport {

// Runs the export on `jobs` workers started from `program` (WorkerProgram()). The observer hears
// of the pages in their order, as from RunExport, but not of renders (the workers render);
// StopRequested is asked from the pool's threads. When no worker can be started the export runs
// in this process instead.
ExportSummary RunExportOnWorkers(const ExportRequest& request, ExportObserver& observer, int jobs,
                                 const QString& program);

// The worker: reads its greeting and requests from standard input, answers on standard output.
int RunExportWorker();

}  // namespace pdfexport
