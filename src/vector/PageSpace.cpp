/*
 * Builds the affine maps that lead from a page's user space to the pixels the analysis works in.
 * ReadPageSpace takes box and rotation from the page, UserToShown flips and turns by them, and
 * UserToCanvas scales that to a rendering. CanvasTurn follows on from there, for a canvas turned
 * by its lean.
 */
#include "vector/PageSpace.h"

#include "imaging/Rotation.h"

#include <qpdf/QPDFPageObjectHelper.hh>

#include <cmath>

namespace vector {

namespace {

// A rectangle array as (left, bottom, width, height); empty when it is not one.
QRectF BoxOf(QPDFObjectHandle array) {
    if (!array.isRectangle()) return {};
    const QPDFObjectHandle::Rectangle r = array.getArrayAsRectangle();
    const double left = std::min(r.llx, r.urx), right = std::max(r.llx, r.urx);
    const double bottom = std::min(r.lly, r.ury), top = std::max(r.lly, r.ury);
    // An infinite or NaN side spoils the sum, so one test covers the four.
    if (!std::isfinite(left + right + bottom + top)) return {};
    return QRectF(left, bottom, right - left, top - bottom);
}

}  // namespace

QSizeF PageSpace::ShownSize() const {
    return rotate % 180 == 0 ? box.size() : box.size().transposed();
}

QTransform PageSpace::UserToShown() const {
    // First as the box stands, y down: (a, b) = (x - left, top - y); then turned clockwise.
    const double w = box.width(), h = box.height();
    // QRectF's top() is the smaller y, here the box's lower edge; adding the height gives the
    // upper one. For a box 595 x 842 at the origin, (0, 842) goes to (0, 0).
    const QTransform upright(1, 0, 0, -1, -box.left(), box.top() + box.height());
    switch (rotate) {
        case 90:  // (a, b) -> (h - b, a)
            return upright * QTransform(0, 1, -1, 0, h, 0);
        case 180:  // (a, b) -> (w - a, h - b)
            return upright * QTransform(-1, 0, 0, -1, w, h);
        case 270:  // (a, b) -> (b, w - a)
            return upright * QTransform(0, -1, 1, 0, 0, w);
        default:
            return upright;
    }
}

QTransform PageSpace::UserToCanvas(QSizeF canvas) const {
    const QSizeF shown = ShownSize();
    // Avoids a division by zero; the caller gets the identity.
    if (shown.isEmpty()) return {};
    return UserToShown() *
           QTransform::fromScale(canvas.width() / shown.width(), canvas.height() / shown.height());
}

QTransform CanvasTurn(QSize canvas, double degrees) {
    if (degrees == 0 || canvas.isEmpty()) return {};
    const imaging::RotationGeometry turn =
        imaging::ComputeRotation(canvas.width(), canvas.height(), degrees);
    const QPointF ul = turn.corners[0], ur = turn.corners[1], ll = turn.corners[2];
    const double w = canvas.width(), h = canvas.height();
    // The map taking (0, 0), (w, 0) and (0, h) to the three turned corners.
    return QTransform((ur.x() - ul.x()) / w, (ur.y() - ul.y()) / w, (ll.x() - ul.x()) / h,
                      (ll.y() - ul.y()) / h, ul.x(), ul.y());
}

PageSpace ReadPageSpace(QPDFPageObjectHelper& page) {
    PageSpace space;
    const QRectF media = BoxOf(page.getMediaBox(false));
    const QRectF crop = BoxOf(page.getCropBox(false));
    space.box = crop.isEmpty() ? media : crop.intersected(media);
    // A crop box wholly outside the media box leaves nothing, so the media box stands in.
    if (space.box.isEmpty()) space.box = media;
    QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
    if (rotate.isInteger()) {
        const long long turns = rotate.getIntValue() / 90;
        // -90 gives 270 and 450 gives 90.
        space.rotate = static_cast<int>(((turns % 4) + 4) % 4) * 90;
    }
    QPDFObjectHandle unit = page.getObjectHandle().getKey("/UserUnit");
    if (unit.isNumber() && unit.getNumericValue() > 0) space.userUnit = unit.getNumericValue();
    return space;
}

}  // namespace vector
