#include "reading/PageReading.h"

#include <array>

namespace reading {

namespace {

constexpr std::array kProjectLabels = {u"工程名称", u"项目名称", u"工程项目"};

}  // namespace

PageText ReadPageText(TextReader& reader, const QImage& image, const analysis::BinaryMatrix& matrix,
                      const analysis::PageLayout& layout, const RegionEntries& entries) {
    PageText text;
    text.regions = LocateTextRegions(matrix, layout, entries);
    if (!text.regions.title.isEmpty())
        text.title = reader.Read(image, text.regions.title, TextKind::Title);
    if (!text.regions.number.isEmpty())
        text.number = reader.Read(image, text.regions.number, TextKind::Number);
    return text;
}

std::optional<QString> AfterProjectLabel(const QString& text) {
    for (const char16_t* label : kProjectLabels) {
        const QString name = QString::fromUtf16(label);
        if (!text.startsWith(name)) continue;
        QString rest = text.mid(name.size());
        while (!rest.isEmpty() && (rest[0] == u'：' || rest[0] == u':' || rest[0].isSpace()))
            rest.remove(0, 1);
        return rest;
    }
    return std::nullopt;
}

QString ReadProjectName(TextReader& reader, const QImage& page, const TextRegions& regions) {
    if (!regions.projectLine.isEmpty()) {
        const Reading line = reader.Read(page, regions.projectLine, TextKind::Title);
        return AfterProjectLabel(line.text).value_or(QString());
    }
    for (const std::vector<QRect>& row : regions.cells) {
        for (size_t i = 0; i < row.size(); ++i) {
            const std::optional<QString> rest =
                AfterProjectLabel(reader.Read(page, row[i], TextKind::Title).text);
            if (!rest) continue;
            if (!rest->isEmpty()) return *rest;
            return i + 1 < row.size() ? reader.Read(page, row[i + 1], TextKind::Title).text
                                      : QString();
        }
    }
    return {};
}

}  // namespace reading
