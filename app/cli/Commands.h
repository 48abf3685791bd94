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

// catalogue DIR [--out NAME], once its arguments are parsed: the as-built catalogue of the result
// pages in `dir` (catalogue/CatalogueJob.h); prints a line per drawing and the files written.
int RunCatalogueJob(const QString& dir, const QString& outName);

}  // namespace cli
