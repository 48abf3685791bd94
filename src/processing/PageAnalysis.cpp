#include "processing/PageAnalysis.h"

#include "processing/PassContext.h"

#include <QFileInfo>

namespace processing {

PageAnalysis AnalysePageFile(const QString& path, bool straighten,
                             const ProcessingOptions& options, PassWorkspace& workspace) {
    const QFileInfo info(path);
    PassInput input;
    input.folder = info.path();
    input.file = info.fileName();
    input.options = options;
    PassContext pass(input, workspace);
    PageAnalysis analysis;
    analysis.read = pass.Load();
    if (!analysis.read) return analysis;

    analysis::PageLayout& layout = pass.layout;
    layout.drawingClass = pass.Detect();
    layout.lean = analysis::LeanOf(layout.frame);
    if (straighten && (layout.IsFramePage() || layout.IsTablePage())) pass.Straighten();
    if (layout.IsFramePage()) pass.MeasureTitleBlock(nullptr);
    analysis.size = workspace.page.Raster().size();
    analysis.layout = layout;
    return analysis;
}

}  // namespace processing
