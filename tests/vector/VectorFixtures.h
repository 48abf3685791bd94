// What the vector route's tests share: the sample set's standard frame, the words a PDF shows
// (read by poppler's pdftotext, not by the program), and the images its pages draw.
#pragma once

#include "testkit/VectorSets.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace vectortest {

// Writes the sample set's standard frame "竣工图框.png" (A3 at 150 dpi) into the folder; its path.
QString WriteStandardFramePng(const QString& folder);
// The frame's title and number cells (inside their rules), in frame pixels.
QRectF FrameTitleCell();
QRectF FrameNumberCell();
// A frame pixel rectangle on the A3 page the frame is printed on: points, y down.
QRectF FramePixelsToPoints(const QRectF& pixels);

struct Word {
    QString text;  // compatibility forms folded (a Kangxi radical reads as its ideograph)
    QRectF box;    // points, y down from the page's top-left corner as shown
};
// The words pdftotext finds on page `page` (from 1); empty when it cannot run.
std::vector<Word> WordsOf(const QString& pdf, int page);
// The words' texts joined without spaces, for looking a text up whatever the word breaks.
QString TextOf(const std::vector<Word>& words);
// The text of the words whose middles lie in `area` (points, y down), left to right.
QString TextIn(const std::vector<Word>& words, const QRectF& area);

// The size of page `page` as shown, in points; empty when it cannot be read.
QSizeF PageSize(const QString& pdf, int page);
// How many image XObjects page `page` draws (forms included), and how many different ones the
// whole document holds.
int ImagesOnPage(const QString& pdf, int page);
int DistinctImages(const QString& pdf);
int PageCount(const QString& pdf);
// The outline's titles, in order.
QStringList Bookmarks(const QString& pdf);

}  // namespace vectortest
