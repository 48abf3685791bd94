/*
 * Carries the layers, page labels and outline of a source document over to a result whose pages
 * stand for the source's pages in the same order. Layers and labels go across as whole
 * dictionaries through the given copy function. The outline is rebuilt item by item instead,
 * because its destinations have to name the result's pages; it ends up in one closed group behind
 * the outline items already there. The pages must therefore exist in the result before the outline
 * is appended.
 */
#include "vector/SourceParts.h"

#include "pack/PdfParts.h"

#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFObjGen.hh>

#include <QString>

#include <map>
#include <set>

namespace vector {

namespace {

constexpr int kMaxOutlineItems = 20000;  // a set's outline larger than this is cut there
// Bounds the recursion of CopyItems. The top level counts as 1, so children of items on level 32
// are left out.
constexpr int kMaxOutlineDepth = 32;

// A configuration of optional content as PDF/A-2 wants it: named, without automatic states.
void MakePdfaConfiguration(QPDFObjectHandle config, const char* name) {
    if (!config.isDictionary()) return;
    if (!config.getKey("/Name").isString())
        config.replaceKey("/Name", QPDFObjectHandle::newUnicodeString(name));
    config.removeKey("/AS");
}

// Rebuilds an outline tree in the result. The item count and the set of visited items are shared
// by all levels of the recursion, so one copier serves one outline.
class OutlineCopier final {
  public:
    OutlineCopier(QPDF& source, QPDF& result, const std::vector<ResultPage>& pages,
                  const ForeignCopy& copy)
        : source_(source), result_(result), copy_(copy) {
        const std::vector<QPDFObjectHandle>& sourcePages = source.getAllPages();
        // Pairs pages by position and stops at the shorter list; a destination on a source page
        // without a partner is dropped later, in Target.
        for (size_t i = 0; i < pages.size() && i < sourcePages.size(); ++i)
            byPage_[sourcePages[i].getObjGen()] = pages[i];
    }

    // Copies the items from `first` on, under `parent`; how many items the copy shows open.
    int CopyItems(QPDFObjectHandle first, QPDFObjectHandle parent, int depth) {
        QPDFObjectHandle previous;
        int shown = 0;
        for (QPDFObjectHandle item = first; item.isDictionary(); item = item.getKey("/Next")) {
            // An item met before means the links run in a circle or join another list, so this
            // list ends here.
            if (item.isIndirect() && !seen_.insert(item.getObjGen()).second) break;
            // Once the limit is passed, the lists further up stop at their next item as well.
            if (++items_ > kMaxOutlineItems) break;
            QPDFObjectHandle copy = result_.makeIndirectObject(QPDFObjectHandle::newDictionary());
            QPDFObjectHandle title = item.getKey("/Title");
            copy.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(
                                          title.isString() ? title.getUTF8Value() : std::string()));
            copy.replaceKey("/Parent", parent);
            Target(item, copy);
            ++shown;
            QPDFObjectHandle children = item.getKey("/First");
            if (children.isDictionary() && depth < kMaxOutlineDepth) {
                const int inner = CopyItems(children, copy, depth + 1);
                if (inner > 0) {
                    QPDFObjectHandle count = item.getKey("/Count");
                    const bool open = count.isInteger() && count.getIntValueAsInt() > 0;
                    // The number is what shows below this item once it is open, negative while it
                    // is closed. With three children, one of them open with two of its own, inner
                    // is 5: an open item gets 5 and adds it to its parent's total, a closed one
                    // gets -5 and adds only itself.
                    copy.replaceKey("/Count", QPDFObjectHandle::newInteger(open ? inner : -inner));
                    if (open) shown += inner;
                }
            }
            if (previous.isInitialized()) {
                previous.replaceKey("/Next", copy);
                copy.replaceKey("/Prev", previous);
            } else {
                parent.replaceKey("/First", copy);
            }
            // Set anew for each item, so the list is properly ended wherever the loop stops.
            parent.replaceKey("/Last", copy);
            previous = copy;
        }
        return shown;
    }

  private:
    // A named destination looked up in the catalogue's /Dests or the /Names tree.
    QPDFObjectHandle Named(QPDFObjectHandle name) {
        QPDFObjectHandle found;
        QPDFObjectHandle root = source_.getRoot();
        if (name.isName()) {
            QPDFObjectHandle dests = root.getKey("/Dests");
            if (dests.isDictionary()) found = dests.getKey(name.getName());
        } else if (name.isString()) {
            QPDFObjectHandle names = root.getKey("/Names");
            QPDFObjectHandle tree = names.isDictionary() ? names.getKey("/Dests") : names;
            if (tree.isDictionary()) {
                QPDFNameTreeObjectHelper helper(tree, source_);
                QPDFObjectHandle value;
                if (helper.findObject(name.getUTF8Value(), value)) found = value;
            }
        }
        // The entry may be the destination array itself or a dictionary holding it under /D. An
        // unknown name yields no array, which Target turns away.
        if (found.isDictionary()) found = found.getKey("/D");
        return found;
    }

    // The item's destination on the result's pages, or its action when it leads elsewhere.
    void Target(QPDFObjectHandle item, QPDFObjectHandle copy) {
        QPDFObjectHandle destination = item.getKey("/Dest");
        QPDFObjectHandle action = item.getKey("/A");
        if (!destination.isInitialized() || destination.isNull()) {
            if (!action.isDictionary()) return;
            QPDFObjectHandle kind = action.getKey("/S");
            if (kind.isName() && kind.getName() == "/GoTo") {
                destination = action.getKey("/D");
            } else if (kind.isName() && kind.getName() == "/URI") {
                // The shallow copy is made indirect because qpdf copies only indirect objects
                // between documents; the source's own action stays as it was.
                copy.replaceKey("/A", copy_(source_.makeIndirectObject(action.shallowCopy())));
                return;
            } else {
                return;
            }
        }
        if (destination.isName() || destination.isString()) destination = Named(destination);
        // From here on, a destination that cannot be resolved leaves the item with its title and
        // no target.
        if (!destination.isArray() || destination.getArrayNItems() < 1) return;
        QPDFObjectHandle page = destination.getArrayItem(0);
        if (!page.isIndirect()) return;
        const auto found = byPage_.find(page.getObjGen());
        if (found == byPage_.end()) return;
        QPDFObjectHandle mapped = QPDFObjectHandle::newArray();
        mapped.appendItem(found->second.object);
        // On a page that was changed, the old coordinates would point to the wrong place, so the
        // whole page is shown.
        if (!found->second.asItIs) {
            mapped.appendItem(QPDFObjectHandle::newName("/Fit"));
        } else {
            // The view, in the page's own space, which the page keeps.
            for (int i = 1; i < destination.getArrayNItems(); ++i) {
                QPDFObjectHandle part = destination.getArrayItem(i);
                if (part.isName()) {
                    mapped.appendItem(QPDFObjectHandle::newName(part.getName()));
                } else if (part.isNumber()) {
                    mapped.appendItem(QPDFObjectHandle::newReal(part.getNumericValue(), 4));
                } else {
                    // A null keeps its position, as in /XYZ null 700 null, where the values after
                    // the name are told apart by order alone.
                    mapped.appendItem(QPDFObjectHandle::newNull());
                }
            }
            if (mapped.getArrayNItems() == 1) mapped.appendItem(QPDFObjectHandle::newName("/Fit"));
        }
        copy.replaceKey("/Dest", mapped);
    }

    QPDF& source_;
    QPDF& result_;
    const ForeignCopy& copy_;
    std::map<QPDFObjGen, ResultPage> byPage_;
    std::set<QPDFObjGen> seen_;
    int items_ = 0;
};

}  // namespace

void CarryDocumentParts(QPDF& source, QPDF& result, const ForeignCopy& copy, bool pdfa) {
    QPDFObjectHandle sourceRoot = source.getRoot();
    QPDFObjectHandle root = result.getRoot();
    QPDFObjectHandle layers = sourceRoot.getKey("/OCProperties");
    if (layers.isDictionary() && layers.getKey("/OCGs").isArray()) {
        // The PDF/A changes below are made on this copy, so the source's configurations keep their
        // names and /AS entries.
        QPDFObjectHandle carried = copy(source.makeIndirectObject(layers.shallowCopy()));
        if (pdfa) {
            MakePdfaConfiguration(carried.getKey("/D"), "Default");
            QPDFObjectHandle configs = carried.getKey("/Configs");
            for (int i = 0; configs.isArray() && i < configs.getArrayNItems(); ++i)
                MakePdfaConfiguration(configs.getArrayItem(i),
                                      ("Configuration " + std::to_string(i + 1)).c_str());
        }
        root.replaceKey("/OCProperties", carried);
    }
    // Labels are keyed by page index and are copied unchanged, so they fit only while the result
    // keeps the source's page order.
    QPDFObjectHandle labels = sourceRoot.getKey("/PageLabels");
    if (labels.isDictionary())
        root.replaceKey("/PageLabels", copy(source.makeIndirectObject(labels.shallowCopy())));
}

void AppendSourceOutline(QPDF& source, QPDF& result, QPDFObjectHandle outlines,
                         const std::vector<ResultPage>& pages, const ForeignCopy& copy) {
    QPDFObjectHandle sourceOutlines = source.getRoot().getKey("/Outlines");
    if (!sourceOutlines.isDictionary() || !sourceOutlines.getKey("/First").isDictionary()) return;
    QPDFObjectHandle group = result.makeIndirectObject(QPDFObjectHandle::newDictionary());
    group.replaceKey("/Title", pack::PdfText(QStringLiteral("原书签")));
    group.replaceKey("/Parent", outlines);
    OutlineCopier copier(source, result, pages, copy);
    const int inner = copier.CopyItems(sourceOutlines.getKey("/First"), group, 1);
    // The group is not linked to the outline yet, so returning here leaves the outline as it was.
    if (inner <= 0) return;
    group.replaceKey("/Count", QPDFObjectHandle::newInteger(-inner));  // closed
    QPDFObjectHandle last = outlines.getKey("/Last");
    if (last.isDictionary()) {
        last.replaceKey("/Next", group);
        group.replaceKey("/Prev", last);
    } else {
        outlines.replaceKey("/First", group);
    }
    outlines.replaceKey("/Last", group);
    // A closed group shows one line however many items it holds, so the total grows by 1: from 4
    // to 5, or from a missing count to 1.
    QPDFObjectHandle count = outlines.getKey("/Count");
    outlines.replaceKey(
        "/Count", QPDFObjectHandle::newInteger((count.isInteger() ? count.getIntValue() : 0) + 1));
}

}  // namespace vector
