// The as-built catalogue: its CSV form, its table pages, and the job on the results of a swap
// batch over the sample set.
#include "analysis/FrameDetection.h"
#include "catalogue/CatalogueJob.h"
#include "catalogue/CataloguePages.h"
#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"
#include "processing/DrawingFolder.h"
#include "reading/PageReading.h"
#include "samples/SampleSet.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using catalogue::CatalogueRow;

// The UTF-8 byte order mark, three bytes. CsvLines takes its length from here.
const QByteArray kBom("\xEF\xBB\xBF");

// Cuts the mark's length off without looking at it, so a caller that cares checks the mark first.
// The final line end leaves one empty piece after the split, which is dropped: "a\r\nb\r\n" gives
// two lines. A line break inside a quoted field would be split too; the rows here have none.
QStringList CsvLines(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes.mid(kBom.size()));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

// Runs the frame detection on a canvas of its own and keeps only the class; the matrix and corners
// are filled along the way and dropped.
analysis::DrawingClass ClassOf(const QImage& image) {
    imaging::Canvas canvas;
    canvas.SetPicture(image);
    analysis::BinaryMatrix matrix;
    analysis::CornerPoints corners;
    return analysis::FindFrameCorners(canvas, 5, matrix, corners);
}

// The three rows cover a plain row, one with commas and quotes in two fields, and one with empty
// fields.
TEST(CatalogueCsv, HeaderRowsQuotingAndMarks) {
    const std::vector<CatalogueRow> rows = {
        {1, QStringLiteral("J-02"), QStringLiteral("基础平面布置图"), QStringLiteral("A3"),
         QStringLiteral("S-02 基础平面布置图.png"), 90, 95},
        {2, QStringLiteral("J-03"), QStringLiteral("详图,\"A\""), QStringLiteral("A1"),
         QStringLiteral("b.png"), 90, 40, false, true, QStringLiteral("图名识别没有把握,\"A\"")},
        {3, QString(), QStringLiteral("总平面图"), QString(), QStringLiteral("c.png"), 0, 90, true,
         false, QStringLiteral("图号读不出")},
    };
    const QByteArray csv = catalogue::CatalogueCsv(rows);
    ASSERT_TRUE(csv.startsWith(kBom));
    EXPECT_TRUE(csv.endsWith("\r\n"));
    const QStringList lines = CsvLines(csv);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("序号,图号,图名,图幅,文件,核对,说明"));
    // Nothing to check leaves the last two columns empty, hence the two commas at the end. The
    // space in the file name calls for no quotes.
    EXPECT_EQ(lines[1], QStringLiteral("1,J-02,基础平面布置图,A3,S-02 基础平面布置图.png,,"));
    // A field with a comma or quote is put in quotes and its own quotes are doubled, so the
    // closing \"A\" ends in three quotes: two for the inner one and one for the field.
    EXPECT_EQ(lines[2], QStringLiteral("2,J-03,\"详图,\"\"A\"\"\",A1,b.png,请核对,"
                                       "\"图名识别没有把握,\"\"A\"\"\""));
    // Empty fields keep their commas, so the later columns do not move.
    EXPECT_EQ(lines[3], QStringLiteral("3,,总平面图,,c.png,请核对,图号读不出"));
}

TEST(CataloguePages, EveryPageIsATableClassPage) {
    struct Case {
        int rows;
        size_t pages;
    };
    // The page limits: no rows still give one page, exactly a full page gives no empty second one,
    // and two full pages with five rows over need a third.
    for (const Case c :
         {Case{0, 1}, Case{catalogue::kRowsPerPage, 1}, Case{2 * catalogue::kRowsPerPage + 5, 3}}) {
        std::vector<CatalogueRow> rows;
        for (int i = 1; i <= c.rows; ++i)
            rows.push_back({i, QStringLiteral("J-%1").arg(i, 2, 10, QLatin1Char('0')),
                            QStringLiteral("第%1层平面图").arg(i), QStringLiteral("A3"),
                            QStringLiteral("%1.png").arg(i), 90, 90});
        const std::vector<QImage> pages =
            catalogue::DrawCataloguePages(rows, QStringLiteral("某某花园3#住宅楼"));
        ASSERT_EQ(pages.size(), c.pages) << c.rows << " rows";
        for (const QImage& page : pages)
            EXPECT_EQ(ClassOf(page), analysis::DrawingClass::TableClass) << c.rows << " rows";
    }
}

// The sample set is made and processed once for the whole suite, and its tests share the results
// folder. One test writes a catalogue into it; the other reads from it but sends its own files
// elsewhere, so neither relies on the other having run.
class CatalogueOfResults : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        ASSERT_TRUE(dir_->isValid());
        ASSERT_TRUE(samples::MakeSampleSet(dir_->path()));
        // Produces the results with the program's own process command. Saving and the standard
        // frame are both switched on, because the tests need composed files on disk.
        const testsupport::CliResult run = testsupport::RunCli(
            {QStringLiteral("process"), dir_->path(), QStringLiteral("--standard-frame"),
             QStringLiteral("竣工图框.png"), QStringLiteral("--set=autoSave=on"),
             QStringLiteral("--set=applyStandardFrame=on")});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    // Deleting the QTemporaryDir also removes the folder and all results in it.
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static QString Results() { return processing::OutputFolderOf(dir_->path()); }

    static QTemporaryDir* dir_;
};

QTemporaryDir* CatalogueOfResults::dir_ = nullptr;

TEST_F(CatalogueOfResults, ListsEveryDrawingInOrderAndDrawsATablePage) {
    // Listed before MakeCatalogue writes its page into the same folder, so the expected rows are
    // the drawings alone.
    const QStringList files = processing::ListDrawings(Results());
    const catalogue::CatalogueResult result =
        catalogue::MakeCatalogue(catalogue::DefaultRequest(Results()));
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_TRUE(result.skipped.empty());
    EXPECT_EQ(result.projectName, QStringLiteral("某某花园3#住宅楼"));

    // What the set holds, by file name: frame pages by their number and title, the catalogue
    // pages by their heading.
    ASSERT_EQ(result.rows.size(), static_cast<size_t>(files.size()));
    for (const samples::SamplePage& page : samples::DescribeSampleSet().pages) {
        // Rows are expected in the order of the listing, so the index of a file is also the index
        // of its row, and its serial is one more.
        const auto at = files.indexOf(page.fileName);
        if (page.kind == samples::PageKind::StandardFrame) {
            // The standard frame belongs to the sample set but is no drawing of it, so it must be
            // absent from the results and has no row to compare.
            EXPECT_EQ(at, -1);
            continue;
        }
        ASSERT_GE(at, 0) << page.fileName.toStdString();
        const CatalogueRow& row = result.rows[static_cast<size_t>(at)];
        SCOPED_TRACE(page.fileName.toStdString());
        EXPECT_EQ(row.serial, at + 1);
        EXPECT_EQ(row.file, page.fileName);
        EXPECT_EQ(row.number.toStdString(), (QLatin1Char('J') + page.number.mid(1)).toStdString());
        EXPECT_EQ(row.title.toStdString(), page.kind == samples::PageKind::Frame
                                               ? page.title.toStdString()
                                               : std::string("图纸目录"));
        // Every result has the standard frame's size; the sheet is its source's: the A1 pages
        // stay A1 (a source of no drawing size, S-03 turned a little larger, leaves the result's).
        const bool a1 = page.fileName.startsWith(QStringLiteral("S-02")) ||
                        page.fileName.startsWith(QStringLiteral("S-08"));
        EXPECT_EQ(row.sheet, a1 ? QStringLiteral("A1") : QStringLiteral("A3"));
        // M-02 and S-02 both became J-02: both rows are marked, and the number named.
        EXPECT_EQ(row.NeedsCheck(), row.number == QStringLiteral("J-02"));
    }
    EXPECT_EQ(result.duplicates, QStringList{QStringLiteral("J-02")});

    ASSERT_EQ(result.written.size(), 2);
    const QString csvPath = QDir(Results()).filePath(QStringLiteral("图纸目录.csv"));
    const QString pagePath = QDir(Results()).filePath(QStringLiteral("图纸目录.png"));
    EXPECT_EQ(result.written, (QStringList{csvPath, pagePath}));
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = CsvLines(csv.readAll());
    // One line more than there are files, for the header; this is why file i stands in line i + 1
    // below.
    ASSERT_EQ(lines.size(), files.size() + 1);
    for (qsizetype i = 0; i < files.size(); ++i)
        EXPECT_TRUE(lines[i + 1].startsWith(QString::number(i + 1) + u',')) << i;

    imaging::Canvas page;
    ASSERT_TRUE(imaging::LoadImageFile(page, pagePath));
    EXPECT_EQ(ClassOf(page.Image()), analysis::DrawingClass::TableClass);
    // The catalogue page reads as one: its heading, and its project line for the project name.
    reading::TextReader reader;
    // Default regions supply the title and number cells, as the catalogue page is read like a
    // drawing on the usual frame.
    const processing::StandardFrameRegions cells;
    const reading::PageText text =
        testsupport::ReadAnalysedPage(reader, page.Raster(), {cells.title, cells.number});
    EXPECT_EQ(text.title.text.toStdString(), "图纸目录");
    EXPECT_EQ(reading::ReadProjectName(reader, page.Raster(), text.regions).toStdString(),
              "某某花园3#住宅楼");

    // Written again, the catalogue does not list its own page.
    const catalogue::CatalogueResult again =
        catalogue::MakeCatalogue(catalogue::DefaultRequest(Results()));
    EXPECT_EQ(again.rows.size(), result.rows.size());
}

TEST_F(CatalogueOfResults, CommandWritesWhereItIsToldAndFailsClearly) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString base = out.filePath(QStringLiteral("目录 2025"));
    // Runs the command line with these arguments and gives back the exit code alone: 0 when a
    // catalogue was written, 1 for a folder without drawings, 2 for a folder that does not exist.
    const auto catalogue = [](const QStringList& args) {
        return testsupport::RunCli(QStringList{QStringLiteral("catalogue")} + args).exitCode;
    };
    // Pages 2 and 12 of an earlier, longer catalogue under that name go (this one has one page);
    // other files stay.
    const QStringList stale = {base + QStringLiteral("-2.png"), base + QStringLiteral("-12.PNG")};
    // Each of these misses the pattern in one point: a letter in place of the page number, another
    // file type, and a base name without the " 2025".
    const QStringList others = {base + QStringLiteral("-a.png"), base + QStringLiteral("-2.jpg"),
                                out.filePath(QStringLiteral("目录-3.png"))};
    for (const QString& path : stale + others)
        ASSERT_FALSE(testsupport::WriteFile(out.path(), QFileInfo(path).fileName(), "x").isEmpty());
    // The name is given with .csv, and the page has to take the same base with .png, not .csv.png.
    EXPECT_EQ(catalogue({Results(), QStringLiteral("--out"), base + QStringLiteral(".csv")}), 0);
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".csv")));
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".png")));
    for (const QString& path : stale)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    for (const QString& path : others)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();

    EXPECT_EQ(catalogue({out.filePath(QStringLiteral("missing"))}), 2);
    QTemporaryDir empty;
    EXPECT_EQ(catalogue({empty.path()}), 1);
    // The failed run must leave nothing behind, not even a catalogue with only a header.
    EXPECT_TRUE(QDir(empty.path()).isEmpty());

    // A damaged page is named and skipped; the others are catalogued.
    QTemporaryDir mixed;
    const QString good = QStringLiteral("S-03 一层平面图.png");
    // Works on a copy in a folder of its own, so the damaged file and the new catalogue stay out
    // of the shared results.
    ASSERT_TRUE(QFile::copy(QDir(Results()).filePath(good), mixed.filePath(good)));
    QFile damaged(mixed.filePath(QStringLiteral("S-04 坏.png")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Begins with the PNG signature but has no valid chunks after it, so it looks like an image by
    // name and first bytes and fails only on decoding.
    damaged.write("\x89PNG\r\n\x1a\n truncated");
    // Closed before the catalogue is made, so that the buffered bytes are on disk when the file is
    // read.
    damaged.close();
    const catalogue::CatalogueResult result =
        catalogue::MakeCatalogue(catalogue::DefaultRequest(mixed.path()));
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0].number, QStringLiteral("J-03"));
    ASSERT_EQ(result.skipped.size(), 1u);
    EXPECT_EQ(result.skipped[0].file, QStringLiteral("S-04 坏.png"));
    // A skipped page does not fail the command as long as others could be catalogued.
    EXPECT_EQ(catalogue({mixed.path()}), 0);
}

}  // namespace
