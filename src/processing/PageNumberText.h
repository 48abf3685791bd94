// The texts of page numbering: the template built from the current-page and total-pages settings,
// the text stamped on a page from that template, and the size of the page-number area.
//
// A template holds at most two numbers, the current page and the total; the literal text around
// them gives the form: "1", "1/10", "第1页", "1/共10页", "第1页 共10页", "第1页 /10". Stamping puts
// the page number n in place of the first number and the total t in place of the second.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace processing {

// The number a page text holds: every " ", "第", "共" and "页" removed, then the number at the
// start rounded half to even. 0 when there is none or it does not fit a 32-bit integer.
int ReadPageNumber(const QString& text);

struct PageNumberTemplate {
    QString text;    // the template, blanks at both ends removed
    QString sample;  // the status-line sample: "页码样例：" and both parts, untrimmed
};

// The template for the current-page and total-pages texts as typed. A current page text that
// begins with "第" gives the form 第n页 (followed by a space), a total text that begins with "共"
// the form 共m页; a number of 0 or less gives an empty part. Two parts not both styled are
// joined by "/".
PageNumberTemplate BuildPageNumberTemplate(const QString& currentPageText,
                                           const QString& totalPagesText);

// The literal pieces of a template: the template cut at every run of digits and spaces. A
// template that starts (ends) with a number has an empty first (last) piece; "" gives none.
QStringList TemplatePieces(const QString& templateText);

// The text stamped for page number n of t pages in the template's form:
//   no piece or one piece:  n
//   A, B:                   A n B              ("1" -> n, "第1页" -> 第n页)
//   A, B, C:                A n B t C          ("1/10" -> n/t, "1/共10页" -> n/共t页)
//   A, B, C, D (or more):   A n B, a space, C t D   ("第1页 共10页" -> 第n页 共t页)
// Numbers are plain decimal.
QString ComposePageNumberText(const QString& templateText, qint64 n, qint64 t);

// The page-number area "350X90" (trimmed, any letter case for the X): width and height, each
// the number at the start of its part rounded half to even. No "X", or a number that does not
// fit, gives 0 for that side (no "X": both).
QSize ReadPageNumberArea(const QString& areaText);

}  // namespace processing
