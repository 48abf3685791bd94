// The commands of morvane-cli. Each takes its parsed arguments (CommandLine.h) and returns an
// exit code (ExitCodes.h); messages for the user go to standard error, results to standard
// output.
#pragma once

namespace cli {

class Invocation;

int RunConvert(const Invocation& invocation);
int RunRotate(const Invocation& invocation);
int RunExportPdf(const Invocation& invocation);
int RunProcess(const Invocation& invocation);
int RunReportMerge(const Invocation& invocation);
int RunAnalyze(const Invocation& invocation);
int RunMakeSamples(const Invocation& invocation);
int RunPack(const Invocation& invocation);
int RunCatalogue(const Invocation& invocation);
int RunAsBuilt(const Invocation& invocation);

}  // namespace cli
