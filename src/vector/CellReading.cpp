#include "vector/CellReading.h"

#include "pdfexport/PdfDocument.h"
#include "reading/NumberCheck.h"
#include "reading/ReadingCheck.h"
#include "reading/TextNormalisation.h"
#include "reading/TextReader.h"
#include "vector/PageAnalyser.h"
#include "vector/PageSpace.h"

#include <QElapsedTimer>

namespace vector {

namespace {

// Circled and parenthesised figures and letters (①, ⑴, ⒜, ㉑): axis names in titles, which
// compatibility folding would turn into plain figures the drawing does not show.
bool IsEnclosedFigure(char32_t c) {
    return (c >= 0x2460 && c <= 0x24FF) || (c >= 0x2776 && c <= 0x2793) ||
           (c >= 0x3251 && c <= 0x325F) || (c >= 0x32B1 && c <= 0x32BF);
}

// Compatibility forms folded, character by character, enclosed figures kept as they show.
QString FoldCompatibility(const QString& text) {
    QString folded;
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        folded += IsEnclosedFigure(c) ? one : one.normalized(QString::NormalizationForm_KC);
    }
    return folded;
}

reading::Reading AsReading(const std::optional<TextReadingRecord>& record) {
    reading::Reading read;
    if (record) {
        read.text = record->text;
        read.confidence = record->confidence;
        // An exact reading has no weak character; one read by the engine kept only its mean.
        read.weakest = record->exact ? 100 : record->confidence;
    }
    return read;
}

// What an exact reading becomes: compatibility forms folded (a font's map may give the Kangxi
// radical for 工), then the rules a read text gets.
QString NormaliseExact(const QString& text, reading::TextKind kind) {
    const QString folded = FoldCompatibility(text);
    if (kind == reading::TextKind::Title) return reading::NormaliseTitle(folded);
    QString number = reading::FoldWidths(folded);
    number.remove(u' ');
    return number;
}

}  // namespace

struct CellReader::Parts {
    QString pdfPath;
    QString password;
    int zoom = 0;
    bool opened = false;
    pdfexport::PdfDocument document;
    std::unique_ptr<reading::TextReader> reader;

    std::optional<TextReadingRecord> Read(const PageRecord& record,
                                          const std::vector<FoundGlyph>& glyphs, const QRect& cell,
                                          reading::TextKind kind) {
        std::vector<QRectF> covered;
        std::vector<AddedText> added;
        for (const imaging::CanvasMark& mark : record.marks) {
            if (mark.kind == imaging::CanvasMark::Kind::Box && mark.filled &&
                mark.fill == 0xFFFFFFFFu && mark.rect.intersects(cell)) {
                covered.push_back(QRectF(mark.rect.x(), mark.rect.y(), mark.rect.width(),
                                         mark.rect.height()));
            } else if (mark.kind == imaging::CanvasMark::Kind::Text &&
                       cell.contains(mark.origin.toPoint())) {
                added.push_back({mark.text, mark.origin, static_cast<double>(mark.fontPixels)});
            }
        }
        const CellText text = ArrangeText(glyphs, covered, added);
        if (text.exact) return TextReadingRecord{NormaliseExact(text.text, kind), 100, true};

        // Text drawn as strokes: the cell rendered closely, on the page as it stands in the set.
        const QRectF onRendering =
            PassTurn(record).inverted().mapRect(QRectF(cell));
        const double scale = static_cast<double>(kReadingZoom) / zoom;
        const QRect area = QRectF(onRendering.x() * scale, onRendering.y() * scale,
                                  onRendering.width() * scale, onRendering.height() * scale)
                               .toAlignedRect();
        if (!opened) {
            opened = true;
            document.Open(pdfPath, password);
        }
        const QImage close = document.RenderArea(record.page, kReadingZoom, area);
        if (close.isNull()) return std::nullopt;
        if (!reader) reader = std::make_unique<reading::TextReader>();
        if (!reader->Ready()) return std::nullopt;
        const reading::Reading read = reader->Read(close, close.rect(), kind);
        if (read.text.isEmpty()) return TextReadingRecord{};
        // The pass wrote the number's initial anew: the source's cell has the old one (or none
        // before a first figure).
        QString as = read.text;
        if (kind == reading::TextKind::Number && !added.empty()) {
            as = added.front().text == QStringLiteral("J") ? reading::NumberWithInitialJ(as)
                                                             : added.front().text + as.mid(1);
        }
        return TextReadingRecord{as, read.confidence, false};
    }
};

CellReader::CellReader(QString pdfPath, int zoom, QString password)
    : parts_(std::make_unique<Parts>()) {
    parts_->pdfPath = std::move(pdfPath);
    parts_->password = std::move(password);
    parts_->zoom = zoom;
}

CellReader::~CellReader() = default;

void CellReader::Read(PageRecord& record, const std::vector<std::vector<FoundGlyph>>& glyphs) {
    QElapsedTimer timer;
    timer.start();
    static const std::vector<FoundGlyph> kNone;
    if (record.titleCell) {
        record.title = parts_->Read(record, glyphs.size() > 0 ? glyphs[0] : kNone,
                                    *record.titleCell, reading::TextKind::Title);
    }
    if (record.numberCell) {
        record.number = parts_->Read(record, glyphs.size() > 1 ? glyphs[1] : kNone,
                                     *record.numberCell, reading::TextKind::Number);
    }
    // A reading that is no number or no title is not taken as it stands, however exactly the
    // text layer gave it (a label, a stray figure, a garbled font map).
    record.readingMarks = reading::MarkReadings(AsReading(record.number), AsReading(record.title));
    // A page without the cell has nothing to look at there.
    if (!record.numberCell) {
        record.readingMarks.number = false;
        record.readingMarks.numberReason.clear();
    }
    if (!record.titleCell) {
        record.readingMarks.title = false;
        record.readingMarks.titleReason.clear();
    }
    if (record.readingMarks.number && record.number) record.number->exact = false;
    if (record.readingMarks.title && record.title) record.title->exact = false;
    record.readSeconds += static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

}  // namespace vector
