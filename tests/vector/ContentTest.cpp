// The pieces under the composition: where a page's user space lands on its rendering, what a
// font tells of its codes, and copies of a content that keep what a clip shows and nothing else.
#include "pdfexport/PdfDocument.h"
#include "vector/CellText.h"
#include "vector/ContentScanner.h"
#include "vector/ContentWriter.h"
#include "vector/PageSpace.h"
#include "vector/PdfFont.h"
#include "vector/PieceFilter.h"

#include <QTemporaryDir>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

QPDFObjectHandle Name(const char* name) {
    return QPDFObjectHandle::newName(name);
}

QPDFObjectHandle Numbers(std::initializer_list<double> values) {
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (const double value : values)
        array.appendItem(vector::Real(value));
    return array;
}

QPDFObjectHandle Text(const std::string& bytes) {
    return QPDFObjectHandle::newString(bytes);
}

// A page with a black 10-point square whose lower-left corner is at (x, y) of user space, on a
// media box from (ox, oy), turned by `rotate`.
bool WriteMarkedPage(const QString& path, QPointF square, QPointF origin, int rotate) {
    QPDF pdf;
    pdf.emptyPDF();
    vector::ContentWriter content;
    content.Fill(QRectF(square.x(), square.y(), 10, 10), 0);
    QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", Name("/Page"));
    page.replaceKey("/MediaBox",
                    Numbers({origin.x(), origin.y(), origin.x() + 300, origin.y() + 200}));
    page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(rotate));
    page.replaceKey("/Contents", pdf.newStream(content.Text()));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    const QByteArray name = path.toLocal8Bit();  // the writer keeps the pointer until it writes
    QPDFWriter writer(pdf, name.constData());
    writer.write();
    return true;
}

QRect InkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
}

// The renderer puts a page's user space where PageSpace says, whatever the box's origin and the
// page's turn.
TEST(PageSpace, UserSpaceLandsOnTheRenderingWhereTheRendererPutsIt) {
    QTemporaryDir dir;
    for (const int rotate : {0, 90, 180, 270, -90, 450}) {
        SCOPED_TRACE(rotate);
        const QString path = dir.filePath(QStringLiteral("page%1.pdf").arg(rotate + 1000));
        const QPointF origin(-40, 25), square(20, 140);
        ASSERT_TRUE(WriteMarkedPage(path, square, origin, rotate));
        QPDF pdf;
        pdf.processFile(path.toLocal8Bit().constData());
        QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().front();
        const vector::PageSpace space = vector::ReadPageSpace(page);
        EXPECT_EQ(space.rotate, ((rotate % 360) + 360) % 360);
        pdfexport::PdfDocument document;
        ASSERT_EQ(document.Open(path), 1);
        EXPECT_NEAR(space.ShownSize().width(), document.PagePointSize(1).width(), 0.01);
        EXPECT_NEAR(space.ShownSize().height(), document.PagePointSize(1).height(), 0.01);
        const QImage rendering = document.RenderPage(1, 100);
        const QRectF expected =
            space.UserToCanvas(rendering.size()).mapRect(QRectF(square, QSizeF(10, 10)));
        const QRect ink = InkBox(rendering);
        EXPECT_NEAR(ink.left(), expected.left(), 1.5);
        EXPECT_NEAR(ink.top(), expected.top(), 1.5);
        EXPECT_NEAR(ink.right() + 1, expected.right(), 1.5);
        EXPECT_NEAR(ink.bottom() + 1, expected.bottom(), 1.5);
    }
}

TEST(PageSpace, ACanvasTurnMapsCornersAsTheRotationDoes) {
    const QSize canvas(1000, 600);
    EXPECT_TRUE(vector::CanvasTurn(canvas, 0).isIdentity());
    const QTransform turn = vector::CanvasTurn(canvas, 2.5);
    EXPECT_NEAR(turn.map(QPointF(0, 0)).y(), turn.map(QPointF(1000, 0)).y() - 1000 * std::tan(2.5 * M_PI / 180), 1.5);
    EXPECT_NEAR(QLineF(turn.map(QPointF(0, 0)), turn.map(QPointF(1000, 0))).length(), 1000, 1.5);
}

struct FontCase {
    const char* what;
    std::string bytes;
    std::vector<unsigned> codes;
    std::vector<double> widths;
    const char16_t* text;  // of all codes, "?" where a code has none
};

// Fonts built as writers build them: widths and text by code.
TEST(PdfFont, CodesWidthsAndTextAsTheFontDictionarySays) {
    QPDF pdf;
    pdf.emptyPDF();
    // A simple font: one byte a code, widths from 32 on, /Differences naming two glyphs.
    QPDFObjectHandle simple = QPDFObjectHandle::newDictionary();
    simple.replaceKey("/Type", Name("/Font"));
    simple.replaceKey("/Subtype", Name("/Type1"));
    simple.replaceKey("/FirstChar", QPDFObjectHandle::newInteger(32));
    simple.replaceKey("/Widths", Numbers({250, 300, 400}));
    QPDFObjectHandle differences = QPDFObjectHandle::newArray();
    differences.appendItem(QPDFObjectHandle::newInteger(33));
    differences.appendItem(Name("/uni4E2D"));
    differences.appendItem(Name("/hyphen"));
    QPDFObjectHandle encoding = QPDFObjectHandle::newDictionary();
    encoding.replaceKey("/Differences", differences);
    simple.replaceKey("/Encoding", encoding);

    // A composite font on Identity-H with /W in both forms and a ToUnicode map of a range that
    // counts up and a range given as an array.
    QPDFObjectHandle cid = QPDFObjectHandle::newDictionary();
    cid.replaceKey("/DW", QPDFObjectHandle::newInteger(800));
    QPDFObjectHandle w = QPDFObjectHandle::newArray();
    w.appendItem(QPDFObjectHandle::newInteger(1));
    w.appendItem(Numbers({500, 600}));
    w.appendItem(QPDFObjectHandle::newInteger(10));
    w.appendItem(QPDFObjectHandle::newInteger(12));
    w.appendItem(QPDFObjectHandle::newInteger(1000));
    cid.replaceKey("/W", w);
    QPDFObjectHandle descendants = QPDFObjectHandle::newArray();
    descendants.appendItem(cid);
    QPDFObjectHandle identity = QPDFObjectHandle::newDictionary();
    identity.replaceKey("/Subtype", Name("/Type0"));
    identity.replaceKey("/Encoding", Name("/Identity-H"));
    identity.replaceKey("/DescendantFonts", descendants);
    identity.replaceKey(
        "/ToUnicode",
        pdf.newStream("beginbfrange\n<0001> <0002> <4E00>\n<000A> <000C> [<5DE5> <7A0B> <0041>]\n"
                      "endbfrange\n"));

    // A composite font on an embedded CMap mixing one- and two-byte codes, and a UCS-2 one.
    QPDFObjectHandle mixed = identity.shallowCopy();
    mixed.removeKey("/ToUnicode");
    mixed.replaceKey("/Encoding",
                     pdf.newStream("1 begincodespacerange\n<00> <80>\n<8140> <FEFE>\n"
                                   "endcodespacerange\n1 begincidrange\n<8140> <8141> 10\n"
                                   "endcidrange\n1 begincidchar\n<41> 1\nendcidchar\n"));
    QPDFObjectHandle ucs2 = mixed.shallowCopy();
    ucs2.replaceKey("/Encoding", Name("/UniGB-UCS2-H"));

    const struct {
        QPDFObjectHandle font;
        FontCase c;
    } cases[] = {
        {simple, {"simple", " !\"#", {32, 33, 34, 35}, {0.25, 0.3, 0.4, 0.5}, u" 中-#"}},
        {identity,
         {"identity", std::string("\x00\x01\x00\x0b\x00\x30", 6), {1, 11, 48}, {0.5, 1, 0.8},
          u"一程?"}},
        {mixed,
         {"embedded", std::string("A\x81\x41\x81\x40", 5), {0x41, 0x8141, 0x8140}, {0.5, 1, 1},
          u"???"}},
        {ucs2,
         {"ucs2", std::string("\x00\x41\x4e\x2d", 4), {0x41, 0x4E2D}, {0.8, 0.8}, u"A中"}},
    };
    for (const auto& [font, c] : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<const vector::PdfFont> read = vector::PdfFont::Read(font);
        std::vector<vector::CharCode> codes;
        read->Split(c.bytes, codes);
        ASSERT_EQ(codes.size(), c.codes.size());
        QString text;
        for (size_t i = 0; i < codes.size(); ++i) {
            EXPECT_EQ(codes[i].value, c.codes[i]);
            EXPECT_DOUBLE_EQ(read->Width(codes[i]), c.widths[i]) << i;
            const QString t = read->Text(codes[i]);
            text += t.isEmpty() ? QStringLiteral("?") : t;
        }
        EXPECT_EQ(text, QString::fromUtf16(c.text));
    }
}

// A page of Courier text (600 thousandths a glyph) and paths, built with qpdf's objects.
class PieceFilterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pdf_.emptyPDF();
        QPDFObjectHandle font = QPDFObjectHandle::newDictionary();
        font.replaceKey("/Type", Name("/Font"));
        font.replaceKey("/Subtype", Name("/Type1"));
        font.replaceKey("/BaseFont", Name("/Courier"));
        font.replaceKey("/FirstChar", QPDFObjectHandle::newInteger(32));
        QPDFObjectHandle widths = QPDFObjectHandle::newArray();
        for (int c = 32; c <= 126; ++c)
            widths.appendItem(QPDFObjectHandle::newInteger(600));
        font.replaceKey("/Widths", widths);
        QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey("/F1", pdf_.makeIndirectObject(font));
        resources_ = QPDFObjectHandle::newDictionary();
        resources_.replaceKey("/Font", fonts);

        vector::ContentWriter w;
        // "S-12 AB" at (100, 700), 20 points: each glyph 12 points wide.
        w.Add({}, "BT");
        w.Add({Name("/F1"), vector::Real(20)}, "Tf");
        w.Add({vector::Real(100), vector::Real(700)}, "Td");
        w.Add({Text("S-12 AB")}, "Tj");
        w.Add({}, "ET");
        // "XY" by TJ with a gap of a whole em between them, at (100, 600).
        w.Add({}, "BT");
        w.Add({vector::Real(100), vector::Real(600)}, "Td");
        QPDFObjectHandle shown = QPDFObjectHandle::newArray();
        shown.appendItem(Text("X"));
        shown.appendItem(vector::Real(-1000));
        shown.appendItem(Text("Y"));
        w.Add({shown}, "TJ");
        w.Add({}, "ET");
        // Far away, in a group of its own: a text and a path.
        w.Save();
        w.Add({}, "BT");
        w.Add({vector::Real(500), vector::Real(100)}, "Td");
        w.Add({Text("FQZ")}, "Tj");
        w.Add({}, "ET");
        w.Fill(QRectF(500, 50, 20, 20), 0);
        w.Restore();
        content_ = w.Text();
    }

    // The glyphs of a content with their text and boxes (user space).
    // (Every glyph of the page's texts is a different character.)
    std::map<QString, QRectF> Glyphs(const std::string& content) {
        vector::PdfFontCache fonts;
        vector::ContentScanner scanner(fonts);
        const auto found = vector::FindGlyphs(scanner, content, resources_, QTransform(),
                                              {QRectF(-1e6, -1e6, 2e6, 2e6)});
        std::map<QString, QRectF> byText;
        for (const vector::FoundGlyph& glyph : found.front())
            byText[glyph.text] = glyph.box;
        return byText;
    }

    std::string Filtered(const vector::PieceView& view) {
        vector::PdfFontCache fonts;
        vector::ContentScanner scanner(fonts);
        vector::PieceFilter filter(content_, {view}, nullptr);
        scanner.Scan(content_, resources_, QTransform(), filter);
        return filter.Output(0);
    }

    QPDF pdf_;
    QPDFObjectHandle resources_;
    std::string content_;
};

TEST_F(PieceFilterTest, KeepsWhatTheClipShowsWhereItWasAndNothingElse) {
    const std::map<QString, QRectF> all = Glyphs(content_);
    struct Case {
        const char* what;
        QRectF clip;
        std::vector<QRectF> covered;
        QString kept;  // the glyphs' texts, in any order, as a sorted string
    };
    const Case cases[] = {
        {"everything", QRectF(0, 0, 1000, 1000), {}, QStringLiteral(" -12ABFQSXYZ")},
        // The clip's left edge runs through "2" (136 to 148): it stays, whole.
        {"right part of the line", QRectF(140, 650, 200, 100), {}, QStringLiteral(" 2AB")},
        // A white-out over the middle of "S" hides it; "-" beside it stays.
        {"white-out", QRectF(0, 650, 400, 100), {QRectF(99, 695, 13, 20)},
         QStringLiteral(" -12AB")},
        // The TJ's second glyph keeps its place a whole em after the first.
        {"second of a TJ", QRectF(120, 590, 50, 40), {}, QStringLiteral("Y")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vector::PieceView view;
        view.clip = c.clip;
        view.covered = c.covered;
        const std::string out = Filtered(view);
        const std::map<QString, QRectF> kept = Glyphs(out);
        QString texts;
        for (const auto& [text, box] : kept) {
            texts += text;
            ASSERT_TRUE(all.count(text));
            EXPECT_NEAR(box.left(), all.at(text).left(), 1e-3) << text.toStdString();
            EXPECT_NEAR(box.top(), all.at(text).top(), 1e-3) << text.toStdString();
        }
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, c.kept);
        // What shows nothing leaves the copy: the far group whole when it is not in the clip.
        EXPECT_EQ(out.find("FQZ") != std::string::npos, c.clip.contains(QPointF(510, 100)));
        EXPECT_EQ(out.find(" re") != std::string::npos, c.clip.contains(QPointF(510, 60)));
    }
}

// Contents as damaged files give them: operators without their operands, strings and arrays
// never closed, an inline image without its end, unbalanced groups, garbage. The walk ends, and
// the copy keeps what it could not place rather than losing it.
TEST_F(PieceFilterTest, DamagedContentsAreWalkedToTheirEnd) {
    const std::string contents[] = {
        "Tf Tj TJ cm re m l c S Q Q Q ET BT ' \"",
        "BT /F1 12 Tf (unclosed Tj ET",
        "BT /F1 12 Tf [(a) 100 (b) TJ ET",
        "q 1 0 0 1 0 0 cm BI /W 2 /H 2 /BPC 8 /CS /G ID \x01\x02\x03",
        "q q q BT /F1 1e308 Tf 1e308 0 Td (x) Tj",
        "0 0 m 10 10 l 20 20 10 10 re W n BMC EMC EMC /Nothing Do sh",
        std::string("\x00\xff<<>>[]{}()%\n/) 12 Tz -3 Ts 7 Tr (x) Tj", 34),
    };
    for (const std::string& content : contents) {
        vector::PdfFontCache fonts;
        vector::ContentScanner scanner(fonts);
        vector::PieceView view;
        view.clip = QRectF(0, 0, 1000, 1000);
        vector::PieceFilter filter(content, {view}, nullptr);
        vector::GlyphCollector collector(scanner, QTransform(), {QRectF(-1e9, -1e9, 2e9, 2e9)});
        vector::BothHandlers both(filter, collector);
        EXPECT_NO_THROW(scanner.Scan(content, resources_, QTransform(), both)) << content;
        EXPECT_FALSE(filter.Output(0).empty()) << content;
    }
}

}  // namespace
