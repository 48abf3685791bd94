// The sheets of the sample PDF (WriteSamplePdf in SampleSet.h), for the catalogue that lists them.
#pragma once

#include <QString>

namespace samples {

// Drawing title and number of page k of the PDF, k from 1. The PDF continues the numbers of the
// image pages: page 1 is S-10.
QString PdfSheetTitle(int page);
QString PdfSheetNumber(int page);

}  // namespace samples
