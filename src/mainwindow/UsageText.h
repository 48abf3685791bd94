// The usage text that "显示使用说明" shows: how to prepare a folder and what each mode does,
// ending in a credit line.
#pragma once

#include <QString>

namespace mainwindow {

// The lines joined by '\n', the last one ending in '\n' as well.
QString UsageText();

}  // namespace mainwindow
