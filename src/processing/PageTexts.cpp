#include "processing/PageTexts.h"

#include "processing/OrderedWork.h"
#include "reading/DrawingNumber.h"

#include <QDir>
#include <QRegularExpression>

#include <memory>

namespace processing {

namespace {

constexpr int kSettledCharacter = 70;  // the least character confidence of a settled number

// The confidence of a reading that looks like a drawing number: letters (or CJK characters)
// before a figure; 0 for anything else.
int NumberLikeness(const reading::Reading& number) {
    static const QRegularExpression kNumber(QStringLiteral("^\\p{L}+.*\\d"));
    return kNumber.match(number.text).hasMatch() ? number.confidence : 0;
}

}  // namespace

reading::PageText ReadDrawingTexts(reading::TextReader& reader, const PassWorkspace& workspace,
                                   const PageAnalysis& page, const ProcessingOptions& options,
                                   CellsFirst first) {
    const QImage& image = page.asLoaded.isNull() ? workspace.page.Raster() : page.asLoaded;
    // Both sets of cells from the one layout; one title read: the chosen set's.
    std::vector<reading::PageText> texts = reading::LocatePageTexts(
        workspace.matrix, page.layout,
        {{options.drawingFrameRegions.title, options.drawingFrameRegions.number},
         {options.standardFrameRegions.title, options.standardFrameRegions.number}},
        page.TurnedBy());
    reading::PageText& own = texts[0];
    reading::PageText& composed = texts[1];
    reading::PageText& likely = first == CellsFirst::Composed ? composed : own;
    reading::PageText& other = first == CellsFirst::Composed ? own : composed;
    likely.number = reading::ReadPageRegion(reader, image, likely, reading::TextKind::Number);
    // A table page has its title and number where it has them, whatever the entries say; and a
    // number read surely where it is expected settles which cells the page has.
    const bool sameRegions = own.regions.number == composed.regions.number &&
                             own.regions.title == composed.regions.title;
    const reading::Reading& n = likely.number;
    const bool settled = reading::ParseDrawingNumber(n.text) && !n.guessed &&
                         n.confidence >= reading::kLowConfidence && n.weakest >= kSettledCharacter;
    if (!sameRegions && !settled)
        other.number = reading::ReadPageRegion(reader, image, other, reading::TextKind::Number);
    reading::PageText& chosen =
        !sameRegions && !settled && NumberLikeness(other.number) > NumberLikeness(likely.number)
            ? other
            : likely;
    chosen.title = reading::ReadPageRegion(reader, image, chosen, reading::TextKind::Title);
    return chosen;
}

QString NumberAndTitle(const reading::PageText& text) {
    if (text.number.text.isEmpty() || text.title.text.isEmpty()) return {};
    return text.number.text + u' ' + text.title.text;
}

std::function<QString(const QString& file)> NumberAndTitleOfPages(const QString& folder) {
    auto pool = std::make_shared<WorkspacePool>();
    return [pool, folder](const QString& file) {
        const WorkspacePool::Lease workspace = pool->Borrow();
        const ProcessingOptions options;
        const PageAnalysis page =
            AnalysePageFile(QDir(folder).filePath(file), true, options, *workspace);
        if (!page.read) return QString();
        // The pages bound are mostly results: their numbers are in the standard frame's cells.
        return NumberAndTitle(ReadDrawingTexts(workspace->Reader(), *workspace, page, options,
                                               CellsFirst::Composed));
    };
}

}  // namespace processing
