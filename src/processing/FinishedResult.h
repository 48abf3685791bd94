// Results that a finished pass wrote, recorded beside them, so that a resumed batch knows which
// pages it need not run again.
//
// A result is written to a temporary file in OK and renamed into place, so a file under a result's
// name is always whole. That alone does not say that a pass of this program finished it with the
// inputs at hand: the file may have been put there by hand or by another program, or written by a
// pass with other options, or the pass may have been killed after its write. So once a pass has
// ended with its result written, a record goes to OK/.morvane/NAME.done (written the same way,
// after the result): the result's size and modification time as the pass left it, and a digest of
// everything that decides the result's bytes (the program's version, the page's name, size and
// modification time, every option, the standard frame's name, measurement, size and time).
//
// A page counts as done when its record is there and whole, the result is still the file it
// names (same size, same modification time to the nanosecond), the digest is that of the inputs at
// hand, and the result is newer than the page and the standard frame image. A kill between the
// result's rename and the record's leaves a result without a record: the page is run again, and
// writes the same bytes.
#pragma once

#include "processing/Pass.h"

#include <QByteArray>
#include <QString>

namespace processing {

// The record of the result of the listed drawing `name`.
QString FinishedRecordPath(const QString& workingFolder, const QString& name);

// A digest of what decides the bytes of the pass's result (hex text).
QByteArray ResultInputsDigest(const PassInput& input);

// Records that the pass over `input` finished with its result written at ResultPath. False when
// the record could not be written (the page is then run again by a resumed batch).
bool RecordFinishedResult(const PassInput& input);

// The page's result in OK was written by a finished pass with these inputs, as above.
bool HasFinishedResult(const PassInput& input);

}  // namespace processing
