#include "processing/PageAnalysis.h"

#include "processing/Deskew.h"
#include "processing/PassContext.h"

#include <QFileInfo>

namespace processing {

PageAnalysis AnalysePageFile(const QString& path, bool straighten, bool exact,
                             PassWorkspace& workspace) {
    const QFileInfo info(path);
    PassInput input;
    input.folder = info.path();
    input.file = info.fileName();
    input.options.exactAnalysis = exact;
    PassContext pass(input, workspace, nullptr);
    PageAnalysis analysis;
    analysis.read = pass.Load();
    if (!analysis.read) return analysis;

    analysis.drawingClass = pass.Detect();
    analysis.orientationKnown = pass.TurnUpright(analysis.drawingClass);
    analysis.uprightTurnDegrees = pass.report.uprightTurnDegrees;
    const bool classified = analysis.drawingClass == analysis::DrawingClass::FrameClass ||
                            analysis.drawingClass == analysis::DrawingClass::TableClass;
    if (straighten && classified) analysis.straightened = pass.Straighten();
    if (analysis.drawingClass == analysis::DrawingClass::FrameClass) pass.MeasureGrid(nullptr);
    analysis.width = workspace.page.Width();
    analysis.height = workspace.page.Height();
    analysis.corners = pass.report.corners;
    analysis.lean = SkewAngle(analysis.corners);
    analysis.grid = pass.report.grid;
    return analysis;
}

}  // namespace processing
