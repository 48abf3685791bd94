// The multi-page PDF of the sample set: drawing sheets as vector paths and text.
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
    u"结构设计总说明", u"基础平面布置图", u"基础详图",     u"一层柱平面图",
    u"二层梁平面图",   u"二层板平面图",   u"三层梁平面图", u"三层板平面图",
    u"屋面梁平面图",   u"屋面板平面图",   u"楼梯详图",     u"节点详图",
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
            FrameSheetSpec sheet;
            sheet.page = QSize(writer.width(), writer.height());
            sheet.dotsPerInch = kPdfUnitsPerInch;
            sheet.title = QString::fromUtf16(kSheetTitles[(k - 1) % kSheetTitles.size()]);
            sheet.number = QStringLiteral("S-%1").arg(k, 2, 10, QLatin1Char('0'));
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
