/*
 * Keeps one group of settings for each drawing folder and turns it back into a RememberedFolder.
 * RememberFolder empties the group and writes it afresh; RecallFolder lays the stored options over
 * the caller's base and decides whether the stored measurement is complete. Both use the same
 * group name, region table and option filter, so what one writes the other finds. Each must close
 * the groups it opens on the caller's QSettings, or later keys would land under this folder.
 */
#include "processing/FolderSettings.h"

#include "processing/OptionTable.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace processing {

namespace {

// A key for the folder that holds no separator QSettings would take for a group: the hash of its
// absolute path (the path itself is stored beside it, for whoever reads the file).
QString FolderGroup(const QString& folder) {
    // The absolute path is cleaned before hashing, so that spellings such as /a/b and /a/./b share
    // one group.
    const QString path = QFileInfo(folder).absoluteFilePath();
    const QByteArray hash =
        QCryptographicHash::hash(QDir::cleanPath(path).toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("folders/") + QString::fromLatin1(hash.toHex());
}

const char* const kOptionsGroup = "options";
const char* const kFrameGroup = "standardFrame";

// Ties a settings key to the member it fills, so that writing and reading walk one table. A region
// added here also becomes one that a recalled measurement must have.
struct RegionKey {
    const char* key;
    std::optional<QRect> analysis::PageRegions::*region;
};
constexpr RegionKey kRegions[] = {
    {"drawingArea", &analysis::PageRegions::drawingArea},
    {"title", &analysis::PageRegions::title},
    {"number", &analysis::PageRegions::number},
    {"compiledBy", &analysis::PageRegions::compiledBy},
};

// Not kept: the batch's own counter, and saving, so that opening a folder (which processes its
// first page) never writes into it by itself.
bool Remembered(const OptionSpec& spec) {
    // Asked on reading as well as on writing, so a value under either name found in the settings
    // is ignored.
    const QLatin1String name(spec.name);
    return name != QLatin1String("pageOffset") && name != QLatin1String("autoSave");
}

QString RectText(const QRect& rect) {
    return QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// An absent key arrives as empty text, which splits into one part and so gives nullopt.
// "10,20,300,40" gives a rectangle 300 wide and 40 high at 10,20; sign and size are not checked.
std::optional<QRect> ReadRect(const QString& text) {
    const QStringList parts = text.split(u',');
    if (parts.size() != 4) return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok) return std::nullopt;
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

}  // namespace

FileStamp FileStamp::Of(const QString& path) {
    const QFileInfo info(path);
    // A folder or a missing file gets the default stamp, whose size of -1 RecallFolder takes as
    // not measured.
    if (!info.isFile()) return {};
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

void RememberFolder(QSettings& settings, const QString& folder, const RememberedFolder& remembered) {
    settings.beginGroup(FolderGroup(folder));
    settings.remove(QString());  // what was stored before goes: an option may have left the table
    // RecallFolder takes the presence of this key as the sign that the folder was stored.
    settings.setValue(QStringLiteral("path"), QFileInfo(folder).absoluteFilePath());
    settings.beginGroup(QLatin1String(kOptionsGroup));
    for (const OptionSpec& spec : OptionTable()) {
        if (!Remembered(spec)) continue;
        for (int entry = 0; entry < spec.entries; ++entry)
            settings.setValue(spec.EntryName(entry), OptionText(remembered.options, spec, entry));
    }
    settings.endGroup();
    if (!remembered.standardFrame.isEmpty()) {
        settings.beginGroup(QLatin1String(kFrameGroup));
        settings.setValue(QStringLiteral("name"), remembered.standardFrame);
        settings.setValue(QStringLiteral("measured"), remembered.measured);
        // The group was emptied above, so an unmeasured frame keeps no stamp or regions from an
        // earlier measurement.
        if (remembered.measured) {
            settings.setValue(QStringLiteral("size"), remembered.stamp.size);
            settings.setValue(QStringLiteral("modified"), remembered.stamp.modified);
            for (const RegionKey& region : kRegions) {
                if (const std::optional<QRect>& rect = remembered.regions.*region.region)
                    settings.setValue(QLatin1String(region.key), RectText(*rect));
            }
        }
        settings.endGroup();
    }
    settings.endGroup();
}

std::optional<RememberedFolder> RecallFolder(QSettings& settings, const QString& folder,
                                             const ProcessingOptions& base) {
    settings.beginGroup(FolderGroup(folder));
    if (!settings.contains(QStringLiteral("path"))) {
        settings.endGroup();
        return std::nullopt;
    }
    RememberedFolder remembered;
    remembered.options = base;
    settings.beginGroup(QLatin1String(kOptionsGroup));
    for (const QString& key : settings.childKeys()) {
        // A key such as name[1] is looked up as name, but SetOption gets the whole key. Keys that
        // are not in the table are passed over.
        const OptionSpec* spec = FindOption(key.section(u'[', 0, 0));
        if (spec && Remembered(*spec))
            SetOption(remembered.options, key, settings.value(key).toString());
    }
    settings.endGroup();
    // The base may carry a batch's count, so the offset starts from zero; autoSave, by contrast,
    // stays as the base has it.
    remembered.options.pageOffset = 0;
    settings.beginGroup(QLatin1String(kFrameGroup));
    remembered.standardFrame = settings.value(QStringLiteral("name")).toString();
    bool measured = settings.value(QStringLiteral("measured")).toBool();
    // Without a stored size the stamp gets -1, which clears the measured flag after the loop; a
    // size of 0 passes.
    remembered.stamp = {settings.value(QStringLiteral("size"), -1).toLongLong(),
                        settings.value(QStringLiteral("modified")).toLongLong()};
    for (const RegionKey& region : kRegions) {
        remembered.regions.*region.region =
            ReadRect(settings.value(QLatin1String(region.key)).toString());
        // A measurement with a region missing is no measurement.
        measured = measured && (remembered.regions.*region.region).has_value();
    }
    remembered.measured = measured && remembered.stamp.size >= 0;
    settings.endGroup();
    settings.endGroup();
    return remembered;
}

}  // namespace processing
