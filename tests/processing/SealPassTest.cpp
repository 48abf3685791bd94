// The seal mode end to end on generated sheets: the seal at its true size beside the title block
// over no ink, a sheet without room skipped with the reason, a place given used as given, the
// user's picture stamped instead; and page numbers sized for the sheet, moved off ink.
#include "analysis/FreeSpace.h"
#include "processing/AsBuiltSeal.h"
#include "processing/DrawingFolder.h"
#include "processing/OptionTable.h"
#include "processing/Pass.h"

#include "SessionFixtures.h"
#include "imaging/ImageFile.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using processing::PassInput;
using processing::PassOutcome;
using processing::PassReport;
using processing::ProcessingMode;

// PNG and paper sizes meet through this factor: pixels = mm * dpi / 25.4, so 80 mm at 200 dpi is
// about 630 pixels.
constexpr double kMmPerInch = 25.4;

// Source pixels that are not paper: anything but near-white, stricter than the finder's own rule.
int MarkedPixels(const QImage& page, const QRect& rect) {
    // Clipping keeps pixel() inside the image. A rect wholly off the page becomes empty and counts
    // 0, the same answer as blank paper, so a caller that expects 0 must check separately that the
    // rect lies on the sheet.
    const QRect clipped = rect & page.rect();
    int count = 0;
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QRgb p = page.pixel(x, y);
            // The darkest channel decides, so coloured ink counts as well as black: pure red has a
            // minimum of 0, and a grey of 249 is marked while 250 is not.
            count += std::min({qRed(p), qGreen(p), qBlue(p)}) < 250 ? 1 : 0;
        }
    }
    return count;
}

// An A3 sheet (420 x 297 mm) at `dpi`: a frame 10 mm in, the title block as a band along its
// bottom, a drawing in the left part of the body.
fixtures::FramePage A3Sheet(double dpi) {
    // Each edge is rounded from its own millimetre value, so errors do not add up: at 200 dpi 420
    // mm gives 3307 pixels and 297 mm gives 2339.
    const auto px = [dpi](double mm) {
        return static_cast<int>(std::lround(mm * dpi / kMmPerInch));
    };
    fixtures::FramePage sheet;
    sheet.size = QSize(px(420), px(297));
    // The left edge is 25 mm in, the other three 10 mm: 420 - 410 and 297 - 287. Both corner
    // points belong to the QRect.
    sheet.frame = QRect(QPoint(px(25), px(10)), QPoint(px(410), px(287)));
    sheet.tableHeight = px(25);
    return sheet;
}

// Each test gets its own temporary folder, which plays the user's drawing folder: Write puts a
// sheet in, Input describes the pass over it, and Result reads back what the pass saved.
class SealPass : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // Returns the image as read back from disk, not the one passed in, so later comparisons start
    // from the stored pixels. RGB32 on this side and in Result makes pixel values comparable
    // whatever format the file holds.
    QImage Write(const QString& name, const QImage& image) {
        EXPECT_TRUE(imaging::SaveImageFile(image, dir_.filePath(name))) << name.toStdString();
        return QImage(dir_.filePath(name)).convertToFormat(QImage::Format_RGB32);
    }
    // The date is fixed because an empty one is filled in from a calendar date, which would make
    // the stamp depend on the day of the run. Saving is on because the tests judge the file on
    // disk.
    PassInput Input(const QString& file, ProcessingMode mode) const {
        PassInput input;
        input.folder = dir_.path();
        input.file = file;
        input.options.mode = mode;
        input.options.autoSave = true;
        input.options.sealContractor = QStringLiteral("第三建筑工程有限公司");
        input.options.sealCompiler = QStringLiteral("张三");
        input.options.sealDate = QStringLiteral("2026-12-18");
        return input;
    }
    // A missing file gives a null image, and converting that keeps it null, so isNull() tells that
    // no result was written.
    QImage Result(const QString& name) const {
        return QImage(processing::ResultPath(dir_.path(), name))
            .convertToFormat(QImage::Format_RGB32);
    }

    // Removes the folder and all the files in it when the fixture is destroyed.
    QTemporaryDir dir_;
};

TEST_F(SealPass, TheSealGoesAtItsTrueSizeAboveTheTitleBlockOverNoInk) {
    struct Case {
        const char* name;
        double dpi;
        QString size;
        QSizeF mm;
    };
    const Case cases[] = {
        {"A3 at 200 dpi", 200, QStringLiteral("80X50"), {80, 50}},
        {"A3 at 150 dpi", 150, QStringLiteral("80X50"), {80, 50}},
        {"A3 at 300 dpi, a larger seal", 300, QStringLiteral("100x60"), {100, 60}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fixtures::FramePage sheet = A3Sheet(c.dpi);
        const QImage source = Write(QStringLiteral("s.png"), fixtures::DrawFramePage(sheet));
        PassInput input = Input(QStringLiteral("s.png"), ProcessingMode::Seal);
        input.options.sealSize = c.size;
        processing::PassWorkspace workspace;
        const PassReport report = RunPass(input, workspace);
        ASSERT_EQ(report.outcome, PassOutcome::Done) << report.reason.Text().toStdString();
        ASSERT_TRUE(report.seal.has_value());
        // The options set no resolution, so the pass has to establish it. The width alone would
        // give 3307 * 25.4 / 420 = 199.995, which is not close enough for this comparison; the
        // nominal 200 is expected.
        EXPECT_DOUBLE_EQ(report.dotsPerInch, c.dpi);
        const double mmPerPixel = kMmPerInch / c.dpi;
        const QRect seal = *report.seal;
        EXPECT_NEAR(seal.width() * mmPerPixel, c.mm.width(), 1.0);
        EXPECT_NEAR(seal.height() * mmPerPixel, c.mm.height(), 1.0);
        // Rounded up so that the clear ring is at least 2 mm wide: at 200 dpi 2 / 0.127 = 15.7
        // becomes 16 pixels, at 300 dpi 24.
        const int margin = static_cast<int>(std::ceil(2 / mmPerPixel));
        EXPECT_EQ(MarkedPixels(source, seal.adjusted(-margin, -margin, margin, margin)), 0);
        // Needed beside the ink count, which ignores whatever part of the seal would lie off the
        // page.
        EXPECT_TRUE(sheet.frame.contains(seal));
        // Above the title block, within 30 mm of it.
        EXPECT_LT(seal.bottom(), sheet.TableTop());
        EXPECT_LE((sheet.TableTop() - seal.bottom()) * mmPerPixel, 30);

        // The result: the seal in red inside its box, the rest of the sheet as it was.
        const QImage result = Result(QStringLiteral("s.png"));
        ASSERT_FALSE(result.isNull());
        int red = 0;
        for (int y = seal.top(); y <= seal.bottom(); ++y) {
            for (int x = seal.left(); x <= seal.right(); ++x) {
                const QRgb p = result.pixel(x, y);
                // The bool adds 0 or 1. The bounds leave room for softened edges but reject black,
                // white and pale pink.
                red += qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
            }
        }
        // The threshold is four full rows of the box, about 630 * 4 = 2520 pixels for 80 mm at 200
        // dpi, so a few stray red pixels do not pass.
        EXPECT_GT(red, seal.width() * 4) << "no red seal drawn";
        // Both images are cut to the same width, rounded down to a multiple of four (3307 to
        // 3304), so up to three columns at the right edge are not compared. The copies also keep
        // the blanking below out of source and result.
        QImage outside = result.copy(0, 0, source.width() & ~3, source.height());
        QImage before = source.copy(0, 0, source.width() & ~3, source.height());
        // The seal's box is painted white in both copies, leaving only changes outside it to be
        // counted. Each temporary painter ends with its statement, before the pixels are read.
        QPainter(&outside).fillRect(seal, Qt::white);
        QPainter(&before).fillRect(seal, Qt::white);
        EXPECT_EQ(testsupport::DifferingPixels(outside, before), 0);
    }
}

TEST_F(SealPass, ASheetWithoutRoomIsSkippedUnlessThePlaceIsGiven) {
    fixtures::FramePage sheet = A3Sheet(200);
    QImage full = fixtures::DrawFramePage(sheet);
    {
        // Dots 5 mm apart over the whole body: no 84 x 54 mm of paper anywhere.
        QPainter painter(&full);
        // The step of 40 pixels is 5.08 mm at 200 dpi, leaving gaps of 36 pixels between dots. The
        // 84 x 54 mm needed is the 80 x 50 seal with 2 mm clear on every side.
        for (int y = sheet.frame.top() + 20; y < sheet.TableTop() - 10; y += 40) {
            for (int x = sheet.frame.left() + 20; x < sheet.frame.right() - 10; x += 40)
                painter.fillRect(x, y, 4, 4, Qt::black);
        }
    }
    const QImage source = Write(QStringLiteral("full.png"), full);
    // One workspace serves all the runs of this test, so each outcome must follow from its own
    // input and not from the run before.
    processing::PassWorkspace workspace;
    PassReport report = RunPass(Input(QStringLiteral("full.png"), ProcessingMode::Seal), workspace);
    EXPECT_EQ(report.outcome, PassOutcome::Skipped);
    EXPECT_EQ(report.reason.code, processing::ReasonCode::NoRoomForSeal);
    EXPECT_EQ(report.reason.TextChinese(), QStringLiteral("图面无足够空白处盖竣工图章"));
    EXPECT_FALSE(report.seal.has_value());
    // Has to come before the run with a given place, which does save a result under this name.
    EXPECT_TRUE(Result(QStringLiteral("full.png")).isNull());

    // Given, the place is used as given, over the lines.
    PassInput given = Input(QStringLiteral("full.png"), ProcessingMode::Seal);
    given.options.sealPlace = QStringLiteral("100,50");
    report = RunPass(given, workspace);
    ASSERT_EQ(report.outcome, PassOutcome::Done);
    ASSERT_TRUE(report.seal.has_value());
    // 100 mm is 787.4 pixels and 50 mm is 393.7, measured from the sheet's top-left corner to that
    // of the seal. One pixel of tolerance allows either way of rounding.
    EXPECT_NEAR(report.seal->x(), 100 * 200 / kMmPerInch, 1);
    EXPECT_NEAR(report.seal->y(), 50 * 200 / kMmPerInch, 1);

    // A place that is none, or off the sheet, is said so; the sheet is not stamped.
    for (const QString& place : {QStringLiteral("left"), QStringLiteral("1000,1000")}) {
        given.options.sealPlace = place;
        report = RunPass(given, workspace);
        EXPECT_EQ(report.outcome, PassOutcome::Skipped);
        EXPECT_TRUE(report.reason.TextChinese().contains(place));
    }
}

TEST_F(SealPass, TheFoldersSealPictureIsStampedInsteadAndIsNoDrawing) {
    const fixtures::FramePage sheet = A3Sheet(200);
    Write(QStringLiteral("s.png"), fixtures::DrawFramePage(sheet));
    QImage picture(160, 100, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // Two plain halves make the stretch checkable at single points: blue must reach both sides of
    // the box and stop at half its height.
    QPainter(&picture).fillRect(QRect(0, 0, 160, 50), QColor(0, 0, 255));
    Write(QString::fromUtf16(processing::kSealPictureName), picture);
    // The picture lies in the same folder as the drawings, so the listing must leave it out or it
    // would be processed as a sheet.
    EXPECT_EQ(processing::ListDrawings(dir_.path()), QStringList{QStringLiteral("s.png")});

    processing::PassWorkspace workspace;
    PassInput input = Input(QStringLiteral("s.png"), ProcessingMode::Seal);
    PassReport report = RunPass(input, workspace);
    ASSERT_EQ(report.outcome, PassOutcome::Done);
    // A copy, so the box outlives the report, which the second run overwrites.
    const QRect seal = *report.seal;
    const QImage result = Result(QStringLiteral("s.png"));
    // The picture's blue upper half fills the upper half of the seal's box, stretched.
    EXPECT_EQ(result.pixel(seal.left() + 2, seal.top() + 2), qRgb(0, 0, 255));
    // The probes stay a few pixels inside the box and above the colour boundary, where scaling may
    // blend neighbouring pixels.
    EXPECT_EQ(result.pixel(seal.right() - 2, seal.top() + seal.height() / 2 - 4), qRgb(0, 0, 255));
    EXPECT_EQ(result.pixel(seal.center().x(), seal.bottom() - 4), qRgb(255, 255, 255));

    // The picture file stays in the folder, so the option alone must bring back the drawn seal.
    input.options.sealPicture = false;
    report = RunPass(input, workspace);
    ASSERT_EQ(report.outcome, PassOutcome::Done);
    EXPECT_NE(Result(QStringLiteral("s.png")).pixel(seal.left() + 20, seal.top() + 20),
              qRgb(0, 0, 255));
}

TEST_F(SealPass, PageNumbersAreSizedForTheSheetAndMovedOffInk) {
    // A3 at 200 and at 100 dpi, with a small table right under the number's corner.
    struct Case {
        const char* name;
        double dpi;
        bool freeSpace;
    };
    const Case cases[] = {{"200 dpi, free space", 200, true},
                          {"100 dpi, free space", 100, true},
                          {"200 dpi, the corner itself", 200, false}};
    // Carried from the first case to the 100 dpi one, so the 200 dpi free-space case must stay
    // first in the list.
    double heightAt200 = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto px = [&](double mm) {
            return static_cast<int>(std::lround(mm * c.dpi / kMmPerInch));
        };
        fixtures::FramePage sheet = A3Sheet(c.dpi);
        // The frame is moved out to 5 mm from the top, right and bottom, which puts the table
        // drawn below flush in its top-right corner.
        sheet.frame = QRect(QPoint(px(25), px(5)), QPoint(px(415), px(292)));
        QImage page = fixtures::DrawFramePage(sheet);
        {
            QPainter painter(&page);
            // 0.3 mm is 2 pixels at 200 dpi and 1 at 100; the lower bound keeps the rules at least
            // one pixel thick.
            painter.setPen(QPen(Qt::black, std::max(1, px(0.3))));
            // The top-right table: 60 x 20 mm, rules 5 mm apart.
            const QRect table(QPoint(px(355), px(5)), QPoint(px(415), px(25)));
            painter.drawRect(table);
            for (int y = table.top(); y < table.bottom(); y += px(5))
                painter.drawLine(table.left(), y, table.right(), y);
        }
        const QImage source = Write(QStringLiteral("p.png"), page);
        PassInput input = Input(QStringLiteral("p.png"), ProcessingMode::PageNumbers);
        input.options.pageNumberFreeSpace = c.freeSpace;
        input.options.currentPageText = QStringLiteral("5");
        input.options.totalPagesText = QStringLiteral("10");
        input.options.pageNumberTemplate = QStringLiteral("1/10");
        processing::PassWorkspace workspace;
        const PassReport report = RunPass(input, workspace);
        ASSERT_EQ(report.outcome, PassOutcome::Done) << report.reason.Text().toStdString();
        // Where the number went: the pixels it changed.
        const QImage result = Result(QStringLiteral("p.png"));
        QRect changed;
        // Only the area common to both images is read, so a result of slightly different size
        // cannot lead to reads outside either one.
        for (int y = 0; y < std::min(result.height(), source.height()); ++y) {
            for (int x = 0; x < std::min(result.width(), source.width()); ++x) {
                // Uniting with the initially null rect gives the pixel itself, so changed grows
                // into the bounding box of all differing pixels.
                if (result.pixel(x, y) != source.pixel(x, y)) changed |= QRect(x, y, 1, 1);
            }
        }
        // Without this an unnumbered sheet would pass the ink check below, since an empty rect
        // counts 0 marked pixels.
        ASSERT_FALSE(changed.isEmpty());
        const double heightMm = changed.height() * kMmPerInch / c.dpi;
        if (c.dpi == 200 && c.freeSpace) heightAt200 = heightMm;
        if (c.dpi == 100) {
            // The height in millimetres must agree across resolutions, so in pixels it halves. 0.6
            // mm is a little over two pixels at 100 dpi, where a pixel is 0.254 mm.
            EXPECT_NEAR(heightMm, heightAt200, 0.6);
        }
        // In the top-right part of the sheet either way.
        EXPECT_GT(changed.left(), source.width() / 2);
        EXPECT_LT(changed.top(), source.height() / 4);
        if (c.freeSpace) {
            // The count is taken on the source, before the number was drawn, so it sees only the
            // sheet's own ink.
            EXPECT_EQ(MarkedPixels(source, changed), 0);
        } else {
            // Shows that the usual corner does meet ink on this sheet, so the free-space cases
            // above pass by moving the number.
            EXPECT_GT(MarkedPixels(source, changed), 0) << "the fixed corner is over the table";
        }
    }
}

TEST(SealOptions, ReadAsGivenOrAsTheUsualSeal) {
    struct SizeCase {
        const char* text;
        QSizeF mm;
    };
    // The separator may be X, x, × or *, with spaces and decimals allowed. One bad half discards
    // the whole text: 80X0 and 9999X50 both give the usual 80 x 50, not a mix of given and default
    // values.
    const SizeCase sizes[] = {{"80X50", {80, 50}},     {"100x60", {100, 60}}, {"90 × 55", {90, 55}},
                              {"70*45.5", {70, 45.5}}, {"", {80, 50}},        {"big", {80, 50}},
                              {"80X0", {80, 50}},      {"9999X50", {80, 50}}};
    for (const SizeCase& c : sizes)
        EXPECT_EQ(processing::ReadSealSize(QString::fromUtf8(c.text)), c.mm) << c.text;
    bool unreadable = false;
    // The full-width comma of Chinese input separates the numbers as the plain one does.
    EXPECT_EQ(processing::ReadSealPlace(QStringLiteral("12.5，40"), &unreadable),
              QPointF(12.5, 40));
    // Blank text means that no place was asked for: the result is empty, as for bad text, and only
    // the flag tells the two apart.
    EXPECT_FALSE(processing::ReadSealPlace(QStringLiteral(" "), &unreadable));
    EXPECT_FALSE(unreadable);
    // Too few numbers, letters, a negative, too many numbers, and nan, which Qt's number parsing
    // accepts and which therefore needs its own rejection.
    for (const char* bad : {"12", "a,b", "-5,10", "1,2,3", "nan,4"}) {
        EXPECT_FALSE(processing::ReadSealPlace(QString::fromUtf8(bad), &unreadable)) << bad;
        EXPECT_TRUE(unreadable) << bad;
    }
    EXPECT_EQ(processing::ReadSealColour(QStringLiteral("red")), qRgb(255, 0, 0));
    EXPECT_EQ(processing::ReadSealColour(QStringLiteral("#C00000")), qRgb(0xC0, 0, 0));
    // An unknown colour falls back to red, whereas an unreadable place is reported.
    EXPECT_EQ(processing::ReadSealColour(QStringLiteral("no colour")), qRgb(255, 0, 0));
    // The day is passed in, so the default can be checked without the clock. Text that is given is
    // kept word for word, even when it is no full date.
    EXPECT_EQ(processing::SealDateText(QString(), QDate(2026, 3, 4)), QStringLiteral("2026-03-04"));
    EXPECT_EQ(processing::SealDateText(QStringLiteral("2026年3月"), QDate(2026, 3, 4)),
              QStringLiteral("2026年3月"));

    processing::ProcessingOptions options;
    // The mode must survive both directions, from text into the options and from the options back
    // to an assignment.
    EXPECT_TRUE(processing::SetOption(options, QStringLiteral("mode"), QStringLiteral("seal")));
    EXPECT_EQ(options.mode, ProcessingMode::Seal);
    EXPECT_TRUE(processing::OptionAssignments(options).contains(QStringLiteral("mode=seal")));
}

}  // namespace
