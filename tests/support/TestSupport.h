// Helpers shared by the tests: temporary folders, the shared test data, running the CLI.
#pragma once

#include "reading/PageReading.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace testsupport {

// The shared test data folder; empty when it is not there.
QString SharedTestData();

// Writes the bytes into the file `name` of the folder; its path, or an empty text when the file
// could not be written.
QString WriteFile(const QString& folder, const QString& name, const QByteArray& bytes);

// Result of running morvane-cli.
struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};
CliResult RunCli(const QStringList& args, int timeoutMs = 300'000);

// Number of pixels whose colours differ between two images of the same size (-1 if sizes differ).
qint64 DifferingPixels(const QImage& a, const QImage& b);

// Mean absolute difference per pixel, averaged over the three colour channels, on 0..255;
// infinity when the sizes differ or an image is null.
double MeanAbsoluteDifference(const QImage& a, const QImage& b);

// The page analysed as the catalogue analyses it (the robust analysis, not straightened) and read
// in the cells `entries` names.
reading::PageText ReadAnalysedPage(reading::TextReader& reader, const QImage& page,
                                   const reading::RegionEntries& entries);

}  // namespace testsupport
