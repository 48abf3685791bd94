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
    std::sort(names.begin(), names.end(), processing::DrawingNameLess);
    return names;
}

}  // namespace pack
