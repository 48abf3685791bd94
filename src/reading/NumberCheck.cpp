/*
 * Rewrites a drawing number to begin with J, and judges the number read on a result against its
 * source's, the first verdict that applies ending the check. The check reuses the rewriting rule,
 * so changing that rule also changes which results are confirmed.
 */
#include "reading/NumberCheck.h"

#include "reading/CellContent.h"
#include "reading/DrawingNumber.h"

#include <QRegularExpression>

namespace reading {

QString NumberWithInitialJ(const QString& number) {
    if (number.isEmpty() || number.startsWith(u'J')) return number;
    // A leading figure belongs to the sheet number, so it is kept.
    if (number[0].isDigit()) return QStringLiteral("J") + number;
    return QStringLiteral("J") + number.mid(1);
}

bool TakesInitialJ(const QString& number) {
    static const QRegularExpression figuresFirst(
        QStringLiteral("^[0-9]{1,3}[A-Z]?([-./][0-9]{1,3}[A-Z]?)?$"));
    // Tested first because the pattern above would accept a text like "1/100".
    if (number.isEmpty() || !ScaleOrDate(number).isEmpty()) return false;
    return ParseDrawingNumber(number).has_value() || figuresFirst.match(number).hasMatch();
}

NumberCheck CheckWrittenNumber(const Reading& source, const Reading& result, bool initialToJ) {
    const QString& written = result.text;
    const QString& original = source.text;
    if (written.isEmpty())
        return {NumberVerdict::ResultUnreadable, QStringLiteral("图号核对：结果页上读不出图号")};
    // Comes before the source is looked at, so a missing J is reported even when the source is
    // unreadable.
    if (initialToJ && !written.startsWith(u'J')) {
        return {NumberVerdict::MissingJ,
                QStringLiteral("图号核对：结果页图号“%1”不以J开头").arg(written)};
    }
    if (original.isEmpty()) {
        return {NumberVerdict::InitialOnly,
                initialToJ
                    ? QStringLiteral("图号核对：结果页图号“%1”以J开头；原图图号读不出，未比对")
                          .arg(written)
                    : QStringLiteral("图号核对：原图图号读不出，未比对")};
    }
    // For "01" → "J01" the tails differ ("01" against "1"); the second comparison accepts it.
    const bool same = initialToJ ? written.mid(1) == original.mid(1) ||
                                       written == NumberWithInitialJ(original)
                                 : written == original;
    if (!same) {
        return {
            NumberVerdict::Differs,
            QStringLiteral("图号核对：结果页图号“%1”与原图图号“%2”不符").arg(written, original)};
    }
    return {NumberVerdict::Confirmed, QStringLiteral("图号核对：“%1”无误").arg(written)};
}

}  // namespace reading
