// make-samples DIR: writes the sample drawing set into DIR (created when needed): the drawing
// pages, the standard frame "竣工图框.png" and a multi-page PDF, the same every time.
#include "cli/Commands.h"
#include "cli/ExitCodes.h"

#include "samples/SampleSet.h"

#include <cstdio>

namespace cli {

int RunMakeSamples(const QStringList& args) {
    constexpr char kUsage[] =
        "usage: morvane-cli make-samples DIR\n"
        "\n"
        "Writes a folder of sample drawings to try the program on: frame-class and table-class\n"
        "pages (two of them slightly turned), the standard frame \"竣工图框.png\" and a PDF of\n"
        "drawing sheets. Files of the same names in DIR are replaced. Prints the files written.\n";
    if (args.size() == 1 &&
        (args[0] == QLatin1String("-h") || args[0] == QLatin1String("--help"))) {
        std::printf("%s", kUsage);
        return kExitOk;
    }
    if (args.size() != 1 || args[0].isEmpty()) {
        std::fprintf(stderr, "%s", kUsage);
        return kExitBadArguments;
    }
    QString error;
    if (!samples::MakeSampleSet(args[0], &error)) {
        std::fprintf(stderr, "morvane-cli make-samples: %s\n", qPrintable(error));
        return kExitFailed;
    }
    const samples::SampleSet set = samples::DescribeSampleSet();
    for (const samples::SamplePage& page : set.pages)
        std::printf("%s\n", qPrintable(page.fileName));
    std::printf("%s\n", qPrintable(set.pdfFileName));
    return kExitOk;
}

}  // namespace cli
