// The as-built job on sets as real ones come: with layers, markups, page labels, their own
// outline, and a password or restrictions. Each set is a drawn vector set given the part in
// question with qpdf, so that where it lies is known exactly.
#include "VectorFixtures.h"

#include "vector/AsBuiltJob.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testkit::SheetPaper;
using testkit::SheetText;
using testkit::VectorSheet;

// PDF user space has 72 points to the inch, so this factor takes a length in the sheet's drawing
// units to points.
constexpr double kLayoutToPoints = 72.0 / testkit::kVectorUnitsPerInch;

// Takes the last sheet of a mixed set of k, then fixes paper and text kind: A3, so that the sheet
// matches the others whatever the mix gave it, and real text, because the tests look for words in
// the result.
VectorSheet Sheet(int k) {
    VectorSheet sheet = testkit::MixedVectorSheets(k).back();
    sheet.paper = SheetPaper::A3;
    sheet.text = SheetText::Real;
    return sheet;
}

// A rectangle of the sheet's layout (units, y down) in the page's user space (points, y up).
QRectF UserRect(const VectorSheet& sheet, const QRectF& layout) {
    // The y axis turns over here: the layout's lower edge, y + height, becomes the smaller user
    // space y. On a page 842 points high, a rectangle at y 100 and 20 high comes out at 842 - 120
    // = 722. In the result top() is therefore the edge lowest on the paper.
    const double height = testkit::VectorSheetSize(sheet).height() * kLayoutToPoints;
    return QRectF(layout.x() * kLayoutToPoints,
                  height - (layout.y() + layout.height()) * kLayoutToPoints,
                  layout.width() * kLayoutToPoints, layout.height() * kLayoutToPoints);
}

// Throws on text that is not one valid PDF object; inside Rewrite that ends as a test failure.
QPDFObjectHandle Parse(const std::string& text) {
    return QPDFObjectHandle::parse(text);
}

// A PDF rectangle is written lower-left corner first. For a rectangle in user space top() holds
// the smaller y, so left, top, right, bottom is already that order; one still in layout units
// would have to go through UserRect first.
std::string Box(const QRectF& r) {
    return "[" + std::to_string(r.left()) + " " + std::to_string(r.top()) + " " +
           std::to_string(r.right()) + " " + std::to_string(r.bottom()) + "]";
}

// Rewrites the PDF at `path` after `change` has worked on it; `encrypt` may set its encryption.
bool Rewrite(const QString& path, const std::function<void(QPDF&)>& change,
             const std::function<void(QPDFWriter&)>& encrypt = {}) {
    // qpdf reads objects from the source as it needs them, so the changed file is written beside
    // it under another name and takes its place only once writing is done.
    try {
        QPDF pdf;
        pdf.processFile(path.toLocal8Bit().constData());
        change(pdf);
        const QString changed = path + QStringLiteral(".new");
        const QByteArray name = changed.toLocal8Bit();
        QPDFWriter writer(pdf, name.constData());
        // Encryption has to be set on the writer before write(), which is when the strings and
        // streams are encrypted.
        if (encrypt) encrypt(writer);
        writer.write();
        return QFile::remove(path) && QFile::rename(changed, path);
    } catch (const std::exception& e) {
        // An exception from reading, from the change itself or from writing is recorded with its
        // message, and the false result lets the caller's ASSERT_TRUE stop the test.
        ADD_FAILURE() << e.what();
        return false;
    }
}

// A text in Helvetica drawn at `at` (default user space) inside the layer named `property`.
void AddLayerText(QPDF& pdf, QPDFPageObjectHelper page, const std::string& property,
                  const QPointF& at, const std::string& text) {
    // Passing true gives the page its own copy of resources that are inherited or shared, so what
    // is added here does not show up on other pages. A /Properties entry that the caller has
    // already put there stays.
    QPDFObjectHandle resources = page.getAttribute("/Resources", true);
    QPDFObjectHandle fonts = resources.getKey("/Font");
    // The font dictionary may be shared as well, so a shallow copy takes the new entry; the page's
    // own fonts remain in it under their names.
    fonts = fonts.isDictionary() ? fonts.shallowCopy() : QPDFObjectHandle::newDictionary();
    fonts.replaceKey("/FLx", Parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
    resources.replaceKey("/Font", fonts);
    // The page's own content may leave its transformation in force: it is closed off first.
    page.addPageContents(pdf.newStream("q\n"), true);
    // The "q" put before the page's content is matched by the leading "Q" here, so `at` is taken
    // in the default user space. BDC with /OC ties the text to the layer that `property` names in
    // the page's /Properties, so the caller has to supply that entry. The text goes into a PDF
    // literal string as it is, so it must not hold backslashes or unbalanced parentheses.
    page.addPageContents(
        pdf.newStream("Q q /OC /" + property + " BDC BT /FLx 14 Tf " + std::to_string(at.x()) +
                      " " + std::to_string(at.y()) + " Td (" + text + ") Tj ET EMC Q\n"),
        false);
}

// A red square annotation with its own appearance over `rect` (user space) of the page.
QPDFObjectHandle Square(QPDF& pdf, QPDFPageObjectHelper page, const QRectF& rect,
                        const char* contents) {
    // The stroke is 2 points wide and reaches 1 point to each side of its path, so the path is
    // inset by 1. For a rectangle of 110 by 20 the path is 108 by 18, and the stroke's outer edge
    // meets the /BBox exactly.
    QPDFObjectHandle look = pdf.newStream("1 0 0 RG 2 w 1 1 " + std::to_string(rect.width() - 2) +
                                          " " + std::to_string(rect.height() - 2) + " re S\n");
    look.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    look.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    look.getDict().replaceKey("/BBox", Parse(Box(QRectF(0, 0, rect.width(), rect.height()))));
    // Made indirect so that other objects can refer to it, as a popup does through its /Parent.
    QPDFObjectHandle annotation = pdf.makeIndirectObject(
        Parse("<< /Type /Annot /Subtype /Square /C [1 0 0] /Rect " + Box(rect) + " >>"));
    // newUnicodeString takes UTF-8 and chooses the PDF string encoding, which the Chinese contents
    // need.
    annotation.replaceKey("/Contents", QPDFObjectHandle::newUnicodeString(contents));
    QPDFObjectHandle appearance = QPDFObjectHandle::newDictionary();
    appearance.replaceKey("/N", look);
    annotation.replaceKey("/AP", appearance);
    annotation.replaceKey("/P", page.getObjectHandle());
    return annotation;
}

// The rectangle of the page's first annotation, in points from the top-left corner as shown.
QRectF FirstAnnotationShown(const QString& pdf) {
    QPDF document;
    document.processFile(pdf.toLocal8Bit().constData());
    QPDFObjectHandle annotations =
        QPDFPageDocumentHelper(document).getAllPages()[0].getObjectHandle().getKey("/Annots");
    // An empty rectangle stands for a page without annotations; it contains no word, so a
    // containment check on it fails.
    if (!annotations.isArray() || annotations.getArrayNItems() < 1) return {};
    const QPDFObjectHandle::Rectangle r =
        annotations.getArrayItem(0).getKey("/Rect").getArrayAsRectangle();
    // Turned back from y up to y down so that it can be compared with the word boxes. This counts
    // on the page's box starting at 0,0 and the page not being rotated.
    const double height = vectortest::PageSize(pdf, 1).height();
    return QRectF(QPointF(r.llx, height - r.ury), QPointF(r.urx, height - r.lly));
}

// Looks on page 1 only and returns the first word that matches as a whole. An empty box means it
// was not found, which callers have to check before comparing positions.
QRectF WordBox(const QString& pdf, const QString& text) {
    for (const vectortest::Word& w : vectortest::WordsOf(pdf, 1)) {
        if (w.text == text) return w.box;
    }
    return {};
}

// Each test gets a fresh folder with a standard frame image and a set of two A3 sheets. The usual
// course is to alter pdf_ with Rewrite, run the job, then open the result with qpdf and the word
// reader.
class RealSet : public ::testing::Test {
  protected:
    // sheets_ describes what pdf_ holds. A test that changes sheets_ has to write the set again,
    // or positions worked out from the sheets no longer fit the file.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        frame_ = vectortest::WriteStandardFramePng(dir_.path());
        sheets_ = {Sheet(1), Sheet(2)};
        pdf_ = dir_.filePath(QStringLiteral("建施.pdf"));
        QString error;
        ASSERT_TRUE(testkit::WriteVectorSet(pdf_, sheets_, &error)) << error.toStdString();
    }

    // Names no output path, so the job picks its own and the tests read it from the result. Tests
    // that need PDF/A or another zoom build the request themselves.
    vector::AsBuiltResult Run(const QString& password = {}) {
        vector::AsBuiltRequest request;
        request.pdfPath = pdf_;
        request.password = password;
        request.options.mode = processing::ProcessingMode::SwapFrame;
        request.options.applyStandardFrame = true;
        request.standardFrame = frame_;
        vector::AsBuiltObserver quiet;
        return vector::RunAsBuilt(request, quiet);
    }

    // A point well inside the first sheet's drawing, in its user space.
    QRectF InDrawing(double width, double height) const {
        // Works from sheets_[0] as it is at the time of the call, so a test that replaces that
        // sheet does so first.
        const QRect frame = testkit::VectorSheetLayout(sheets_[0]).frame;
        const QRectF user = UserRect(sheets_[0], QRectF(frame));
        // A quarter of the frame's width from its left and six tenths of its height up from the
        // bottom, as y points up here. The returned top() is thus the lower edge, and topLeft() is
        // where a text's baseline can start.
        return QRectF(user.left() + user.width() * 0.25, user.top() + user.height() * 0.6, width,
                      height);
    }

    // Holds the source, the frame image and the results; the folder and all in it go when the test
    // ends.
    QTemporaryDir dir_;
    QString frame_, pdf_;
    std::vector<VectorSheet> sheets_;
};

// Needs the qpdf program on the path; if it cannot start or takes longer than two minutes the
// check fails. qpdf exits with 3 for mere warnings, so asking for 0 refuses those too.
bool QpdfChecks(const QString& pdf) {
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    return qpdf.waitForFinished(120'000) && qpdf.exitStatus() == QProcess::NormalExit &&
           qpdf.exitCode() == 0;
}

// A file that only restricts opens without a password; one with a user password opens with it
// alone, and says so when it is missing or wrong.
TEST_F(RealSet, PasswordsOpenTheSetAndAMissingOrWrongOneIsSaidAsSuch) {
    // Each case encrypts the set anew from this unencrypted copy. Starting from the previous
    // case's file would fail, since Rewrite opens its input without a password.
    const QString plain = dir_.filePath(QStringLiteral("plain.pdf"));
    ASSERT_TRUE(QFile::copy(pdf_, plain));
    struct Case {
        const char* user;
        const char* given;
        bool written;
        const char* says;
    };
    const Case cases[] = {
        {"", "", true, ""},                             // restrictions only
        {"秘密", "秘密", true, ""},                     // the right password
        {"秘密", "", false, "needs a password"},        // none given
        {"秘密", "别的", false, "password given for"},  // a wrong one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user + std::string(" / ") + c.given);
        // QFile::copy does not overwrite, so the old file has to go first.
        QFile::remove(pdf_);
        ASSERT_TRUE(QFile::copy(plain, pdf_));
        ASSERT_TRUE(Rewrite(
            pdf_, [](QPDF&) {},
            [&c](QPDFWriter& writer) {
                // The flags after the owner password allow, in order: accessibility yes,
                // extraction no, assembly yes, annotating yes, form filling yes, other changes no;
                // then no printing, and metadata encrypted. With an empty user password the file
                // opens freely but carries these restrictions.
                writer.setR6EncryptionParameters(c.user, "owner", true, false, true, true, true,
                                                 false, qpdf_r3p_none, true);
            }));
        // Clears the result of the case before. The second case writes a file, and without this
        // the third would find it and fail the check that a refused set leaves no output.
        QFile::remove(vector::AsBuiltOutputPath(pdf_));
        const vector::AsBuiltResult result = Run(QString::fromUtf8(c.given));
        EXPECT_EQ(result.written, c.written) << result.error.toStdString();
        // Set for a missing and for a wrong password alike; only the message tells the two apart.
        EXPECT_EQ(result.passwordRefused, !c.written);
        // Every string contains the empty one, so for the cases that succeed this asks nothing of
        // the message.
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.says))) << result.error.toStdString();
        if (!c.written) {
            EXPECT_FALSE(QFile::exists(result.output));
            continue;
        }
        // Run without a password, so this would also fail if the result itself asked for one to
        // open.
        EXPECT_TRUE(QpdfChecks(result.output));
        EXPECT_EQ(result.pages[0].outcome, processing::PassOutcome::Done);
        // The drawing's text came through the decryption.
        EXPECT_TRUE(
            vectortest::TextOf(vectortest::WordsOf(result.output, 1)).contains(sheets_[0].title));
    }
}

// A layer off in the set stays off in the result, and the viewer's panel keeps both layers.
TEST_F(RealSet, LayersKeepTheirDefaultVisibility) {
    const QRectF at = InDrawing(100, 20);
    ASSERT_TRUE(Rewrite(pdf_, [&](QPDF& pdf) {
        // Layers are told apart by object identity: the page's /Properties and the lists in the
        // catalog must refer to the same indirect objects.
        QPDFObjectHandle off = pdf.makeIndirectObject(Parse("<< /Type /OCG /Name (Hidden) >>"));
        QPDFObjectHandle on = pdf.makeIndirectObject(Parse("<< /Type /OCG /Name (Shown) >>"));
        QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
        properties.replaceKey("/Off", off);
        properties.replaceKey("/On", on);
        QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().front();
        page.getAttribute("/Resources", true).replaceKey("/Properties", properties);
        AddLayerText(pdf, page, "Off", at.topLeft(), "HIDDENLAYER");
        // 30 points higher on the page, clear of the 14 point text below it.
        AddLayerText(pdf, page, "On", at.topLeft() + QPointF(0, 30), "SHOWNLAYER");
        QPDFObjectHandle layers = QPDFObjectHandle::newDictionary();
        QPDFObjectHandle all = QPDFObjectHandle::newArray();
        all.appendItem(off);
        all.appendItem(on);
        QPDFObjectHandle hidden = QPDFObjectHandle::newArray();
        hidden.appendItem(off);
        QPDFObjectHandle config = QPDFObjectHandle::newDictionary();
        // /Order is what a viewer's layer panel lists, while /OFF alone decides what starts
        // hidden. Both layers stand in the first and only one in the second.
        config.replaceKey("/Order", all);
        config.replaceKey("/OFF", hidden);
        layers.replaceKey("/OCGs", all);
        layers.replaceKey("/D", config);
        pdf.getRoot().replaceKey("/OCProperties", layers);
    }));
    // Checked on the source first: were the word reader to ignore layers, or the shown text not to
    // be found at all, the same checks on the result would prove nothing.
    const QString source = vectortest::TextOf(vectortest::WordsOf(pdf_, 1));
    ASSERT_TRUE(source.contains(QStringLiteral("SHOWNLAYER")));
    ASSERT_FALSE(source.contains(QStringLiteral("HIDDENLAYER")));  // the reader honours layers

    for (const bool pdfa : {false, true}) {
        SCOPED_TRACE(pdfa ? "PDF/A" : "PDF");
        vector::AsBuiltRequest request;
        request.pdfPath = pdf_;
        request.options.mode = processing::ProcessingMode::SwapFrame;
        request.options.applyStandardFrame = true;
        request.standardFrame = frame_;
        request.pdfa = pdfa;
        vector::AsBuiltObserver quiet;
        const vector::AsBuiltResult result = vector::RunAsBuilt(request, quiet);
        ASSERT_TRUE(result.written) << result.error.toStdString();
        // Makes sure the layers went through composing onto the new frame, not through an edit of
        // the page where it stands.
        EXPECT_EQ(result.pages[0].placement, vector::PagePlacement::Composed);
        EXPECT_TRUE(QpdfChecks(result.output));
        const QString text = vectortest::TextOf(vectortest::WordsOf(result.output, 1));
        EXPECT_TRUE(text.contains(QStringLiteral("SHOWNLAYER"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("HIDDENLAYER"))) << text.toStdString();

        QPDF written;
        written.processFile(result.output.toLocal8Bit().constData());
        QPDFObjectHandle layers = written.getRoot().getKey("/OCProperties");
        ASSERT_TRUE(layers.isDictionary());
        // Exactly two: neither layer lost, nor one entered twice by the copying of pages.
        ASSERT_EQ(layers.getKey("/OCGs").getArrayNItems(), 2);
        QPDFObjectHandle off = layers.getKey("/D").getKey("/OFF");
        ASSERT_EQ(off.getArrayNItems(), 1);
        EXPECT_EQ(off.getArrayItem(0).getKey("/Name").getUTF8Value(), "Hidden");
        if (pdfa) {
            // PDF/A wants a name on the layer configuration. The source's has only /Order and
            // /OFF, so the name must have been added by the job.
            EXPECT_TRUE(layers.getKey("/D").getKey("/Name").isString());
        }
    }
}

// A markup on the drawing moves and scales with it; one on the removed title block is left out
// and named; its popup goes with it silently.
TEST_F(RealSet, AnnotationsMoveWithTheDrawingAndThoseOnTheTitleBlockAreNamed) {
    // The markup's rectangle. The word is drawn 4 points in from its corner and is about 68 points
    // wide in 14 point Helvetica, so it lies well inside the 110.
    const QRectF word = InDrawing(110, 20);
    const samples::FrameSheetLayout layout = testkit::VectorSheetLayout(sheets_[0]);
    QRect removedCell = layout.CellInside(2, 3);
    ASSERT_FALSE(removedCell.isEmpty());
    // Two points in from each edge, so the square lies wholly on the cell that the swap removes.
    const QRectF onTitleBlock = UserRect(sheets_[0], QRectF(removedCell)).adjusted(2, 2, -2, -2);
    ASSERT_TRUE(Rewrite(pdf_, [&](QPDF& pdf) {
        QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().front();
        QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
        properties.replaceKey("/On", pdf.makeIndirectObject(Parse("<< /Type /OCG /Name (A) >>")));
        page.getAttribute("/Resources", true).replaceKey("/Properties", properties);
        AddLayerText(pdf, page, "On", word.topLeft() + QPointF(4, 4), "CLOUDED");
        const auto square = [&](const QRectF& rect, const char* contents) {
            return Square(pdf, page, rect, contents);
        };
        QPDFObjectHandle cloud = square(word, "改为C30");
        QPDFObjectHandle popup = pdf.makeIndirectObject(
            Parse("<< /Type /Annot /Subtype /Popup /Rect " + Box(word.translated(0, 40)) + " >>"));
        // Popup and markup refer to each other, so both have to be indirect objects.
        popup.replaceKey("/Parent", cloud);
        cloud.replaceKey("/Popup", popup);
        QPDFObjectHandle annotations = QPDFObjectHandle::newArray();
        annotations.appendItem(cloud);
        annotations.appendItem(popup);
        annotations.appendItem(square(onTitleBlock, "旧图签批注"));
        // A note without an appearance of its own: viewers draw their icon.
        QPDFObjectHandle note = pdf.makeIndirectObject(
            Parse("<< /Type /Annot /Subtype /Text /Rect " + Box(word.translated(0, -40)) + " >>"));
        note.replaceKey("/Contents", QPDFObjectHandle::newUnicodeString("见说明"));
        annotations.appendItem(note);
        // A damaged one: its rectangle is no rectangle.
        annotations.appendItem(Parse("<< /Type /Annot /Subtype /Ink /Rect [1 2 (x) 4] >>"));
        page.getObjectHandle().replaceKey("/Annots", annotations);
    }));
    const vector::AsBuiltResult result = Run();
    ASSERT_TRUE(result.written) << result.error.toStdString();
    ASSERT_EQ(result.pages[0].placement, vector::PagePlacement::Composed);
    // Names come in the order of /Annots: the subtype, then the contents in corner brackets if
    // there are any, which the damaged Ink has not. The popup is not among them.
    EXPECT_EQ(result.pages[0].annotationsLeftOut,
              QStringList({QStringLiteral("Square「旧图签批注」"), QStringLiteral("Ink")}));
    EXPECT_TRUE(QpdfChecks(result.output));

    QPDF written;
    written.processFile(result.output.toLocal8Bit().constData());
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(written).getAllPages();
    QPDFObjectHandle annotations = pages[0].getObjectHandle().getKey("/Annots");
    ASSERT_TRUE(annotations.isArray());
    // Of five annotations two were left out by name and the popup without one, which leaves the
    // square and the note, still in their order.
    ASSERT_EQ(annotations.getArrayNItems(), 2);
    QPDFObjectHandle cloud = annotations.getArrayItem(0);
    EXPECT_EQ(cloud.getKey("/Subtype").getName(), "/Square");
    EXPECT_EQ(annotations.getArrayItem(1).getKey("/Subtype").getName(), "/Text");
    // /P has to lead to the page in the new file, and /Popup must be gone, since the popup it
    // would lead to was not carried over.
    EXPECT_EQ(cloud.getKey("/P").getObjGen(), pages[0].getObjectHandle().getObjGen());
    EXPECT_FALSE(cloud.hasKey("/Popup"));
    EXPECT_TRUE(cloud.getKey("/AP").getKey("/N").isStream());
    // Still around the word it marks, wherever and however large the drawing now is.
    const QPDFObjectHandle::Rectangle r = cloud.getKey("/Rect").getArrayAsRectangle();
    const double height = vectortest::PageSize(result.output, 1).height();
    const QRectF marked(QPointF(r.llx, height - r.ury), QPointF(r.urx, height - r.lly));
    QRectF clouded;
    for (const vectortest::Word& w : vectortest::WordsOf(result.output, 1)) {
        if (w.text == QStringLiteral("CLOUDED")) clouded = w.box;
    }
    // Without this a word missing from the result would look like a misplaced markup.
    ASSERT_FALSE(clouded.isEmpty());
    EXPECT_TRUE(marked.contains(clouded))
        << marked.x() << " " << marked.y() << " " << clouded.x() << " " << clouded.y();
    // Scaled as the drawing is: the word fills the same share of it as in the source.
    QRectF sourceWord;
    for (const vectortest::Word& w : vectortest::WordsOf(pdf_, 1)) {
        if (w.text == QStringLiteral("CLOUDED")) sourceWord = w.box;
    }
    ASSERT_FALSE(sourceWord.isEmpty());
    // If the word is 68 points wide in a markup of 110, the share is about 0.62 and stays so at
    // any scale, provided both are scaled alike. A markup moved but not scaled with the drawing
    // would change it.
    EXPECT_NEAR(clouded.width() / marked.width(), sourceWord.width() / word.width(), 0.02);
    // The other page had none, and has none.
    EXPECT_FALSE(pages[1].getObjectHandle().getKey("/Annots").isArray());

    // For PDF/A, the note without an appearance is left out too, and what stays is printed.
    vector::AsBuiltRequest request;
    request.pdfPath = pdf_;
    request.options.mode = processing::ProcessingMode::SwapFrame;
    request.options.applyStandardFrame = true;
    request.standardFrame = frame_;
    request.pdfa = true;
    vector::AsBuiltObserver quiet;
    const vector::AsBuiltResult archived = vector::RunAsBuilt(request, quiet);
    ASSERT_TRUE(archived.written) << archived.error.toStdString();
    // The note now stands between the other two, again in the order of /Annots.
    EXPECT_EQ(archived.pages[0].annotationsLeftOut,
              QStringList({QStringLiteral("Square「旧图签批注」"), QStringLiteral("Text「见说明」"),
                           QStringLiteral("Ink")}));
    QPDF pdfa;
    pdfa.processFile(archived.output.toLocal8Bit().constData());
    QPDFObjectHandle kept =
        QPDFPageDocumentHelper(pdfa).getAllPages()[0].getObjectHandle().getKey("/Annots");
    ASSERT_EQ(kept.getArrayNItems(), 1);
    // 4 is the Print flag, which PDF/A requires on annotations. The square was made without any
    // /F, so the job has set it.
    EXPECT_EQ(kept.getArrayItem(0).getKey("/F").getIntValue() & 4, 4);
}

// Page labels stay; the set's outline is kept under "原书签" beside the pages' bookmarks, each
// entry leading to the page it led to.
TEST_F(RealSet, PageLabelsAndTheSetsOwnOutlineStay) {
    ASSERT_TRUE(Rewrite(pdf_, [&](QPDF& pdf) {
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        // Decimal numbers from 7 with a prefix, starting at the first page: the two pages are
        // labelled JS-7 and JS-8.
        pdf.getRoot().replaceKey("/PageLabels",
                                 Parse("<< /Nums [0 << /S /D /P (JS-) /St 7 >>] >>"));
        // An entry to page 2 by its view, with a child to page 1 by a named destination.
        QPDFObjectHandle outlines = pdf.makeIndirectObject(Parse("<< /Type /Outlines >>"));
        QPDFObjectHandle first = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        first.replaceKey("/Title", QPDFObjectHandle::newUnicodeString("设计说明"));
        // Parsed text cannot name a page object of this document, so null holds the place until
        // the page's handle is put in. The named destination below is made the same way.
        QPDFObjectHandle view = Parse("[null /XYZ 10 500 0]");
        view.setArrayItem(0, pages[1].getObjectHandle());
        first.replaceKey("/Dest", view);
        first.replaceKey("/Parent", outlines);
        QPDFObjectHandle child = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        child.replaceKey("/Title", QPDFObjectHandle::newUnicodeString("节点详图"));
        // A destination given as a string is looked up in the /Dests name tree, so it has to match
        // the name entered there further down.
        child.replaceKey("/Dest", QPDFObjectHandle::newString("detail"));
        child.replaceKey("/Parent", first);
        first.replaceKey("/First", child);
        first.replaceKey("/Last", child);
        // A positive /Count means the entry is open, with one visible child. The root's count of 2
        // takes in both the entry and that child.
        first.replaceKey("/Count", QPDFObjectHandle::newInteger(1));
        outlines.replaceKey("/First", first);
        outlines.replaceKey("/Last", first);
        outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(2));
        pdf.getRoot().replaceKey("/Outlines", outlines);
        QPDFObjectHandle target = Parse("[null /Fit]");
        target.setArrayItem(0, pages[0].getObjectHandle());
        QPDFObjectHandle names = Parse("<< /Names [(detail) null] >>");
        names.getKey("/Names").setArrayItem(1, target);
        QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
        tree.replaceKey("/Dests", names);
        pdf.getRoot().replaceKey("/Names", tree);
    }));
    const vector::AsBuiltResult result = Run();
    ASSERT_TRUE(result.written) << result.error.toStdString();
    EXPECT_TRUE(QpdfChecks(result.output));
    const QStringList bookmarks = vectortest::Bookmarks(result.output);
    // One bookmark for each of the two pages, then the heading that holds the set's own outline.
    ASSERT_EQ(bookmarks.size(), 3);
    EXPECT_EQ(bookmarks[2], QStringLiteral("原书签"));

    QPDF written;
    written.processFile(result.output.toLocal8Bit().constData());
    QPDFPageLabelDocumentHelper labels(written);
    ASSERT_TRUE(labels.hasPageLabels());
    EXPECT_EQ(labels.getLabelForPage(1).getKey("/P").getUTF8Value(), "JS-");
    // The helper counts pages from 0, so this is the second page: 7 + 1 = 8.
    EXPECT_EQ(labels.getLabelForPage(1).getKey("/St").getIntValue(), 8);

    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(written).getAllPages();
    QPDFOutlineDocumentHelper outline(written);
    std::vector<QPDFOutlineObjectHelper> top = outline.getTopLevelOutlines();
    ASSERT_EQ(top.size(), 3u);
    std::vector<QPDFOutlineObjectHelper> kept = top[2].getKids();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].getTitle(), "设计说明");
    // Compared by object number within the written file, so the entry must lead to the new page
    // itself and not to a stray copy of the old one.
    EXPECT_EQ(kept[0].getDestPage().getObjGen(), pages[1].getObjectHandle().getObjGen());
    std::vector<QPDFOutlineObjectHelper> inner = kept[0].getKids();
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0].getTitle(), "节点详图");
    // The named destination has to resolve in the result, either through a name tree carried over
    // or by having been made direct.
    EXPECT_EQ(inner[0].getDestPage().getObjGen(), pages[0].getObjectHandle().getObjGen());
}

// A drawing keeps its size on paper whatever zoom it was analysed at; an A1 drawing on the A3
// frame is made smaller and its bookmark says by how much.
TEST_F(RealSet, TheDrawingKeepsItsSizeOnPaperWhateverTheZoom) {
    sheets_[1].paper = SheetPaper::A1;
    QString error;
    // The set written by SetUp has two A3 sheets, so it is written again before anything is drawn
    // on it.
    ASSERT_TRUE(testkit::WriteVectorSet(pdf_, sheets_, &error)) << error.toStdString();
    const QRectF at = InDrawing(0, 0);
    ASSERT_TRUE(Rewrite(pdf_, [&](QPDF& pdf) {
        QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().front();
        QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
        properties.replaceKey("/On", pdf.makeIndirectObject(Parse("<< /Type /OCG /Name (A) >>")));
        page.getAttribute("/Resources", true).replaceKey("/Properties", properties);
        AddLayerText(pdf, page, "On", at.topLeft(), "MEASURED");
    }));
    // Gives 0 when the word is missing, so on a result the ratio to the source width becomes 0 and
    // the check fails.
    const auto widthOf = [](const QString& pdf) {
        for (const vectortest::Word& w : vectortest::WordsOf(pdf, 1)) {
            if (w.text == QStringLiteral("MEASURED")) return w.box.width();
        }
        return 0.0;
    };
    const double source = widthOf(pdf_);
    // Guards the division below and shows that the word was found in the source at all.
    ASSERT_GT(source, 10);
    for (const int zoom : {50, 75, 100}) {
        SCOPED_TRACE(zoom);
        vector::AsBuiltRequest request;
        request.pdfPath = pdf_;
        request.zoom = zoom;
        request.options.mode = processing::ProcessingMode::SwapFrame;
        request.options.applyStandardFrame = true;
        request.standardFrame = frame_;
        vector::AsBuiltObserver quiet;
        const vector::AsBuiltResult result = vector::RunAsBuilt(request, quiet);
        ASSERT_TRUE(result.written) << result.error.toStdString();
        ASSERT_EQ(result.pages[0].placement, vector::PagePlacement::Composed);
        ASSERT_EQ(result.pages[1].placement, vector::PagePlacement::Composed);
        EXPECT_NEAR(widthOf(result.output) / source, 1, 0.02);
        // Compared exactly: an A3 drawing on the A3 frame is not to be scaled even slightly, and
        // so gets no note.
        EXPECT_EQ(result.pages[0].drawingScale, 1);
        EXPECT_TRUE(vector::ScaleNote(result.pages[0]).isEmpty());
        const double a1 = result.pages[1].drawingScale;
        // By paper width, A1 to A3 is 420 / 841, about 0.5. The bounds are loose because the scale
        // follows from the drawing and the room in the frame, not from the paper alone.
        EXPECT_GT(a1, 0.3);
        EXPECT_LT(a1, 0.7);
        // A scale of 0.5 reads "按 50% 缩放": arg() replaces %1 and the percent sign after it stays.
        // The bookmark ends with the same note in full-width brackets.
        EXPECT_EQ(vector::ScaleNote(result.pages[1]),
                  QStringLiteral("按 %1% 缩放").arg(qRound(a1 * 100)));
        EXPECT_TRUE(vectortest::Bookmarks(result.output)[1].endsWith(
            QStringLiteral("（按 %1% 缩放）").arg(qRound(a1 * 100))));
    }
}

// A title with circled axis names is read as it shows; a reading that is no title is not taken
// as exact and its bookmark asks for a look.
TEST_F(RealSet, ReadingsAreExactOnlyAsTheyShowAndOthersAreMarked) {
    sheets_[0].title = QStringLiteral("①-⑨轴立面图");
    sheets_[1].title = QStringLiteral("一");
    QString error;
    ASSERT_TRUE(testkit::WriteVectorSet(pdf_, sheets_, &error)) << error.toStdString();
    const vector::AsBuiltResult result = Run();
    ASSERT_TRUE(result.written) << result.error.toStdString();
    const QStringList bookmarks = vectortest::Bookmarks(result.output);
    ASSERT_EQ(bookmarks.size(), 2);

    const vector::PageRecord& circled = result.pages[0];
    // Both readings are optional and are dereferenced below, so their presence is asserted first.
    ASSERT_TRUE(circled.title && circled.number);
    EXPECT_EQ(circled.title->text, QStringLiteral("①-⑨轴立面图"));
    EXPECT_TRUE(circled.title->exact);
    EXPECT_FALSE(circled.readingMarks.title) << circled.readingMarks.titleReason.toStdString();
    EXPECT_EQ(bookmarks[0], circled.number->text + QStringLiteral(" ①-⑨轴立面图"));

    const vector::PageRecord& stray = result.pages[1];
    ASSERT_TRUE(stray.title && stray.number);
    // The doubtful reading is kept as it was read and merely marked. Number and title are judged
    // apart, so the number beside it stays exact.
    EXPECT_EQ(stray.title->text, QStringLiteral("一"));
    EXPECT_FALSE(stray.title->exact);
    EXPECT_TRUE(stray.readingMarks.title);
    EXPECT_TRUE(stray.number->exact);
    EXPECT_EQ(bookmarks[1], stray.number->text + QStringLiteral(" 一（请核对）"));
}

// A page edited in place keeps its markups where they are on it.
TEST_F(RealSet, AnEditedPageKeepsItsAnnotationsInPlace) {
    VectorSheet catalogue = Sheet(1);
    catalogue.kind = testkit::SheetKind::Catalogue;
    catalogue.number = QStringLiteral("M-01");
    sheets_ = {catalogue};
    QString error;
    ASSERT_TRUE(testkit::WriteVectorSet(pdf_, sheets_, &error)) << error.toStdString();
    // Taken after sheets_ has been replaced, so that the place is worked out from the catalogue
    // sheet.
    const QRectF word = InDrawing(110, 20);
    ASSERT_TRUE(Rewrite(pdf_, [&](QPDF& pdf) {
        QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().front();
        QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
        properties.replaceKey("/On", pdf.makeIndirectObject(Parse("<< /Type /OCG /Name (A) >>")));
        page.getAttribute("/Resources", true).replaceKey("/Properties", properties);
        AddLayerText(pdf, page, "On", word.topLeft() + QPointF(4, 4), "NOTED");
        QPDFObjectHandle annotations = QPDFObjectHandle::newArray();
        annotations.appendItem(Square(pdf, page, word, "补充"));
        page.getObjectHandle().replaceKey("/Annots", annotations);
    }));
    const vector::AsBuiltResult result = Run();
    ASSERT_TRUE(result.written) << result.error.toStdString();
    // The rest only means something if the page was edited where it stands and not composed onto a
    // new frame.
    ASSERT_EQ(result.pages[0].placement, vector::PagePlacement::EditedInPlace);
    EXPECT_TRUE(result.pages[0].annotationsLeftOut.isEmpty());
    EXPECT_TRUE(QpdfChecks(result.output));
    const QRectF marked = FirstAnnotationShown(result.output);
    const QRectF noted = WordBox(result.output, QStringLiteral("NOTED"));
    ASSERT_FALSE(noted.isEmpty());
    EXPECT_TRUE(marked.contains(noted));
    // Nothing is scaled on such a page, so the markup keeps its 110 points, give or take one.
    EXPECT_NEAR(marked.width(), word.width(), 1);
}

}  // namespace
