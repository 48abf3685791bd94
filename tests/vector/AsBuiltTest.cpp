// The as-built job on vector drawing sets drawn in code: a page per mode and kind, what the
// result shows where (read by pdftotext), what it holds, and what it refuses.
#include "VectorFixtures.h"

#include "pdfexport/PageGeometry.h"
#include "pdfexport/PdfDocument.h"
#include "support/TestSupport.h"
#include "vector/AsBuiltJob.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

namespace {

using testkit::SheetKind;
using testkit::SheetPaper;
using testkit::SheetText;
using testkit::VectorSheet;

// Turns the units in which the sheets are laid out into points, of which an inch has 72.
// CellPoints relies on it to compare cells with words found on a page.
constexpr double kLayoutToPoints = 72.0 / testkit::kVectorUnitsPerInch;

// The k-th sheet of the mixed series, counted from 1: a series of k sheets is made and its last
// one kept. k must be at least 1, since an empty series has no last sheet.
VectorSheet Sheet(int k, SheetPaper paper, SheetText text) {
    VectorSheet sheet = testkit::MixedVectorSheets(k).back();
    sheet.paper = paper;
    sheet.text = text;
    return sheet;
}

// A cell of a frame sheet, in points as the sheet is shown.
QRectF CellPoints(const VectorSheet& sheet, int row, int column) {
    const QRect cell = testkit::VectorSheetLayout(sheet).CellInside(row, column);
    return QRectF(cell.x() * kLayoutToPoints, cell.y() * kLayoutToPoints,
                  cell.width() * kLayoutToPoints, cell.height() * kLayoutToPoints);
}

// Lets a test show that a run left its source file byte for byte as it was. An unreadable file
// gives an empty array.
QByteArray Digest(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Asks the job to stop once `pages` pages are reported finished. PageFinished stores the job's own
// running count and StopRequested only compares it, so it may be asked any number of times. The
// count is atomic, so the two calls may come from different threads.
class StopAfter final : public vector::AsBuiltObserver {
  public:
    explicit StopAfter(int pages) : pages_(pages) {}
    void PageFinished(const vector::PageRecord&, int done, int) override { done_ = done; }
    bool StopRequested() override { return done_ >= pages_; }

  private:
    int pages_;
    std::atomic<int> done_ = 0;
};

// Gives each test its own folder and frame image. A test draws a set with WriteSet, fills in a job
// with Request, changes what it is about, and carries it out in this process with Run. It then
// checks both the result's records and the written PDF, since either could be wrong alone.
class AsBuilt : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        frame_ = vectortest::WriteStandardFramePng(dir_.path());
        ASSERT_FALSE(frame_.isEmpty());
    }

    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one. After a failure the test goes on with the path.
    QString WriteSet(const QString& name, const std::vector<VectorSheet>& sheets) {
        const QString path = dir_.filePath(name);
        QString error;
        EXPECT_TRUE(testkit::WriteVectorSet(path, sheets, &error)) << error.toStdString();
        return path;
    }

    // The starting point the tests share: the given mode with the standard frame switched on. The
    // output is left unset, which puts the result into the OK folder beside the set; a test that
    // needs another place sets it.
    vector::AsBuiltRequest Request(const QString& pdf, processing::ProcessingMode mode) {
        vector::AsBuiltRequest request;
        request.pdfPath = pdf;
        request.options.mode = mode;
        request.options.applyStandardFrame = true;
        request.standardFrame = frame_;
        return request;
    }

    vector::AsBuiltResult Run(const vector::AsBuiltRequest& request) {
        vector::AsBuiltObserver quiet;
        return vector::RunAsBuilt(request, quiet);
    }

    QTemporaryDir dir_;
    // Only the path is kept, so a test may change the image file before its run, and Request then
    // hands over the changed frame.
    QString frame_;
};

// Five sheets go through one frame swap, each a different case: plain, larger than the frame,
// stored turned, leaning, and wrapped in a form. The loop holds all of them to the same results;
// only the scale and the bookmark of the A1 sheet differ.
TEST_F(AsBuilt, ComposedPagesCarryTheDrawingAndOnlyTheTitleAndNumberOfTheirTitleBlock) {
    std::vector<VectorSheet> sheets = {Sheet(1, SheetPaper::A3, SheetText::Real),
                                       Sheet(2, SheetPaper::A1, SheetText::Real),
                                       Sheet(3, SheetPaper::A3, SheetText::Real),
                                       Sheet(4, SheetPaper::A3, SheetText::Real),
                                       Sheet(5, SheetPaper::A3, SheetText::Real)};
    sheets[2].storedTurned = true;  // /Rotate 90
    sheets[3].leanDegrees = 0.8;    // turned level by the pass
    sheets[4].inForm = true;        // everything inside one form XObject
    const QString pdf = WriteSet(QStringLiteral("结构施工图.pdf"), sheets);
    const QByteArray before = Digest(pdf);
    const vector::AsBuiltResult result = Run(Request(pdf, processing::ProcessingMode::SwapFrame));
    ASSERT_TRUE(result.written) << result.error.toStdString();
    EXPECT_EQ(result.output, QDir(dir_.path()).filePath(QStringLiteral("OK/结构施工图.pdf")));
    EXPECT_EQ(Digest(pdf), before);
    ASSERT_EQ(result.pages.size(), sheets.size());
    EXPECT_EQ(vectortest::PageCount(result.output), static_cast<int>(sheets.size()));
    EXPECT_EQ(vectortest::DistinctImages(result.output), 1);  // the frame, stored once

    // The frame's cells are known in pixels of its image, while words on a page are placed in
    // points, so the cells are converted once for all pages.
    const QRectF titleCell = vectortest::FramePixelsToPoints(vectortest::FrameTitleCell());
    const QRectF numberCell = vectortest::FramePixelsToPoints(vectortest::FrameNumberCell());
    const QStringList bookmarks = vectortest::Bookmarks(result.output);
    ASSERT_EQ(bookmarks.size(), static_cast<int>(sheets.size()));
    for (size_t i = 0; i < sheets.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const vector::PageRecord& record = result.pages[i];
        const int page = static_cast<int>(i) + 1;
        // Only the first character changes: mid(1) drops it and J takes its place, as S-01 becomes
        // J-01.
        const QString number = QStringLiteral("J") + sheets[i].number.mid(1);
        EXPECT_EQ(record.outcome, processing::PassOutcome::Done);
        EXPECT_EQ(record.placement, vector::PagePlacement::Composed);
        // ASSERT, because the lines below look into both values and must not be reached when one
        // is absent.
        ASSERT_TRUE(record.number && record.title);
        EXPECT_TRUE(record.number->exact && record.title->exact);
        EXPECT_EQ(record.number->text, number);
        EXPECT_EQ(record.title->text, sheets[i].title);
        // The A1 drawing is made smaller to fit the A3 frame, and says so.
        if (sheets[i].paper == SheetPaper::A1) {
            // From A1 to A3 the side of a sheet shrinks from 841 to 420 mm, a factor of about 0.5.
            // The bound of 0.7 proves a clear reduction without tying the test to an exact fit.
            EXPECT_LT(record.drawingScale, 0.7);
            // The bookmark gives the scale in whole per cent: 0.523 would be shown as 52%.
            EXPECT_EQ(bookmarks[static_cast<int>(i)],
                      number + u' ' + sheets[i].title +
                          QStringLiteral("（按 %1% 缩放）").arg(qRound(record.drawingScale * 100)));
        } else {
            // Exactly 1, not nearly: a drawing that already has the frame's size must not be
            // rescaled, even when its page was stored turned or leaning.
            EXPECT_EQ(record.drawingScale, 1);
            EXPECT_EQ(bookmarks[static_cast<int>(i)], number + u' ' + sheets[i].title);
        }

        // A3 lying on its long side is 1190.6 x 841.9 points. Each composed page takes the frame's
        // size, the one made from the A1 sheet included.
        const QSizeF size = vectortest::PageSize(result.output, page);
        EXPECT_NEAR(size.width(), 420 * 72 / 25.4, 1);
        EXPECT_NEAR(size.height(), 297 * 72 / 25.4, 1);
        // One image on this page and one distinct image in the whole file mean that the pages
        // share a single stored frame.
        EXPECT_EQ(vectortest::ImagesOnPage(result.output, page), 1);

        const std::vector<vectortest::Word> words = vectortest::WordsOf(result.output, page);
        const QString text = vectortest::TextOf(words);
        // Equality, not contains: anything of the old cell left beneath the new text would be read
        // along with it and fail the test.
        EXPECT_EQ(vectortest::TextIn(words, titleCell), sheets[i].title);
        EXPECT_EQ(vectortest::TextIn(words, numberCell), number);
        // The drawing area's text, once.
        EXPECT_EQ(text.count(QStringLiteral("说明")), 1) << text.toStdString();
        // Nothing else of the old title block, nor of the erased top-right table, nor the old
        // initial.
        for (const char16_t* gone : {u"项目负责", u"王建国", u"2021-06-18", u"某某建筑设计研究院",
                                     u"图号", u"比例", u"A版", u"子项名称", u"结构工程"})
            EXPECT_FALSE(text.contains(QString::fromUtf16(gone))) << QString::fromUtf16(gone).toStdString();
        // The old number is looked for on the whole page, not only in its cell, so a copy left
        // anywhere else fails too.
        EXPECT_FALSE(text.contains(sheets[i].number)) << text.toStdString();
    }
    EXPECT_GT(result.glyphsLeftOut, 0);
    // At most a tenth more than the set and the frame together: a set of 1 MB with a frame of 0.2
    // MB may give 1.32 MB.
    EXPECT_LE(QFileInfo(result.output).size(),
              1.1 * (QFileInfo(pdf).size() + QFileInfo(frame_).size()));
}

// These sheets draw their letters as shapes, so the PDF has no text to take the number and title
// from. Both have to be recognised in a rendering, and the records say so by not being exact,
// unlike those of sheets with real text.
TEST_F(AsBuilt, TextDrawnAsStrokesIsReadFromACloseRendering) {
    const std::vector<VectorSheet> sheets = {Sheet(1, SheetPaper::A3, SheetText::Outlined),
                                             Sheet(2, SheetPaper::A1, SheetText::Outlined)};
    const QString pdf = WriteSet(QStringLiteral("outlined.pdf"), sheets);
    const vector::AsBuiltResult result = Run(Request(pdf, processing::ProcessingMode::SwapFrame));
    ASSERT_TRUE(result.written) << result.error.toStdString();
    for (size_t i = 0; i < sheets.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const vector::PageRecord& record = result.pages[i];
        ASSERT_TRUE(record.number && record.title);
        EXPECT_FALSE(record.number->exact);
        EXPECT_EQ(record.number->text, QStringLiteral("J") + sheets[i].number.mid(1));
        EXPECT_EQ(record.title->text, sheets[i].title);
        // Only the new initial is text on the page.
        EXPECT_EQ(vectortest::TextOf(vectortest::WordsOf(result.output, static_cast<int>(i) + 1)),
                  QStringLiteral("J"));
    }
}

TEST_F(AsBuilt, ContentEditRewritesTheCellsAsText) {
    const VectorSheet sheet = Sheet(1, SheetPaper::A3, SheetText::Real);
    const QString pdf = WriteSet(QStringLiteral("edit.pdf"), {sheet});
    vector::AsBuiltRequest request = Request(pdf, processing::ProcessingMode::EditContent);
    // Replaces only the third edit and aims it at cell 2,10, which holds the sheet's number. The
    // dates expected below in cells 1,8 and 2,8 are not set here; they come with the options as
    // they are by default.
    request.options.cellEdits[2] = processing::CellEdit{{2, 10}, QStringLiteral("2025-1-1")};
    const vector::AsBuiltResult result = Run(request);
    ASSERT_TRUE(result.written) << result.error.toStdString();
    const vector::PageRecord& record = result.pages.front();
    EXPECT_EQ(record.outcome, processing::PassOutcome::Done);
    EXPECT_EQ(record.placement, vector::PagePlacement::EditedInPlace);
    // An edit of the number's cell is left out with a warning and does not fail the page: the
    // outcome stays Done and the other edits are made.
    ASSERT_EQ(record.warnings.size(), 1u);  // the edit of 2,10: the number's cell
    EXPECT_EQ(record.warnings.front().code, processing::ReasonCode::EditOfNumberCell);
    // An edited page keeps the size of its source, so it is measured against the source and not
    // against the frame.
    const QSizeF size = vectortest::PageSize(result.output, 1);
    EXPECT_NEAR(size.width(), vectortest::PageSize(pdf, 1).width(), 0.01);
    EXPECT_NEAR(size.height(), vectortest::PageSize(pdf, 1).height(), 0.01);
    // The request does carry a frame, yet this mode must not put it into the file.
    EXPECT_EQ(vectortest::DistinctImages(result.output), 0);

    const std::vector<vectortest::Word> words = vectortest::WordsOf(result.output, 1);
    // The page has not been moved onto a frame, so its cells are found from the sheet's own
    // layout.
    EXPECT_EQ(vectortest::TextIn(words, CellPoints(sheet, 1, 8)), QStringLiteral("2022-9-16"));
    EXPECT_EQ(vectortest::TextIn(words, CellPoints(sheet, 2, 8)), QStringLiteral("2024-12-31"));
    EXPECT_EQ(vectortest::TextIn(words, CellPoints(sheet, 2, 10)), sheet.number);  // untouched
    const QString text = vectortest::TextOf(words);
    // The old dates must be gone from the page's text, not merely covered by the new ones, while
    // the label beside them stays.
    EXPECT_FALSE(text.contains(QStringLiteral("2021-06-18")));
    EXPECT_FALSE(text.contains(QStringLiteral("2021-06-20")));
    EXPECT_TRUE(text.contains(QStringLiteral("项目负责")));
}

// Mixes real text, outlined text and two paper sizes, because the stamp must come out as text in
// the same corner whatever the sheet is like.
TEST_F(AsBuilt, PageNumbersAreStampedAsTextOneAPage) {
    const std::vector<VectorSheet> sheets = {Sheet(1, SheetPaper::A3, SheetText::Real),
                                             Sheet(2, SheetPaper::A3, SheetText::Outlined),
                                             Sheet(3, SheetPaper::A1, SheetText::Real)};
    const QString pdf = WriteSet(QStringLiteral("pages.pdf"), sheets);
    vector::AsBuiltRequest request = Request(pdf, processing::ProcessingMode::PageNumbers);
    request.options.clearPageNumberArea = true;
    // The 1 in the template stands for the page's number, so page 2 is stamped 第2页.
    request.options.pageNumberTemplate = QStringLiteral("第1页");
    const vector::AsBuiltResult result = Run(request);
    ASSERT_TRUE(result.written) << result.error.toStdString();
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(result.pages[static_cast<size_t>(page - 1)].pageNumber, page);
        const QSizeF size = vectortest::PageSize(result.output, page);
        // The default area, 350 x 90 pixels of a 200-dpi sheet (44.5 x 11.4 mm on any sheet), in
        // the top-right corner.
        const double pixel = 72.0 / 200;
        // At 0.36 points a pixel the area is 126 x 32.4 points. On an A3 page 1190.6 points wide
        // it begins 1064.6 points from the left, with y counted from the top.
        const QRectF corner(size.width() - 350 * pixel, 0, 350 * pixel, 90 * pixel);
        EXPECT_EQ(vectortest::TextIn(vectortest::WordsOf(result.output, page), corner),
                  QStringLiteral("第%1页").arg(page));
    }
}

// Checks the seal three ways on each page: its size from the record, its words from the page's
// text, and its look by comparing renderings of the source and the result pixel by pixel.
TEST_F(AsBuilt, TheSealIsDrawnAsRedRulesAndTextInTheFreeSpaceOfTheRendering) {
    const std::vector<VectorSheet> sheets = {Sheet(1, SheetPaper::A3, SheetText::Real),
                                             Sheet(2, SheetPaper::A1, SheetText::Outlined)};
    const QString pdf = WriteSet(QStringLiteral("seal.pdf"), sheets);
    vector::AsBuiltRequest request = Request(pdf, processing::ProcessingMode::Seal);
    request.standardFrame.clear();  // the seal needs none
    request.options.sealContractor = QStringLiteral("第三建筑工程公司");
    request.options.sealDate = QStringLiteral("2026-12-18");
    const vector::AsBuiltResult result = Run(request);
    ASSERT_TRUE(result.written) << result.error.toStdString();
    pdfexport::PdfDocument source, sealed;
    ASSERT_EQ(source.Open(pdf), 2);
    ASSERT_EQ(sealed.Open(result.output), 2);
    // The record gives the seal's box in pixels of the rendering at the analysis zoom. Dividing by
    // k turns them into points, and the renderings below must use the same zoom for the box to fit
    // them.
    const double k = pdfexport::PixelsPerPoint(vector::kDefaultAnalysisZoom);
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const vector::PageRecord& record = result.pages[static_cast<size_t>(page - 1)];
        ASSERT_EQ(record.outcome, processing::PassOutcome::Done) << record.reason.Text().toStdString();
        ASSERT_TRUE(record.seal.has_value());
        // 80 x 50 mm on the sheet.
        const QRectF seal(record.seal->x() / k, record.seal->y() / k, record.seal->width() / k,
                          record.seal->height() / k);
        // Points back to millimetres: 80 mm are 226.8 points, and 226.8 x 25.4 / 72 is 80 again.
        // The tolerance of 1 mm allows for a box rounded to whole pixels.
        EXPECT_NEAR(seal.width() * 25.4 / 72, 80, 1);
        EXPECT_NEAR(seal.height() * 25.4 / 72, 50, 1);
        // Real text in the seal, the sheet's own text still there.
        const std::vector<vectortest::Word> words = vectortest::WordsOf(result.output, page);
        const QString inSeal = vectortest::TextIn(words, seal);
        for (const QString& text : {QStringLiteral("竣工图"), QStringLiteral("施工单位"),
                                    QStringLiteral("第三建筑工程公司"), QStringLiteral("2026-12-18")})
            EXPECT_TRUE(inSeal.contains(text)) << inSeal.toStdString() << " lacks " << text.toStdString();
        // Only the first sheet has its title as text; on the outlined one there is nothing to
        // extract, so the check would fail there without any fault of the seal.
        if (sheets[static_cast<size_t>(page - 1)].text == SheetText::Real) {
            EXPECT_TRUE(vectortest::TextOf(words).contains(sheets[0].title));
        }
        // Rendered: red inside the seal's box, over nothing the sheet had there; the sheet as it
        // was everywhere else.
        QImage before = source.RenderPage(page, vector::kDefaultAnalysisZoom);
        QImage after = sealed.RenderPage(page, vector::kDefaultAnalysisZoom);
        ASSERT_EQ(before.size(), after.size());
        const QRect box = *record.seal;
        int red = 0, inkUnder = 0;
        // Two millimetres in pixels, cut to a whole number: 5.67 points, so 11 pixels if k were 2.
        // The ring around the box is searched as well, so the seal has to keep at least this far
        // from the edges of the page for the pixels read to exist.
        const int margin = static_cast<int>(2 / 25.4 * 72 * k);
        for (int y = box.top() - margin; y <= box.bottom() + margin; ++y) {
            for (int x = box.left() - margin; x <= box.right() + margin; ++x) {
                const QRgb b = before.pixel(x, y), a = after.pixel(x, y);
                // The darkest channel decides, so coloured lines count as ink too: pure red has a
                // lowest channel of 0, while a light grey of 200 passes as paper.
                inkUnder += std::min({qRed(b), qGreen(b), qBlue(b)}) < 160;
                red += qRed(a) > 200 && qGreen(a) < 90 && qBlue(a) < 90;
            }
        }
        EXPECT_EQ(inkUnder, 0);
        // More red than four rules one pixel thick across the box: for a box 300 pixels wide, over
        // 1200 pixels.
        EXPECT_GT(red, box.width() * 4);
        // Comes after the counting, because it wipes the seal out of both images. The box is
        // widened by 2 pixels to take in the soft edges of its outer rules; everything outside
        // must then match exactly. Each painter is a temporary that ends with its statement, so
        // the images are complete when they are compared.
        QPainter(&before).fillRect(box.adjusted(-2, -2, 2, 2), Qt::white);
        QPainter(&after).fillRect(box.adjusted(-2, -2, 2, 2), Qt::white);
        EXPECT_EQ(testsupport::DifferingPixels(before.convertToFormat(QImage::Format_RGB32),
                                               after.convertToFormat(QImage::Format_RGB32)),
                  0);
    }
}

// A catalogue is not placed on the frame even though the mode is SwapFrame and a frame is given.
// Its page is kept and edited, and only one cell of the frame is brought in, as an image.
TEST_F(AsBuilt, ATableClassPageIsEditedInPlaceWithTheFramesCompiledByCell) {
    VectorSheet catalogue = Sheet(1, SheetPaper::A3, SheetText::Real);
    catalogue.kind = SheetKind::Catalogue;
    catalogue.number = QStringLiteral("M-01");
    const QString pdf = WriteSet(QStringLiteral("目录.pdf"), {catalogue});
    const vector::AsBuiltResult result = Run(Request(pdf, processing::ProcessingMode::SwapFrame));
    ASSERT_TRUE(result.written) << result.error.toStdString();
    const vector::PageRecord& record = result.pages.front();
    EXPECT_EQ(record.outcome, processing::PassOutcome::Done);
    EXPECT_EQ(record.placement, vector::PagePlacement::EditedInPlace);
    ASSERT_TRUE(record.number);
    EXPECT_EQ(record.number->text, QStringLiteral("J-01"));
    EXPECT_EQ(vectortest::ImagesOnPage(result.output, 1), 1);  // the frame's compiled-by cell
    const QString text = vectortest::TextOf(vectortest::WordsOf(result.output, 1));
    EXPECT_TRUE(text.contains(QStringLiteral("编制:")));  // the words' colon folded
    EXPECT_TRUE(text.contains(QStringLiteral("J-01"))) << text.toStdString();
    // Words of the cells that were replaced and the old number. They must be missing from the
    // extracted text, so covering them with the image would not be enough.
    for (const char16_t* gone : {u"张华", u"校对", u"审定", u"M-01"})
        EXPECT_FALSE(text.contains(QString::fromUtf16(gone))) << QString::fromUtf16(gone).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("四层柱平面图")));  // the catalogue's rows stay
}

TEST_F(AsBuilt, SkippedPagesGoInUnchangedInTheirPlaceNamedWithTheirReason) {
    // The catalogue stands between two sheets that need the frame. It can be edited without one,
    // and that single converted page is enough for the set to be written.
    VectorSheet catalogue = Sheet(2, SheetPaper::A3, SheetText::Real);
    catalogue.kind = SheetKind::Catalogue;
    const QString pdf = WriteSet(QStringLiteral("set.pdf"),
                                 {Sheet(1, SheetPaper::A3, SheetText::Real), catalogue,
                                  Sheet(3, SheetPaper::A1, SheetText::Real)});
    vector::AsBuiltRequest request = Request(pdf, processing::ProcessingMode::SwapFrame);
    request.standardFrame.clear();  // frame pages cannot be composed without one
    const vector::AsBuiltResult result = Run(request);
    ASSERT_TRUE(result.written) << result.error.toStdString();
    ASSERT_EQ(result.pages.size(), 3u);
    // A skipped page does not stop the job; its record carries the reason, and the same reason
    // appears in its bookmark.
    EXPECT_EQ(result.pages[0].reason.code, processing::ReasonCode::StandardFrameMissing);
    EXPECT_EQ(result.pages[1].outcome, processing::PassOutcome::Done);
    EXPECT_EQ(result.pages[2].reason.code, processing::ReasonCode::StandardFrameMissing);
    const QStringList bookmarks = vectortest::Bookmarks(result.output);
    ASSERT_EQ(bookmarks.size(), 3);
    EXPECT_EQ(bookmarks[0], QStringLiteral("第1页 跳过：未指定标准图框"));
    EXPECT_EQ(bookmarks[2], QStringLiteral("第3页 跳过：未指定标准图框"));
    pdfexport::PdfDocument source, rebuilt;
    ASSERT_EQ(source.Open(pdf), 3);
    ASSERT_EQ(rebuilt.Open(result.output), 3);
    // The skipped pages must render exactly as in the source and at the same page numbers. Sizes
    // are covered too: DifferingPixels gives -1 for unequal ones, so an A1 page put onto A3 would
    // fail.
    for (const int page : {1, 3}) {
        EXPECT_EQ(testsupport::DifferingPixels(source.RenderPage(page, 25),
                                               rebuilt.RenderPage(page, 25)),
                  0);
    }
}

// With a frame image, a composed page holds one image. With the frame as a PDF it must hold none,
// and the frame's own words must be found in the page's text.
TEST_F(AsBuilt, AStandardFrameGivenAsPdfStaysVectors) {
    const QString framePdf = dir_.filePath(QStringLiteral("竣工图框.pdf"));
    ASSERT_TRUE(testkit::WriteVectorStandardFrame(framePdf));
    const VectorSheet sheet = Sheet(1, SheetPaper::A1, SheetText::Real);
    const QString pdf = WriteSet(QStringLiteral("a1.pdf"), {sheet});
    vector::AsBuiltRequest request = Request(pdf, processing::ProcessingMode::SwapFrame);
    request.standardFrame = framePdf;
    const vector::AsBuiltResult result = Run(request);
    ASSERT_TRUE(result.written) << result.error.toStdString();
    EXPECT_EQ(result.pages.front().placement, vector::PagePlacement::Composed);
    EXPECT_EQ(vectortest::DistinctImages(result.output), 0);
    const std::vector<vectortest::Word> words = vectortest::WordsOf(result.output, 1);
    const QString text = vectortest::TextOf(words);
    EXPECT_TRUE(text.contains(QStringLiteral("竣工图")));  // the frame's own text
    // The title cell is the one known from the frame image, so both forms of the frame must have
    // it in the same place.
    EXPECT_EQ(vectortest::TextIn(words, vectortest::FramePixelsToPoints(vectortest::FrameTitleCell())),
              sheet.title);
}

// The same set is converted once in this process and once with two jobs run by the command-line
// program. The outlined sheet makes recognition part of the comparison, which has to give the same
// text both ways.
TEST_F(AsBuilt, WorkerProcessesGiveWhatOneProcessGives) {
    const QString pdf = WriteSet(QStringLiteral("set.pdf"),
                                 {Sheet(1, SheetPaper::A3, SheetText::Real),
                                  Sheet(2, SheetPaper::A1, SheetText::Outlined),
                                  Sheet(3, SheetPaper::A3, SheetText::Real)});
    vector::AsBuiltRequest one = Request(pdf, processing::ProcessingMode::SwapFrame);
    one.output = dir_.filePath(QStringLiteral("one.pdf"));
    // Copied from the first request, so that only the output, the number of jobs and the worker
    // program differ between the runs.
    vector::AsBuiltRequest many = one;
    many.output = dir_.filePath(QStringLiteral("many.pdf"));
    many.jobs = 2;
    many.workerProgram = QStringLiteral(MORVANE_CLI_PATH);
    const vector::AsBuiltResult a = Run(one), b = Run(many);
    ASSERT_TRUE(a.written && b.written) << a.error.toStdString() << b.error.toStdString();
    ASSERT_EQ(a.pages.size(), b.pages.size());
    for (size_t i = 0; i < a.pages.size(); ++i) {
        EXPECT_EQ(a.pages[i].outcome, b.pages[i].outcome);
        EXPECT_EQ(a.pages[i].regions, b.pages[i].regions);
        EXPECT_EQ(a.pages[i].number->text, b.pages[i].number->text);
        EXPECT_EQ(a.pages[i].title->text, b.pages[i].title->text);
    }
    // The two files are compared by how their pages look, not byte by byte, so differences in how
    // they are stored do not matter.
    pdfexport::PdfDocument x, y;
    ASSERT_EQ(x.Open(one.output), 3);
    ASSERT_EQ(y.Open(many.output), 3);
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(testsupport::DifferingPixels(x.RenderPage(page, 25), y.RenderPage(page, 25)), 0);
}

TEST_F(AsBuilt, AStoppedJobWritesNothing) {
    const QString pdf = WriteSet(QStringLiteral("set.pdf"),
                                 {Sheet(1, SheetPaper::A3, SheetText::Real),
                                  Sheet(2, SheetPaper::A3, SheetText::Real)});
    // Stops after the first of two pages, so that the job is interrupted with work done and work
    // left.
    StopAfter stop(1);
    const vector::AsBuiltResult result =
        vector::RunAsBuilt(Request(pdf, processing::ProcessingMode::SwapFrame), stop);
    // Stopping is reported apart from failure: nothing is written, `stopped` is set, and the
    // records hold just the page that was finished.
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.pages.size(), 1u);
    EXPECT_FALSE(QFile::exists(result.output));
}

// What a clerk may be handed instead of a usable set: refused with a reason, nothing written,
// the file left as it was.
TEST_F(AsBuilt, RefusesDamagedLockedAndForeignFilesBeforeWritingAnything) {
    // The damaged cases are cut from this readable set, and the encrypted one is made from it.
    const QString good = WriteSet(QStringLiteral("good.pdf"),
                                  {Sheet(1, SheetPaper::A3, SheetText::Real),
                                   Sheet(2, SheetPaper::A3, SheetText::Real)});
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = goodFile.readAll();
    goodFile.close();

    const QString encrypted = dir_.filePath(QStringLiteral("encrypted.pdf"));
    {
        // The block ends the writer and its source before the encrypted file is read by the cases
        // below.
        QPDF pdf;
        pdf.processFile(good.toLocal8Bit().constData());
        const QByteArray name = encrypted.toLocal8Bit();  // kept by the writer until it writes
        QPDFWriter writer(pdf, name.constData());
        // A user password, not given: a file that only restricts would open.
        writer.setR6EncryptionParameters("user", "owner", true, true, true, true, true, true,
                                         qpdf_r3p_full, true);
        writer.write();
    }
    // One file and what must be said about it: `reason` is looked for as a part of the error, not
    // as the whole of it.
    struct Case {
        const char* name;
        QByteArray bytes;  // empty: the file is written otherwise (encrypted)
        const char* reason;
    };
    // cut-end.pdf loses only its last 200 bytes, among them the pointer to the cross-reference
    // table. Nearly all of the content is there, and still the file must be refused as damaged and
    // not repaired. The others are half a file, no bytes at all, and bytes that are no PDF.
    const Case cases[] = {
        {"cut.pdf", bytes.left(bytes.size() / 2), "damaged"},
        {"cut-end.pdf", bytes.left(bytes.size() - 200), "damaged"},
        {"empty.pdf", QByteArray(), "damaged"},
        {"noise.pdf", QByteArray(4096, 'x'), "damaged"},
        {"encrypted.pdf", QByteArray(), "needs a password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir_.filePath(QString::fromUtf8(c.name));
        // The encrypted file already exists; writing its empty `bytes` here would replace it with
        // an empty file.
        if (QString::fromUtf8(c.name) != QStringLiteral("encrypted.pdf")) {
            ASSERT_FALSE(
                testsupport::WriteFile(dir_.path(), QString::fromUtf8(c.name), c.bytes).isEmpty());
        }
        const QByteArray before = Digest(path);
        const vector::AsBuiltResult result =
            Run(Request(path, processing::ProcessingMode::SwapFrame));
        EXPECT_FALSE(result.written);
        // `refused` tells a file that could not be taken at all from a job that was stopped.
        EXPECT_TRUE(result.refused);
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.reason))) << result.error.toStdString();
        EXPECT_FALSE(QFile::exists(result.output));
        EXPECT_EQ(Digest(path), before);
    }
    // Nothing was begun in the output folder either.
    const QDir output(dir_.filePath(QStringLiteral("OK")));
    // The folder itself may have been created, but a temporary or partly written file inside it
    // fails the test.
    EXPECT_TRUE(!output.exists() || output.isEmpty());
}

}  // namespace

namespace {

// A standard frame with an as-built stamp box in its drawing area, above the title block: the
// box stays visible over the placed drawing, as a stamp on paper does, on every composed page.
TEST_F(AsBuilt, TheFramesStampBoxStaysVisibleOverTheDrawing) {
    // Loads the frame that SetUp wrote, paints the stamp into it and saves it under the same path,
    // so that Request picks up the changed frame.
    QImage frame(frame_);
    ASSERT_FALSE(frame.isNull());
    // In RGB32, setPixel takes a colour; in an image with a colour table it would take an index
    // into the table.
    frame = frame.convertToFormat(QImage::Format_RGB32);
    const QRectF title = vectortest::FrameTitleCell();
    // The stamp: a filled box well inside the drawing area, over the title cell.
    const QRect stamp(static_cast<int>(title.left()) + 20, static_cast<int>(title.top()) - 160,
                      120, 90);
    // The last row and column of a QRect belong to it, hence <=. The box is 90 rows high and
    // begins 160 pixels above the title cell, so it ends 70 pixels above it.
    for (int y = stamp.top(); y <= stamp.bottom(); ++y)
        for (int x = stamp.left(); x <= stamp.right(); ++x)
            frame.setPixel(x, y, qRgb(0, 0, 0));
    ASSERT_TRUE(frame.save(frame_));
    const QString pdf = WriteSet(QStringLiteral("set.pdf"), {Sheet(1, SheetPaper::A3, SheetText::Real),
                                                             Sheet(2, SheetPaper::A1, SheetText::Real)});
    const vector::AsBuiltResult result = Run(Request(pdf, processing::ProcessingMode::SwapFrame));
    ASSERT_TRUE(result.written) << result.error.toStdString();
    pdfexport::PdfDocument rebuilt;
    ASSERT_EQ(rebuilt.Open(result.output), 2);
    const QRectF points = vectortest::FramePixelsToPoints(QRectF(stamp));
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(result.pages[static_cast<size_t>(page - 1)].placement,
                  vector::PagePlacement::Composed);
        const QImage shown = rebuilt.RenderPage(page, 50);
        // Pixels a point in this rendering, taken from its real width, so the stamp's place in
        // points can be turned into pixels without knowing what the zoom means.
        const double scale = shown.width() / vectortest::PageSize(result.output, page).width();
        // Drawn in by 3 pixels on each side, so that rounding and the blended edge of the stamp
        // are not taken for light pixels.
        const QRect box = QRectF(points.x() * scale, points.y() * scale, points.width() * scale,
                                 points.height() * scale)
                              .toRect()
                              .adjusted(3, 3, -3, -3);
        // The stamp is solid black, so a single pixel lighter than grey 100 means that something
        // was laid over it, such as the white ground of the drawing.
        int light = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                light += qGray(shown.pixel(x, y)) > 100;
        EXPECT_EQ(light, 0) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
        // The drawing's text is still there, once.
        const QString text = vectortest::TextOf(vectortest::WordsOf(result.output, page));
        EXPECT_EQ(text.count(QStringLiteral("说明")), 1) << text.toStdString();
    }
}

}  // namespace
