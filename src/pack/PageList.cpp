/*
 * Collects the image files directly inside one folder by their suffix and returns the bare names,
 * sorted for binding. An empty or unreadable folder gives an empty list.
 */
#include "pack/PageList.h"

#include "processing/DrawingFolder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace pack {

QStringList ListPageImages(const QString& folder) {
    static const QStringList kEndings = {
        QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
        QStringLiteral("gif"), QStringLiteral("tif"), QStringLiteral("tiff")};
    QDir dir(folder);
    dir.setFilter(QDir::Files);
    QStringList names;
    const QFileInfoList entries = dir.entryInfoList();
    for (const QFileInfo& info : entries) {
        if (info.isFile() && kEndings.contains(info.suffix(), Qt::CaseInsensitive))
            names << info.fileName();
    }
    // The catalogue goes before the drawings it lists, its pages in their order.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // A page number above 0 marks a catalogue page. Comparing the two marks first keeps
        // catalogue pages ahead of all drawings, which makes the order consistent for std::sort.
        const int pageA = processing::CataloguePageOf(a), pageB = processing::CataloguePageOf(b);
        if ((pageA > 0) != (pageB > 0)) return pageA > 0;
        if (pageA > 0) return pageA < pageB;
        return processing::DrawingNameLess(a, b);
    });
    return names;
}

}  // namespace pack
