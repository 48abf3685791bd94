#include "imaging/FontTable.h"

#include <QFontDatabase>
#include <QHash>

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

namespace imaging {

namespace {

struct LookAlike {
    const char16_t* windowsName;
    std::array<const char*, 4> families;
};

// Serif CJK for 宋体 and 仿宋 (仿宋 is a lighter serif; the serif faces come closest),
// sans for 黑体, brush-script for 楷体, Liberation Serif (metric twin) for Times New Roman.
constexpr std::array kTable = {
    LookAlike{u"宋体",
              {"Noto Serif CJK SC", "AR PL UMing CN", "AR PL UMing TW", "Noto Serif CJK TC"}},
    LookAlike{u"仿宋",
              {"Noto Serif CJK SC", "AR PL UMing CN", "AR PL UMing TW", "Noto Serif CJK TC"}},
    LookAlike{u"黑体", {"Noto Sans CJK SC", "Noto Sans CJK TC", "AR PL UMing CN", nullptr}},
    LookAlike{u"楷体", {"AR PL UKai CN", "AR PL UKai TW", "Noto Serif CJK SC", nullptr}},
    LookAlike{u"Times New Roman",
              {"Liberation Serif", "Noto Serif CJK SC", "DejaVu Serif", nullptr}},
};

}  // namespace

QStringList FontLookAlikes(const QString& requested) {
    const QString trimmed = requested.trimmed();
    for (const LookAlike& entry : kTable) {
        if (trimmed.compare(QString::fromUtf16(entry.windowsName), Qt::CaseInsensitive) != 0)
            continue;
        QStringList families;
        for (const char* family : entry.families)
            if (family) families << QString::fromLatin1(family);
        return families;
    }
    return {trimmed};
}

QString ResolveFontFamily(const QString& requested) {
    // The table is tiny, but font lookups happen for every printed text; remember the answers.
    // Pages are drawn on several threads at once in a batch.
    static QHash<QString, QString> cache;
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    if (const auto it = cache.constFind(requested); it != cache.constEnd()) return *it;
    const QStringList installed = QFontDatabase::families();
    QString chosen = requested.trimmed();
    for (const QString& family : FontLookAlikes(requested)) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            chosen = family;
            break;
        }
    }
    cache.insert(requested, chosen);
    return chosen;
}

namespace {

QFont FontWithLookAlikes(const QString& requested, bool bold) {
    QFont font;
    QStringList families = FontLookAlikes(requested);
    const QString first = ResolveFontFamily(requested);
    families.removeAll(first);
    families.prepend(first);
    font.setFamilies(families);
    font.setBold(bold);
    return font;
}

}  // namespace

QFont MakeFont(const QString& requested, int pixelSize, bool bold) {
    QFont font = FontWithLookAlikes(requested, bold);
    font.setPixelSize(std::max(1, pixelSize));
    return font;
}

QFont MakeWidgetFont(const QString& requested, double points, bool bold) {
    QFont font = FontWithLookAlikes(requested, bold);
    font.setPointSizeF(points);
    return font;
}

}  // namespace imaging
