// The parts of a drawing set that belong to the document rather than to a page, carried into its
// as-built set: the layers (optional content, each with its default visibility, so that a layer
// off in the set is off in the result and the viewer's layer panel stays), the page labels
// (the result has the set's pages in the set's order) and the set's own outline, kept beside
// the result's bookmarks as one closed item, "原书签", holding it.
//
// Outline entries lead to the result page made from the page they led to: with their view where
// that page goes in as it is, the whole page where it was rebuilt. Entries that lead elsewhere
// (a web address) keep their action; loops and absurd depths in a damaged outline end the walk.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <functional>
#include <vector>

namespace vector {

using ForeignCopy = std::function<QPDFObjectHandle(QPDFObjectHandle)>;

// Copies the set's /OCProperties and /PageLabels into the result's catalogue. With `pdfa`, the
// layer configurations are given the names PDF/A asks for and lose their automatic states.
void CarryDocumentParts(QPDF& source, QPDF& result, const ForeignCopy& copy, bool pdfa);

struct ResultPage {
    QPDFObjectHandle object;  // the result's page
    bool asItIs = false;      // the source page unchanged: a view on it still holds
};

// Appends "原书签" with the set's outline to the result's outline `outlines` (made by
// pack::Outline). `pages[i]` is the result page made from the set's page i. Does nothing when the
// set has no outline.
void AppendSourceOutline(QPDF& source, QPDF& result, QPDFObjectHandle outlines,
                         const std::vector<ResultPage>& pages, const ForeignCopy& copy);

}  // namespace vector
