// One step of a pass under the skip-on-failure rule.
//
// The analysis routines end with analysis::MatrixReadError when they read outside the matrix;
// the pipeline takes such a step as having found nothing and goes on with the next one. This is
// the one place where that error is caught.
#pragma once

#include "analysis/BinaryMatrix.h"

#include <utility>

namespace processing {

// Runs `step`; false when it ended with a read outside the matrix.
template <typename Step>
bool RunPassStep(Step&& step) {
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const analysis::MatrixReadError&) {
        return false;
    }
}

}  // namespace processing
