// The multi-page PDF of the sample set: drawing sheets as vector paths and text.
#include "samples/SamplePdf.h"

#include "samples/DrawingSurface.h"
#include "samples/FrameSheet.h"
#include "samples/SampleSet.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <array>

namespace samples {

namespace {

// Layout units of the PDF pages: an A3 sheet at this resolution has the pixel size of an A3 page
// scanned at 150 dpi, so a page rendered at 150 dpi matches the raster sheets of the set.
constexpr int kPdfUnitsPerInch = 150;

constexpr std::array<const char16_t*, 12> kSheetTitles = {
    u"四层柱平面图", u"四层梁平面图", u"四层板平面图", u"五层柱平面图",
    u"五层梁平面图", u"五层板平面图", u"六层梁平面图", u"六层板平面图",
    u"机房层平面图", u"屋顶构架详图", u"雨篷详图",     u"节点详图",
};

// The writer stamps the time of day into the document; the sample set is the same every time, so
// the stamp's digits are replaced in place (same length, so no offset in the file moves).
void FixCreationDate(QByteArray& pdf) {
    static const QByteArray key = "/CreationDate (D:";
    const qsizetype start = pdf.indexOf(key);
    if (start < 0) return;
    const QByteArray fixed = "20210618120000";  // then a zone offset, if any, of zeros
    qsizetype digit = 0;
    for (qsizetype i = start + key.size(); i < pdf.size() && pdf[i] != ')'; ++i) {
        if (pdf[i] < '0' || pdf[i] > '9') continue;
        pdf[i] = digit < fixed.size() ? fixed[digit] : '0';
        ++digit;
    }
}

}  // namespace

QString PdfSheetTitle(int page) {
    return QString::fromUtf16(kSheetTitles[static_cast<size_t>(page - 1) % kSheetTitles.size()]);
}

QString PdfSheetNumber(int page) {
    return QStringLiteral("S-%1").arg(page + 9, 2, 10, QLatin1Char('0'));
}

bool WriteSamplePdf(const QString& path, int pageCount) {
    if (pageCount < 1) return false;
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfUnitsPerInch);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
        writer.setCreator(QStringLiteral("Morvane"));
        writer.setTitle(QStringLiteral("结构施工图"));
        QPainter painter;
        if (!painter.begin(&writer)) return false;
        PainterSurface surface(painter);
        for (int k = 1; k <= pageCount; ++k) {
            if (k > 1) writer.newPage();
            FrameSheetDesign sheet;
            sheet.page = QSize(writer.width(), writer.height());
            sheet.dotsPerInch = kPdfUnitsPerInch;
            sheet.title = PdfSheetTitle(k);
            sheet.number = PdfSheetNumber(k);
            sheet.pageText = QStringLiteral("第%1页").arg(k);
            sheet.seed = 1000 + static_cast<std::uint32_t>(k);
            DrawFrameSheet(surface, sheet);
        }
        if (!painter.end()) return false;
    }
    FixCreationDate(pdf);
    QSaveFile file(path);  // written aside and renamed into place: never half a PDF
    return file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() && file.commit();
}

}  // namespace samples
