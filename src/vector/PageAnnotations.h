// A source page's annotations (revision clouds, comments, stamps as markups) carried onto the
// result page built from it, moved and scaled with the part of the drawing they lie on.
//
// An annotation goes with the place that holds the middle of its rectangle: its rectangle, its
// points (quad points, ink, vertices, line ends) and its appearance are mapped as that place's
// content is. One that lies on no place (over the removed title block) is left out and named.
// Popups are left to the viewer, which makes its own; links and form fields point into the source
// and are left out and named too. The copies lose their links to the source page (/P, /Popup,
// /Parent, /IRT): the result page is set as their page when it is written.
//
// Places: an area in pixels of the page as the pass left it (y down), and the mapping from the
// source page's default user space to the result page's (points, y up).
#pragma once

#include <QRectF>
#include <QStringList>
#include <QTransform>

#include <qpdf/QPDFObjectHandle.hh>

#include <functional>
#include <vector>

class QPDFPageObjectHelper;

namespace vector {

struct AnnotationPlace {
    QRectF area;        // pixels of the page as the pass left it
    QTransform toPage;  // source user space to the result page
};

struct CarriedAnnotations {
    std::vector<QPDFObjectHandle> kept;  // objects of the result, placed
    QStringList leftOut;                 // each left out: its kind and its text, if any
};

// `userToPixels`: the source page's user space to the pixels the places' areas are in; `copy`
// brings a source object into the result (as the document copies everything else). With `pdfa`
// the result is to be PDF/A: an annotation without an appearance is left out and named, the
// others are made printable and visible, as PDF/A wants them.
CarriedAnnotations CarryAnnotations(QPDFPageObjectHelper& sourcePage,
                                    const QTransform& userToPixels,
                                    const std::vector<AnnotationPlace>& places,
                                    const std::function<QPDFObjectHandle(QPDFObjectHandle)>& copy,
                                    bool pdfa = false);

}  // namespace vector
