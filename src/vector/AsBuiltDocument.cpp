/*
 * Builds a result PDF from the pages of a source PDF, keeping their content as vector drawing.
 * AddPage turns each record into a planned page: the source page as it is, or a list of steps that
 * place filtered forms of the page, layers of marks and the standard frame. Write then resolves
 * the layers, writes the steps as page content, and adds outline, carried document parts and
 * metadata. SetPdfa and SetStandardFrame have to come before the pages they concern, because
 * planning already reads both; Write comes last because it finishes the shared mark overlay.
 */
#include "vector/AsBuiltDocument.h"

#include "pack/PageImage.h"
#include "pack/PaperSize.h"
#include "pack/PdfParts.h"
#include "vector/ContentScanner.h"
#include "vector/ContentWriter.h"
#include "vector/MarkOverlay.h"
#include "vector/PageAnnotations.h"
#include "vector/PageSpace.h"
#include "vector/PieceFilter.h"
#include "vector/SourceParts.h"

#include <QFileInfo>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <exception>
#include <map>
#include <optional>
#include <set>

namespace vector {

namespace {

constexpr double kPointsPerMm = 72 / 25.4;
// The page's own content has depth 0, so copies are made at depths 0 to 7.
constexpr int kMaxFormDepth = 8;          // forms within forms copied; deeper ones stay whole
// One count for all views of a page and for the forms nested in its copies; Pieces sets it back to
// 0.
constexpr int kMaxFormCopiesPerPage = 500;  // beyond this a cut form stays whole (still clipped)

// Takes width and height, not right() and bottom(): for whole numbers these lie one pixel inside
// the edge. QRect(10, 0, 5, 5) has right() 14, while the rectangle made here ends at 15.
QRectF PixelRect(const QRect& rect) {
    return QRectF(rect.x(), rect.y(), rect.width(), rect.height());
}

// A PDF box lists its lower left corner first. In a QRectF holding points with y upwards, top() is
// the smaller y and so the lower edge, which makes this order right.
QPDFObjectHandle BoxArray(const QRectF& box) {
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (const double value : {box.left(), box.top(), box.right(), box.bottom()})
        array.appendItem(Real(value));
    return array;
}

constexpr const char* kCopyPrefix = "/MvF";  // resource names of the forms copied and filtered

// Leaves in an XObject dictionary only what the content draws: a form that was replaced by its
// filtered copies everywhere is not carried along. False when nothing needed to change.
bool KeepDrawn(QPDFObjectHandle xobjects, const std::set<std::string>& drawn) {
    // The handle shares its dictionary with the resources it was taken from, so what is removed
    // here is gone from them too.
    bool changed = false;
    // getKeys returns a set of its own, so removing keys inside the loop does not disturb the
    // iteration.
    for (const std::string& name : xobjects.getKeys()) {
        // A copy was registered for this content alone, so it stays, and its presence means the
        // shared page resources will not do. With /Fm1 replaced by /MvF3, /MvF3 is kept and /Fm1
        // goes.
        if (name.rfind(kCopyPrefix, 0) == 0) {
            changed = true;
        } else if (drawn.count(name) == 0) {
            xobjects.removeKey(name);
            changed = true;
        }
    }
    return changed;
}

// Fill and outline both have to be opaque white. Compose and EditInPlace hand the area of such a
// box to the view as covered, besides drawing the box itself.
bool IsWhiteOut(const imaging::CanvasMark& mark) {
    return mark.kind == imaging::CanvasMark::Kind::Box && mark.filled &&
           mark.fill == 0xFFFFFFFFu && mark.colour == 0xFFFFFFFFu;
}

// One thing drawn on a result page: an XObject (the frame, a piece, a layer of marks) placed by
// `placement`, clipped, on white where a pasted region would be.
struct Step {
    // Key in the page's XObject dictionary. Two different objects under one name on a page would
    // leave only the later one.
    std::string name;
    QPDFObjectHandle object;  // null for a layer until the layers are read
    // Index of the overlay layer, or -1 for a step that brings its own object.
    int layer = -1;
    // From the object's own space to result points with y upwards. For a layer Write sets it, once
    // the layer's height is known.
    QTransform placement;
    QRectF clip;  // empty: none
    // Has an effect only together with a clip, since the clip is the area that gets filled.
    bool onWhite = false;
    // Multiplied with what lies under it: its white leaves that as it is, its marks darken it.
    bool multiply = false;
};

// The graphics state a multiplied step sets, by its resource name.
const char* const kMultiplyState = "/Mu";

struct PlannedPage {
    int source = 0;  // from 0; the page copied as it is when `steps` is empty
    // Write goes by this flag. It starts true and AddPage clears it only after the page was fully
    // planned, so a failure falls back to the source page.
    bool unchanged = true;
    // In points; becomes the page's MediaBox.
    QSizeF size;
    std::vector<Step> steps;
    QString bookmark;
    std::vector<QPDFObjectHandle> annotations;  // of the result, placed
};

}  // namespace

// Holds everything planned between AddPage and Write. Copied objects belong to `result`, so the
// plans can refer to them by handle until the pages are made.
struct AsBuiltDocument::Impl {
    explicit Impl(QPDF& sourceDocument) : source(sourceDocument) {}

    // Not owned: the caller's QPDF must outlive this object, since Write still copies unchanged
    // pages, outline and document parts from it.
    QPDF& source;
    std::vector<QPDFPageObjectHelper> sourcePages;
    QPDF result;
    PdfFontCache fonts;
    ContentScanner scanner{fonts};
    MarkOverlay overlay;
    std::unique_ptr<QPDF> overlayDocument;
    std::vector<PlannedPage> pages;
    // Kept so that a source page used in several records has its resources copied once. A direct
    // dictionary would otherwise be made indirect and copied anew each time.
    std::map<int, QPDFObjectHandle> pageResources;  // copied, by source page
    // Runs on over all pages added, unlike the two values below, which describe the last page
    // only.
    long long leftOut = 0;
    QStringList annotationsLeftOut;  // of the page added last
    double drawingScale = 1;         // of the page added last: its drawing on paper / in the set
    bool pdfa = false;
    int formCopies = 0;
    // One counter for all prefixes, so names do not repeat anywhere in the result: /P1, /L2,
    // /MvF3.
    int names = 0;

    // The standard frame.
    bool hasFrame = false;
    // Tells FrameStep which space frameObject is drawn in: page points for a PDF frame, the unit
    // square for an image.
    bool framePdf = false;
    processing::StandardFrame frame;
    QPDFObjectHandle frameObject;
    // The frame's size in the pixels its regions are given in; framePoints is the same sheet in
    // points, and the quotient of the two gives the scale.
    QSize framePixels;
    QSizeF framePoints;
    PageSpace frameSpace;
    std::unique_ptr<QPDF> frameDocument;
    std::unique_ptr<pack::PageImage> frameImage;

    std::string NewName(const char* prefix) { return prefix + std::to_string(++names); }

    // qpdf copies only indirect objects between documents, so a direct one is first made indirect
    // in its owner. One without an owner belongs to no document and is returned as it is.
    QPDFObjectHandle CopyForeign(QPDFObjectHandle object) {
        if (!object.isIndirect()) {
            QPDF* owner = object.getOwningQPDF();
            if (owner == nullptr) return object;
            object = owner->makeIndirectObject(object);
        }
        return result.copyForeignObject(object);
    }

    // A resource dictionary of the result for content drawn with `foreign` resources: a direct
    // copy sharing the copied objects, with an XObject dictionary of its own to add copies to.
    QPDFObjectHandle OwnResources(QPDFObjectHandle copied) {
        // A shallow copy still shares its nested dictionaries, so /XObject needs a copy of its
        // own. Otherwise a form registered for one view would also appear in the page's cached
        // resources and in the other views.
        QPDFObjectHandle resources =
            copied.isDictionary() ? copied.shallowCopy() : QPDFObjectHandle::newDictionary();
        QPDFObjectHandle xobjects = resources.getKey("/XObject");
        resources.replaceKey("/XObject", xobjects.isDictionary() ? xobjects.shallowCopy()
                                                                 : QPDFObjectHandle::newDictionary());
        return resources;
    }

    // Sets no /Matrix, so the form's space is that of the content given, and the step's placement
    // alone decides where it lands.
    QPDFObjectHandle NewForm(const std::string& content, QPDFObjectHandle resources,
                             const QRectF& box) {
        QPDFObjectHandle form = result.newStream(content);
        QPDFObjectHandle dict = form.getDict();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        dict.replaceKey("/BBox", BoxArray(box));
        dict.replaceKey("/Resources", resources);
        return form;
    }

    // A copy of a source form with other content and resources; its other entries (matrix,
    // box, group) copied.
    QPDFObjectHandle FormLike(QPDFObjectHandle foreign, const std::string& content,
                              QPDFObjectHandle resources) {
        QPDFObjectHandle form = result.newStream(content);
        QPDFObjectHandle dict = form.getDict();
        // Copying the dictionary apart from its stream brings over what its entries refer to,
        // without the old content.
        QPDFObjectHandle entries = CopyForeign(foreign.getDict().shallowCopy());
        for (const std::string& key : entries.getKeys()) {
            // These entries describe the old encoded data. The new content is plain text, and a
            // /Filter left over would make readers decode it wrongly.
            if (key == "/Length" || key == "/Filter" || key == "/DecodeParms" || key == "/DL" ||
                key == "/Resources")
                continue;
            dict.replaceKey(key, entries.getKey(key));
        }
        dict.replaceKey("/Resources", resources);
        return form;
    }

    // Declared here and defined after Impl, because its body uses Impl's members.
    class PieceForms;

    void Plan(PlannedPage page) { pages.push_back(std::move(page)); }
    bool Compose(const PageRecord& record, PlannedPage& planned);
    bool EditInPlace(const PageRecord& record, PlannedPage& planned);
    // The source page's content as forms, one per view, each with what its view shows; the same
    // walk gives `collector` what it collects.
    std::vector<QPDFObjectHandle> Pieces(int page, const std::vector<PieceView>& views);
    void CarryAnnotationsOf(int page, const QTransform& userToPixels,
                            const std::vector<AnnotationPlace>& places, PlannedPage& planned);

    // Points to a local of AddPage and is null outside that call; when set, Pieces feeds it from
    // the same scan as the filter.
    GlyphCollector* collector = nullptr;  // of the page being added
    Step FrameStep(const QTransform& framePixelsToPage) const;
};

// Copies of source forms a view cuts, registered in the resources of the content that draws them.
class AsBuiltDocument::Impl::PieceForms final : public FormCopier {
  public:
    // views and xobjects run in parallel: copies made for view i are registered in xobjects[i].
    // The handles share the caller's dictionaries, so the caller sees the additions.
    PieceForms(Impl& impl, std::vector<PieceView> views,
               std::vector<QPDFObjectHandle> xobjects, int depth)
        : impl_(impl), views_(std::move(views)), xobjects_(std::move(xobjects)), depth_(depth) {}

    // Filters the form's content for one view and returns the new resource name; an empty name
    // means that no copy was made. Each call makes a new copy, since the same form drawn at two
    // places can be cut differently.
    std::string CopyForm(int view, const DrawnObject& drawn) override {
        if (depth_ >= kMaxFormDepth || impl_.formCopies >= kMaxFormCopiesPerPage) return {};
        QPDFObjectHandle form = drawn.object;
        std::string content;
        try {
            content = impl_.scanner.FormContent(form);
        } catch (...) {
            return {};
        }
        // Counted before the form's own content is scanned, so that forms nested in it count
        // towards the same limit.
        ++impl_.formCopies;
        QPDFObjectHandle foreignResources = form.getDict().getKey("/Resources");
        QPDFObjectHandle resources = impl_.OwnResources(
            foreignResources.isDictionary() ? impl_.CopyForeign(foreignResources)
                                            : QPDFObjectHandle::newNull());
        // Inside the copy only this view matters, so the inner filter and forms get a list of one,
        // and every index below is 0 whatever `view` was.
        const PieceView& pieceView = views_[static_cast<size_t>(view)];
        PieceForms inner(impl_, {pieceView}, {resources.getKey("/XObject")}, depth_ + 1);
        PieceFilter filter(content, {pieceView}, &inner);
        // The scan starts from the form's own transform where Pieces starts from the identity, so
        // the view's areas apply unchanged at every depth.
        impl_.scanner.Scan(content, foreignResources, drawn.toScan, filter);
        impl_.leftOut += filter.GlyphsLeftOut(0);
        // Done before the copy is stored, so that its resources hold only the XObjects its
        // filtered content still draws.
        KeepDrawn(resources.getKey("/XObject"), filter.Drawn(0));
        const std::string name = impl_.NewName(kCopyPrefix);
        xobjects_[static_cast<size_t>(view)].replaceKey(
            name, impl_.FormLike(form, filter.Output(0), resources));
        return name;
    }

  private:
    Impl& impl_;
    std::vector<PieceView> views_;
    std::vector<QPDFObjectHandle> xobjects_;
    int depth_;
};


// Returns one form per view, in the order of the views; callers pair them by index. `page` counts
// from 0, while PageRecord::page counts from 1.
std::vector<QPDFObjectHandle> AsBuiltDocument::Impl::Pieces(int page,
                                                            const std::vector<PieceView>& views) {
    QPDFPageObjectHelper& sourcePage = sourcePages.at(static_cast<size_t>(page));
    // Looked up through the page tree, since a page may inherit its resources from a parent node.
    QPDFObjectHandle foreignResources = sourcePage.getAttribute("/Resources", false);
    // A reference into the map, so the copy made below is stored for later records of the same
    // page.
    QPDFObjectHandle& copied = pageResources[page];
    if (!copied.isInitialized())
        copied = foreignResources.isDictionary() ? CopyForeign(foreignResources)
                                                 : QPDFObjectHandle::newDictionary();
    std::vector<QPDFObjectHandle> resources, xobjects;
    for (size_t i = 0; i < views.size(); ++i) {
        // Each view gets its own dictionaries, because two views can cut the same form in
        // different ways.
        resources.push_back(OwnResources(copied));
        xobjects.push_back(resources.back().getKey("/XObject"));
    }
    const std::string content = scanner.PageContent(sourcePage.getObjectHandle());
    formCopies = 0;
    PieceForms forms(*this, views, xobjects, 0);
    PieceFilter filter(content, views, &forms);
    if (collector) {
        // Both handlers listen to one scan, so the page's content is interpreted only once.
        BothHandlers both(filter, *collector);
        scanner.Scan(content, foreignResources, QTransform(), both);
    } else {
        scanner.Scan(content, foreignResources, QTransform(), filter);
    }
    const QRectF box = ReadPageSpace(sourcePage).box;
    std::vector<QPDFObjectHandle> pieces;
    for (size_t i = 0; i < views.size(); ++i) {
        leftOut += filter.GlyphsLeftOut(static_cast<int>(i));
        // A piece that draws every XObject of the page as it is shares the page's resources.
        const bool own = KeepDrawn(xobjects[i], filter.Drawn(static_cast<int>(i)));
        pieces.push_back(
            NewForm(filter.Output(static_cast<int>(i)), own ? resources[i] : copied, box));
    }
    return pieces;
}

void AsBuiltDocument::Impl::CarryAnnotationsOf(int page, const QTransform& userToPixels,
                                               const std::vector<AnnotationPlace>& places,
                                               PlannedPage& planned) {
    CarriedAnnotations carried;
    try {
        // Takes the `pdfa` member, not the argument of Write: whether annotations are carried for
        // PDF/A is settled when the page is added.
        carried = CarryAnnotations(
            sourcePages.at(static_cast<size_t>(page)), userToPixels, places,
            [this](QPDFObjectHandle object) { return CopyForeign(object); }, pdfa);
    } catch (const std::exception&) {
        // Damaged annotations do not cost the page its conversion: they stay out, and say so.
        carried = {};
        carried.leftOut << QStringLiteral("(unreadable annotations)");
    }
    planned.annotations = std::move(carried.kept);
    annotationsLeftOut = std::move(carried.leftOut);
}

Step AsBuiltDocument::Impl::FrameStep(const QTransform& framePixelsToPage) const {
    Step step;
    // A fixed name will do: all frame steps of a page draw the same object, so entering it again
    // changes nothing.
    step.name = "/Fr";
    step.object = frameObject;
    if (framePdf) {
        // In Qt's product the left transform is applied first: the frame's user space to frame
        // pixels, then those to the page.
        step.placement = frameSpace.UserToCanvas(framePixels) * framePixelsToPage;
    } else {
        // The image's unit square: its top row at v = 1.
        step.placement = QTransform(framePixels.width(), 0, 0, -framePixels.height(), 0,
                                    framePixels.height()) *
                         framePixelsToPage;
    }
    return step;
}

// Makes a page of the frame's size and places up to three regions of the source page in it. A
// point goes from source user space to turned canvas pixels, to frame pixels, to result points.
// Without a frame it returns false, and AddPage then keeps the source page.
bool AsBuiltDocument::Impl::Compose(const PageRecord& record, PlannedPage& planned) {
    if (!hasFrame) return false;
    drawingScale = 1;
    const PageSpace space = ReadPageSpace(sourcePages.at(static_cast<size_t>(record.page - 1)));
    // Ends in the pixels of the turned canvas, the space in which the record gives its regions and
    // marks.
    const QTransform toTurned =
        space.UserToCanvas(record.canvas) * PassTurn(record);
    const double sx = framePoints.width() / framePixels.width();
    const double sy = framePoints.height() / framePixels.height();
    // Flips y, since pixels count down and points up. With 3508 pixels on 841.89 points, row 0
    // lands at 841.89 and row 3508 at 0.
    const QTransform frameToPage(sx, 0, 0, -sy, 0, framePoints.height());
    // No flip here: a layer is drawn from its top edge downwards.
    const QTransform frameToLayer = QTransform::fromScale(sx, sy);
    planned.size = framePoints;

    struct Piece {
        QRect source, target;
        QTransform toFrame;
    };
    // placed and views grow together, a skipped region entering neither, so index i means the same
    // region in both and in `pieces`.
    std::vector<Piece> placed;
    std::vector<PieceView> views;
    // The drawing area, the title and the number, each into its region of the standard frame.
    const std::array<std::optional<QRect>, 3> into = {
        frame.regions.drawingArea, frame.regions.title, frame.regions.number};
    // The regions are fitted as the pass fits pixels of the frame's own resolution, so that a
    // drawing keeps its size on paper whatever zoom the page was analysed at; only one too large
    // for its region is made smaller.
    const QSizeF shown = space.ShownSize();
    // Frame pixels per canvas pixel at equal size on paper. With the frame at 300 pixels per inch
    // and the page analysed at 150 the factor is 2, so a region 1000 pixels wide counts as 2000.
    const double toFramePixels =
        shown.isEmpty() || record.canvas.isEmpty()
            ? 1
            : (framePixels.width() / framePoints.width()) / (record.canvas.width() / shown.width());
    for (size_t i = 0; i < into.size(); ++i) {
        const QRect source = record.regions[i];
        const QSize asOnFrame(qMax(1, qRound(source.width() * toFramePixels)),
                              qMax(1, qRound(source.height() * toFramePixels)));
        // A region the frame lacks is passed as an empty rectangle; an empty target or source
        // leaves that region out, and the others are still placed.
        const QRect target = processing::PasteRectangle(asOnFrame, into[i].value_or(QRect()));
        if (target.isEmpty() || source.isEmpty()) continue;
        // Only the drawing area, index 0, sets the scale. If it would be 2000 frame pixels wide
        // and gets 1600, the scale is 0.8.
        if (i == 0) drawingScale = double(target.width()) / asOnFrame.width();
        // Taken from the source size, not from asOnFrame, because toFrame starts in canvas pixels
        // and so contains the change of resolution.
        const double mx = double(target.width()) / source.width();
        const double my = double(target.height()) / source.height();
        // Moves the source's corner onto the target's. With mx = 2, source x 100 and target x 40,
        // the shift is 40 - 200 = -160, and 100 * 2 - 160 = 40.
        const QTransform toFrame(mx, 0, 0, my, target.x() - source.x() * mx,
                                 target.y() - source.y() * my);
        PieceView view;
        view.toTarget = toTurned * toFrame * frameToPage;
        // mapRect gives an upright rectangle even though the transform flips y, so the clip has a
        // positive height.
        view.clip = frameToPage.mapRect(PixelRect(target));
        for (const imaging::CanvasMark& mark : record.marks) {
            // Only white boxes that touch this region are handed on, in result points like the
            // clip.
            if (IsWhiteOut(mark) && mark.rect.intersects(source))
                view.covered.push_back((toFrame * frameToPage).mapRect(PixelRect(mark.rect)));
        }
        placed.push_back({source, target, toFrame});
        views.push_back(view);
    }
    const std::vector<QPDFObjectHandle> pieces = Pieces(record.page - 1, views);
    for (size_t i = 0; i < pieces.size(); ++i) {
        Step step;
        step.name = NewName("/P");
        step.object = pieces[i];
        step.placement = views[i].toTarget;
        step.clip = views[i].clip;
        step.onWhite = true;
        planned.steps.push_back(step);
    }
    std::vector<AnnotationPlace> places;
    for (size_t i = 0; i < placed.size(); ++i)
        places.push_back({PixelRect(placed[i].source), views[i].toTarget});
    CarryAnnotationsOf(record.page - 1, toTurned, places, planned);
    // The pass's edits inside the regions (the top-right table erased, the number's J), carried
    // with their region.
    int layer = -1;
    for (const Piece& piece : placed) {
        for (const imaging::CanvasMark& mark : record.marks) {
            // Pictures are not repeated here, since the whole standard frame is drawn over the
            // regions below.
            if (mark.kind == imaging::CanvasMark::Kind::Picture) continue;
            // A text mark is judged by the single pixel at its origin: it goes with the region its
            // origin lies in, even when the text runs beyond it.
            const QRect extent = mark.kind == imaging::CanvasMark::Kind::Text
                                     ? QRect(mark.origin.toPoint(), QSize(1, 1))
                                     : mark.rect;
            if (!extent.intersects(piece.source)) continue;
            // Opened at the first mark that needs it and shared by all regions, so a page without
            // such marks gets no layer.
            if (layer < 0) layer = overlay.NewLayer(planned.size);
            overlay.Draw(mark, piece.toFrame * frameToLayer,
                         frameToLayer.mapRect(PixelRect(piece.target)));
        }
    }
    if (layer >= 0) {
        Step step;
        step.name = NewName("/L");
        // Only the index is known now: the layer's form exists once Write has finished the
        // overlay.
        step.layer = layer;
        planned.steps.push_back(step);
    }
    // The frame goes over the placed regions, multiplied: its own marks inside the drawing area
    // (an as-built stamp box) stay visible over the drawing as a stamp on paper does, its white
    // leaves the drawing as it is, and nothing of it lies hidden under a white region where a
    // search would still find its text.
    Step frameOver = FrameStep(frameToPage);
    frameOver.multiply = true;
    planned.steps.push_back(frameOver);
    return true;
}

// Keeps the page's own size and content and draws the record's marks over it. The whole page is
// one view; AddPage keeps the source page when this returns false, as for a page or canvas of no
// size, which would make the scales below meaningless.
bool AsBuiltDocument::Impl::EditInPlace(const PageRecord& record, PlannedPage& planned) {
    const PageSpace space = ReadPageSpace(sourcePages.at(static_cast<size_t>(record.page - 1)));
    const QSizeF shown = space.ShownSize();
    if (shown.isEmpty() || record.canvas.isEmpty()) return false;
    // Canvas pixels per point, across and down.
    const double kx = record.canvas.width() / shown.width();
    const double ky = record.canvas.height() / shown.height();
    // Four quarter turns make no turn, hence the remainder.
    const bool turned = record.turnDegrees != 0 || record.uprightQuarterTurns % 4 != 0;
    // A quarter turn swaps the sides: at 2 pixels per point, a 1684 x 1190 canvas turned to 1190 x
    // 1684 gives a page of 595 x 842 points.
    planned.size = turned ? QSizeF(record.turnedCanvas.width() / kx,
                                   record.turnedCanvas.height() / ky)
                          : shown;
    // Flips y about the height of the turned page, so it needs planned.size to be set first.
    const QTransform toPage(1 / kx, 0, 0, -1 / ky, 0, planned.size.height());
    const QTransform toLayer = QTransform::fromScale(1 / kx, 1 / ky);
    PieceView view;
    view.toTarget =
        space.UserToCanvas(record.canvas) * PassTurn(record) * toPage;
    view.clip = QRectF(QPointF(0, 0), planned.size);
    for (const imaging::CanvasMark& mark : record.marks) {
        // A pasted picture covers what it is pasted over, as a white-out does.
        if (IsWhiteOut(mark) || mark.kind == imaging::CanvasMark::Kind::Picture)
            view.covered.push_back(toPage.mapRect(PixelRect(mark.rect)));
    }
    const std::vector<QPDFObjectHandle> pieces = Pieces(record.page - 1, {view});
    Step page;
    page.name = NewName("/P");
    page.object = pieces.front();
    page.placement = view.toTarget;
    planned.steps.push_back(page);
    // The page's markups stay where they are on it, wherever they lie.
    constexpr double kEverywhere = 1e9;
    CarryAnnotationsOf(record.page - 1, space.UserToCanvas(record.canvas) * PassTurn(record),
                       {{QRectF(-kEverywhere, -kEverywhere, 2 * kEverywhere, 2 * kEverywhere),
                         view.toTarget}},
                       planned);
    // The marks in the order drawn: boxes and texts in layers, the standard frame's cell where
    // the pass pasted it.
    int layer = -1;
    for (const imaging::CanvasMark& mark : record.marks) {
        if (mark.kind != imaging::CanvasMark::Kind::Picture) {
            if (layer < 0) {
                // Successive boxes and texts share a layer. Box, picture, text gives three steps,
                // layer, frame cell and new layer, so each covers what was drawn before it.
                layer = overlay.NewLayer(planned.size);
                Step step;
                step.name = NewName("/L");
                step.layer = layer;
                planned.steps.push_back(step);
            }
            overlay.Draw(mark, toLayer, {});
            continue;
        }
        // Ends the current layer, so that marks after the picture lie above it.
        layer = -1;
        if (!hasFrame || mark.source.isEmpty() || mark.rect.isEmpty()) continue;
        const double mx = double(mark.rect.width()) / mark.source.width();
        const double my = double(mark.rect.height()) / mark.source.height();
        // Maps the cell, given in frame pixels, onto the mark's rectangle. The step draws the
        // entire frame at this scale, and the clip set below lets only the cell show.
        const QTransform cellToPage = QTransform(mx, 0, 0, my, mark.rect.x() - mark.source.x() * mx,
                                                 mark.rect.y() - mark.source.y() * my) *
                                      toPage;
        Step cell = FrameStep(cellToPage);
        cell.clip = toPage.mapRect(PixelRect(mark.rect));
        cell.onWhite = true;
        planned.steps.push_back(cell);
    }
    return true;
}

AsBuiltDocument::AsBuiltDocument(QPDF& source) : impl_(std::make_unique<Impl>(source)) {
    // Must come before anything is copied or created in the result, which has no document
    // structure until then.
    impl_->result.emptyPDF();
    impl_->sourcePages = QPDFPageDocumentHelper(source).getAllPages();
}

AsBuiltDocument::~AsBuiltDocument() = default;

void AsBuiltDocument::SetPdfa(bool pdfa) {
    impl_->pdfa = pdfa;
}

// An empty path or size is not an error: it returns no message and no frame is set. Compose then
// refuses its pages, and EditInPlace leaves out the pasted frame cells.
QString AsBuiltDocument::SetStandardFrame(const StandardFrameSource& source) {
    Impl& d = *impl_;
    d.frame = source.frame;
    d.framePixels = source.pixels;
    if (source.path.isEmpty() || source.pixels.isEmpty()) return {};
    try {
        if (source.path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
            d.frameDocument = std::make_unique<QPDF>();
            // Otherwise qpdf would print its warnings about the file to the error stream.
            d.frameDocument->setSuppressWarnings(true);
            d.frameDocument->processFile(source.path.toLocal8Bit().constData());
            std::vector<QPDFPageObjectHelper> pages =
                QPDFPageDocumentHelper(*d.frameDocument).getAllPages();
            if (pages.empty()) return QStringLiteral("%1 has no page").arg(source.path);
            d.frameSpace = ReadPageSpace(pages.front());
            d.framePoints = d.frameSpace.ShownSize();
            const std::string content = d.scanner.PageContent(pages.front().getObjectHandle());
            QPDFObjectHandle resources = pages.front().getAttribute("/Resources", false);
            // Only the first page becomes the frame, as a form in its own user space; FrameStep
            // converts that space through frameSpace.
            d.frameObject = d.NewForm(
                content,
                resources.isDictionary() ? d.CopyForeign(resources) : QPDFObjectHandle::newDictionary(),
                d.frameSpace.box);
            d.framePdf = true;
        } else {
            pack::PageReading read = pack::ReadPageImage(source.path);
            if (!read.image)
                return QStringLiteral("cannot read %1: %2").arg(source.path, read.reason);
            d.frameImage = std::make_unique<pack::PageImage>(std::move(*read.image));
            // An image has no paper size of its own, so one is chosen from its pixels and
            // resolution, then turned into points.
            const pack::Paper paper =
                pack::ChoosePaper(QSize(d.frameImage->width, d.frameImage->height),
                                  d.frameImage->fileDpi, pack::kDefaultDpi);
            d.framePoints = paper.mm * kPointsPerMm;
            d.frameObject = pack::ImageObject(d.result, *d.frameImage);
        }
    } catch (const std::exception& e) {
        return QStringLiteral("cannot read %1: %2").arg(source.path, QString::fromStdString(e.what()));
    } catch (const ContentTooLarge&) {
        return QStringLiteral("cannot read %1: its content is too large").arg(source.path);
    }
    // Reached only when the frame was read. A sheet of no size counts as no frame, as the scales
    // in Compose are worked out from it.
    d.hasFrame = !d.framePoints.isEmpty();
    return {};
}

// Plans one page. True means that it was planned as the record asks. False means that the source
// page stands in for it, or, for a page number out of range, that nothing was added.
bool AsBuiltDocument::AddPage(const PageRecord& record, const QString& bookmark,
                              std::vector<std::vector<FoundGlyph>>* cellGlyphs) {
    Impl& d = *impl_;
    PlannedPage planned;
    planned.source = record.page - 1;
    planned.bookmark = bookmark;
    d.annotationsLeftOut.clear();
    d.drawingScale = 1;
    if (record.page < 1 || record.page > static_cast<int>(d.sourcePages.size())) return false;
    bool built = false;
    if (record.placement != PagePlacement::Unchanged) {
        // Declared outside the try block, so that it is still there when its finds are taken after
        // planning.
        std::optional<GlyphCollector> collector;
        if (cellGlyphs) {
            const PageSpace space =
                ReadPageSpace(d.sourcePages.at(static_cast<size_t>(record.page - 1)));
            const auto cell = [](const std::optional<QRect>& rect) {
                return rect ? QRectF(*rect) : QRectF();
            };
            // The title cell comes first and the number cell second; a missing cell becomes an
            // empty rectangle, so the finds keep their places.
            collector.emplace(d.scanner,
                              space.UserToCanvas(record.canvas) *
                                  PassTurn(record),
                              std::vector<QRectF>{cell(record.titleCell), cell(record.numberCell)});
            d.collector = &*collector;
        }
        try {
            built = record.placement == PagePlacement::Composed ? d.Compose(record, planned)
                                                                : d.EditInPlace(record, planned);
        } catch (const std::exception&) {
            built = false;
        } catch (const ContentTooLarge&) {
            built = false;
        }
        // Cleared after success and failure alike, since the collector ends with this block.
        d.collector = nullptr;
        // For a page that could not be built, the caller's vector is left untouched.
        if (built && cellGlyphs) *cellGlyphs = std::move(collector->Found());
    }
    if (!built) {
        // Drops what a failed attempt had planned. Layers it opened stay in the overlay undrawn,
        // so the indices of later layers still fit.
        planned.steps.clear();
        planned.annotations.clear();
        d.annotationsLeftOut.clear();
        planned.unchanged = true;
        d.Plan(std::move(planned));
        // A page that was meant to stay unchanged is a success; one that fell back to it is not.
        return record.placement == PagePlacement::Unchanged;
    }
    planned.unchanged = false;
    d.Plan(std::move(planned));
    return true;
}

void AsBuiltDocument::RenameLast(const QString& bookmark) {
    if (!impl_->pages.empty()) impl_->pages.back().bookmark = bookmark;
}

double AsBuiltDocument::DrawingScale() const {
    return impl_->drawingScale;
}

QStringList AsBuiltDocument::AnnotationsLeftOut() const {
    return impl_->annotationsLeftOut;
}

long long AsBuiltDocument::GlyphsLeftOut() const {
    return impl_->leftOut;
}

// `pdfa` decides here about the document parts and the file itself. Annotations were already
// carried by the value given to SetPdfa, so the two should agree.
QString AsBuiltDocument::Write(const QString& path, const pack::DocumentMetadata& metadata,
                               bool pdfa) {
    Impl& d = *impl_;
    try {
        // The layers of marks, drawn by the writer, become forms of the result.
        std::vector<QPDFObjectHandle> layers;
        std::vector<double> layerHeights;
        // qpdf reads from this buffer without copying it, so it has to live until WritePdf has
        // returned.
        const QByteArray overlayBytes = d.overlay.Finish();
        if (d.overlay.LayerCount() > 0) {
            if (overlayBytes.isEmpty()) return QStringLiteral("cannot write the new texts");
            d.overlayDocument = std::make_unique<QPDF>();
            d.overlayDocument->processMemoryFile("marks", overlayBytes.constData(),
                                                 static_cast<size_t>(overlayBytes.size()));
            // Page n of the overlay is layer n, the index the steps hold.
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*d.overlayDocument).getAllPages()) {
                layers.push_back(d.result.copyForeignObject(page.getFormXObjectForPage()));
                layerHeights.push_back(ReadPageSpace(page).box.height());
            }
        }
        QPDFPageDocumentHelper document(d.result);
        for (PlannedPage& planned : d.pages) {
            if (planned.unchanged) {
                // The page comes from another document, so qpdf copies it into the result; false
                // appends it at the end.
                document.addPage(d.sourcePages.at(static_cast<size_t>(planned.source)), false);
                continue;
            }
            ContentWriter content;
            QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
            bool multiplied = false;
            for (Step& step : planned.steps) {
                if (step.layer >= 0) {
                    if (step.layer >= static_cast<int>(layers.size())) continue;
                    step.object = layers[static_cast<size_t>(step.layer)];
                    // The layer's points from its top edge: it is as high as its page or higher.
                    step.placement = QTransform::fromTranslate(
                        0, planned.size.height() - layerHeights[static_cast<size_t>(step.layer)]);
                }
                if (!step.object.isInitialized()) continue;
                xobjects.replaceKey(step.name, step.object);
                content.Save();
                // Clip and white are given in page points, so they come before the step's
                // transform. The white also comes before the multiply state, under which it would
                // hide nothing.
                if (!step.clip.isEmpty()) {
                    content.Clip(step.clip);
                    if (step.onWhite) content.Fill(step.clip, 1);
                }
                if (step.multiply) {
                    content.SetState(kMultiplyState);
                    multiplied = true;
                }
                content.Transform(step.placement);
                content.Draw(step.name);
                // Undoes clip, state and transform, so that the next step starts in plain page
                // points.
                content.Restore();
            }
            QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/XObject", xobjects);
            if (multiplied) {
                // A blend mode, which PDF/A-2 allows.
                QPDFObjectHandle state = QPDFObjectHandle::newDictionary();
                state.replaceKey("/Type", QPDFObjectHandle::newName("/ExtGState"));
                state.replaceKey("/BM", QPDFObjectHandle::newName("/Multiply"));
                QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
                states.replaceKey(kMultiplyState, state);
                resources.replaceKey("/ExtGState", states);
            }
            QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
            page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
            page.replaceKey("/MediaBox", BoxArray(QRectF(QPointF(0, 0), planned.size)));
            page.replaceKey("/Resources", resources);
            page.replaceKey("/Contents", d.result.newStream(content.Text()));
            // The page must be indirect before its annotations are added, because each refers back
            // to it through /P.
            page = d.result.makeIndirectObject(page);
            if (!planned.annotations.empty()) {
                QPDFObjectHandle annotations = QPDFObjectHandle::newArray();
                for (QPDFObjectHandle annotation : planned.annotations) {
                    annotation.replaceKey("/P", page);
                    annotations.appendItem(annotation);
                }
                page.replaceKey("/Annots", annotations);
            }
            document.addPage(QPDFPageObjectHelper(page), false);
        }
        // Read back from the result, where each planned page has added exactly one; page i
        // therefore belongs to bookmark i.
        std::vector<QPDFObjectHandle> pageObjects;
        std::vector<QString> titles;
        for (QPDFPageObjectHelper& page : document.getAllPages())
            pageObjects.push_back(page.getObjectHandle());
        for (const PlannedPage& planned : d.pages)
            titles.push_back(planned.bookmark);
        QPDFObjectHandle root = d.result.getRoot();
        QPDFObjectHandle outlines = pack::Outline(d.result, pageObjects, titles);
        const ForeignCopy copy = [&d](QPDFObjectHandle object) { return d.CopyForeign(object); };
        // Indexed by source page, so that links and bookmarks of the source can be led to the new
        // pages. Source pages not added keep an empty entry; of one added twice, the later counts.
        std::vector<ResultPage> made(d.sourcePages.size());
        for (size_t i = 0; i < d.pages.size() && i < pageObjects.size(); ++i) {
            const size_t source = static_cast<size_t>(d.pages[i].source);
            if (source < made.size()) made[source] = {pageObjects[i], d.pages[i].unchanged};
        }
        // The set's own parts are extras: one that cannot be read stays out, the result does not.
        try {
            AppendSourceOutline(d.source, d.result, outlines, made, copy);
        } catch (const std::exception&) {
        }
        try {
            CarryDocumentParts(d.source, d.result, copy, pdfa);
        } catch (const std::exception&) {
        }
        // Set after the source's parts were carried, so that this outline and page mode stand
        // whatever those brought.
        root.replaceKey("/Outlines", outlines);
        root.replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
        pack::AddDocumentInfo(d.result, metadata);
        if (pdfa) pack::AddPdfaParts(d.result, metadata);
        return pack::WritePdf(d.result, pdfa, path, true);
    } catch (const std::exception& e) {
        return QStringLiteral("cannot write %1: %2").arg(path, QString::fromStdString(e.what()));
    }
}

}  // namespace vector
