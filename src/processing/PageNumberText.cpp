/*
 * Converts between the page numbering settings and the text stamped on a page. The two typed texts
 * become a template holding sample numbers; for stamping, the template is cut at those numbers and
 * its literal pieces are joined again around the real page and total. Composing therefore relies
 * on the cuts falling where building put its numbers and its space.
 */
#include "processing/PageNumberText.h"

#include "imaging/Rounding.h"

namespace processing {

namespace {

const QString kDi = QStringLiteral("第");
const QString kGong = QStringLiteral("共");
const QString kYe = QStringLiteral("页");

int ReadNumber(QStringView text) {
    return imaging::TryRoundToInt(imaging::LeadingNumber(text)).value_or(0);
}

// A space counts as part of a number, so the gap in "第1页 共10页" makes a cut of its own and the
// template gives four pieces: 第, 页, 共, 页.
bool IsNumberCharacter(QChar c) {
    return (c >= u'0' && c <= u'9') || c == u' ';
}

}  // namespace

int ReadPageNumber(const QString& text) {
    QString bare = text;
    // Removed wherever they stand, so digits on either side join: "第1页共10页" reads as 110.
    bare.remove(QLatin1Char(' ')).remove(kDi).remove(kGong).remove(kYe);
    return ReadNumber(bare);
}

PageNumberTemplate BuildPageNumberTemplate(const QString& currentPageText,
                                           const QString& totalPagesText) {
    const int n = ReadPageNumber(currentPageText);
    QString current;
    if (n > 0) {
        current = currentPageText.startsWith(kDi) ? kDi + QString::number(n) + kYe + u' '
                                                  : QString::number(n);
    }
    const int m = ReadPageNumber(totalPagesText);
    QString total;
    if (m > 0) {
        total = totalPagesText.startsWith(kGong) ? kGong + QString::number(m) + kYe
                                                 : QString::number(m);
    }
    // A styled first half already ends in a space, yet "第1页" with "10" still gets the slash: "第1页
    // /10".
    const bool bothStyled = current.startsWith(kDi) && total.startsWith(kGong);
    if (!current.isEmpty() && !total.isEmpty() && !bothStyled) total.prepend(u'/');
    return {(current + total).trimmed(), QStringLiteral("页码样例：") + current + total};
}

QStringList TemplatePieces(const QString& templateText) {
    QStringList pieces;
    QString piece;
    bool inNumber = false;
    for (const QChar c : templateText) {
        if (IsNumberCharacter(c)) {
            if (!inNumber) {
                pieces << piece;
                piece.clear();
            }
            inNumber = true;
        } else {
            piece += c;
            inNumber = false;
        }
    }
    // Added even when empty: "1/10" has to give "", "/", "" to count as two numbers.
    if (!templateText.isEmpty()) pieces << piece;
    return pieces;
}

QString ComposePageNumberText(const QString& templateText, qint64 n, qint64 t) {
    const QStringList p = TemplatePieces(templateText);
    const QString page = QString::number(n), total = QString::number(t);
    switch (p.size()) {
        case 0:
        case 1:
            return page;
        case 2:
            return p[0] + page + p[1];
        case 3:
            return p[0] + page + p[1] + total + p[2];
        default:
            // The halves of "第1页 共10页" and "第1页 /10": the space between them is part of the
            // cut, so it is put back here.
            return p[0] + page + p[1] + u' ' + p[2] + total + p[3];
    }
}

QSize ReadPageNumberArea(const QString& areaText) {
    const QStringList parts = areaText.trimmed().toUpper().split(QLatin1Char('X'));
    if (parts.size() < 2) return {0, 0};
    // A third part, as in "350X90X2", is ignored.
    return {ReadNumber(parts[0]), ReadNumber(parts[1])};
}

}  // namespace processing
