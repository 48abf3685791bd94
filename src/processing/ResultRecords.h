// How each result in a folder's OK was made: in which mode, and whether a batch wrote it.
//
// A pass outside a batch asks before it replaces a result that another mode or a batch made
// (a finished result the user may mean to keep), and replaces results of its own mode without a
// word (the user is tuning options). This record answers that question and nothing else: no
// result is ever read, kept or deleted by it.
//
// The records live in one hidden file beside the results, OK/.morvane-results.json, rather than
// in extended attributes: the drawing folders clerks work in sit on USB sticks and shares whose
// file systems often keep no attributes, and are copied with tools that drop them. Each record
// holds the result's size and modification time when it was written; a result changed or
// replaced since (by hand, by another program) no longer matches, and counts as one of unknown
// origin. The file is written whole to a temporary file and renamed into place, merged under a
// lock with what another process (another part of a sharded batch) wrote meanwhile, so that a
// crash loses at most records, never the file.
#pragma once

#include "processing/ProcessingOptions.h"

#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace processing {

struct ResultOrigin {
    ProcessingMode mode = ProcessingMode::SwapFrame;
    bool batch = false;  // written by a batch run (the window's 自动执行, or `process`)

    friend bool operator==(const ResultOrigin&, const ResultOrigin&) = default;
};

// What OK holds for a page.
struct ExistingResult {
    bool exists = false;                 // a result of that name is in OK
    std::optional<ResultOrigin> origin;  // how it was made, when the record still matches it
};

class ResultRecords final {
  public:
    // The name of the records' file inside OK.
    static QString FileName();

    // Reads the records of the folder's OK (none when there are none or they cannot be read).
    void Open(const QString& workingFolder);

    // What OK holds for `name` (as listed in the drawing list).
    ExistingResult Find(const QString& name) const;

    // The result of `name` was just written by a pass of that origin. Kept in memory until Save.
    void Record(const QString& name, const ResultOrigin& origin);
    // Records not yet saved.
    int Unsaved() const { return static_cast<int>(unsaved_.size()); }
    // Writes the records into OK (when OK is there), merged with the file as it is now: records
    // of this session win, records of results that are gone are dropped. False when it could
    // not be written; the records stay in memory.
    bool Save();

  private:
    struct Entry {
        ResultOrigin origin;
        qint64 size = -1;
        qint64 modified = 0;  // milliseconds since the epoch, as the file system gives them
    };
    static QMap<QString, Entry> Read(const QString& path);

    QString folder_;
    QMap<QString, Entry> entries_;
    QSet<QString> unsaved_;
};

// A pass outside a batch, in `mode`, over a page whose result is `existing` asks first unless
// there is no result, or the result was made outside a batch in the same mode.
bool ReplaceNeedsQuestion(const ExistingResult& existing, ProcessingMode mode);

// The mode's name as its button reads: 换图框, 改内容, 改页号.
QString ModeCaption(ProcessingMode mode);

}  // namespace processing
