// Where a PDF page's content lies on the page as it is shown and rendered.
//
// A page's content is drawn in its default user space (points, 1/72 inch, y up). It is shown
// through its box (the crop box within the media box) turned by its /Rotate. The renderer fills a
// canvas with exactly that box as shown; the analysis then works in the canvas's pixels (y down).
// Here: "shown" coordinates are points from the top-left corner of the page as shown, y down.
#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QTransform>

class QPDFPageObjectHelper;

namespace vector {

struct PageSpace {
    QRectF box;        // the box in default user space: left, bottom as x, y; width, height
    int rotate = 0;    // 0, 90, 180 or 270, clockwise
    double userUnit = 1;

    // The page as shown, in points: the box's sides, exchanged for a quarter turn.
    QSizeF ShownSize() const;
    // From default user space to shown points (y down).
    QTransform UserToShown() const;
    // From default user space to the pixels of a canvas of `canvas` pixels showing the page.
    QTransform UserToCanvas(QSizeF canvas) const;
};

// From a canvas's pixels to those of the canvas turned by `degrees` as the pass turns a leaning
// page (imaging::RotateCanvas); the identity for 0.
QTransform CanvasTurn(QSize canvas, double degrees);

// The page's space: its crop box (else the media box) within the media box, its rotation
// brought into 0..270. An empty box when the page has none that can be read.
PageSpace ReadPageSpace(QPDFPageObjectHelper& page);

}  // namespace vector
