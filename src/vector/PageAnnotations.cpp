/*
 * Moves the annotations of a source page to where its areas land on the result page.
 * CarryAnnotations finds the place for each by its centre, has the caller's copy function bring a
 * trimmed duplicate into the result document, and rewrites every coordinate it handles with that
 * place's transform. Two transforms are in play: userToPixels only chooses the place, while the
 * place's toPage moves the geometry. What cannot be carried is listed by name in leftOut, except
 * popups, which are dropped silently.
 */
#include "vector/PageAnnotations.h"

#include "vector/ContentWriter.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cmath>

namespace vector {

namespace {

constexpr int kMaxAnnotations = 10000;  // per page; a file with more is not a drawing's markups
constexpr int kMaxContentsShown = 40;   // characters of an annotation's text named when left out

// Annotation flags: printed; and those that hide it (hidden, invisible, no view, toggle no view).
constexpr int kPrint = 4;
constexpr int kUnseen = 1 | 2 | 32 | 256;

// Keys holding flat lists of x, y pairs in user space.
constexpr const char* kPointKeys[] = {"/QuadPoints", "/Vertices", "/L", "/CL"};

// Maps a flat list pair by pair; a last value without a partner is dropped, so five values give
// two points. A value that is not a number gives an uninitialised handle, which callers must test
// for.
QPDFObjectHandle MappedPoints(QPDFObjectHandle array, const QTransform& transform) {
    QPDFObjectHandle mapped = QPDFObjectHandle::newArray();
    const int n = array.getArrayNItems();
    for (int i = 0; i + 1 < n; i += 2) {
        QPDFObjectHandle x = array.getArrayItem(i), y = array.getArrayItem(i + 1);
        if (!x.isNumber() || !y.isNumber()) return {};
        const QPointF point = transform.map(QPointF(x.getNumericValue(), y.getNumericValue()));
        mapped.appendItem(Real(point.x()));
        mapped.appendItem(Real(point.y()));
    }
    return mapped;
}

// QRectF's top is its smaller y, which is the lower edge where y points up, so the order is left,
// bottom, right, top as PDF wants it.
QPDFObjectHandle BoxArrayOf(const QRectF& box) {
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (const double value : {box.left(), box.top(), box.right(), box.bottom()})
        array.appendItem(Real(value));
    return array;
}

QString Named(QPDFObjectHandle annotation, const QString& subtype) {
    QPDFObjectHandle contents = annotation.getKey("/Contents");
    QString text =
        contents.isString() ? QString::fromStdString(contents.getUTF8Value()) : QString();
    text = text.simplified();
    if (text.size() > kMaxContentsShown) text = text.left(kMaxContentsShown) + QStringLiteral("…");
    // Gives for instance Line「see note」. Both parts go in through a single arg call, so a %1
    // within the text is not replaced.
    return text.isEmpty() ? subtype : QStringLiteral("%1「%2」").arg(subtype, text);
}

// The appearance streams of an annotation: each state's, under normal, rollover and down.
std::vector<QPDFObjectHandle> Appearances(QPDFObjectHandle annotation) {
    std::vector<QPDFObjectHandle> streams;
    QPDFObjectHandle ap = annotation.getKey("/AP");
    if (!ap.isDictionary()) return streams;
    for (const char* key : {"/N", "/R", "/D"}) {
        QPDFObjectHandle entry = ap.getKey(key);
        if (entry.isStream()) {
            streams.push_back(entry);
        } else if (entry.isDictionary()) {
            // A dictionary here holds one stream for each state, such as on and off; entries that
            // are not streams are skipped.
            for (const std::string& state : entry.getKeys()) {
                if (entry.getKey(state).isStream()) streams.push_back(entry.getKey(state));
            }
        }
    }
    return streams;
}

QTransform MatrixOf(QPDFObjectHandle array) {
    // A missing or malformed matrix counts as the identity, which is PDF's default.
    if (!array.isArray() || array.getArrayNItems() != 6) return {};
    double m[6];
    for (int i = 0; i < 6; ++i) {
        QPDFObjectHandle item = array.getArrayItem(i);
        if (!item.isNumber()) return {};
        m[i] = item.getNumericValue();
    }
    return QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
}

QPDFObjectHandle MatrixArray(const QTransform& t) {
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    // PDF and QTransform both multiply a row vector from the left, so the six values carry over in
    // this order without transposing.
    for (const double value : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
        array.appendItem(Real(value));
    return array;
}

}  // namespace

CarriedAnnotations CarryAnnotations(QPDFPageObjectHelper& sourcePage,
                                    const QTransform& userToPixels,
                                    const std::vector<AnnotationPlace>& places,
                                    const std::function<QPDFObjectHandle(QPDFObjectHandle)>& copy,
                                    bool pdfa) {
    CarriedAnnotations carried;
    QPDFObjectHandle annotations = sourcePage.getObjectHandle().getKey("/Annots");
    if (!annotations.isArray()) return carried;
    const int count = std::min(annotations.getArrayNItems(), kMaxAnnotations);
    for (int i = 0; i < count; ++i) {
        QPDFObjectHandle annotation = annotations.getArrayItem(i);
        if (!annotation.isDictionary()) continue;
        QPDFObjectHandle subtypeName = annotation.getKey("/Subtype");
        // The name comes with its slash, which mid(1) takes off: /Line becomes Line.
        const QString subtype = subtypeName.isName()
                                    ? QString::fromStdString(subtypeName.getName()).mid(1)
                                    : QStringLiteral("?");
        // A popup is only the window of another annotation, whose link to it is removed below as
        // well.
        if (subtype == QLatin1String("Popup")) continue;
        QPDFObjectHandle rectArray = annotation.getKey("/Rect");
        if (subtype == QLatin1String("Link") || subtype == QLatin1String("Widget") ||
            !rectArray.isRectangle()) {
            carried.leftOut << Named(annotation, subtype);
            continue;
        }
        const QPDFObjectHandle::Rectangle r = rectArray.getArrayAsRectangle();
        const QRectF rect = QRectF(QPointF(r.llx, r.lly), QPointF(r.urx, r.ury)).normalized();
        // A NaN or infinite edge makes the whole sum non-finite, so one test covers all four.
        if (!std::isfinite(rect.left() + rect.right() + rect.top() + rect.bottom())) {
            carried.leftOut << Named(annotation, subtype);
            continue;
        }
        const QPointF middle = userToPixels.map(rect.center());
        const AnnotationPlace* place = nullptr;
        for (const AnnotationPlace& candidate : places) {
            // The first place that holds the centre wins, so the order of places matters where
            // areas overlap. An annotation reaching across an edge goes whole with its centre.
            if (candidate.area.contains(middle)) {
                place = &candidate;
                break;
            }
        }
        // PDF/A wants annotations to bring their own appearance, so one without any stream is left
        // out there.
        if (!place || (pdfa && Appearances(annotation).empty())) {
            carried.leftOut << Named(annotation, subtype);
            continue;
        }
        // A copy without the references that lead back into the source's pages.
        QPDFObjectHandle own = annotation.shallowCopy();
        for (const char* key : {"/P", "/Popup", "/Parent", "/IRT", "/StructParent"})
            own.removeKey(key);
        // Made indirect first, since qpdf copies only indirect objects from one document to
        // another. The keys were removed from the shallow copy, so the source's annotation keeps
        // them.
        QPDFObjectHandle placed =
            copy(sourcePage.getObjectHandle().getOwningQPDF()->makeIndirectObject(own));
        const QTransform& t = place->toPage;
        // The rectangle stays upright, as the bounds of the mapped corners: 100 by 20 turned by 90
        // degrees becomes 20 by 100.
        const QRectF mapped = t.mapRect(rect);
        placed.replaceKey("/Rect", BoxArrayOf(mapped));
        for (const char* key : kPointKeys) {
            QPDFObjectHandle points = placed.getKey(key);
            if (!points.isArray()) continue;
            QPDFObjectHandle moved = MappedPoints(points, t);
            if (moved.isInitialized()) {
                placed.replaceKey(key, moved);
            } else {
                // Points that cannot be mapped are removed, as they would still refer to positions
                // on the source page.
                placed.removeKey(key);
            }
        }
        QPDFObjectHandle ink = placed.getKey("/InkList");
        if (ink.isArray()) {
            QPDFObjectHandle paths = QPDFObjectHandle::newArray();
            // The ink list is a list of point lists, each mapped by itself; a path with a bad
            // value is dropped and the others stay.
            for (int k = 0; k < ink.getArrayNItems(); ++k) {
                QPDFObjectHandle path = MappedPoints(ink.getArrayItem(k), t);
                if (path.isInitialized()) paths.appendItem(path);
            }
            placed.replaceKey("/InkList", paths);
        }
        // A viewer fits the appearance's box into the rectangle, which scales it; a turn it
        // must be told, through the appearance's own matrix.
        if (std::abs(t.m12()) > 1e-9 || std::abs(t.m21()) > 1e-9) {
            // The shift is left out because the rectangle already places the appearance.
            const QTransform turn(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0);
            for (QPDFObjectHandle stream : Appearances(placed)) {
                QPDFObjectHandle dict = stream.getDict();
                // The appearance's own matrix applies first and the turn after it; swapping the
                // factors would change the result. An identity matrix under a toPage of 0 1 -1 0
                // 300 0 becomes 0 1 -1 0 0 0.
                dict.replaceKey("/Matrix", MatrixArray(MatrixOf(dict.getKey("/Matrix")) * turn));
            }
        }
        if (pdfa) {
            QPDFObjectHandle flags = placed.getKey("/F");
            // Clears the hiding bits and keeps the others; the print bit is then set: 130 loses 2
            // and gains 4, giving 132. Missing flags count as 0 and end as 4.
            const int kept = (flags.isInteger() ? flags.getIntValueAsInt() : 0) & ~kUnseen;
            placed.replaceKey("/F", QPDFObjectHandle::newInteger(kept | kPrint));
        }
        carried.kept.push_back(placed);
    }
    return carried;
}

}  // namespace vector
