/*
 * Builds the whole document in memory and then hands it to the writer. Each page object is created
 * and appended in turn, and its handle is kept so that the bookmarks can point at it. The outline,
 * the Info dictionary and the optional PDF/A parts must all be in place before the final write.
 * Exceptions from qpdf are turned into the returned error text.
 */
#include "pack/PdfBook.h"

#include "pack/PdfParts.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace pack {

namespace {

constexpr double kPointsPerMm = 72 / 25.4;

QPDFObjectHandle Name(const char* name) {
    return QPDFObjectHandle::newName(name);
}

QPDFObjectHandle Number(double value) {
    return QPDFObjectHandle::newReal(value, 4);
}

// A page showing the image over its whole media box.
QPDFObjectHandle PageObject(QPDF& pdf, const BookPage& page) {
    double width = page.mm.width() * kPointsPerMm;
    double height = page.mm.height() * kPointsPerMm;
    // At least one side must be above zero, so that the unit is 1 or more. A side of 6000 mm is
    // about 17008 points, which gives unit 2 and a side of about 8504 units; A0 stays at unit 1.
    const double unit = std::ceil(std::max(width, height) / kMaxPageSideUnits);
    width /= unit;
    height /= unit;

    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    xobjects.replaceKey("/Im0", ImageObject(pdf, *page.image));
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);

    // PDF draws an image into a unit square, so this matrix stretches it to the page. Width and
    // height have four decimals here and in the media box, so the two agree.
    const QString content =
        QStringLiteral("q %1 0 0 %2 0 0 cm /Im0 Do Q\n")
            .arg(QString::number(width, 'f', 4), QString::number(height, 'f', 4));
    QPDFObjectHandle box = QPDFObjectHandle::newArray();
    for (const double value : {0.0, 0.0, width, height})
        box.appendItem(Number(value));

    QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
    dict.replaceKey("/Type", Name("/Page"));
    dict.replaceKey("/MediaBox", box);
    if (unit > 1) dict.replaceKey("/UserUnit", Number(unit));
    dict.replaceKey("/Resources", resources);
    dict.replaceKey("/Contents", pdf.newStream(content.toStdString()));
    return pdf.makeIndirectObject(dict);
}

}  // namespace

QString WritePdfBook(const std::vector<BookPage>& pages, const DocumentMetadata& metadata,
                     bool pdfa, const QString& path) {
    try {
        QPDF pdf;
        pdf.emptyPDF();
        QPDFPageDocumentHelper document(pdf);
        std::vector<QPDFObjectHandle> pageObjects;
        std::vector<QString> titles;
        pageObjects.reserve(pages.size());
        for (const BookPage& page : pages) {
            // `page.image` is dereferenced unchecked and must not be null.
            pageObjects.push_back(PageObject(pdf, page));
            titles.push_back(page.bookmark);
            // The false argument appends the page at the end, which keeps the order of `pages`.
            document.addPage(QPDFPageObjectHelper(pageObjects.back()), false);
        }
        QPDFObjectHandle root = pdf.getRoot();
        root.replaceKey("/Outlines", Outline(pdf, pageObjects, titles));
        root.replaceKey("/PageMode", Name("/UseOutlines"));
        AddDocumentInfo(pdf, metadata);
        if (pdfa) AddPdfaParts(pdf, metadata);
        return WritePdf(pdf, pdfa, path);
    } catch (const std::exception& error) {
        return QStringLiteral("cannot write %1: %2")
            .arg(path, QString::fromStdString(error.what()));
    }
}

}  // namespace pack
