// Setting the fields of ProcessingOptions by name, as the command line does ("autoSave=on",
// "cellEdits[1]=2,8,2025-3-1").
//
// Names are the fields' own; the fields that hold several entries take an index from 0
// ("drawingFrameRegions[0]"). Booleans accept true/false, on/off and 1/0 (any letter case);
// `mode` accepts swap/edit/pages, SwapFrame/EditContent/PageNumbers or 0/1/2; `pageOffset` a
// whole number; texts are taken exactly as given, the empty text included. A region entry may be
// given whole ("图名区域行列号：1,9") or as its cell alone ("1,9"), which keeps the entry's label;
// its row and column must be readable.
#pragma once

#include "processing/ProcessingOptions.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace processing {

// Sets the field. False, with the reason in `error`, for an unknown field, a missing or
// superfluous index, an index out of range or a value the field cannot take; the options are
// then unchanged.
bool SetOptionField(ProcessingOptions& options, const QString& name, const QString& value,
                    QString* error = nullptr);

// The names SetOptionField knows, indexed fields written as "cellEdits[0..2]", each with what it
// sets, in the order of the options record: for the command line's help and manual page.
struct OptionFieldHelp {
    QString name;
    QString description;
};
std::vector<OptionFieldHelp> OptionFieldsHelp();
QStringList OptionFieldNames();

// Every field as "FIELD=VALUE", in the order of the options record; SetOptionField on each gives
// the options back (a region entry whose cell cannot be read excepted), for handing the options
// to another process.
QStringList OptionAssignments(const ProcessingOptions& options);

// The mode named "swap", "edit" or "pages" (also the enumeration's own names and 0, 1, 2).
bool ParseProcessingMode(const QString& text, ProcessingMode* mode);

}  // namespace processing
