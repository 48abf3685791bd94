// The commands of morvane-cli. Each takes the arguments after its name and returns an exit code
// (ExitCodes.h); messages for the user go to standard error, results to standard output.
#pragma once

#include <QStringList>

namespace cli {

int RunConvert(const QStringList& args);
int RunRotate(const QStringList& args);
int RunExportPdf(const QStringList& args);
int RunProcess(const QStringList& args);
int RunAnalyze(const QStringList& args);
int RunMakeSamples(const QStringList& args);

}  // namespace cli
