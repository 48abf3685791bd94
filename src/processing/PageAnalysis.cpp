/*
 * Runs a pass's analysis steps on one page and hands back the findings, without editing the page's
 * content or saving a result. Both entry points build a temporary pass over the caller's
 * workspace, put the page there from disk or from memory, and share the same last step. The turned
 * or straightened page stays in that workspace.
 */
#include "processing/PageAnalysis.h"

#include "processing/PassContext.h"

#include <QFileInfo>

namespace processing {

namespace {

// The analysis of the page the pass has loaded.
PageAnalysis Analyse(PassContext& pass, bool straighten) {
    PageAnalysis analysis;
    // Shared, not copied: the turn writes the level page into a buffer of its own.
    pass.keepUnlevelled = true;
    // No value still leaves the layout filled in, so the fields below are copied either way.
    const std::optional<analysis::DrawingClass> found = pass.AnalysePage({straighten, straighten});
    analysis.orientationKnown = found.has_value();
    analysis.uprightTurnDegrees = pass.report.uprightTurnDegrees;
    analysis.asLoaded = pass.unlevelled;
    analysis.size = pass.workspace.page.Raster().size();
    analysis.layout = pass.layout;
    return analysis;
}

}  // namespace

PageAnalysis AnalysePageFile(const QString& path, bool straighten,
                             const ProcessingOptions& options, PassWorkspace& workspace) {
    const QFileInfo info(path);
    PassInput input;
    input.folder = info.path();
    input.file = info.fileName();
    input.options = options;
    PassContext pass(input, workspace);
    const imaging::FileStatus read = pass.Load();
    // Only `read` is set here; orientationKnown keeps its default of true, so callers must check
    // `read` first.
    if (!read) {
        PageAnalysis unread;
        unread.read = read;
        return unread;
    }
    return Analyse(pass, straighten);
}

PageAnalysis AnalysePageImage(const QImage& page, bool straighten,
                              const ProcessingOptions& options, PassWorkspace& workspace) {
    PassInput input;
    input.options = options;
    PassContext pass(input, workspace);
    workspace.page.SetPicture(page);
    return Analyse(pass, straighten);
}

}  // namespace processing
