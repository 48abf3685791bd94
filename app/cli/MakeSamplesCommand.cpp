// make-samples DIR: writes the sample drawing set into DIR (created when needed): the drawing
// pages, the standard frame "竣工图框.png" and a multi-page PDF, the same every time.
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"

#include "samples/SampleSet.h"

namespace cli {

int RunMakeSamples(const Invocation& invocation) {
    const QString folder = invocation.Arguments()[0];
    if (folder.isEmpty())
        return BadArguments(invocation.Command(), QStringLiteral("name a folder"));
    QString error;
    if (!samples::MakeSampleSet(folder, &error)) {
        Warn(invocation.Command(), error);
        return kExitFailed;
    }
    const samples::SampleSet set = samples::DescribeSampleSet();
    for (const samples::SamplePage& page : set.pages)
        PrintLine(page.fileName);
    PrintLine(set.pdfFileName);
    return kExitOk;
}

}  // namespace cli
