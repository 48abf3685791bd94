// What the window remembers of each drawing folder between runs: the options (the mode, and the
// options of every mode's panel) and the designated standard frame with its measurement, kept in
// the user's settings (QSettings) under the folder's path. Saving (autoSave) is not remembered:
// opening a folder processes its first page, which must never write into it by itself.
//
// Options are stored as the option table writes them (OptionText) and read back through
// SetOption, so a value a later version cannot read is left out rather than guessed. The
// measurement of the standard frame is kept with the size and time its file had when it was
// measured: a file changed since is measured again instead of trusted.
#pragma once

#include "analysis/PageLayout.h"
#include "processing/ProcessingOptions.h"

#include <QString>

#include <optional>

class QSettings;

namespace processing {

// A file's size and modification time (milliseconds since the epoch); size -1 when it is missing.
struct FileStamp {
    qint64 size = -1;
    qint64 modified = 0;

    static FileStamp Of(const QString& path);
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

struct RememberedFolder {
    ProcessingOptions options;
    QString standardFrame;  // the designated standard frame, as listed; empty when none
    bool measured = false;  // and its regions, measured on its file as `stamp` describes it
    analysis::PageRegions regions;
    FileStamp stamp;
};

// Stores what `remembered` holds for `folder` (not the batch's page offset, nor saving).
void RememberFolder(QSettings& settings, const QString& folder, const RememberedFolder& remembered);

// What was stored for `folder`, its options read onto `base` (a value that cannot be read, and
// saving, stay as `base` has them); nullopt when nothing was stored for it.
std::optional<RememberedFolder> RecallFolder(QSettings& settings, const QString& folder,
                                             const ProcessingOptions& base);

}  // namespace processing
