// The working folder, its output folder and the list of drawing images in it.
//
// The drawings, the standard title-block image and the output folder `OK` all live in the
// working folder. Sources are only ever read; every result goes to `OK` under the source's own
// file name. Paths use '/' (Qt converts where the platform needs it).
#pragma once

#include "imaging/FileError.h"

#include <QString>
#include <QStringList>

namespace processing {

// The program's own folder: the default working folder when none is named on the command line.
QString DefaultWorkingFolder();

// `OK` inside the working folder.
QString OutputFolderOf(const QString& workingFolder);

// A folder of the system (the root, /usr, /bin, /etc and their kin) or one the user may not
// write to: no place for OK, nor a working folder to start in uninvited.
bool IsSystemFolder(const QString& folder);

// Creates the output folder if it is not there, never in a system folder. False when it is
// missing afterwards. The pass calls it when it writes a result, so that a folder where nothing
// was saved gets no OK.
bool EnsureOutputFolder(const QString& workingFolder);

// Why results could not be written into the folder's OK (made there, or written into it when it
// is there): NoPermission (the user may not write there, or it is a system folder), ReadOnly
// (a read-only disk), NotAFile (OK is a file), FolderMissing; None when they can be.
imaging::FileError OutputFolderProblem(const QString& workingFolder);

// The user's own picture of the as-built seal, kept beside the drawings: never a drawing.
constexpr char16_t kSealPictureName[] = u"竣工图章.png";

// The drawing images of the folder: plain files directly in it whose names end in .bmp, .jpg or
// .png in any letter case, as names without folder, sorted case-insensitively (ties by exact
// text, so the order is always the same), the seal's picture left out. Sub-folders (`OK` among
// them) are not entered.
QStringList ListDrawings(const QString& workingFolder);

// The case-insensitive order of the drawing list.
bool DrawingNameLess(const QString& a, const QString& b);

// The name the as-built catalogue's pages take unless told otherwise: 图纸目录.png,
// 图纸目录-2.png, ...
constexpr char16_t kCatalogueName[] = u"图纸目录";

// The page of a catalogue written under kCatalogueName (its number from 1; 0 for any other file).
int CataloguePageOf(const QString& name);

// Full path of a listed drawing, and of its result in the output folder.
QString SourcePath(const QString& workingFolder, const QString& name);
QString ResultPath(const QString& workingFolder, const QString& name);

}  // namespace processing
