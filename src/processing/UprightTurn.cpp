// The pass's step right after loading: a sheet scanned sideways or upside down is set upright.
#include "analysis/MatrixStep.h"
#include "analysis/PageOrientation.h"
#include "analysis/PageStructure.h"
#include "imaging/QuarterTurn.h"
#include "processing/PassContext.h"

#include <QElapsedTimer>

#include <optional>

namespace processing {

bool PassContext::TurnUpright(analysis::DrawingClass& drawingClass) {
    // The exact analysis takes every page as it comes, as it was first designed to.
    if (Mode() == analysis::AnalysisMode::Exact || workspace.matrix.Empty()) return true;
    QElapsedTimer timer;
    timer.start();
    std::optional<analysis::PageOrientation> orientation;
    analysis::RunMatrixStep([&] {
        const analysis::BinaryMatrix& matrix = workspace.matrix;
        const analysis::LongLines lines =
            workspace.lines ? *workspace.lines
                            : analysis::FindLongLines(matrix, analysis::MinLineLength(matrix));
        orientation = analysis::FindPageOrientation(matrix, lines);
    });
    report.seconds.analysis += static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (!orientation) return true;
    if (!orientation->known) {
        Skip(Because(ReasonCode::OrientationUnknown));
        return false;
    }
    if (orientation->quarterTurns == 0) return true;
    timer.restart();
    if (!imaging::TurnCanvasByQuarters(workspace.page, orientation->quarterTurns,
                                       workspace.scratch)) {
        Skip(Because(ReasonCode::OutOfMemory));
        return false;
    }
    workspace.page.Refresh();
    report.uprightTurnDegrees = 90 * orientation->quarterTurns;
    report.seconds.analysis += static_cast<double>(timer.nsecsElapsed()) / 1e9;
    layout.frame.Clear();
    drawingClass = Detect();
    return true;
}

}  // namespace processing
