// The vector route against the image route on vector drawing sets drawn in code, and the PDF
// export against mutool on a heavy set of A1 sheets.
//
// usage: bench_vector [--pages N] [--heavy N] [--cli PATH] [--keep DIR]
//   --pages N  the mixed set's pages (default 24): A1 and A3 sheets, every other one with its
//              text drawn as outlines, one stored turned, one leaning, one inside a form
//   --heavy N  the heavy set's marks of detail per A1 sheet (default 60000; 0 skips it)
//   --cli PATH the morvane-cli to time (default: the one built beside this benchmark)
//   --keep DIR leave the sets and the results there
//
// What it checks on the as-built set (each line says met or NOT MET):
// - no raster image but the standard frame's, stored once;
// - the drawing area's text extractable (pdftotext), the title and number in the frame's cells,
//   none of the old title block's other texts extractable (sheets with real text);
// - the result at most the set's size plus the frame image's, plus 10 %;
// - the whole asbuilt command at most 0.3 times the image route's export-pdf, process and pack;
// - export-pdf at least 4.5 times as fast as mutool draw at 200 dpi on the heavy A1 set.
// Times are by the clock and by processor seconds (all child processes), which a shared
// machine's load moves less.
#include "testkit/VectorSets.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "imaging/ImageFile.h"
#include "samples/SampleSet.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

struct Timing {
    double wall = -1;  // seconds; negative when the work failed
    double cpu = 0;    // processor seconds of the child processes
};

double ChildrenCpu() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

Timing Run(const QString& program, const QStringList& args, QString* out = nullptr) {
    QElapsedTimer timer;
    const double before = ChildrenCpu();
    timer.start();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, args);
    const bool finished = process.waitForFinished(-1);
    Timing timing;
    timing.cpu = ChildrenCpu() - before;
    if (out) *out = QString::fromUtf8(process.readAllStandardOutput());
    const bool ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    timing.wall = ok ? timer.nsecsElapsed() / 1e9 : -1;
    if (!ok) std::fprintf(stderr, "failed: %s %s\n", qPrintable(program), qPrintable(args.join(u' ')));
    return timing;
}

Timing Sum(std::initializer_list<Timing> parts) {
    Timing sum{0, 0};
    for (const Timing& t : parts) {
        if (t.wall < 0) return {-1, 0};
        sum.wall += t.wall;
        sum.cpu += t.cpu;
    }
    return sum;
}

void Line(const char* name, const Timing& t, int pages) {
    if (t.wall < 0) {
        std::printf("  %-44s (failed)\n", name);
        return;
    }
    std::printf("  %-44s %7.2f s  %6.3f s/page   cpu %7.2f s  %6.3f s/page\n", name, t.wall,
                t.wall / pages, t.cpu, t.cpu / pages);
}

int failures = 0;

void Check(bool met, const QString& what) {
    std::printf("  %-8s %s\n", met ? "met" : "NOT MET", qPrintable(what));
    if (!met) ++failures;
}

QString PdfToText(const QString& pdf, int page, bool boxes) {
    QProcess process;
    QStringList args = {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                        QString::number(page), pdf, QStringLiteral("-")};
    if (boxes) args.prepend(QStringLiteral("-bbox"));
    process.start(QStringLiteral("pdftotext"), args);
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// The text of the words whose middles lie in a rectangle of points (y down).
QString WordsIn(const QString& bboxHtml, const QRectF& area) {
    static const QRegularExpression kWord(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QString text;
    for (auto it = kWord.globalMatch(bboxHtml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QPointF middle((m.captured(1).toDouble() + m.captured(3).toDouble()) / 2,
                             (m.captured(2).toDouble() + m.captured(4).toDouble()) / 2);
        if (area.contains(middle)) text += m.captured(5);
    }
    return text;
}

// Image XObjects every page draws, and the distinct ones of the document.
std::pair<int, int> Images(const QString& pdf) {
    QPDF document;
    document.processFile(pdf.toLocal8Bit().constData());
    std::set<QPDFObjGen> all;
    int perPageMax = 0;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
        std::set<QPDFObjGen> images;
        for (auto& [name, image] : page.getImages()) images.insert(image.getObjGen());
        // Forms on the page (the pieces) draw no images of their own in a vector set.
        perPageMax = std::max(perPageMax, static_cast<int>(images.size()));
        all.insert(images.begin(), images.end());
    }
    return {perPageMax, static_cast<int>(all.size())};
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    int pageCount = 24, heavyStrokes = 60000;
    QString cli = QStringLiteral(MORVANE_CLI_PATH), keep;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--pages")) pageCount = std::max(2, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--heavy")) heavyStrokes = std::max(0, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--cli")) cli = args[i + 1];
        else if (args[i] == QLatin1String("--keep")) keep = args[i + 1];
    }
    QTemporaryDir temp;
    const QString root = keep.isEmpty() ? temp.path() : keep;
    QDir().mkpath(root);
    const QDir dir(root);

    // The set and the standard frame.
    std::vector<testkit::VectorSheet> sheets = testkit::MixedVectorSheets(pageCount);
    sheets[3].storedTurned = true;
    sheets[4].leanDegrees = 0.7;
    sheets[6].inForm = true;
    const QString set = dir.filePath(QStringLiteral("set.pdf"));
    QString error;
    if (!testkit::WriteVectorSet(set, sheets, &error)) {
        std::fprintf(stderr, "bench_vector: %s\n", qPrintable(error));
        return 1;
    }
    QString framePath;
    QRectF titleCell, numberCell;
    for (const samples::SamplePage& page : samples::DescribeSampleSet().pages) {
        if (page.kind != samples::PageKind::StandardFrame) continue;
        framePath = dir.filePath(page.fileName);
        imaging::SaveImageFile(samples::DrawSamplePage(page), framePath);
        const double toPoints = 72.0 / page.dotsPerInch;
        const auto points = [toPoints](const QRect& r) {
            return QRectF(r.x() * toPoints, r.y() * toPoints, r.width() * toPoints, r.height() * toPoints);
        };
        titleCell = points(page.titleArea);
        numberCell = points(page.numberArea);
    }
    int a1 = 0, outlined = 0;
    for (const testkit::VectorSheet& sheet : sheets) {
        a1 += sheet.paper == testkit::SheetPaper::A1;
        outlined += sheet.text == testkit::SheetText::Outlined;
    }
    std::printf("set: %d pages (%d A1, %d A3; %d with text drawn as outlines), %.0f KB; "
                "frame %s\n\n",
                pageCount, a1, pageCount - a1, outlined, QFileInfo(set).size() / 1024.0,
                qPrintable(QFileInfo(framePath).fileName()));

    // The image route: export at zoom 100, the batch on the standard frame, the binding.
    const QString images = dir.filePath(QStringLiteral("images"));
    QDir().mkpath(images);
    QFile::copy(framePath, QDir(images).filePath(QFileInfo(framePath).fileName()));
    const Timing exported = Run(cli, {QStringLiteral("export-pdf"), set, QStringLiteral("--out"), images});
    const Timing processed =
        Run(cli, {QStringLiteral("process"), images, QStringLiteral("--standard-frame"),
                  QFileInfo(framePath).fileName(), QStringLiteral("--set"),
                  QStringLiteral("autoSave=on"), QStringLiteral("--set"),
                  QStringLiteral("applyStandardFrame=on")});
    const QString imageBook = dir.filePath(QStringLiteral("image-route.pdf"));
    const Timing packed = Run(cli, {QStringLiteral("pack"), QDir(images).filePath(QStringLiteral("OK")),
                                    QStringLiteral("--out"), imageBook});
    const Timing imageRoute = Sum({exported, processed, packed});
    std::printf("image route (default options, every processor):\n");
    Line("export-pdf", exported, pageCount);
    Line("process", processed, pageCount);
    Line("pack", packed, pageCount);
    Line("the three", imageRoute, pageCount);

    // The vector route.
    const QString asBuilt = dir.filePath(QStringLiteral("asbuilt.pdf"));
    const QString report = dir.filePath(QStringLiteral("asbuilt.json"));
    QString printed;
    const Timing vectorRoute =
        Run(cli, {QStringLiteral("asbuilt"), set, QStringLiteral("--standard-frame"), framePath,
                  QStringLiteral("--out"), asBuilt, QStringLiteral("--report"), report},
            &printed);
    std::printf("\nvector route:\n");
    Line("asbuilt", vectorRoute, pageCount);

    std::printf("\nthe as-built set:\n");
    const qint64 sizes[] = {QFileInfo(set).size(), QFileInfo(framePath).size(),
                            QFileInfo(asBuilt).size(), QFileInfo(imageBook).size()};
    std::printf("  sizes: set %.0f KB, frame image %.0f KB, as-built %.0f KB, image route %.0f KB\n",
                sizes[0] / 1024.0, sizes[1] / 1024.0, sizes[2] / 1024.0, sizes[3] / 1024.0);
    if (vectorRoute.wall >= 0) {
        const auto [perPage, distinct] = Images(asBuilt);
        Check(perPage == 1 && distinct == 1,
              QStringLiteral("raster images: the frame's only, stored once (%1 a page at most, "
                             "%2 in the file)").arg(perPage).arg(distinct));
        int placed = 0, clean = 0, withDrawingText = 0, real = 0;
        const char16_t* gone[] = {u"项目负责", u"王建国", u"2021-06-18", u"某某建筑设计研究院",
                                  u"比例", u"A版", u"子项名称"};
        for (int page = 1; page <= pageCount; ++page) {
            const testkit::VectorSheet& sheet = sheets[static_cast<size_t>(page - 1)];
            if (sheet.text != testkit::SheetText::Real) continue;
            ++real;
            const QString boxes = PdfToText(asBuilt, page, true);
            const QString text = PdfToText(asBuilt, page, false);
            const QString number = QStringLiteral("J") + sheet.number.mid(1);
            placed += WordsIn(boxes, titleCell) == sheet.title && WordsIn(boxes, numberCell) == number;
            withDrawingText += text.count(QStringLiteral("说明")) == 1;
            bool none = !text.contains(sheet.number);
            for (const char16_t* word : gone) none = none && !text.contains(QString::fromUtf16(word));
            clean += none;
        }
        Check(withDrawingText == real,
              QStringLiteral("drawing-area text extractable, once: %1 of %2 pages with real text")
                  .arg(withDrawingText).arg(real));
        Check(placed == real, QStringLiteral("title and number in the frame's cells: %1 of %2")
                                  .arg(placed).arg(real));
        Check(clean == real, QStringLiteral("no other text of the old title block: %1 of %2")
                                 .arg(clean).arg(real));
        int read = 0;
        for (const QString& line : printed.split(u'\n')) read += line.contains(QStringLiteral("done (J-"));
        std::printf("  %d of %d pages read \"number title\" (real text exactly, outlines by the engine)\n",
                    read, pageCount);
        Check(sizes[2] <= 1.1 * (sizes[0] + sizes[1]),
              QStringLiteral("size %1 KB <= (set + frame image) x 1.1 = %2 KB")
                  .arg(sizes[2] / 1024.0, 0, 'f', 0)
                  .arg(1.1 * (sizes[0] + sizes[1]) / 1024.0, 0, 'f', 0));
    }
    if (vectorRoute.wall > 0 && imageRoute.wall > 0) {
        const double byClock = vectorRoute.wall / imageRoute.wall;
        const double byCpu = vectorRoute.cpu / imageRoute.cpu;
        Check(byClock <= 0.3,
              QStringLiteral("asbuilt / image route: %1 by the clock (aim <= 0.3), %2 by processor time")
                  .arg(byClock, 0, 'f', 2).arg(byCpu, 0, 'f', 2));
    }

    // The PDF export on heavy A1 sheets, next to mutool at the same resolution.
    if (heavyStrokes > 0) {
        std::vector<testkit::VectorSheet> heavy = testkit::MixedVectorSheets(6, heavyStrokes);
        for (testkit::VectorSheet& sheet : heavy) {
            sheet.paper = testkit::SheetPaper::A1;
            sheet.text = testkit::SheetText::Real;
        }
        const QString heavySet = dir.filePath(QStringLiteral("heavy-a1.pdf"));
        testkit::WriteVectorSet(heavySet, heavy);
        const QString ours = dir.filePath(QStringLiteral("heavy-ours"));
        const QString theirs = dir.filePath(QStringLiteral("heavy-mutool"));
        QDir().mkpath(ours);
        QDir().mkpath(theirs);
        std::printf("\nexport-pdf at zoom 100 (200 dpi) on %d A1 sheets of %d marks of detail each "
                    "(%.1f MB):\n",
                    static_cast<int>(heavy.size()), heavyStrokes, QFileInfo(heavySet).size() / 1048576.0);
        const Timing export100 =
            Run(cli, {QStringLiteral("export-pdf"), heavySet, QStringLiteral("--out"), ours});
        Line("morvane-cli export-pdf", export100, static_cast<int>(heavy.size()));
        const QString mutool = QStandardPaths::findExecutable(QStringLiteral("mutool"));
        const Timing drawn =
            mutool.isEmpty() ? Timing{}
                             : Run(mutool, {QStringLiteral("draw"), QStringLiteral("-q"),
                                            QStringLiteral("-r"), QStringLiteral("200"),
                                            QStringLiteral("-o"), theirs + QStringLiteral("/p%d.png"),
                                            heavySet});
        Line("mutool draw -r 200", drawn, static_cast<int>(heavy.size()));
        if (export100.wall > 0 && drawn.wall > 0) {
            Check(drawn.wall / export100.wall >= 4.5,
                  QStringLiteral("export-pdf / mutool: %1 times as fast by the clock (aim >= 4.5), "
                                 "%2 by processor time")
                      .arg(drawn.wall / export100.wall, 0, 'f', 2)
                      .arg(drawn.cpu / export100.cpu, 0, 'f', 2));
        }
    }
    std::printf("\n%s\n", failures == 0 ? "every aim met" : "some aims NOT MET");
    return 0;
}
