/*
 * Does the work the tests lean on: it finds the shared data folder, writes fixture files, runs the
 * command-line program as a separate process, compares images pixel by pixel and reads a page
 * after analysing it. Failure comes back as a value and not as an assertion (an empty text, -1 or
 * infinity), so the calling test decides what it means. The functions share no state.
 */
#include "support/TestSupport.h"

#include "processing/PageAnalysis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace testsupport {

QString SharedTestData() {
    const QString path = QStringLiteral(MORVANE_SHARED_TESTDATA);
    return QFileInfo(path).isDir() ? QDir(path).absolutePath() : QString();
}

QString WriteFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    return path;
}

CliResult RunCli(const QStringList& args, int timeoutMs) {
    QProcess process;
    process.start(QStringLiteral(MORVANE_CLI_PATH), args);
    CliResult result;
    // Also false when the program could not be started. Either way the result keeps its exit code
    // of -1 and both texts stay empty, whatever had been printed.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // A crash has no meaningful exit code, so it too is reported as -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

double MeanAbsoluteDifference(const QImage& a, const QImage& b) {
    // Once the sizes agree, two images are null together, so one check is enough. It also keeps
    // the division at the end from a zero pixel count.
    if (a.size() != b.size() || a.isNull()) return std::numeric_limits<double>::infinity();
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            sum += std::abs(qRed(p[col]) - qRed(q[col])) +
                   std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
        }
    }
    // Three channels a pixel: two images of 2 x 1 pixels that differ by 60 in a single red value
    // give 60 / (3 x 2) = 10.
    return sum / (3.0 * x.width() * x.height());
}

qint64 DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        // The mask drops the top byte, which holds no colour in RGB32.
        for (int col = 0; col < x.width(); ++col)
            if ((p[col] & 0xFFFFFFu) != (q[col] & 0xFFFFFFu)) ++count;
    }
    return count;
}

reading::PageText ReadAnalysedPage(reading::TextReader& reader, const QImage& page,
                                   const reading::RegionEntries& entries) {
    processing::PassWorkspace workspace;
    const processing::PageAnalysis analysed =
        processing::AnalysePageImage(page, false, processing::ProcessingOptions(), workspace);
    // Needs the raster and the matrix that the analysis has left in the workspace, so the analysis
    // has to run first.
    return reading::ReadPageText(reader, workspace.page.Raster(), workspace.matrix,
                                 analysed.layout, entries);
}

}  // namespace testsupport
