/*
 * Builds test PDFs in memory, one page per sheet, and then saves them to disk. A sheet's fields
 * are turned into a frame or catalogue design, which is drawn through a surface that writes text
 * either as text objects or as filled outlines. Drawing always uses the coordinates of the sheet
 * as shown, and the painter's transform does any quarter turn or lean. Page rotation and form
 * wrapping are done afterwards with qpdf on the finished bytes, so they need the painter to have
 * ended first. The layout queries build the same designs as the drawing, which keeps expected
 * positions in step with the page.
 */
#include "testkit/VectorSets.h"

#include "imaging/FontTable.h"
#include "imaging/Rounding.h"
#include "samples/CataloguePage.h"
#include "samples/DrawingSurface.h"
#include "samples/SamplePdf.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <random>

namespace testkit {

namespace {

using imaging::RoundToInt;

// Draws as a PDF painter does, but text as filled glyph outlines: no text object is left.
class OutlinedTextSurface final : public samples::DrawingSurface {
  public:
    explicit OutlinedTextSurface(QPainter& painter) : painter_(painter), paths_(painter) {}

    void Bar(int x1, int y1, int x2, int y2) override { paths_.Bar(x1, y1, x2, y2); }
    void Stroke(QPointF from, QPointF to, double width, bool dashed) override {
        paths_.Stroke(from, to, width, dashed);
    }
    void Circle(QPointF centre, double radius, double width) override {
        paths_.Circle(centre, radius, width);
    }
    // The caller gives the top of the text, while addText wants the baseline, so the font's ascent
    // is added to y. The ascent is measured on the painter's own device, to match the units being
    // drawn in.
    void Text(double x, double y, const QString& text, const samples::TextStyle& style) override {
        const QFont font = imaging::MakeFont(style.fontName, style.pixelSize, style.bold);
        QPainterPath path;
        path.addText(QPointF(x, y + QFontMetricsF(font, painter_.device()).ascent()), font, text);
        painter_.fillPath(path, Qt::black);
    }
    // Measured by the plain painter surface, so a layout that depends on text size comes out the
    // same for real and outlined text.
    QRectF TextInk(const QString& text, const samples::TextStyle& style) const override {
        return paths_.TextInk(text, style);
    }

  private:
    QPainter& painter_;
    // Works on the same painter as painter_, so lines and glyph outlines share one transform and
    // keep their drawing order.
    samples::PainterSurface paths_;
};

// Portrait: short side first.
QSizeF PaperMm(SheetPaper paper) {
    return paper == SheetPaper::A1 ? QSizeF(594, 841) : QSizeF(297, 420);
}

// Gives the landscape size as shown, so the paper's long side becomes the width. A3 is 420 x 297
// mm: 420 * 150 / 25.4 gives 2480 and 297 * 150 / 25.4 gives 1754.
QSize SizeInUnits(SheetPaper paper) {
    const QSizeF mm = PaperMm(paper);
    return {RoundToInt(mm.height() * kVectorUnitsPerInch / 25.4),
            RoundToInt(mm.width() * kVectorUnitsPerInch / 25.4)};
}

// Used for drawing and for VectorSheetLayout alike, so a field added here reaches both. Turning
// and leaning are not part of the design; the painter applies them.
samples::FrameSheetDesign DesignOf(const VectorSheet& sheet) {
    samples::FrameSheetDesign design;
    design.page = SizeInUnits(sheet.paper);
    design.dotsPerInch = kVectorUnitsPerInch;
    design.title = sheet.title;
    design.number = sheet.number;
    design.pageText = sheet.pageText;
    design.seed = sheet.seed;
    return design;
}

// Takes the paper and the number from the sheet; its title, page text and seed play no part. An
// empty number becomes M-01. Of the eight entries, the third and sixth are listed as A1 and the
// others as A3.
samples::CataloguePageDesign CatalogueOf(const VectorSheet& sheet) {
    samples::CataloguePageDesign design;
    design.page = SizeInUnits(sheet.paper);
    design.dotsPerInch = kVectorUnitsPerInch;
    design.projectLine = QStringLiteral("工程名称：某某花园3#住宅楼　　设计阶段：施工图");
    design.number = sheet.number.isEmpty() ? QStringLiteral("M-01") : sheet.number;
    for (int k = 1; k <= 8; ++k) {
        design.entries.push_back({samples::PdfSheetNumber(k), samples::PdfSheetTitle(k),
                                  k % 3 == 0 ? QStringLiteral("A1") : QStringLiteral("A3")});
    }
    return design;
}

// Detail scattered over the plan: hatch strokes at 45 degrees, dashed lines, small circles and
// dimension figures, in turn.
void DrawDetail(samples::DrawingSurface& surface, const QRect& area, int marks,
                std::uint32_t seed) {
    // The distributions below need a lower bound no greater than the upper one. At the smallest
    // accepted area, 80 x 40, x still has ten possible values (left to left + 9) and y has eight
    // (top + 20 to top + 27).
    if (marks <= 0 || area.width() < 80 || area.height() < 40) return;
    // The seed is spread out so that neighbouring sheets start far apart: seed 1 gives 7936, seed
    // 2 gives 15855. The arithmetic is unsigned, so a large seed wraps around harmlessly.
    std::mt19937 random(seed * 7919u + 17u);
    // The 70 units kept free on the right leave room for the 60-unit dashed line. The 12 kept free
    // below take the longest hatch stroke, and the 20 above take the figures, which are placed 12
    // higher than the drawn point.
    std::uniform_int_distribution<int> x(area.left(), area.right() - 70);
    std::uniform_int_distribution<int> y(area.top() + 20, area.bottom() - 12);
    std::uniform_int_distribution<int> length(4, 12);
    const samples::TextStyle figures{QStringLiteral("Times New Roman"), 9, false};
    for (int i = 0; i < marks; ++i) {
        const QPointF at(x(random), y(random));
        switch (i % 4) {
            case 0: {
                const int l = length(random);
                surface.Stroke(at, at + QPointF(l, l), 0.7, false);
                break;
            }
            case 1:
                surface.Stroke(at, at + QPointF(60, 0), 0.7, true);
                break;
            case 2:
                surface.Circle(at, 4, 0.7);
                break;
            default:
                // Reached when i % 4 is 3, so the figures run 103, 107, 111 and so on. The
                // remainder keeps them at four digits or fewer: i = 8999 gives 9099, and i = 9003
                // starts again at 103.
                surface.Text(at.x(), at.y() - 12, QString::number(100 + i % 9000), figures);
                break;
        }
    }
}

void DrawSheet(QPainter& painter, const VectorSheet& sheet) {
    samples::PainterSurface real(painter);
    OutlinedTextSurface outlined(painter);
    // The cast gives both branches the common base type, without which the conditional would not
    // compile. Both surfaces are built, but one of them does all the drawing.
    samples::DrawingSurface& surface =
        sheet.text == SheetText::Real ? static_cast<samples::DrawingSurface&>(real) : outlined;
    // A catalogue page has no floor plan, so it returns before the detail marks and detailMarks
    // has no effect on it.
    if (sheet.kind == SheetKind::Catalogue) {
        samples::DrawCataloguePage(surface, CatalogueOf(sheet));
        return;
    }
    const samples::FrameSheetDesign design = DesignOf(sheet);
    samples::DrawFrameSheet(surface, design);
    DrawDetail(surface, samples::LayOutFrameSheet(design).plan.area, sheet.detailMarks,
               sheet.seed);
}

// Sets /Rotate 90 on the pages stored upright, and wraps the content of those asked for in a form.
bool TurnStoredPages(QByteArray& pdf, const std::vector<VectorSheet>& sheets, QString* error) {
    bool any = false;
    for (const VectorSheet& sheet : sheets)
        any = any || sheet.storedTurned || sheet.inForm;
    // With nothing to change, the painter's bytes are kept exactly as written, without a pass
    // through qpdf.
    if (!any) return true;
    try {
        QPDF document;
        // qpdf reads from this memory without copying it and fetches objects when they are needed,
        // so pdf must stay unchanged until the writer has finished.
        document.processMemoryFile("vector set", pdf.constData(), static_cast<size_t>(pdf.size()));
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        // Pages are matched to sheets by position, which relies on WriteVectorSet having written
        // one page per sheet in order.
        for (size_t i = 0; i < pages.size() && i < sheets.size(); ++i) {
            if (sheets[i].storedTurned)
                pages[i].getObjectHandle().replaceKey("/Rotate", QPDFObjectHandle::newInteger(90));
            if (sheets[i].inForm) {
                // False leaves the page's rotation out of the form's matrix. /Rotate stays on the
                // page, so a sheet both turned and wrapped is turned once, not twice.
                QPDFObjectHandle form = pages[i].getFormXObjectForPage(false);
                // The form reads the page's contents when written: take them now, before the
                // page's contents become the form's call.
                const std::shared_ptr<Buffer> data = form.getStreamData();
                // The data taken above is already decoded, so the filter and its parameters are
                // set to null; keeping the old filter would make readers decode plain content.
                form.replaceStreamData(
                    std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()),
                    QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
                QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
                xobjects.replaceKey("/Fm1", form);
                QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
                resources.replaceKey("/XObject", xobjects);
                QPDFObjectHandle page = pages[i].getObjectHandle();
                // The page's own resources shrink to the form alone, since the fonts and other
                // resources the content needs went along with the form. The new content is just
                // the call "/Fm1 Do".
                page.replaceKey("/Resources", resources);
                page.replaceKey("/Contents", document.newStream(std::string(
                                                 QPDFObjectHandle::newName("/Fm1").unparse() +
                                                 " Do")));
            }
        }
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.write();
        std::shared_ptr<Buffer> buffer(writer.getBufferSharedPointer());
        // Makes a deep copy, because the writer's buffer is freed at the end of this block. As the
        // last step that can change pdf, it leaves the input bytes intact if anything earlier
        // throws.
        pdf = QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                         static_cast<qsizetype>(buffer->getSize()));
    } catch (const std::exception& e) {
        if (error) *error = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

// QSaveFile writes to a temporary file and puts it in place on commit. A failed open, a short
// write or a failed commit therefore leaves an existing file at path as it was.
bool Save(const QString& path, const QByteArray& pdf, QString* error) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() && file.commit())
        return true;
    if (error) *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return false;
}

}  // namespace

// Paper repeats every three sheets and text every two, so all four combinations turn up within
// six: sheet 1 is A1 real, 2 A3 outlined, 3 A3 real, 4 A1 outlined. A count of zero or less gives
// an empty list, which WriteVectorSet refuses.
std::vector<VectorSheet> MixedVectorSheets(int count, int detailMarks) {
    std::vector<VectorSheet> sheets;
    for (int k = 1; k <= count; ++k) {
        VectorSheet sheet;
        sheet.paper = k % 3 == 1 ? SheetPaper::A1 : SheetPaper::A3;
        sheet.text = k % 2 == 0 ? SheetText::Outlined : SheetText::Real;
        sheet.detailMarks = detailMarks;
        sheet.title = samples::PdfSheetTitle(k);
        sheet.number = samples::PdfSheetNumber(k);
        sheet.pageText = QStringLiteral("第%1页").arg(k);
        sheet.seed = 2000 + static_cast<std::uint32_t>(k);
        sheets.push_back(sheet);
    }
    return sheets;
}

// Gives positions before any lean or sideways turn. The sheet's kind is not looked at, so the
// result describes a frame sheet even for a catalogue.
samples::FrameSheetLayout VectorSheetLayout(const VectorSheet& sheet) {
    return samples::LayOutFrameSheet(DesignOf(sheet));
}

QSize VectorSheetSize(const VectorSheet& sheet) {
    return SizeInUnits(sheet.paper);
}

bool WriteVectorSet(const QString& path, const std::vector<VectorSheet>& sheets, QString* error) {
    if (sheets.empty()) {
        if (error) *error = QStringLiteral("no sheets");
        return false;
    }
    QByteArray pdf;
    {
        // The block ends the painter, writer and buffer, in that order, before pdf is read again
        // below.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kVectorUnitsPerInch);
        writer.setCreator(QStringLiteral("Morvane tests"));
        // PaperMm is portrait, so Landscape swaps the sides, while sheets to be turned keep the
        // portrait page. Zero margins put the painter's origin at the paper's corner, as the
        // layout units expect.
        const auto layoutOf = [](const VectorSheet& sheet) {
            const QSizeF mm = PaperMm(sheet.paper);
            const QPageSize size(mm, QPageSize::Millimeter);
            return QPageLayout(size,
                               sheet.storedTurned || sheet.plottedSideways ? QPageLayout::Portrait
                                                                           : QPageLayout::Landscape,
                               QMarginsF(0, 0, 0, 0));
        };
        // The first page takes its layout when painting begins, so it must be set before that.
        // Later pages need theirs set before newPage.
        writer.setPageLayout(layoutOf(sheets.front()));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error) *error = QStringLiteral("cannot start the PDF writer");
            return false;
        }
        for (size_t i = 0; i < sheets.size(); ++i) {
            const VectorSheet& sheet = sheets[i];
            if (i > 0) {
                writer.setPageLayout(layoutOf(sheet));
                writer.newPage();
            }
            painter.save();
            if (sheet.storedTurned || sheet.plottedSideways) {
                // Drawn as shown: the stored page is the shown one turned back a quarter.
                const int shownWidth = SizeInUnits(sheet.paper).width();
                // Maps (x, y) to (y, shownWidth - x). On A3 the shown top-left (0, 0) lands at (0,
                // 2480), the bottom-left of the stored page, and a clockwise /Rotate 90 brings it
                // back to the top-left.
                painter.setTransform(QTransform(0, -1, 1, 0, 0, shownWidth));
            }
            if (sheet.leanDegrees != 0) {
                const QSize size = SizeInUnits(sheet.paper);
                // Turns about the sheet's centre instead of its corner. These calls add to the
                // quarter turn set above, so the lean is applied first, in shown coordinates.
                painter.translate(size.width() / 2.0, size.height() / 2.0);
                painter.rotate(sheet.leanDegrees);
                painter.translate(-size.width() / 2.0, -size.height() / 2.0);
            }
            DrawSheet(painter, sheet);
            // Drops this sheet's turn and lean, which would otherwise carry over to the next page.
            painter.restore();
        }
        if (!painter.end()) {
            if (error) *error = QStringLiteral("the PDF writer failed");
            return false;
        }
    }
    // Saving comes last, so a failure while changing the pages leaves no file written.
    return TurnStoredPages(pdf, sheets, error) && Save(path, pdf, error);
}

// Needs no pass through qpdf, as the page is stored landscape and unwrapped. Failures are reported
// by the return value alone, without a message.
bool WriteVectorStandardFrame(const QString& path, SheetText text) {
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kVectorUnitsPerInch);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape,
                                         QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) return false;
        samples::FrameSheetDesign design;
        design.page = SizeInUnits(SheetPaper::A3);
        design.dotsPerInch = kVectorUnitsPerInch;
        design.drawing = false;
        samples::PainterSurface real(painter);
        OutlinedTextSurface outlined(painter);
        samples::DrawFrameSheet(text == SheetText::Real
                                    ? static_cast<samples::DrawingSurface&>(real)
                                    : static_cast<samples::DrawingSurface&>(outlined),
                                design);
        if (!painter.end()) return false;
    }
    return Save(path, pdf, nullptr);
}

}  // namespace testkit
