/*
 * Writes one reduced copy of a content stream per view while a scanner reports state operators,
 * paths, text and drawn objects in content order. Each callback loops over the views and appends
 * the operator's own bytes, writes a replacement or leaves it out, judged by where its box lands
 * on the result page. State keeps a stack of open groups per view, which painting marks, so that a
 * group found empty at its end can be cut off the output again.
 */
#include "vector/PieceFilter.h"

#include "vector/ContentWriter.h"

#include <cmath>

namespace vector {

namespace {

// mapRect gives the upright rectangle around the mapped corners, so a rotation makes the box grow:
// 10 by 10 turned by 45 degrees becomes about 14.1 by 14.1. That leans towards keeping an object.
QRectF OnTarget(const QTransform& toTarget, const QRectF& box) {
    return toTarget.mapRect(box);
}

}  // namespace

// The vectors take their size from the member views_, which is declared before them and already
// filled; the parameter has been moved from by then.
PieceFilter::PieceFilter(const std::string& content, std::vector<PieceView> views,
                         FormCopier* copier)
    : content_(content),
      views_(std::move(views)),
      copier_(copier),
      outputs_(views_.size()),
      groups_(views_.size()),
      leftOut_(views_.size(), 0),
      drawn_(views_.size()) {}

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
    // One white-out has to contain the box by itself; two that hide it only together do not count.
    for (const QRectF& white : v.covered) {
        if (white.contains(target)) return true;
    }
    return false;
}

void PieceFilter::AppendText(int view, const std::string& text, bool painted) {
    outputs_[static_cast<size_t>(view)] += text;
    std::vector<Group>& open = groups_[static_cast<size_t>(view)];
    // Only the innermost group is marked; State passes the mark to the group around it when this
    // one closes.
    if (painted && !open.empty()) open.back().painted = true;
}

void PieceFilter::Append(int view, size_t begin, size_t end, bool painted) {
    std::string& out = outputs_[static_cast<size_t>(view)];
    out.append(content_, begin, end - begin);
    out += '\n';
    std::vector<Group>& open = groups_[static_cast<size_t>(view)];
    if (painted && !open.empty()) open.back().painted = true;
}

std::string& PieceFilter::Output(int view) {
    // Groups never closed stay as they were written.
    return outputs_[static_cast<size_t>(view)];
}

void PieceFilter::State(size_t begin, size_t end, const std::string& op) {
    const bool opens = op == "q" || op == "BT";
    const bool textObject = op == "BT" || op == "ET";
    const bool closes = op == "Q" || op == "ET";
    const int marks = op == "BMC" || op == "BDC" ? 1 : op == "EMC" ? -1 : 0;
    const bool move = op == "Td" || op == "TD" || op == "Tm" || op == "T*";
    for (int v = 0; v < static_cast<int>(views_.size()); ++v) {
        std::string& out = outputs_[static_cast<size_t>(v)];
        std::vector<Group>& open = groups_[static_cast<size_t>(v)];
        if (opens) {
            Group group;
            // Taken before the q or BT is written, so that cutting back to it removes that
            // operator too.
            group.start = out.size();
            group.textObject = textObject;
            open.push_back(std::move(group));
            Append(v, begin, end, false);
            continue;
        }
        // A closer that does not match the innermost group, or finds none open, is written further
        // down and closes nothing.
        if (closes && !open.empty() && open.back().textObject == textObject) {
            Group group = std::move(open.back());
            open.pop_back();
            // Unbalanced marks keep even an unpainted group: in q BMC Q EMC, dropping the group
            // would leave the EMC without its opening.
            if (group.painted || group.marked != 0) {
                Append(v, begin, end, false);
                if (!open.empty()) {
                    open.back().painted = true;
                    open.back().marked += group.marked;
                }
            } else {
                // Nothing shown: the group goes, but a text object leaves its state behind.
                out.resize(group.start);
                // Of BT, /F1 12 Tf, 1 0 0 1 50 700 Tm, ET only /F1 12 Tf stays, since the font
                // holds beyond ET and later text may rely on it.
                if (group.textObject) {
                    out += group.lasting;
                    if (!open.empty() && open.back().textObject) open.back().lasting += group.lasting;
                }
            }
            continue;
        }
        Append(v, begin, end, false);
        if (open.empty()) continue;
        Group& group = open.back();
        group.marked += marks;
        if (group.textObject && !move) {
            group.lasting.append(content_, begin, end - begin);
            group.lasting += '\n';
        }
    }
}

void PieceFilter::Paint(size_t begin, size_t end, const QRectF& box) {
    for (int v = 0; v < static_cast<int>(views_.size()); ++v) {
        if (Shows(v, box) && !Covered(v, box)) Append(v, begin, end, true);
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
        // A size or scale of zero would make Rebuild divide by zero. A run without glyphs is
        // copied here too, but marks nothing as painted.
        if (kept == run.glyphs.size() || whole) {
            Append(v, begin, end, kept > 0);
        } else {
            leftOut_[static_cast<size_t>(v)] += static_cast<int>(run.glyphs.size() - kept);
            Rebuild(v, run, keep);
        }
    }
}

// Writes the run as one TJ, whatever operator showed it. TJ neither starts a new line nor sets
// spacings, so what ' and " do besides showing is written out first. At least one entry of keep
// must be false.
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
    // A string and a move are never pending together: each is flushed before the other grows,
    // which keeps the array in the run's order.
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
                // At size 10 and scale 1, perThousandth is 0.01, so a hidden glyph that advanced 5
                // adds -500; after an adjustment of 120 the two merge into -380.
                move -= glyph.displacement / perThousandth;
                hasMove = true;
            }
        }
    }
    flushString();
    flushMove();
    // Written even when only a move is left, because text that follows starts where this run
    // ended.
    writer.Add({array}, "TJ");
    bool shows = false;
    for (const bool kept : keep)
        shows = shows || kept;
    AppendText(view, writer.Text(), shows);
}

void PieceFilter::Draw(size_t begin, size_t end, const DrawnObject& object) {
    for (int v = 0; v < static_cast<int>(views_.size()); ++v) {
        if (!Shows(v, object.box) || Covered(v, object.box)) continue;
        if (object.kind != DrawnObject::Kind::Form || copier_ == nullptr) {
            Append(v, begin, end, true);
            if (!object.name.empty()) drawn_[static_cast<size_t>(v)].insert(object.name);
            continue;
        }
        const PieceView& view = views_[static_cast<size_t>(v)];
        const QRectF target = OnTarget(view.toTarget, object.box);
        bool cut = !view.clip.contains(target);
        for (const QRectF& white : view.covered)
            cut = cut || white.intersects(target);
        const std::string copy = cut ? copier_->CopyForm(v, object) : std::string();
        // Empty for an uncut form as well as when the copier declines. Only then is the original's
        // name noted in drawn_; a replaced form is not.
        if (copy.empty()) {
            Append(v, begin, end, true);
            drawn_[static_cast<size_t>(v)].insert(object.name);
        } else {
            ContentWriter writer;
            writer.Draw(copy);
            AppendText(v, writer.Text(), true);
        }
    }
}

}  // namespace vector
