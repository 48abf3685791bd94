#include "reading/ReadingCheck.h"

namespace reading {

ReadingMarks MarkReadings(const Reading& number, const Reading& title) {
    return {number.text.isEmpty() || number.confidence < kLowConfidence,
            title.text.isEmpty() || title.confidence < kLowConfidence};
}

}  // namespace reading
