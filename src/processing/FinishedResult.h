// Results that a finished pass wrote, recorded beside them: so that a resumed batch knows which
// pages it need not run again, and a pass in the window knows how a result it would replace was
// made.
//
// A result is written to a temporary file in OK and renamed into place, so a file under a result's
// name is always whole. That alone does not say that a pass of this program finished it with the
// inputs at hand: the file may have been put there by hand or by another program, or written by a
// pass with other options, or the pass may have been killed after its write. So once a pass has
// ended with its result written, a record goes to OK/.morvane/NAME.done (written the same way,
// after the result): the result's size and modification time as the pass left it, how it was
// made (the mode, and whether a batch made it), and a digest of everything that decides the
// result's bytes (the program's version, the page's name, size and modification time, every
// option, the standard frame's name, measurement, size and time).
//
// One small file per result, rather than one file for all: the parts of a sharded batch and the
// window write records at once without a lock or a merge, and the drawing folders clerks work in
// sit on USB sticks and shares whose file systems often keep no extended attributes.
//
// A record speaks for a result only while the result is still the file it names (same size, same
// modification time to the nanosecond); a result changed or replaced since (by hand, by another
// program) is one of unknown origin. A page counts as done when, besides, the digest is that of
// the inputs at hand and the result is newer than the page and the standard frame image. A kill
// between the result's rename and the record's leaves a result without a record: the page is run
// again, and writes the same bytes.
//
// The record also keeps what the finishing pass reported (class, turn, lean, time, warnings and
// readings): a batch killed after a page's record but before its report line leaves a page that a
// resumed batch finds done, and that batch reports it as the finishing pass did, without
// analysing it again, so that the reports of the two runs together are one run's report.
#pragma once

#include "processing/Pass.h"
#include "processing/PassReport.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace processing {

// How a result was made.
struct ResultOrigin {
    ProcessingMode mode = ProcessingMode::SwapFrame;
    bool batch = false;  // written by a batch run (the window's 自动执行, or `process`)

    friend bool operator==(const ResultOrigin&, const ResultOrigin&) = default;
};

// What OK holds for a page.
struct ExistingResult {
    bool exists = false;                 // a result of that name is in OK
    std::optional<ResultOrigin> origin;  // how it was made, when its record still matches it
};

// What OK holds for the listed drawing `name`.
ExistingResult FindExistingResult(const QString& workingFolder, const QString& name);

// A pass outside a batch, in `mode`, over a page whose result is `existing` asks first unless
// there is no result, or the result was made outside a batch in the same mode: the user is tuning
// options then, and a finished result another mode or a batch made may be meant to stay.
bool ReplaceNeedsQuestion(const ExistingResult& existing, ProcessingMode mode);

// The record of the result of the listed drawing `name`.
QString FinishedRecordPath(const QString& workingFolder, const QString& name);

// A digest of what decides the bytes of the pass's result (hex text).
QByteArray ResultInputsDigest(const PassInput& input);

// Records that the pass over `input` finished with its result written at ResultPath, and what it
// reported. False when the record could not be written (the page is then run again by a resumed
// batch).
bool RecordFinishedResult(const PassInput& input, const PassReport& report);

// The page's result in OK was written by a finished pass with these inputs, as above.
bool HasFinishedResult(const PassInput& input);

// The report of the finished pass that wrote the page's result with these inputs, as it recorded
// it, marked `recovered`; nullopt when the page is not done (HasFinishedResult).
std::optional<PassReport> RecoveredReport(const PassInput& input);

// Takes back a page a pass reported done: its result and the result's record leave OK, and the
// report becomes a skip for `why`.
void WithdrawResult(const QString& workingFolder, PassReport& report, const PassReason& why);

}  // namespace processing
