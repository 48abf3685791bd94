// export-pdf FILE.pdf [--zoom Z] [--from N] [--to M] [--type T] [--out DIR]: writes pages of a PDF
// as numbered images, as the export window does: the same renderer, zoom, page names and types.
#include "cli/Commands.h"
#include "cli/ExitCodes.h"

#include "pdfexport/ExportNames.h"
#include "pdfexport/PageGeometry.h"
#include "pdfexport/PageRange.h"
#include "pdfexport/PageSaver.h"
#include "pdfexport/PdfDocument.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace cli {

namespace {

constexpr const char* kUsage =
    "usage: morvane-cli export-pdf FILE.pdf [--zoom Z] [--from N] [--to M] [--type T] [--out DIR]\n"
    "  --zoom Z   zoom in percent, 25 to 600 (default 100: 2.778 pixels per point, ~200 dpi)\n"
    "  --from N   first page (default 1)       --to M    last page (default the last)\n"
    "  --type T   PNG, JPG, JPEG, BMP, GIF or TIF (default PNG)\n"
    "  --out DIR  an existing folder (default the PDF's folder)\n"
    "Pages are written as DIR/<name>_页面_007.<type>, one line per page written on standard\n"
    "output.\n";

int BadArguments(const QString& message) {
    std::fprintf(stderr, "morvane-cli export-pdf: %s\n%s", qPrintable(message), kUsage);
    return kExitBadArguments;
}

struct Arguments {
    QString pdf;
    QString zoom = QString::number(pdfexport::kDefaultZoom);
    std::optional<QString> from, to;
    QString type = QStringLiteral("PNG");
    QString out;
};

// Fills `arguments`; an error message when the arguments cannot be used.
std::optional<QString> Parse(const QStringList& args, Arguments& arguments) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QLatin1String("--"))) {
            if (!arguments.pdf.isEmpty()) return QStringLiteral("more than one PDF file given");
            arguments.pdf = arg;
            continue;
        }
        if (i + 1 >= args.size()) return QStringLiteral("%1 needs a value").arg(arg);
        const QString value = args[++i];
        if (arg == QLatin1String("--zoom")) {
            arguments.zoom = value;
        } else if (arg == QLatin1String("--from")) {
            arguments.from = value;
        } else if (arg == QLatin1String("--to")) {
            arguments.to = value;
        } else if (arg == QLatin1String("--type")) {
            arguments.type = value;
        } else if (arg == QLatin1String("--out")) {
            arguments.out = value;
        } else {
            return QStringLiteral("unknown option %1").arg(arg);
        }
    }
    if (arguments.pdf.isEmpty()) return QStringLiteral("no PDF file given");
    return std::nullopt;
}

}  // namespace

int RunExportPdf(const QStringList& args) {
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::printf("%s", kUsage);
        return kExitOk;
    }
    Arguments arguments;
    if (const std::optional<QString> error = Parse(args, arguments)) return BadArguments(*error);

    const std::optional<int> zoom = pdfexport::ReadPageNumber(arguments.zoom);
    if (!zoom || *zoom < pdfexport::kMinZoom || *zoom > pdfexport::kMaxZoom)
        return BadArguments(
            QStringLiteral("the zoom must be 25 to 600, not '%1'").arg(arguments.zoom));
    const QString type = arguments.type.trimmed();
    switch (pdfexport::CheckExportType(type)) {
        case pdfexport::TypeCheck::Accepted:
            break;
        case pdfexport::TypeCheck::Unsafe:
            return BadArguments(
                QStringLiteral("the type must be letters and digits only, not '%1'").arg(type));
        case pdfexport::TypeCheck::Unsupported:
            return BadArguments(QStringLiteral("no image format for type '%1'").arg(type));
    }
    const QFileInfo pdfInfo(arguments.pdf);
    const QString folder = arguments.out.isEmpty() ? pdfInfo.absolutePath() : arguments.out;
    if (!QFileInfo(folder).isDir())
        return BadArguments(QStringLiteral("%1 is not a folder").arg(folder));

    pdfexport::PdfDocument document;
    const int pageCount = document.Open(arguments.pdf);
    if (pageCount <= 0) {
        std::fprintf(stderr, "morvane-cli export-pdf: cannot open %s as a PDF document\n",
                     qPrintable(arguments.pdf));
        return kExitFailed;
    }
    const pdfexport::PageRange range =
        pdfexport::ReadPageRange(arguments.from.value_or(QStringLiteral("1")),
                                 arguments.to.value_or(QString::number(pageCount)), pageCount);
    if (!range.refusal.isEmpty()) {
        return BadArguments(QStringLiteral("pages %1 to %2 are not within 1 to %3")
                                .arg(arguments.from.value_or(QStringLiteral("1")),
                                     arguments.to.value_or(QString::number(pageCount)))
                                .arg(pageCount));
    }
    if (range.clamped) {
        std::fprintf(stderr,
                     "morvane-cli export-pdf: the document has pages 1 to %d: writing %d to %d\n",
                     pageCount, range.first, range.last);
    }
    if (range.first > range.last) {
        std::fprintf(stderr,
                     "morvane-cli export-pdf: the first page is after the last: nothing written\n");
        return kExitFailed;
    }

    const QString base = pdfexport::ExportBaseName(QDir(folder).path(), pdfInfo.fileName());
    int written = 0, failed = 0;
    auto report = [&](const std::optional<pdfexport::SavedPage>& saved) {
        if (!saved) return;
        if (saved->written) {
            std::printf("%s\n", qPrintable(QDir::toNativeSeparators(saved->path)));
            std::fflush(stdout);
            ++written;
        } else {
            std::fprintf(stderr, "morvane-cli export-pdf: cannot write %s\n",
                         qPrintable(saved->path));
            ++failed;
        }
    };
    pdfexport::PageSaver saver;
    for (int page = range.first; page <= range.last; ++page) {
        const int pageZoom = pdfexport::RenderableZoom(document.PagePointSize(page), *zoom);
        if (pageZoom > 0 && pageZoom < *zoom) {
            std::fprintf(stderr,
                         "morvane-cli export-pdf: page %d is too large at zoom %d: written at %d\n",
                         page, *zoom, pageZoom);
        }
        const QImage picture = pageZoom > 0 ? document.RenderPage(page, pageZoom) : QImage();
        if (picture.isNull()) {
            std::fprintf(stderr, "morvane-cli export-pdf: cannot render page %d\n", page);
            ++failed;
            continue;
        }
        report(saver.Submit(picture, pdfexport::ExportFilePath(base, page, type)));
    }
    report(saver.Finish());
    return failed == 0 && written > 0 ? kExitOk : kExitFailed;
}

}  // namespace cli
