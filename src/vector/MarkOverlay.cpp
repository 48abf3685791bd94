/*
 * Paints marks onto the pages of one PDF held in memory, then repairs the text maps of its fonts.
 * NewLayer must come first: it creates the writer and painter on its first call and adds a page on
 * later ones. Draw paints on the page started last and gathers the characters it wrote in drawn_.
 * Finish ends the document and passes its bytes with drawn_ to CorrectTextMaps, which looks up
 * through DrawnFor the character behind each doubtful code.
 */
#include "vector/MarkOverlay.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <exception>
#include <map>

namespace vector {

namespace {

constexpr int kLayerResolution = 72;  // writer units per inch: a unit is a point

// Keeps the order of the candidates, so the first entry is the preferred family that is installed;
// the list is empty when none is.
QStringList InstalledOf(std::initializer_list<const char*> candidates) {
    QStringList installed;
    const QStringList families = QFontDatabase::families();
    for (const char* candidate : candidates) {
        const QString family = QString::fromUtf8(candidate);
        if (families.contains(family)) installed << family;
    }
    return installed;
}

// The families texts are written in, for the requested name: those of CJK text, then those of
// Latin text.
QStringList CjkFamiliesFor(const QString& requested) {
    const QStringList ming = InstalledOf({"AR PL UMing CN", "AR PL UMing TW"});
    // 楷体 puts the UKai families first and keeps UMing behind them; any other name gets UMing
    // alone.
    if (requested == QStringLiteral("楷体"))
        return InstalledOf({"AR PL UKai CN", "AR PL UKai TW"}) + ming;
    return ming;
}

QStringList LatinFamiliesFor(const QString& requested) {
    if (requested == QStringLiteral("Times New Roman"))
        return InstalledOf({"Liberation Serif"}) + CjkFamiliesFor(requested);
    return CjkFamiliesFor(requested);
}

bool HasCjk(const QString& text) {
    for (const QChar c : text) {
        // One such character decides for the whole text, so 图A1 counts as CJK. Surrogates lie
        // above the bound too, so an ideograph beyond the basic plane also counts.
        if (c.unicode() >= 0x2E80) return true;
    }
    return false;
}

QPageLayout LayoutOf(QSizeF page) {
    // Rounding up keeps the layer from being smaller than the page: 841.89 by 595.28 points gives
    // 842 by 596.
    const QSizeF points(std::ceil(page.width()), std::ceil(page.height()));
    return QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// Code points a writer's reverse map may give for a glyph that an ideograph or a common form
// shares with them: radicals, kanbun, compatibility ideographs, vertical and small forms.
bool IsAlias(char16_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3190 && c <= 0x319F) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE10 && c <= 0xFE1F) ||
           (c >= 0xFE30 && c <= 0xFE6F);
}

// The drawn character that the alias's glyph stands for, in any of the families texts are
// written in; 0 when none (or more than one) does.
char16_t DrawnFor(char16_t alias, const QString& drawn) {
    // Kept between calls, since one document can ask for many aliases. A family seen for the first
    // time gets an invalid entry, which is filled just below.
    static std::map<QString, QRawFont> fonts;
    for (const QString& family : CjkFamiliesFor(QStringLiteral("楷体")) +
                                     LatinFamiliesFor(QStringLiteral("Times New Roman"))) {
        QRawFont& raw = fonts[family];
        if (!raw.isValid()) raw = QRawFont::fromFont(QFont(family));
        const QList<quint32> glyph = raw.glyphIndexesForString(QString(QChar(alias)));
        // Glyph 0 is the font's sign for a missing character: this family cannot tell, so the next
        // is tried.
        if (glyph.isEmpty() || glyph.front() == 0) continue;
        char16_t found = 0;
        for (const QChar c : drawn) {
            // Aliases that were drawn themselves are passed over, so the answer is never an alias
            // and a corrected map needs no second correction.
            if (c.unicode() == alias || IsAlias(c.unicode())) continue;
            if (raw.glyphIndexesForString(QString(c)) == glyph) {
                // Repeats of one character are fine, but two different characters with the same
                // glyph leave the choice open, and the search ends without trying further
                // families.
                if (found != 0 && found != c.unicode()) return 0;
                found = c.unicode();
            }
        }
        if (found != 0) return found;
    }
    return 0;
}

// Corrects the destinations of the text maps (ToUnicode) of the document's fonts: an alias the
// writer chose for a glyph becomes the character drawn with it. The writer puts each
// destination in an array, one per glyph, as four hexadecimal digits.
QByteArray CorrectTextMaps(const QByteArray& pdf, const QString& drawn) {
    try {
        QPDF document;
        // qpdf reads from this memory while the document is in use, so pdf must outlive it.
        document.processMemoryFile("marks", pdf.constData(), static_cast<size_t>(pdf.size()));
        bool changed = false;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
            QPDFObjectHandle fonts = page.getAttribute("/Resources", false).getKey("/Font");
            if (!fonts.isDictionary()) continue;
            // A font used on several pages comes up once for each. Its replaced map no longer
            // holds the aliases that were corrected, so a later visit finds nothing more to do for
            // them.
            for (const std::string& name : fonts.getKeys()) {
                QPDFObjectHandle map = fonts.getKey(name).getKey("/ToUnicode");
                if (!map.isStream()) continue;
                const std::shared_ptr<Buffer> data = map.getStreamData();
                std::string text(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
                bool inArray = false, mapChanged = false;
                for (size_t i = 0; i < text.size(); ++i) {
                    if (text[i] == '[') inArray = true;
                    if (text[i] == ']') inArray = false;
                    // Looks for six characters, < to >, with four digits between, and only inside
                    // brackets, where the destinations stand; codes outside are left alone. With 页
                    // drawn, [<2EDA>] becomes [<9875>].
                    if (!inArray || text[i] != '<' || i + 5 >= text.size() || text[i + 5] != '>')
                        continue;
                    bool ok = false;
                    const uint code = QString::fromLatin1(text.substr(i + 1, 4)).toUInt(&ok, 16);
                    if (!ok || !IsAlias(static_cast<char16_t>(code))) continue;
                    const char16_t drawnChar = DrawnFor(static_cast<char16_t>(code), drawn);
                    if (drawnChar == 0) continue;
                    const QByteArray hex =
                        QByteArray::number(static_cast<uint>(drawnChar), 16).toUpper().rightJustified(4, '0');
                    // Four digits replace four, so the text keeps its length and the scan can go
                    // on from the same index.
                    text.replace(i + 1, 4, hex.constData(), 4);
                    mapChanged = true;
                }
                if (!mapChanged) continue;
                // The text is the decoded data, so the stream's filter and its parameters are set
                // to null; the old filter would no longer match the bytes.
                map.replaceStreamData(text, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
                changed = true;
            }
        }
        if (!changed) return pdf;
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.write();
        std::shared_ptr<Buffer> out(writer.getBufferSharedPointer());
        return QByteArray(reinterpret_cast<const char*>(out->getBuffer()),
                          static_cast<qsizetype>(out->getSize()));
    } catch (const std::exception&) {
        return pdf;  // the maps stay as written
    }
}

}  // namespace

QFont OverlayFont(const QString& requested, const QString& text, int pixelSize, bool bold) {
    const QStringList families =
        HasCjk(text) ? CjkFamiliesFor(requested) : LatinFamiliesFor(requested);
    // With no listed family installed, the requested name is left to Qt's own font matching.
    QFont font(families.isEmpty() ? requested : families.front());
    // Qt refuses a pixel size of zero or less.
    font.setPixelSize(std::max(pixelSize, 1));
    font.setBold(bold);
    return font;
}

// The buffer writes into bytes_, which is declared before it and so is built earlier and destroyed
// later.
MarkOverlay::MarkOverlay() : buffer_(&bytes_) {}

MarkOverlay::~MarkOverlay() {
    // Still active when Finish was not called; the painter has to end while the writer it paints
    // on exists.
    if (painter_ && painter_->isActive()) painter_->end();
}

int MarkOverlay::NewLayer(QSizeF page) {
    if (!writer_) {
        buffer_.open(QIODevice::WriteOnly);
        writer_ = std::make_unique<QPdfWriter>(&buffer_);
        writer_->setResolution(kLayerResolution);
        writer_->setCreator(QStringLiteral("Morvane"));
        // Set before the painter begins, because beginning opens the first page with the layout
        // then in force. For the same reason later layers set theirs before newPage.
        writer_->setPageLayout(LayoutOf(page));
        painter_ = std::make_unique<QPainter>();
        // Without a painter, Draw does nothing and Finish returns no bytes, though the layer is
        // still counted.
        if (!painter_->begin(writer_.get())) painter_.reset();
    } else {
        writer_->setPageLayout(LayoutOf(page));
        writer_->newPage();
    }
    return layers_++;
}

void MarkOverlay::Draw(const imaging::CanvasMark& mark, const QTransform& toLayer,
                       const QRectF& clip) {
    if (!painter_) return;
    QPainter& painter = *painter_;
    painter.save();
    // Set before the transform, so the clip is taken in layer points and not in mark pixels.
    if (!clip.isEmpty()) painter.setClipRect(clip);
    painter.setTransform(toLayer);
    painter.setRenderHint(QPainter::Antialiasing, false);
    switch (mark.kind) {
        case imaging::CanvasMark::Kind::Box: {
            // Pixel rectangles: a box from x1 to x2 covers x1 .. x2 + 1.
            const QRectF box(mark.rect.x(), mark.rect.y(), mark.rect.width(), mark.rect.height());
            if (mark.filled) painter.fillRect(box, QColor::fromRgb(mark.fill));
            // An outline in the fill's own colour would not be seen on a filled box.
            const bool outlineShows = !mark.filled || mark.colour != mark.fill;
            if (outlineShows && mark.lineWidth > 0) {
                // Four bars inside the box make the outline, so it never reaches beyond the edges
                // as a centred pen would. The width stops at the shorter side: a line of 5 on a
                // box of 10 by 3 becomes 3.
                const double w = std::min<double>(mark.lineWidth, std::min(box.width(), box.height()));
                const QColor colour = QColor::fromRgb(mark.colour);
                painter.fillRect(QRectF(box.left(), box.top(), box.width(), w), colour);
                painter.fillRect(QRectF(box.left(), box.bottom() - w, box.width(), w), colour);
                painter.fillRect(QRectF(box.left(), box.top(), w, box.height()), colour);
                painter.fillRect(QRectF(box.right() - w, box.top(), w, box.height()), colour);
            }
            break;
        }
        case imaging::CanvasMark::Kind::Text: {
            if (mark.text.isEmpty()) break;
            const QFont font = OverlayFont(mark.fontName, mark.text, mark.fontPixels, mark.bold);
            const double natural = QFontMetricsF(font).horizontalAdvance(mark.text);
            painter.translate(mark.origin);
            // Only the width is stretched, from the origin just moved to: a natural width of 80
            // with an advance of 100 scales by 1.25, and the height stays.
            if (natural > 0 && mark.advance > 0) painter.scale(mark.advance / natural, 1);
            painter.setFont(font);
            painter.setPen(QColor::fromRgb(mark.colour));
            painter.drawText(QPointF(0, 0), mark.text);
            drawn_ += mark.text;
            break;
        }
        case imaging::CanvasMark::Kind::Picture:
            break;  // the composer places pictures itself
    }
    painter.restore();
}

QByteArray MarkOverlay::Finish() {
    if (!painter_ || layers_ == 0) return {};
    // Ending the painter writes the rest of the document, so bytes_ is complete only after this.
    // The painter goes before its writer, and both before the buffer closes. A second call finds
    // no painter and returns empty.
    const bool ended = painter_->end();
    painter_.reset();
    writer_.reset();
    buffer_.close();
    return ended ? CorrectTextMaps(bytes_, drawn_) : QByteArray();
}

}  // namespace vector
