// Why a pass did not finish its page, and what it warns of on a page it finished, in words.
//
// A skipped page carries its reason into the status line (Chinese, after the skip text), the
// command line and its report (English); so do the warnings of a finished page.
#pragma once

#include "imaging/FileError.h"

#include <QString>

namespace processing {

enum class ReasonCode {
    None,
    DetectionOff,               // class detection is off: the page is only shown
    PageUnreadable,             // the page file could not be read (fileError says why)
    NotClassified,              // no frame or table found
    OrientationUnknown,         // the page may be turned, and which way cannot be told
    NotFrameClass,              // the mode works on frame-class pages only
    GridNotMeasured,            // no table found under the frame
    CellNotFound,               // a region entry names a cell the table does not have (cell)
    RegionsOutOfOrder,          // the title or number cell does not lie below the drawing area
    StandardFrameMissing,       // no standard frame designated
    StandardFrameNotMeasured,   // designated but not measured (yet)
    StandardFrameCellNotFound,  // its measurement failed: a cell its entries name (cell)
    StandardFrameWithoutTable,  // its measurement failed: no table under its frame
    StandardFrameUnreadable,    // its file could not be read (fileError)
    StandardFrameIsTemplate,    // the page is the standard frame: a template, never a drawing
    ApplyStandardFrameOff,      // composing on the standard frame is switched off
    NumberNotRewritten,         // a table-class page whose number's initial was not rewritten
    EditCellsOff,               // the measured cells are only outlined
    NothingEdited,              // no cell edit applied
    EditOfNumberCell,           // an edit names the drawing number's cell (cell): not applied
    NothingToStamp,             // neither clearing nor adding the page number is on
    PageNumberNotPositive,      // a page number of 0 or less
    SavingOff,                  // finished on screen, not written: saving is off
    ResultNotWritten,           // the write failed (fileError)
    ResultKept,                 // the user kept the result already in OK: nothing written
    OutputLeadsToSources,       // OK resolves to the drawing folder itself
    OutOfMemory,                // the pass ran out of memory
    WrittenNumberMissingJ,      // read back, the written number (detail) does not begin with J
    WrittenNumberDiffers,       // read back, the written number (detail) is not the source's
    WrittenNumberUnreadable,    // the written number could not be read back
    WrittenNumberRepeated,      // read back, the written number (detail) is another page's too
    AlreadyDone,                // a resumed batch: a finished pass left the page's result in OK
    TitleCellNotTitle,          // the title cell holds something else (detail: the text read)
    NumberCellNotNumber,        // the number cell holds something else (detail: the text read)
    TitleCellBlank,             // the title cell holds no ink, and no label beside names it
    NumberCellBlank,            // the number cell holds no ink, and no label beside names it
    TitleLabelOfOther,          // the label beside the title cell names another field (detail)
    NumberLabelOfOther,         // the label beside the number cell names another field (detail)
    TitleBlockUnlikeSet,        // cells not read as a title and a number, in a block unlike the set's
    NumberNotForJ,              // the number read (detail) is no drawing number to make J of
    NumberUnreadBeforeJ,        // the number could not be read, so its initial was not made J
    NumberGlyphsNotFound,       // the number's glyphs were not found, so no J was drawn
    InitialMisread,             // with its J, the number reads (detail) not as it should
    InitialUnreadable,          // with its J, the number could not be read
    InitialPutBefore,           // warning: the number begins with a figure; J put before (detail)
    NumberAlreadyJ,             // warning: the number (detail) begins with J and stays as it is
    TableNotCatalogue,          // the table does not run across the page as a catalogue's does
    NoRoomForSeal,              // no free space near the title block holds the seal
    SealPlaceUnreadable,        // the seal's place given is no place (detail: the text)
    SealPlaceOffPage,           // the seal's place given lies off the page (detail: the text)
    StripWithoutFrame,          // no frame: the only table is a title block along the page's edge
};

struct PassReason {
    ReasonCode code = ReasonCode::None;
    imaging::FileError fileError = imaging::FileError::None;
    QString detail;  // "row,column" for the cell reasons, the text read for the number checks

    bool Empty() const { return code == ReasonCode::None; }
    // "the cell 2,10 was not found", "the result could not be written: no space left on the disk"
    QString Text() const;
    QString TextChinese() const;
};

inline PassReason Because(ReasonCode code, imaging::FileError error = imaging::FileError::None) {
    return {code, error, {}};
}
inline PassReason BecauseOfCell(ReasonCode code, const QString& cell) {
    return {code, imaging::FileError::None, cell};
}
inline PassReason BecauseOf(ReasonCode code, const QString& detail) {
    return {code, imaging::FileError::None, detail};
}

}  // namespace processing
