#include "vector/CellReading.h"

#include "pdfexport/PdfDocument.h"
#include "reading/NumberCheck.h"
#include "reading/TextNormalisation.h"
#include "reading/TextReader.h"
#include "vector/PageAnalyser.h"
#include "vector/PageSpace.h"

#include <QElapsedTimer>

namespace vector {

namespace {

// What an exact reading becomes: compatibility forms folded (a font's map may give the Kangxi
// radical for 工), then the rules a read text gets.
QString NormaliseExact(const QString& text, reading::TextKind kind) {
    const QString folded = text.normalized(QString::NormalizationForm_KC);
    if (kind == reading::TextKind::Title) return reading::NormaliseTitle(folded);
    QString number = reading::FoldWidths(folded);
    number.remove(u' ');
    return number;
}

}  // namespace

struct CellReader::Parts {
    QString pdfPath;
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
            document.Open(pdfPath);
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

CellReader::CellReader(QString pdfPath, int zoom) : parts_(std::make_unique<Parts>()) {
    parts_->pdfPath = std::move(pdfPath);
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
    record.readSeconds += static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

}  // namespace vector
