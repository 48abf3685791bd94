/*
 * Fills in titles and numbers left pending by rendering their area of the page and reading the
 * picture. Complete passes both fields of a record to Parts::Read, which opens the document and
 * creates the reader on first need and keeps them for later records.
 */
#include "vector/CloseReading.h"

#include "pdfexport/PdfDocument.h"
#include "reading/TextReader.h"

#include <QElapsedTimer>

namespace vector {

struct CloseReader::Parts {
    QString pdfPath;
    int zoom = 0;
    bool opened = false;
    pdfexport::PdfDocument document;
    std::unique_ptr<reading::TextReader> reader;

    void Read(int page, std::optional<TextReadingRecord>& reading, reading::TextKind kind) {
        if (!reading || reading->pendingArea.isEmpty()) return;
        const QRect area = reading->pendingArea;
        // A kept initial replaces the first character read: initial "A" and a reading of "4-101"
        // give "A-101".
        const QString initial = reading->initial;
        // Clears the pending area before any step can fail, so each early return below leaves a
        // record without text.
        reading = TextReadingRecord{};
        if (!opened) {
            // Set before Open, so opening is tried only once.
            opened = true;
            document.Open(pdfPath);
        }
        const QImage close = document.RenderArea(page, zoom, area);
        if (close.isNull()) return;
        if (!reader) reader = std::make_unique<reading::TextReader>();
        if (!reader->Ready()) return;
        const reading::Reading read = reader->Read(close, close.rect(), kind);
        if (read.text.isEmpty()) return;
        // The pass wrote the number's initial anew: the source's cell has the old one.
        reading->text = initial.isEmpty() ? read.text : initial + read.text.mid(1);
        reading->confidence = read.confidence;
    }
};

CloseReader::CloseReader(QString pdfPath, int zoom) : parts_(std::make_unique<Parts>()) {
    parts_->pdfPath = std::move(pdfPath);
    parts_->zoom = zoom;
}

CloseReader::~CloseReader() = default;

void CloseReader::Complete(PageRecord& record) {
    QElapsedTimer timer;
    timer.start();
    parts_->Read(record.page, record.title, reading::TextKind::Title);
    parts_->Read(record.page, record.number, reading::TextKind::Number);
    // Added to the time the record already carries.
    record.readSeconds += static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

}  // namespace vector
