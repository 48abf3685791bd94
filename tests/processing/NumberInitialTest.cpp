// The drawing number's J, drawn on the number's own first glyph: marks beside the number (a
// speck, a pen's stroke across the cell's border, a signature, a seal's arc) are not its first
// character; the J is as high as the glyph it replaces and keeps its spacing; a number beginning
// with a figure keeps its figures, one beginning with J stays as it is. Every case is read back.
#include "processing/NumberInitial.h"

#include "analysis/PageAnalysis.h"
#include "analysis/TableTitleBlock.h"
#include "imaging/Canvas.h"
#include "imaging/FontTable.h"
#include "imaging/ImageFile.h"
#include "processing/DrawingFolder.h"
#include "processing/Pass.h"
#include "samples/SampleSet.h"
#include "reading/NumberCheck.h"
#include "reading/TextReader.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kCellWidth = 420, kCellHeight = 90;
const QRect kCell(10, 10, kCellWidth, kCellHeight);  // on a page of 440 x 110

// The box of the ink darker than mid-grey in `area` of the image; null when there is none.
QRect InkBox(const QImage& image, const QRect& area) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

struct NumberPage {
    QImage image;
    QRect first;  // the ink of the number's first character
    QRect rest;   // the ink of the rest
    QRect last;   // the ink of its last character, a figure or a letter
};

// A page with the cell's rules and the number in it: its first character, a gap, the rest, in the
// font as drawings set numbers, 32 pixels high figures.
NumberPage DrawNumber(const QString& first, const QString& rest, const QString& fontName,
                      bool bold) {
    NumberPage page;
    page.image = QImage(kCell.right() + 11, kCell.bottom() + 11, QImage::Format_RGB32);
    page.image.fill(Qt::white);
    QPainter painter(&page.image);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(kCell.adjusted(-2, -2, 1, 1));
    painter.setFont(imaging::MakeFont(fontName, 44, bold));
    const QPointF origin(kCell.left() + 140, kCell.top() + 62);
    painter.drawText(origin, first);
    painter.end();
    page.first = InkBox(page.image, kCell.adjusted(4, 4, -4, -4));
    QPainter rest_(&page.image);
    rest_.setFont(imaging::MakeFont(fontName, 44, bold));
    rest_.drawText(QPointF(page.first.right() + 9, origin.y()), rest);
    rest_.end();
    page.rest = InkBox(page.image, QRect(QPoint(page.first.right() + 2, kCell.top() + 4),
                                         kCell.bottomRight() - QPoint(4, 4)));
    const int lastWidth = QFontMetrics(imaging::MakeFont(fontName, 44, bold))
                              .horizontalAdvance(rest.right(1));
    page.last = InkBox(page.image, QRect(QPoint(page.rest.right() - lastWidth, page.rest.top()),
                                         page.rest.bottomRight()));
    return page;
}

using Fault = std::function<void(QPainter&, const NumberPage&)>;

// What lies beside the number on the pages the field brought.
void Speck(QPainter& p, const NumberPage& n) {
    p.fillRect(QRect(n.first.left() - 30, n.first.center().y(), 4, 4), Qt::black);
}
void StrokeAcrossTheBorder(QPainter& p, const NumberPage& n) {
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(QPoint(n.first.left() - 70, kCell.top() - 12),
               QPoint(n.first.left() - 18, n.first.bottom() - 4));
}
void Signature(QPainter& p, const NumberPage& n) {
    QPainterPath scribble(QPointF(n.first.left() - 120, n.first.bottom() + 4));
    scribble.cubicTo(n.first.left() - 90, kCell.top() + 2, n.first.left() - 60, kCell.bottom() - 2,
                     n.first.left() - 40, kCell.top() + 6);
    scribble.cubicTo(n.first.left() - 30, kCell.top() + 20, n.first.left() - 25,
                     kCell.bottom() - 8, n.first.left() - 12, n.first.top() + 6);
    p.setPen(QPen(QColor(20, 30, 120), 3));
    p.drawPath(scribble);
}
void SealArc(QPainter& p, const NumberPage& n) {
    p.setPen(QPen(QColor(210, 30, 30), 4));
    p.drawEllipse(QPoint(n.first.left() - 150, n.first.center().y()), 130, 130);
}

reading::TextReader& Reader() {
    static reading::TextReader reader;
    return reader;
}

TEST(NumberInitial, TheJLandsOnTheFirstGlyphWhateverLiesBeside) {
    if (!Reader().Ready()) GTEST_SKIP() << "no recognition models";
    struct Case {
        const char* what;
        const char* first;
        const char* rest;
        const char* font;
        bool bold;
        Fault fault;
        const char* expected;
    };
    const Case cases[] = {
        {"a plain number", "S", "-203", "Times New Roman", false, nullptr, "J-203"},
        {"a toner speck left of it", "S", "-203", "Times New Roman", true, Speck, "J-203"},
        {"a pen's stroke crossing the border", "A", "-305", "Times New Roman", false,
         StrokeAcrossTheBorder, "J-305"},
        {"a signature beside it", "S", "-203", "Times New Roman", false, Signature, "J-203"},
        {"a seal's arc through the cell", "A", "-305", "Times New Roman", true, SealArc, "J-305"},
        {"a CJK prefix", "建", "施-09A", "黑体", false, nullptr, "J施-09A"},
        {"a CJK prefix beside a speck", "建", "施-12", "黑体", false, Speck, "J施-12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NumberPage number = DrawNumber(QString::fromUtf8(c.first), QString::fromUtf8(c.rest),
                                       QString::fromUtf8(c.font), c.bold);
        if (c.fault) {
            QPainter painter(&number.image);
            painter.setRenderHint(QPainter::Antialiasing);
            c.fault(painter, number);
        }
        const QString before = processing::ReadNumberGlyphs(Reader(), number.image, kCell).text;
        ASSERT_EQ(reading::NumberWithInitialJ(before), QString::fromUtf8(c.expected))
            << "the fixture reads " << before.toStdString();

        imaging::Canvas canvas;
        canvas.CopyPixelsFrom(number.image);
        const std::optional<QRect> j = processing::DrawInitialJ(
            canvas, kCell, before, processing::InitialEditFor(before));
        ASSERT_TRUE(j.has_value());
        // On the first glyph: as high as it (as the figures, after a CJK one), at the gap it kept
        // from the rest, which stands as it was.
        const QRect drawn = InkBox(canvas.Raster(), j->adjusted(-3, -3, 3, 3));
        const int height = QString::fromUtf8(c.first)[0].unicode() >= 0x2E80
                               ? number.last.height()
                               : number.first.height();
        EXPECT_NEAR(drawn.height(), height, 2);
        EXPECT_NEAR(number.rest.left() - drawn.right(), number.rest.left() - number.first.right(),
                    2);
        EXPECT_EQ(InkBox(canvas.Raster(), number.rest), number.rest);
        for (int y = number.rest.top(); y <= number.rest.bottom(); ++y) {
            for (int x = number.rest.left(); x <= number.rest.right(); ++x)
                ASSERT_EQ(canvas.Raster().pixel(x, y), number.image.pixel(x, y));
        }
        EXPECT_EQ(processing::ReadBackNumber(Reader(), canvas.Raster(), kCell,
                                             QString::fromUtf8(c.expected)),
                  QString::fromUtf8(c.expected));
    }
}

TEST(NumberInitial, ANumberWithoutALetterGetsTheJBeforeItAndOneWithJStays) {
    if (!Reader().Ready()) GTEST_SKIP() << "no recognition models";
    struct Case {
        const char* first;
        const char* rest;
        processing::InitialEdit edit;
        const char* expected;
    };
    const Case cases[] = {
        {"0", "1", processing::InitialEdit::PutBefore, "J01"},
        {"1", "2A", processing::InitialEdit::PutBefore, "J12A"},
        {"J", "G-101", processing::InitialEdit::AlreadyJ, "JG-101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const NumberPage number = DrawNumber(QString::fromUtf8(c.first),
                                             QString::fromUtf8(c.rest),
                                             QStringLiteral("Times New Roman"), false);
        const QString before = processing::ReadNumberGlyphs(Reader(), number.image, kCell).text;
        ASSERT_EQ(before, QString::fromUtf8(c.first) + QString::fromUtf8(c.rest));
        EXPECT_EQ(processing::InitialEditFor(before), c.edit);
        EXPECT_TRUE(reading::TakesInitialJ(before));

        imaging::Canvas canvas;
        canvas.CopyPixelsFrom(number.image);
        const std::optional<QRect> j = processing::DrawInitialJ(canvas, kCell, before, c.edit);
        ASSERT_TRUE(j.has_value());
        // No figure, no letter of the number is touched.
        const QRect whole = number.first | number.rest;
        for (int y = whole.top(); y <= whole.bottom(); ++y) {
            for (int x = whole.left(); x <= whole.right(); ++x)
                ASSERT_EQ(canvas.Raster().pixel(x, y), number.image.pixel(x, y));
        }
        if (c.edit == processing::InitialEdit::AlreadyJ) {
            EXPECT_TRUE(j->isNull());
            EXPECT_EQ(canvas.Raster(), number.image);
        } else {
            EXPECT_LT(j->right(), number.first.left());
            EXPECT_NEAR(j->height(), number.first.height(), 2);
        }
        EXPECT_EQ(processing::ReadNumberGlyphs(Reader(), canvas.Raster(), kCell).text,
                  QString::fromUtf8(c.expected));
    }
}

TEST(NumberInitial, OnlyNumbersTakeAJ) {
    struct Case {
        const char* read;
        bool takes;
        const char* asBuilt;
    };
    const Case cases[] = {
        {"S-03", true, "J-03"},     {"建施-09A", true, "J施-09A"}, {"01", true, "J01"},
        {"12A", true, "J12A"},      {"3-1", true, "J3-1"},         {"JG-101", true, "JG-101"},
        {"第1页", false, "J1页"},   {"2021-06-20", false, ""},     {"1:100", false, ""},
        {"第1页共2页", false, ""}, {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        const QString read = QString::fromUtf8(c.read);
        EXPECT_EQ(reading::TakesInitialJ(read), c.takes);
        if (c.takes || *c.asBuilt) {
            EXPECT_EQ(reading::NumberWithInitialJ(read), QString::fromUtf8(c.asBuilt));
        }
    }
}

}  // namespace

// Table pages: the number edit lands on the number under the table, or the page is skipped with
// the reason and nothing written; a frame page cut short through its title block is no table page.
class TablePageEdit : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(processing::EnsureOutputFolder(dir_.path()));
        for (const samples::SamplePage& page : samples::DescribeSampleSet().pages) {
            if (page.kind == samples::PageKind::Table && catalogue_.isNull())
                catalogue_ = samples::DrawSamplePage(page);
            if (page.fileName.startsWith(QStringLiteral("S-04")))
                frame_ = samples::DrawSamplePage(page);
        }
        ASSERT_FALSE(catalogue_.isNull());
        ASSERT_FALSE(frame_.isNull());
    }

    processing::PassReport Run(const QImage& page, const QString& name) {
        EXPECT_TRUE(imaging::SaveImageFile(page, QDir(dir_.path()).filePath(name)));
        processing::PassInput input;
        input.folder = dir_.path();
        input.file = name;
        input.options.autoSave = true;
        input.options.exactAnalysis = false;
        input.keepPicture = true;
        return processing::RunPass(input, workspace_);
    }

    // The catalogue with `number` written in place of its own, under the table's right end.
    QImage CatalogueNumbered(const QString& number) {
        const processing::PassReport as = Run(catalogue_, QStringLiteral("as drawn.png"));
        const QPoint br = as.layout.frame.bottomRight;
        QImage page = catalogue_;
        QPainter painter(&page);
        const QRect under(QPoint(br.x() - 400, br.y() + 6), QPoint(br.x(), page.height() - 40));
        painter.fillRect(under, Qt::white);
        painter.setPen(Qt::black);
        painter.setFont(imaging::MakeFont(QStringLiteral("黑体"), 40, false));
        painter.drawText(under.adjusted(0, 6, -4, 0), Qt::AlignRight | Qt::AlignTop, number);
        return page;
    }

    QTemporaryDir dir_;
    processing::PassWorkspace workspace_;
    QImage catalogue_, frame_;
};

TEST_F(TablePageEdit, TheNumbersInitialOrNothing) {
    if (!workspace_.Reader().Ready()) GTEST_SKIP() << "no recognition models";
    struct Case {
        const char* written;
        processing::ReasonCode expected;
        const char* asBuilt;
    };
    const Case cases[] = {
        {"建施-00", processing::ReasonCode::None, "J施-00"},
        {"M-01", processing::ReasonCode::None, "J-01"},
        {"第1页", processing::ReasonCode::NumberNotForJ, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const QString name = QStringLiteral("catalogue %1.png").arg(QString::fromUtf8(c.written));
        const processing::PassReport report =
            Run(CatalogueNumbered(QString::fromUtf8(c.written)), name);
        EXPECT_EQ(report.layout.drawingClass, analysis::DrawingClass::TableClass);
        EXPECT_EQ(report.reason.code, c.expected) << report.reason.Text().toStdString();
        const QString result = processing::ResultPath(dir_.path(), name);
        EXPECT_EQ(QFile::exists(result), c.expected == processing::ReasonCode::None);
        if (c.expected != processing::ReasonCode::None) continue;
        QImage written;
        ASSERT_TRUE(imaging::ReadImageFile(result, written));
        const QPoint br = report.layout.frame.bottomRight;
        const QRect under(QPoint(br.x() - 400, br.y() + 6), QPoint(br.x() + 8, br.y() + 90));
        EXPECT_EQ(processing::ReadBackNumber(workspace_.Reader(), written, under,
                                             QString::fromUtf8(c.asBuilt)),
                  QString::fromUtf8(c.asBuilt));
    }
}

TEST_F(TablePageEdit, AFramePageCutShortThroughItsBlockIsNoTablePage) {
    // Cut through the first row of the title block, whose rules run from y 1578 to 1629: the
    // frame's sides and the block's top rule make a "table" of the whole drawing.
    const QImage cut = frame_.copy(0, 0, frame_.width(), 1605);
    const processing::PassReport report = Run(cut, QStringLiteral("cut short.png"));
    EXPECT_EQ(report.layout.drawingClass, analysis::DrawingClass::TableClass);
    EXPECT_EQ(report.reason.code, processing::ReasonCode::TableNotCatalogue);
    EXPECT_FALSE(
        QFile::exists(processing::ResultPath(dir_.path(), QStringLiteral("cut short.png"))));

    // Its "table" and the catalogue's, as the check sees them.
    analysis::BinaryMatrix matrix;
    for (const auto& [page, catalogue] : {std::pair{cut, false}, std::pair{catalogue_, true}}) {
        imaging::Canvas canvas;
        canvas.CopyPixelsFrom(page);
        analysis::CornerPoints corners;
        ASSERT_EQ(analysis::DetectPage(analysis::AnalysisMode::Robust, canvas, 0, matrix, corners),
                  analysis::DrawingClass::TableClass);
        EXPECT_EQ(analysis::IsCatalogueTable(matrix, corners), catalogue);
    }
}
