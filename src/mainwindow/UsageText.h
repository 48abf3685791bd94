// The usage text that "显示使用说明" shows: how to prepare and open a folder, what each mode
// and its options do, saving and the question before a result is replaced, the batch, the
// drawing list's menu (binding the results into a PDF, the catalogue), ending in a credit line.
// Every line fits the text's box.
#pragma once

#include <QString>

namespace mainwindow {

// The lines joined by '\n', the last one ending in '\n' as well.
QString UsageText();

}  // namespace mainwindow
