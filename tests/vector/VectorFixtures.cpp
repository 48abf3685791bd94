/*
 * Supplies two kinds of test helper: the standard frame picture with its cell positions, and
 * readers that inspect a finished PDF. Page text comes from running pdftotext in WordsOf, whose
 * word list is then passed to TextOf or TextIn; a frame cell has to go through FramePixelsToPoints
 * before it can serve as the area for TextIn. Structure is read through QPDF instead, with the
 * file opened afresh on each call, so no document state is shared between calls. QPDF errors don't
 * reach the caller as exceptions but become an empty size, -1 or a shorter list.
 */
#include "VectorFixtures.h"

#include "samples/SampleSet.h"
#include "imaging/ImageFile.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <exception>
#include <set>

namespace vectortest {

namespace {

// Returns a copy of the first standard frame in the sample set, or a default-constructed page when
// there is none.
samples::SamplePage FramePage() {
    for (const samples::SamplePage& page : samples::DescribeSampleSet().pages) {
        if (page.kind == samples::PageKind::StandardFrame) return page;
    }
    return {};
}

QString Unescape(QString text) {
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    // The ampersand goes last so that nothing is decoded twice: "&amp;lt;" ends as the literal
    // text "&lt;", whereas replacing it first would yield "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// Walks resource dictionaries and collects image object ids in a set, so an image listed under two
// names or reached through two forms counts once. The depth limit ends the recursion when forms
// refer back to each other.
void CountImages(QPDFObjectHandle resources, std::set<QPDFObjGen>& images, int depth) {
    if (!resources.isDictionary() || depth > 10) return;
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary()) return;
    for (const std::string& name : xobjects.getKeys()) {
        QPDFObjectHandle object = xobjects.getKey(name);
        if (!object.isStream()) continue;
        QPDFObjectHandle subtype = object.getDict().getKey("/Subtype");
        if (subtype.isName() && subtype.getName() == "/Image") {
            images.insert(object.getObjGen());
        } else {
            // A form without its own resources yields a null object here, which the dictionary
            // check at the top turns away.
            CountImages(object.getDict().getKey("/Resources"), images, depth + 1);
        }
    }
}

}  // namespace

QString WriteStandardFramePng(const QString& folder) {
    const samples::SamplePage page = FramePage();
    const QString path = QDir(folder).filePath(page.fileName);
    return imaging::SaveImageFile(samples::DrawSamplePage(page), path) ? path : QString();
}

QRectF FrameTitleCell() {
    return QRectF(FramePage().titleArea);
}

QRectF FrameNumberCell() {
    return QRectF(FramePage().numberArea);
}

QRectF FramePixelsToPoints(const QRectF& pixels) {
    // A point is 1/72 inch, so at 150 dpi the scale is 0.48 and 300 pixels become 144 points.
    const double scale = 72.0 / FramePage().dotsPerInch;
    return QRectF(pixels.x() * scale, pixels.y() * scale, pixels.width() * scale,
                  pixels.height() * scale);
}

std::vector<Word> WordsOf(const QString& pdf, int page) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                   QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    // Also false when the program could not be started, so that case and a run beyond two minutes
    // both give an empty list.
    if (!process.waitForFinished(120'000)) return {};
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression kWord(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">"
        "([^<]*)</word>"));
    std::vector<Word> words;
    for (auto it = kWord.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const double x1 = m.captured(1).toDouble(), y1 = m.captured(2).toDouble();
        const double x2 = m.captured(3).toDouble(), y2 = m.captured(4).toDouble();
        // Entities are decoded before folding, because folding turns a full-width ampersand into a
        // plain one, which could then form an entity the page never held.
        words.push_back({Unescape(m.captured(5)).normalized(QString::NormalizationForm_KC),
                         QRectF(QPointF(x1, y1), QPointF(x2, y2))});
    }
    return words;
}

QString TextOf(const std::vector<Word>& words) {
    QString text;
    for (const Word& word : words)
        text += word.text;
    return text;
}

QString TextIn(const std::vector<Word>& words, const QRectF& area) {
    std::vector<Word> inside;
    for (const Word& word : words) {
        if (area.contains(word.box.center())) inside.push_back(word);
    }
    // Only the left edge is compared, so the area should cover a single line of text; words of
    // stacked lines would be interleaved.
    std::sort(inside.begin(), inside.end(),
              [](const Word& a, const Word& b) { return a.box.left() < b.box.left(); });
    return TextOf(inside);
}

QSizeF PageSize(const QString& pdf, int page) {
    try {
        QPDF document;
        document.processFile(pdf.toLocal8Bit().constData());
        // Pages count from 1. Page 0 wraps to a huge index, so it throws from at() just as a page
        // past the end does, and lands in the catch below.
        QPDFPageObjectHelper helper =
            QPDFPageDocumentHelper(document).getAllPages().at(static_cast<size_t>(page - 1));
        const QPDFObjectHandle::Rectangle box = helper.getMediaBox().getArrayAsRectangle();
        QSizeF size(box.urx - box.llx, box.ury - box.lly);
        QPDFObjectHandle rotate = helper.getAttribute("/Rotate", false);
        // An odd number of quarter turns swaps width and height: 90 gives 1, 270 gives 3 and -90
        // gives -1, while 180 gives 2 and leaves the size alone.
        if (rotate.isInteger() && (rotate.getIntValue() / 90) % 2 != 0) size.transpose();
        return size;
    } catch (const std::exception&) {
        return {};
    }
}

int ImagesOnPage(const QString& pdf, int page) {
    try {
        QPDF document;
        document.processFile(pdf.toLocal8Bit().constData());
        QPDFPageObjectHelper helper =
            QPDFPageDocumentHelper(document).getAllPages().at(static_cast<size_t>(page - 1));
        std::set<QPDFObjGen> images;
        CountImages(helper.getAttribute("/Resources", false), images, 0);
        return static_cast<int>(images.size());
    } catch (const std::exception&) {
        // Keeps a failed read apart from a page with no images, which gives 0.
        return -1;
    }
}

int DistinctImages(const QString& pdf) {
    try {
        QPDF document;
        document.processFile(pdf.toLocal8Bit().constData());
        // One set serves all pages, so a picture reused on three pages counts once here, though
        // ImagesOnPage reports it for each of them.
        std::set<QPDFObjGen> images;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages())
            CountImages(page.getAttribute("/Resources", false), images, 0);
        return static_cast<int>(images.size());
    } catch (const std::exception&) {
        return -1;
    }
}

int PageCount(const QString& pdf) {
    try {
        QPDF document;
        document.processFile(pdf.toLocal8Bit().constData());
        return static_cast<int>(QPDFPageDocumentHelper(document).getAllPages().size());
    } catch (const std::exception&) {
        return -1;
    }
}

// Takes top-level entries only, not nested ones. An error keeps the titles gathered so far, so an
// empty list can mean no outline or an unreadable file.
QStringList Bookmarks(const QString& pdf) {
    QStringList titles;
    try {
        QPDF document;
        document.processFile(pdf.toLocal8Bit().constData());
        for (QPDFOutlineObjectHelper& item : QPDFOutlineDocumentHelper(document).getTopLevelOutlines())
            titles << QString::fromStdString(item.getTitle());
    } catch (const std::exception&) {
    }
    return titles;
}

}  // namespace vectortest
