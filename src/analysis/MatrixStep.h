// Running an analysis step that may read outside the matrix.
//
// The analysis routines end with MatrixReadError when a read leaves the matrix (a page too small
// for a search, a walk that runs off the edge); whoever runs them takes the step as having found
// nothing and goes on. This is the one place where that error is caught.
#pragma once

#include "analysis/BinaryMatrix.h"

#include <utility>

namespace analysis {

// Runs `step`; false when it ended with a read outside the matrix.
template <typename Step>
bool RunMatrixStep(Step&& step) {
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const MatrixReadError&) {
        return false;
    }
}

}  // namespace analysis
