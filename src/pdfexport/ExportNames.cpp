/*
 * Builds the paths of the exported page images and checks the type that ends them. ExportBaseName
 * joins folder and PDF name, and ExportFilePath adds page and type to that base. CheckExportType
 * sends a sample through the same path builder, so check and export agree on the form of the name,
 * and TypeRefusalMessage puts its result into words.
 */
#include "pdfexport/ExportNames.h"

#include "imaging/ImageFile.h"

#include <QDir>

#include <algorithm>

namespace pdfexport {

namespace {

const QString kPdfEnding = QStringLiteral(".pdf");

// std::sort is not stable, so names that differ only in letter case need the second comparison to
// get a fixed order.
bool NameLess(const QString& a, const QString& b) {
    const int order = QString::compare(a, b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
}

}  // namespace

QStringList ListPdfFiles(const QString& folder) {
    const QDir dir(folder);
    QStringList names;
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (name.endsWith(kPdfEnding, Qt::CaseInsensitive)) names.append(name);
    }
    std::sort(names.begin(), names.end(), NameLess);
    return names;
}

QString ExportBaseName(const QString& folder, const QString& pdfFileName) {
    QString name = pdfFileName;
    if (name.endsWith(kPdfEnding, Qt::CaseInsensitive)) name.chop(kPdfEnding.size());
    return folder + QLatin1Char('/') + name;
}

QString PageNumberField(int page) {
    const QString digits = QString::number(page);
    // For 7 the padded text is "00007", whose last three characters are "007"; 1000 cut that way
    // would become "000", so it skips the cut.
    return page >= 1000 ? digits : (QStringLiteral("0000") + digits).right(3);
}

QString ExportFilePath(const QString& base, int page, const QString& type) {
    return base + QStringLiteral("_页面_") + PageNumberField(page) + QLatin1Char('.') +
           type.trimmed();
}

TypeCheck CheckExportType(const QString& type) {
    const QString trimmed = type.trimmed();
    if (trimmed.isEmpty()) return TypeCheck::Unsafe;
    for (const QChar c : trimmed) {
        // Blanks inside the type, as in "P NG", are refused here too; letters of other scripts
        // pass and are left to the format lookup.
        if (!c.isLetterOrNumber()) return TypeCheck::Unsafe;
    }
    // The same test SaveImageFile makes, on a name as the export builds it.
    const QString sample = ExportFilePath(QStringLiteral("x"), 1, trimmed);
    return imaging::FormatForPath(sample) == imaging::ImageFormat::None ? TypeCheck::Unsupported
                                                                        : TypeCheck::Accepted;
}

QString TypeRefusalMessage(TypeCheck check, const QString& type) {
    switch (check) {
        case TypeCheck::Accepted:
            return {};
        case TypeCheck::Unsafe:
            if (type.trimmed().isEmpty()) return QStringLiteral("没有填写类型，未导出任何图片！");
            return QStringLiteral("类型“%1”只能由字母和数字组成，未导出任何图片！")
                .arg(type.trimmed());
        case TypeCheck::Unsupported:
            return QStringLiteral(
                       "不支持类型“%1”（可用PNG、JPG、JPEG、BMP、GIF、TIF），未导出任何图片！")
                .arg(type.trimmed());
    }
    return {};
}

}  // namespace pdfexport
