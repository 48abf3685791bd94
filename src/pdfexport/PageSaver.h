// Writing exported pages on a worker thread, one page at a time.
//
// Rendering a page and encoding the one before take about as long each; Qt PDF renders behind a
// process-wide lock, so a second render thread gains nothing, but the encoding of page n can run
// while page n + 1 renders. At most one save is in flight, so at most two pages are in memory.
#pragma once

#include "imaging/FileError.h"

#include <QImage>
#include <QString>

#include <future>
#include <optional>

namespace pdfexport {

struct SavedPage {
    QString path;
    imaging::FileStatus written;  // why it was not written, when it was not
};

class PageSaver final {
  public:
    PageSaver() = default;
    ~PageSaver();  // waits for the save in flight
    PageSaver(const PageSaver&) = delete;
    PageSaver& operator=(const PageSaver&) = delete;

    // Waits for the save in flight, if any, then starts writing `picture` to `path` (format by
    // the path's ending). Returns the outcome of the save it waited for.
    std::optional<SavedPage> Submit(const QImage& picture, const QString& path);

    // Waits for the save in flight; its outcome, or nullopt when none was in flight.
    std::optional<SavedPage> Finish();

  private:
    QString pendingPath_;
    std::future<imaging::FileStatus> pending_;
};

}  // namespace pdfexport
