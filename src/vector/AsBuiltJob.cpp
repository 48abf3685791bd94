/*
 * Checks a PDF drawing set, has its pages analysed one by one and assembles the results into a new
 * document. RunAsBuilt drives this: CheckDrawingSet and the frame measurement come first, then the
 * pages are analysed by worker processes or in this process, and both ways feed one lambda that
 * places a page and appends its record. RunAnalysisWorker is the other end of the pipe and answers
 * one record for each page request. The records must arrive in page order, because a page's
 * position in the result list stands for its number. The document is written only after the last
 * page has been placed.
 */
#include "vector/AsBuiltJob.h"

#include "pack/DocumentMetadata.h"
#include "pdfexport/PdfDocument.h"
#include "pdfexport/WorkerPool.h"
#include "vector/AsBuiltDocument.h"
#include "vector/CellReading.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <exception>

namespace vector {

namespace {

// Messages can span several lines, but the refusals are single sentences. Trimming also drops the
// carriage return of a Windows line end: "bad table\r\nmore" becomes "bad table".
QString FirstLine(const std::string& text) {
    return QString::fromStdString(text).section(u'\n', 0, 0).trimmed();
}

// Opens the set with qpdf, refusing what cannot be carried over faithfully. Empty when it opened;
// `passwordRefused` tells a refusal for want of the right password.
QString OpenSet(QPDF& pdf, const QString& path, const QString& password,
                bool* passwordRefused = nullptr) {
    // The QPDFExc handler must come before the general one: QPDFExc derives from std::exception,
    // and the error code that tells a password refusal from damage would otherwise be out of
    // reach.
    try {
        // This only keeps qpdf from printing its warnings. They are still collected, and the
        // anyWarnings test below depends on that.
        pdf.setSuppressWarnings(true);
        const QByteArray given = password.toUtf8();
        pdf.processFile(path.toLocal8Bit().constData(), given.constData());
    } catch (const QPDFExc& e) {
        if (e.getErrorCode() == qpdf_e_password) {
            if (passwordRefused) *passwordRefused = true;
            return password.isEmpty()
                       ? QStringLiteral("%1 needs a password to open: give its password").arg(path)
                       : QStringLiteral("the password given for %1 is wrong").arg(path);
        }
        return QStringLiteral("%1 is damaged: %2").arg(path, FirstLine(e.getMessageDetail()));
    } catch (const std::exception& e) {
        return QStringLiteral("%1 cannot be read: %2").arg(path, FirstLine(e.what()));
    }
    // An encrypted set that opened (with its password, or with none when it only restricts
    // printing or copying) is read decrypted; the result is written without the encryption.
    // qpdf repairs what it can (a lost cross-reference table, a cut-off end) and says so: a set
    // that needed repair may have lost pages or parts of pages, so it is not taken as it is.
    if (pdf.anyWarnings()) {
        // getWarnings hands the list over and clears it, so it is called once, after anyWarnings,
        // and the copy is kept for the message.
        const std::vector<QPDFExc> warnings = pdf.getWarnings();
        const QString first =
            warnings.empty() ? QString() : FirstLine(warnings.front().getMessageDetail());
        return QStringLiteral("%1 is damaged (%2): repair it first, for example by printing it "
                              "to a PDF again")
            .arg(path, first);
    }
    return {};
}

// Stands in for a page that gave no usable record. With the outcome Skipped it does not count as
// converted, and BookmarkOf shows its reason in place of a number and title.
PageRecord FailedRecord(int page, const QString& fileName) {
    PageRecord record;
    record.page = page;
    record.file = QStringLiteral("%1 第%2页").arg(fileName).arg(page);
    record.outcome = processing::PassOutcome::Skipped;
    record.reason = processing::Because(processing::ReasonCode::PageUnreadable,
                                        imaging::FileError::Damaged);
    return record;
}

// The two numbers are written as 32-bit values in the order RunAnalysisWorker reads them back. A
// change of type or order here must be made there too. Page 3 is sent as 3 and 2.
QByteArray PageRequest(int page, int offset) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << static_cast<qint32>(page) << static_cast<qint32>(offset);
    return bytes;
}

}  // namespace

// Only the last suffix is dropped: /sets/plan.v2.pdf gives /sets/OK/plan.v2.pdf. The folder is not
// made here; RunAsBuilt does that once nothing speaks against the set.
QString AsBuiltOutputPath(const QString& pdfPath) {
    const QFileInfo info(pdfPath);
    return QDir(info.absolutePath()).filePath(QStringLiteral("OK/") + info.completeBaseName() +
                                              QStringLiteral(".pdf"));
}

// Goes from cheap to costly: file attributes and size, then parsing by qpdf, then opening by the
// renderer. The size must be tested before OpenSet reads the file. A file of exactly kMaxSetBytes
// still passes.
QString CheckDrawingSet(const QString& pdfPath, const QString& password, bool* passwordRefused) {
    const QFileInfo info(pdfPath);
    if (!info.exists()) return QStringLiteral("%1 does not exist").arg(pdfPath);
    if (!info.isFile()) return QStringLiteral("%1 is not a file").arg(pdfPath);
    if (!info.isReadable()) return QStringLiteral("%1 cannot be read").arg(pdfPath);
    if (info.size() > kMaxSetBytes)
        return QStringLiteral("%1 is too large (%2 MB; at most %3 MB)")
            .arg(pdfPath)
            .arg(info.size() >> 20)
            .arg(kMaxSetBytes >> 20);
    QPDF pdf;
    if (const QString refusal = OpenSet(pdf, pdfPath, password, passwordRefused);
        !refusal.isEmpty())
        return refusal;
    int pages = 0;
    // A set that opened can still throw here, because the page tree is only walked when the pages
    // are asked for.
    try {
        pages = static_cast<int>(QPDFPageDocumentHelper(pdf).getAllPages().size());
    } catch (const std::exception& e) {
        return QStringLiteral("%1 is damaged: %2").arg(pdfPath, FirstLine(e.what()));
    }
    if (pages == 0) return QStringLiteral("%1 has no pages").arg(pdfPath);
    if (pages > kMaxSetPages)
        return QStringLiteral("%1 has %2 pages: at most %3 are taken")
            .arg(pdfPath)
            .arg(pages)
            .arg(kMaxSetPages);
    // Pages are analysed through the renderer but built through qpdf, so both must find the same
    // number of pages. At least one page is certain by now, so a renderer that reports none is
    // refused as well.
    pdfexport::PdfDocument rendering;
    if (rendering.Open(pdfPath, password) != pages)
        return QStringLiteral("%1 is damaged: its pages cannot all be read").arg(pdfPath);
    return {};
}

int AsBuiltResult::Converted() const {
    return static_cast<int>(std::count_if(pages.begin(), pages.end(), [](const PageRecord& page) {
        return page.outcome == processing::PassOutcome::Done;
    }));
}

QString NoneConvertedText(processing::ProcessingMode mode) {
    return mode == processing::ProcessingMode::SwapFrame
               ? QStringLiteral("未生成：没有一页套用了图框")
               : QStringLiteral("未生成：没有一页完成处理");
}

// The name is "number title" only when both are there; with one missing it falls back to the page,
// and the note of doubt is dropped, as no reading is shown. The scale note is added in either
// case. Number A-01, title Plan, a doubted reading and a scale of 0.5 give "A-01 Plan（请核对，按 50%
// 缩放）".
QString BookmarkOf(const PageRecord& record) {
    const QString page = QStringLiteral("第%1页").arg(record.page);
    if (record.outcome == processing::PassOutcome::Skipped)
        return page + QStringLiteral(" 跳过：") + record.reason.TextChinese();
    const QString number = record.number ? record.number->text : QString();
    const QString title = record.title ? record.title->text : QString();
    QStringList notes;
    const bool doubted = record.readingMarks.number || record.readingMarks.title;
    if (!number.isEmpty() && !title.isEmpty() && doubted)
        notes << QStringLiteral("请核对");
    if (const QString note = ScaleNote(record); !note.isEmpty()) notes << note;
    const QString name = !number.isEmpty() && !title.isEmpty() ? number + u' ' + title : page;
    return notes.isEmpty() ? name
                           : name + QStringLiteral("（") + notes.join(QStringLiteral("，")) +
                                 QStringLiteral("）");
}

QString ScaleNote(const PageRecord& record) {
    // The limit lies where rounding to whole percents would show 100: a scale of 0.994 is noted as
    // 99%, while 0.996 gets no note.
    constexpr double kOwnScale = 0.995;  // below this the drawing was made smaller
    if (record.placement != PagePlacement::Composed || record.drawingScale >= kOwnScale) return {};
    return QStringLiteral("按 %1% 缩放").arg(qRound(record.drawingScale * 100));
}

AsBuiltResult RunAsBuilt(const AsBuiltRequest& request, AsBuiltObserver& observer) {
    AsBuiltResult result;
    result.output = request.output.isEmpty() ? AsBuiltOutputPath(request.pdfPath) : request.output;
    // Returns a copy of the result as filled so far, so a passwordRefused set by CheckDrawingSet
    // reaches the caller.
    const auto refuse = [&result](const QString& why) {
        result.refused = true;
        result.error = why;
        return result;
    };
    if (const QString why =
            CheckDrawingSet(request.pdfPath, request.password, &result.passwordRefused);
        !why.isEmpty())
        return refuse(why);
    // Canonical paths see through links and relative parts. They are empty for a file that does
    // not exist, hence the test for existence first.
    const QFileInfo output(result.output);
    if (output.exists() && output.canonicalFilePath() == QFileInfo(request.pdfPath).canonicalFilePath())
        return refuse(QStringLiteral("the result would replace the set itself"));

    AnalysisSetup setup;
    // The setup is also sent to worker processes, so the path is made absolute and does not depend
    // on their working folder.
    setup.pdfPath = QFileInfo(request.pdfPath).absoluteFilePath();
    setup.zoom = request.zoom;
    setup.options = request.options;
    // Writing the result is the point of the command.
    setup.options.autoSave = true;
    setup.readText = request.readText;
    setup.password = request.password;
    FrameMeasurement frame;
    if (!request.standardFrame.isEmpty()) {
        frame = MeasureStandardFrame(request.standardFrame, request.zoom, setup.options);
        if (!frame.error.isEmpty()) return refuse(frame.error);
        observer.FrameMeasured(frame);
        setup.frame = frame.frame;
        const QString path = QFileInfo(request.standardFrame).absoluteFilePath();
        if (path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
            setup.framePdfPath = path;
        } else {
            setup.frameImagePath = path;
        }
    }

    // Opened anew, since CheckDrawingSet's own QPDF is gone. It is declared before the document,
    // which refers to it, and so is destroyed after it.
    QPDF source;
    if (const QString why = OpenSet(source, request.pdfPath, request.password); !why.isEmpty())
        return refuse(why);
    if (!QDir().mkpath(output.absolutePath()))
        return refuse(QStringLiteral("cannot make the folder %1").arg(output.absolutePath()));
    AsBuiltDocument document(source);
    document.SetPdfa(request.pdfa);
    if (!request.standardFrame.isEmpty()) {
        const QString why =
            document.SetStandardFrame({request.standardFrame, frame.frame, frame.image.size()});
        if (!why.isEmpty()) return refuse(why);
    }
    const int count = static_cast<int>(QPDFPageDocumentHelper(source).getAllPages().size());
    const QString fileName = QFileInfo(request.pdfPath).fileName();
    CellReader cellReader(setup.pdfPath, request.zoom, request.password);
    // Places one page for both ways of analysing. The title and number are read from glyphs that
    // AddPage collects, so the page first goes in under a provisional bookmark and RenameLast sets
    // the final one. Both that call and AnnotationsLeftOut refer to the page added last, so no
    // other page may be added in between.
    const auto place = [&](PageRecord record) {
        std::vector<std::vector<FoundGlyph>> glyphs;
        if (!document.AddPage(record, BookmarkOf(record), &glyphs)) {
            // Its content could not be read: the page goes in as it is, and says so.
            const int page = record.page;
            record = FailedRecord(page, fileName);
        } else if (record.placement != PagePlacement::Unchanged) {
            cellReader.Read(record, glyphs);
            record.annotationsLeftOut = document.AnnotationsLeftOut();
            record.drawingScale = document.DrawingScale();
        }
        document.RenameLast(BookmarkOf(record));
        result.pages.push_back(std::move(record));
        observer.PageFinished(result.pages.back(), static_cast<int>(result.pages.size()), count);
    };
    const auto stop = [&observer] { return observer.StopRequested(); };

    bool onWorkers = false;
    if (request.jobs > 1 && !request.workerProgram.isEmpty() && count > 1) {
        std::vector<QByteArray> requests;
        for (int page = 1; page <= count; ++page)
            requests.push_back(PageRequest(page, page - 1));
        // place appends without looking at the index, so this relies on answers being handed over
        // in the order of the requests.
        const pdfexport::WorkerPoolSetup pool{
            request.workerProgram,
            {QString::fromLatin1(pdfexport::kWorkerArgument), QStringLiteral("asbuilt")},
            Serialise(setup),
            request.jobs};
        onWorkers = pdfexport::RunOnWorkers(
            pool, requests,
            [&](int index, QByteArray answer) {
                PageRecord record;
                // Request 0 is page 1, hence index + 1. An undecodable answer still yields a
                // record, which keeps the count and the positions right.
                if (!Deserialise(answer, record)) record = FailedRecord(index + 1, fileName);
                place(std::move(record));
            },
            stop);
    }
    if (!onWorkers) {
        PageAnalyser analyser(setup);
        if (const QString why = analyser.Open(); !why.isEmpty()) return refuse(why);
        // Continues after the pages already placed: if the workers delivered 7 of 20, this starts
        // at page 8 and none goes in twice.
        for (int page = static_cast<int>(result.pages.size()) + 1; page <= count; ++page) {
            if (stop()) break;
            place(analyser.Analyse(page, page - 1));
        }
    }
    // Tested before the conversion count, so that a run stopped early is not reported as one in
    // which no page was converted.
    if (static_cast<int>(result.pages.size()) < count) {
        result.stopped = true;
        result.error = QStringLiteral("stopped: nothing written");
        return result;
    }
    if (result.Converted() == 0) {
        result.noneConverted = true;
        result.error = setup.options.mode == processing::ProcessingMode::SwapFrame
                           ? QStringLiteral("nothing written: no page took the standard frame")
                           : QStringLiteral("nothing written: no page was converted");
        return result;
    }
    result.glyphsLeftOut = document.GlyphsLeftOut();
    pack::DocumentMetadata metadata;
    metadata.title = QFileInfo(request.pdfPath).completeBaseName();
    metadata.producer = QStringLiteral("Morvane " MORVANE_VERSION);
    const QDateTime now = QDateTime::currentDateTime();
    // Cuts the time to a whole second, the finest step of a PDF date: 12:00:05.750 becomes
    // 12:00:05.000.
    metadata.created = now.addMSecs(-now.time().msec());
    result.error = document.Write(result.output, metadata, request.pdfa);
    result.written = result.error.isEmpty();
    result.equalNumbers = EqualNumbers(result.pages);
    if (result.written && request.verify && frame.frame.measured) {
        result.numberWarnings =
            CheckWrittenNumbers(result.output, {setup.pdfPath, request.password, request.zoom},
                                frame.frame, frame.image.size(), result.pages);
        // Pages count from 1 and the list from 0: a warning for page 12 goes to entry 11. This
        // holds because all pages are present, in order, once the stop test has passed.
        for (const WrittenNumberWarning& warning : result.numberWarnings)
            result.pages[static_cast<size_t>(warning.page - 1)].warnings.push_back(warning.warning);
    }
    return result;
}

// The first frame is the setup, and each later one is a page request. The end of the input is the
// normal way out and returns 0; a missing setup or an answer that cannot be written returns 1.
int RunAnalysisWorker() {
    QByteArray greeting;
    if (!pdfexport::ReadFrame(0, greeting)) return 1;
    AnalysisSetup setup;
    const bool understood = Deserialise(greeting, setup);
    PageAnalyser analyser(setup);
    // A worker that could not open the set keeps running and answers each request with a failed
    // record, so the other side is not left waiting for an answer.
    const bool open = understood && analyser.Open().isEmpty();
    const QString fileName = QFileInfo(setup.pdfPath).fileName();
    QByteArray request;
    while (pdfexport::ReadFrame(0, request)) {
        // Page 0 lies outside the accepted range, so an empty request ends in a failed record and
        // not in an analysis.
        qint32 page = 0, offset = 0;
        QDataStream in(request);
        in >> page >> offset;
        const PageRecord record =
            open && page >= 1 && page <= analyser.PageCount() ? analyser.Analyse(page, offset)
                                                             : FailedRecord(page, fileName);
        if (!pdfexport::WriteFrame(1, Serialise(record))) return 1;
    }
    return 0;
}

}  // namespace vector
