// The page images of a folder, in the order the drawing list shows them.
#pragma once

#include <QString>
#include <QStringList>

namespace pack {

// Names (without folder) of the plain files directly in `folder` whose names end in .png, .jpg,
// .jpeg, .bmp, .gif, .tif or .tiff in any letter case, in the drawing list's order
// (processing::DrawingNameLess), except that the pages of an as-built catalogue (图纸目录.png,
// 图纸目录-2.png ...) come first, in their own order: a bound set opens with its catalogue.
// Hidden files and sub-folders (`OK` among them) are left out.
QStringList ListPageImages(const QString& folder);

}  // namespace pack
