#include "vector/PieceFilter.h"

#include "vector/ContentWriter.h"

#include <cmath>

namespace vector {

namespace {

QRectF OnTarget(const QTransform& toTarget, const QRectF& box) {
    return toTarget.mapRect(box);
}

}  // namespace

PieceFilter::PieceFilter(const std::string& content, std::vector<PieceView> views,
                         FormCopier* copier)
    : content_(content),
      views_(std::move(views)),
      copier_(copier),
      outputs_(views_.size()),
      leftOut_(views_.size(), 0) {}

bool PieceFilter::Shows(int view, const QRectF& box) const {
    const PieceView& v = views_[static_cast<size_t>(view)];
    const QRectF target = OnTarget(v.toTarget, box);
    if (target.width() <= 0 || target.height() <= 0) return v.clip.contains(target.center());
    return target.intersects(v.clip);
}

bool PieceFilter::Covered(int view, const QRectF& box) const {
    const PieceView& v = views_[static_cast<size_t>(view)];
    if (v.covered.empty()) return false;
    const QRectF target = OnTarget(v.toTarget, box);
    for (const QRectF& white : v.covered) {
        if (white.contains(target)) return true;
    }
    return false;
}

void PieceFilter::Append(int view, size_t begin, size_t end) {
    std::string& out = outputs_[static_cast<size_t>(view)];
    out.append(content_, begin, end - begin);
    out += '\n';
}

void PieceFilter::State(size_t begin, size_t end) {
    for (int v = 0; v < static_cast<int>(views_.size()); ++v)
        Append(v, begin, end);
}

void PieceFilter::Paint(size_t begin, size_t end, const QRectF& box) {
    for (int v = 0; v < static_cast<int>(views_.size()); ++v) {
        if (Shows(v, box) && !Covered(v, box)) Append(v, begin, end);
    }
}

void PieceFilter::Show(size_t begin, size_t end, const TextRun& run) {
    std::vector<bool> keep(run.glyphs.size());
    for (int v = 0; v < static_cast<int>(views_.size()); ++v) {
        size_t kept = 0;
        for (size_t g = 0; g < run.glyphs.size(); ++g) {
            const ShownGlyph& glyph = run.glyphs[g];
            keep[g] = Shows(v, glyph.box) && !Covered(v, glyph.core);
            kept += keep[g] ? 1 : 0;
        }
        // Clipping text (modes 4 to 7) and text of no size cannot be taken apart.
        const bool whole = run.renderMode >= 4 || run.fontSize * run.horizontalScale == 0;
        if (kept == run.glyphs.size() || whole) {
            Append(v, begin, end);
        } else {
            leftOut_[static_cast<size_t>(v)] += static_cast<int>(run.glyphs.size() - kept);
            Rebuild(v, run, keep);
        }
    }
}

void PieceFilter::Rebuild(int view, const TextRun& run, const std::vector<bool>& keep) {
    ContentWriter writer;
    if (run.op == "\"") {
        writer.Add({Real(run.wordSpacing)}, "Tw");
        writer.Add({Real(run.charSpacing)}, "Tc");
    }
    if (run.op == "'" || run.op == "\"") writer.Add({}, "T*");
    // The shown elements again: strings of the kept glyphs, and in place of every left-out
    // glyph the move it made, in thousandths of the font size (a negative adjustment moves on).
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    std::string pending;
    double move = 0;
    bool hasMove = false;
    const double perThousandth = run.fontSize * run.horizontalScale / 1000;
    const auto flushString = [&] {
        if (pending.empty()) return;
        array.appendItem(QPDFObjectHandle::newString(pending));
        pending.clear();
    };
    const auto flushMove = [&] {
        if (!hasMove) return;
        array.appendItem(Real(move));
        move = 0;
        hasMove = false;
    };
    size_t g = 0;
    for (size_t e = 0; e < run.elements.size(); ++e) {
        if (const double* adjust = std::get_if<double>(&run.elements[e])) {
            flushString();
            move += *adjust;
            hasMove = true;
            continue;
        }
        const std::string& bytes = std::get<std::string>(run.elements[e]);
        for (; g < run.glyphs.size() && run.glyphs[g].element == static_cast<int>(e); ++g) {
            const ShownGlyph& glyph = run.glyphs[g];
            if (keep[g]) {
                flushMove();
                pending.append(bytes, glyph.offset, static_cast<size_t>(glyph.code.length));
            } else {
                flushString();
                move -= glyph.displacement / perThousandth;
                hasMove = true;
            }
        }
    }
    flushString();
    flushMove();
    writer.Add({array}, "TJ");
    outputs_[static_cast<size_t>(view)] += writer.Text();
}

void PieceFilter::Draw(size_t begin, size_t end, const DrawnObject& object) {
    for (int v = 0; v < static_cast<int>(views_.size()); ++v) {
        if (!Shows(v, object.box) || Covered(v, object.box)) continue;
        if (object.kind != DrawnObject::Kind::Form || copier_ == nullptr) {
            Append(v, begin, end);
            continue;
        }
        const PieceView& view = views_[static_cast<size_t>(v)];
        const QRectF target = OnTarget(view.toTarget, object.box);
        bool cut = !view.clip.contains(target);
        for (const QRectF& white : view.covered)
            cut = cut || white.intersects(target);
        const std::string copy = cut ? copier_->CopyForm(v, object) : std::string();
        if (copy.empty()) {
            Append(v, begin, end);
        } else {
            ContentWriter writer;
            writer.Draw(copy);
            outputs_[static_cast<size_t>(v)] += writer.Text();
        }
    }
}

}  // namespace vector
