#include "processing/PageTexts.h"


#include <QDir>
#include <QRegularExpression>

#include <memory>

namespace processing {

namespace {

// The confidence of a reading that looks like a drawing number: letters (or CJK characters)
// before a figure; 0 for anything else.
int NumberLikeness(const reading::Reading& number) {
    static const QRegularExpression kNumber(QStringLiteral("^\\p{L}+.*\\d"));
    return kNumber.match(number.text).hasMatch() ? number.confidence : 0;
}

}  // namespace

reading::PageText ReadDrawingTexts(reading::TextReader& reader, const PassWorkspace& workspace,
                                   const analysis::PageLayout& layout,
                                   const ProcessingOptions& options) {
    const QImage& page = workspace.page.Raster();
    const reading::PageText own =
        reading::ReadPageText(reader, page, workspace.matrix, layout,
                              {options.drawingFrameRegions.title, options.drawingFrameRegions.number});
    const reading::PageText composed = reading::ReadPageText(
        reader, page, workspace.matrix, layout,
        {options.standardFrameRegions.title, options.standardFrameRegions.number});
    return NumberLikeness(composed.number) > NumberLikeness(own.number) ? composed : own;
}

QString NumberAndTitle(const reading::PageText& text) {
    if (text.number.text.isEmpty() || text.title.text.isEmpty()) return {};
    return text.number.text + u' ' + text.title.text;
}

std::function<QString(const QString& file)> NumberAndTitleOfPages(const QString& folder) {
    auto workspace = std::make_shared<PassWorkspace>();
    return [workspace, folder](const QString& file) {
        const ProcessingOptions options;
        const PageAnalysis page =
            AnalysePageFile(QDir(folder).filePath(file), false, options, *workspace);
        if (!page.read) return QString();
        return NumberAndTitle(
            ReadDrawingTexts(workspace->Reader(), *workspace, page.layout, options));
    };
}

}  // namespace processing
