/*
 * Walks the tokens of a content stream, follows the graphics state and reports operations to a
 * ContentHandler as byte ranges, with bounding boxes for what is painted. ContentScanner fetches
 * the decoded bytes and makes a new Walk for each Scan. Run gathers operands until an operator
 * arrives and gives both to Operator, which changes state_, extends the open path or goes on to
 * TextOperator, Show or DrawXObject. A path is held back until its painting operator and reported
 * as one range. State changes are applied before they are reported, and later boxes depend on
 * them, so operators must be handled strictly in order.
 */
#include "vector/ContentScanner.h"

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <cmath>
#include <limits>

namespace vector {

namespace {

using Token = QPDFTokenizer::Token;

// Collects decoded content up to a budget; past it, notes the overflow and drops the rest (qpdf
// may catch what a pipeline throws, so nothing is thrown from here).
class CappedContent final : public Pipeline {
  public:
    CappedContent(std::string& out, size_t cap) : Pipeline("content", nullptr), out_(out), cap_(cap) {}
    void write(unsigned char const* data, size_t length) override {
        // After one overflow even a small piece that would still fit is dropped, or the content
        // would have a hole in its middle. Exactly `cap` bytes are still accepted.
        if (overflowed_ || out_.size() + length > cap_) {
            overflowed_ = true;
            return;
        }
        out_.append(reinterpret_cast<const char*>(data), length);
    }
    // Nothing is buffered and no pipeline follows, so there is nothing to flush.
    void finish() override {}
    bool Overflowed() const { return overflowed_; }

  private:
    std::string& out_;
    size_t cap_;
    bool overflowed_ = false;
};

// The part of the text state that q and Q save and restore. horizontalScale is a factor, not the
// percentage Tz gives: 50 Tz is kept as 0.5.
struct TextState {
    double charSpacing = 0, wordSpacing = 0, horizontalScale = 1, leading = 0;
    double fontSize = 0, rise = 0;
    int renderMode = 0;
    std::shared_ptr<const PdfFont> font;
};

// Copied whole onto the stack by q. The text and line matrices are not in it, so Q leaves them
// alone.
struct GraphicsState {
    QTransform ctm;
    double lineWidth = 1;
    TextState text;
};

// Half the side of the box that stands for the whole plane where the extent is unknown; finite, so
// its edges can still be calculated with.
constexpr double kHuge = 1e9;
constexpr size_t kMaxStateDepth = 256;  // q nesting kept; deeper q's share the last state

bool IsNumber(const Token& t) {
    return t.getType() == QPDFTokenizer::tt_integer || t.getType() == QPDFTokenizer::tt_real;
}

// Anything that is not a finite number becomes 0, which keeps infinities and NaN out of the
// matrices.
double NumberOf(const Token& t) {
    if (!IsNumber(t)) return 0;
    char* end = nullptr;
    const double value = std::strtod(t.getValue().c_str(), &end);
    return std::isfinite(value) ? value : 0;
}

enum class PathRole { None, Construction, Clip, Paint };

// What an operator does to the path under construction; decided by its letters, as the path
// operators are one or two characters (most operators of a page are path operators).
PathRole RoleOf(const std::string& op) {
    // For example "re" is construction, "f*" paint and "W*" clip, while "BT" and "cm" are none
    // because their second letter is not a star.
    const size_t size = op.size();
    if (size == 0 || size > 2) return PathRole::None;
    const char a = op[0], b = size == 2 ? op[1] : 0;
    if (size == 1) {
        switch (a) {
            case 'm': case 'l': case 'c': case 'v': case 'y': case 'h':
                return PathRole::Construction;
            case 'W':
                return PathRole::Clip;
            case 'S': case 's': case 'f': case 'F': case 'B': case 'b': case 'n':
                return PathRole::Paint;
            default:
                return PathRole::None;
        }
    }
    if (a == 'r' && b == 'e') return PathRole::Construction;
    if (b != '*') return PathRole::None;
    if (a == 'W') return PathRole::Clip;
    return a == 'f' || a == 'B' || a == 'b' ? PathRole::Paint : PathRole::None;
}

// One pass over one content. It keeps references to the content, the handler and the fonts, which
// must outlive it.
class Walk final {
  public:
    Walk(const std::string& content, QPDFObjectHandle resources, const QTransform& start,
         ContentHandler& handler, PdfFontCache& fonts)
        : content_(content), resources_(resources), handler_(handler), fonts_(fonts) {
        state_.ctm = start;
        // Asked once, so a handler's answer must hold for the whole walk.
        wantsText_ = handler.WantsText();
    }

    void Run() {
        // The tokenizer reads the caller's bytes in place.
        Buffer buffer(reinterpret_cast<unsigned char*>(const_cast<char*>(content_.data())),
                      content_.size());
        // `false` leaves the buffer's ownership here; it must live as long as the input does.
        auto input = std::make_shared<BufferInputSource>("content", &buffer, false);
        QPDFTokenizer tokenizer;
        // Makes the end of the content a token of its own, which is what ends the loop below.
        tokenizer.allowEOF();
        size_t start = kNone;
        while (true) {
            // `true` asks for a bad token instead of an exception, so damaged content is read on.
            Token token = tokenizer.readToken(input, "content", true);
            const auto type = token.getType();
            if (type == QPDFTokenizer::tt_eof) break;
            const size_t tokenStart = static_cast<size_t>(input->getLastOffset());
            // The range begins at the first operand, not at the operator: "1 0 0 RG" at the start
            // of the content is reported as 0 to 8.
            if (start == kNone) start = tokenStart;
            if (type != QPDFTokenizer::tt_word) {
                // Bad tokens are no operands, but their bytes stay in the range, since `start` is
                // already set. Array brackets are pushed like other tokens.
                if (type != QPDFTokenizer::tt_bad) operands_.push_back(std::move(token));
                continue;
            }
            const std::string& op = token.getValue();
            if (op == "ID") {
                // The inline image's data, then EI; BI began the whole of it.
                char space = 0;
                // One white space byte parts ID from the data. It must be consumed before
                // expectInlineImage, which makes the next token the raw image bytes up to EI.
                input->read(&space, 1);
                tokenizer.expectInlineImage(input);
                tokenizer.readToken(input, "inline image", true);
                tokenizer.readToken(input, "inline image", true);  // EI
                const size_t end = static_cast<size_t>(input->tell());
                DrawnObject image;
                image.kind = DrawnObject::Kind::InlineImage;
                // An image fills the unit square of user space: under the matrix 200 0 0 100 50 60
                // its box starts at (50, 60) and is 200 by 100.
                image.box = state_.ctm.mapRect(QRectF(0, 0, 1, 1));
                // `start` is only the first token after BI here, so the range is taken from
                // inlineStart_; an ID without a BI falls back to `start`.
                handler_.Draw(inlineStart_ == kNone ? start : inlineStart_, end, image);
                inlineStart_ = kNone;
                operands_.clear();
                start = kNone;
                continue;
            }
            Operator(op, start, static_cast<size_t>(input->tell()));
            operands_.clear();
            start = kNone;
        }
        // The content ended within a path: its bytes are still reported, with an empty operator,
        // so a handler that copies ranges does not lose them.
        if (pathStart_ != kNone) handler_.State(pathStart_, content_.size(), std::string());
    }

  private:
    // Zero cannot mean "none", because an operation may begin at byte 0.
    static constexpr size_t kNone = std::numeric_limits<size_t>::max();

    double Operand(size_t i) const { return i < operands_.size() ? NumberOf(operands_[i]) : 0; }
    // Must hold before Last(count, ...) is used: with fewer operands the subtraction there would
    // wrap around.
    bool Numbers(size_t count) const {
        if (operands_.size() < count) return false;
        for (size_t i = operands_.size() - count; i < operands_.size(); ++i)
            if (!IsNumber(operands_[i])) return false;
        return true;
    }
    // The last `count` operands as numbers (the usual case: exactly `count` operands).
    double Last(size_t count, size_t i) const { return Operand(operands_.size() - count + i); }

    // Points are mapped before they enter the box, so a cm between paths cannot disturb it. The
    // first point sets the box, or it would always reach to the origin. The edges are moved one by
    // one because QRectF::united ignores a rectangle without width and height, such as a single
    // point.
    void AddPoint(double x, double y) {
        const QPointF p = state_.ctm.map(QPointF(x, y));
        if (pathEmpty_) {
            pathBox_ = QRectF(p, QSizeF(0, 0));
            pathEmpty_ = false;
        } else {
            pathBox_.setLeft(std::min(pathBox_.left(), p.x()));
            pathBox_.setRight(std::max(pathBox_.right(), p.x()));
            pathBox_.setTop(std::min(pathBox_.top(), p.y()));
            pathBox_.setBottom(std::max(pathBox_.bottom(), p.y()));
        }
    }

    // Does nothing while a path is open, so pathStart_ stays at the path's first operator.
    void StartPath(size_t start) {
        if (pathStart_ == kNone) {
            pathStart_ = start;
            pathEmpty_ = true;
            pathClip_ = false;
        }
    }

    void EndPath() {
        pathStart_ = kNone;
        pathEmpty_ = true;
        pathClip_ = false;
    }

    // The order matters: an interrupted path is reported first, then path operators are handled,
    // and only then the others, so ranges reach the handler in content order.
    void Operator(const std::string& op, size_t start, size_t end) {
        const char first = op.empty() ? 0 : op[0];
        const PathRole role = RoleOf(op);
        const bool construction = role == PathRole::Construction;
        const bool clip = role == PathRole::Clip;
        const bool paint = role == PathRole::Paint;
        // In "0 0 m 2 w" the bytes of the move are reported up to the 2, then the w on its own. A
        // later "l" begins a new path.
        if (pathStart_ != kNone && !construction && !clip && !paint) {
            // Something else inside a path: keep what came so far as it is.
            handler_.State(pathStart_, start, std::string());
            EndPath();
        }
        if (construction) {
            StartPath(start);
            // All four corners are needed, as under a rotation any of them may be the outermost.
            // Negative widths and heights work the same way.
            if (op == "re" && Numbers(4)) {
                const double x = Last(4, 0), y = Last(4, 1), w = Last(4, 2), h = Last(4, 3);
                AddPoint(x, y);
                AddPoint(x + w, y);
                AddPoint(x, y + h);
                AddPoint(x + w, y + h);
            } else if (op != "h") {
                // Control points of curves are included. A curve lies within the hull of its
                // control points, so the box may be too large but not too small.
                for (size_t i = 0; i + 1 < operands_.size(); i += 2)
                    AddPoint(Operand(i), Operand(i + 1));
            }
            return;
        }
        if (clip) {
            StartPath(start);
            // The clip takes effect only with the painting operator, so the path stays open.
            pathClip_ = true;
            return;
        }
        if (paint) {
            // A painting operator without a path paints nothing and is passed on as state.
            if (pathStart_ == kNone) return handler_.State(start, end, op);
            // Saved because EndPath resets pathStart_ before the handler is called.
            const size_t from = pathStart_;
            // A clipping path is reported as state even if it is painted too: leaving it out would
            // change the clip of everything after it.
            if (pathClip_ || op == "n" || pathEmpty_) {
                EndPath();
                return handler_.State(from, end, op);
            }
            const QTransform& m = state_.ctm;
            // The square root of the determinant is the mean scale of the matrix. Width 3 under a
            // doubling matrix widens the box by 3 on each side; widths below 1 count as 1. Fills
            // are widened as well.
            const double scale = std::sqrt(std::abs(m.m11() * m.m22() - m.m12() * m.m21()));
            const double half = std::max(state_.lineWidth, 1.0) * scale / 2;
            const QRectF box = pathBox_.adjusted(-half, -half, half, half);
            EndPath();
            return handler_.Paint(from, end, box);
        }
        // Not reported yet: the handler gets the image as one Draw when ID is reached.
        if (op == "BI") {
            inlineStart_ = start;
            return;
        }
        // The first letter narrows the choice and the full comparison decides. Cases that break go
        // on to State below, so q, Q, cm and w are both applied and reported.
        switch (first) {
            case 'q':
                if (op == "q") {
                    if (stack_.size() < kMaxStateDepth) stack_.push_back(state_);
                }
                break;
            case 'Q':
                // A Q with nothing saved leaves the state as it is but is still reported.
                if (op == "Q" && !stack_.empty()) {
                    state_ = stack_.back();
                    stack_.pop_back();
                }
                break;
            case 'c':
                // The new matrix goes on the left, so it acts first: after "1 0 0 1 10 0 cm", "2 0
                // 0 2 0 0 cm" takes x = 5 to 10 and then to 20.
                if (op == "cm" && Numbers(6))
                    state_.ctm = QTransform(Last(6, 0), Last(6, 1), Last(6, 2), Last(6, 3),
                                            Last(6, 4), Last(6, 5)) *
                                 state_.ctm;
                break;
            case 'w':
                if (op == "w" && Numbers(1)) state_.lineWidth = std::abs(Last(1, 0));
                break;
            case 'B':
                if (op == "BT") textMatrix_ = lineMatrix_ = QTransform();
                break;
            case 'T':
                return TextOperator(op, start, end);
            case '\'':
            case '"':
                return TextOperator(op, start, end);
            case 'D':
                if (op == "Do") return DrawXObject(start, end);
                break;
            case 's':
                if (op == "sh") {
                    DrawnObject shading;
                    shading.kind = DrawnObject::Kind::Shading;
                    // A shading fills the current clip, which is not tracked here, so it counts as
                    // reaching everywhere.
                    shading.box = QRectF(-kHuge, -kHuge, 2 * kHuge, 2 * kHuge);
                    return handler_.Draw(start, end, shading);
                }
                break;
            default:
                break;
        }
        handler_.State(start, end, op);
    }

    // Moves from the start of the line, not from where the last glyph ended; that is why
    // lineMatrix_ is kept beside textMatrix_.
    void MoveLine(double tx, double ty) {
        lineMatrix_ = QTransform::fromTranslate(tx, ty) * lineMatrix_;
        textMatrix_ = lineMatrix_;
    }

    // An operator whose operands are missing or not numbers matches no branch, so it changes
    // nothing but is still reported as state.
    void TextOperator(const std::string& op, size_t start, size_t end) {
        TextState& t = state_.text;
        if (op == "Tc" && Numbers(1)) {
            t.charSpacing = Last(1, 0);
        } else if (op == "Tw" && Numbers(1)) {
            t.wordSpacing = Last(1, 0);
        } else if (op == "Tz" && Numbers(1)) {
            t.horizontalScale = Last(1, 0) / 100;
        } else if (op == "TL" && Numbers(1)) {
            t.leading = Last(1, 0);
        } else if (op == "Ts" && Numbers(1)) {
            t.rise = Last(1, 0);
        } else if (op == "Tr" && Numbers(1)) {
            t.renderMode = static_cast<int>(Last(1, 0));
        } else if (op == "Tf" && operands_.size() >= 2 && IsNumber(operands_.back())) {
            t.fontSize = NumberOf(operands_.back());
            // The name token keeps its slash, as in "/F1", which is the form getKey expects.
            const Token& name = operands_[operands_.size() - 2];
            t.font = fonts_.Get(FontResource(name.getValue()));
        } else if (op == "Td" && Numbers(2)) {
            MoveLine(Last(2, 0), Last(2, 1));
        } else if (op == "TD" && Numbers(2)) {
            // "0 -12 TD" sets the leading to 12, so a later T* moves down by 12 again.
            t.leading = -Last(2, 1);
            MoveLine(Last(2, 0), Last(2, 1));
        } else if (op == "Tm" && Numbers(6)) {
            // Tm replaces both matrices instead of adding to them.
            lineMatrix_ = textMatrix_ = QTransform(Last(6, 0), Last(6, 1), Last(6, 2), Last(6, 3),
                                                   Last(6, 4), Last(6, 5));
        } else if (op == "T*") {
            MoveLine(0, -t.leading);
        } else if (op == "Tj" || op == "TJ" || op == "'" || op == "\"") {
            return Show(op, start, end);
        }
        handler_.State(start, end, op);
    }

    // Gives a null object where the resources or their /Font are no dictionary, so the caller
    // needs no check of its own.
    QPDFObjectHandle FontResource(const std::string& name) {
        if (!resources_.isDictionary()) return QPDFObjectHandle::newNull();
        QPDFObjectHandle fonts = resources_.getKey("/Font");
        return fonts.isDictionary() ? fonts.getKey(name) : QPDFObjectHandle::newNull();
    }

    // Gathers the run's strings and adjustments, then places glyph after glyph while moving
    // textMatrix_ along. The matrix has to move even if the handler ignores text, or the next run
    // would be placed wrongly.
    void Show(const std::string& op, size_t start, size_t end) {
        TextRun run;
        run.op = op;
        TextState& t = state_.text;
        if (op == "TJ") {
            // The array's brackets are among the operands and drop out here, being neither string
            // nor number.
            for (const Token& token : operands_) {
                if (token.getType() == QPDFTokenizer::tt_string) {
                    run.elements.emplace_back(token.getValue());
                } else if (IsNumber(token)) {
                    run.elements.emplace_back(NumberOf(token));
                }
            }
        } else {
            if (!operands_.empty() && operands_.back().getType() == QPDFTokenizer::tt_string)
                run.elements.emplace_back(operands_.back().getValue());
            // The operands are word spacing, character spacing and string. Both spacings are also
            // written to the state, so they hold for this run and the ones after it.
            if (op == "\"" && operands_.size() >= 3) {
                run.wordSpacing = Operand(operands_.size() - 3);
                run.charSpacing = Operand(operands_.size() - 2);
                t.wordSpacing = run.wordSpacing;
                t.charSpacing = run.charSpacing;
            }
            // These two operators go to the next line before showing, so this must come before any
            // glyph is placed.
            if (op == "'" || op == "\"") MoveLine(0, -t.leading);
        }
        run.fontSize = t.fontSize;
        run.horizontalScale = t.horizontalScale;
        run.renderMode = t.renderMode;
        // Used while no Tf has set a font, so the loop below needs no null checks; made once for
        // all walks.
        static const std::shared_ptr<const PdfFont> kNoFont = PdfFont::Read(QPDFObjectHandle());
        const PdfFont& font = t.font ? *t.font : *kNoFont;
        const double size = t.fontSize, scale = t.horizontalScale;
        // Takes glyph units, where the em is 1, to text space: at size 10 and rise 3, heights 0 to
        // 1 become 3 to 13.
        const QTransform glyphScale(size * scale, 0, 0, size, 0, t.rise);
        std::vector<CharCode> codes;
        for (size_t e = 0; e < run.elements.size(); ++e) {
            if (const double* adjust = std::get_if<double>(&run.elements[e])) {
                // Adjustments are thousandths of an em and count backwards: -120 at size 10 moves
                // the next glyph 1.2 to the right.
                textMatrix_ = QTransform::fromTranslate(-*adjust / 1000 * size * scale, 0) *
                              textMatrix_;
                continue;
            }
            const std::string& bytes = std::get<std::string>(run.elements[e]);
            font.Split(bytes, codes);
            size_t offset = 0;
            for (const CharCode& code : codes) {
                const double w = font.Width(code);
                // Built anew for each glyph, because textMatrix_ has moved since the last one.
                // Read from left to right: glyph to text, to user, to scan space.
                const QTransform toScan = glyphScale * textMatrix_ * state_.ctm;
                ShownGlyph glyph;
                glyph.code = code;
                glyph.element = static_cast<int>(e);
                glyph.offset = offset;
                glyph.box = toScan.mapRect(
                    QRectF(0, font.Descent(), w, font.Ascent() - font.Descent()));
                // Independent of the font's ascent and descent: a glyph 0.5 em wide has its core
                // from 0.05 to 0.45 em both across and up.
                glyph.core = toScan.mapRect(QRectF(0.1 * w, 0.05, 0.8 * w, 0.4));
                // Width 0.5 at size 12 with character spacing 1 moves on by 7, or by 3.5 at a
                // horizontal scale of 0.5. The spacings are not multiplied by the font size.
                glyph.displacement =
                    (w * size + t.charSpacing + (font.IsWordSpace(code) ? t.wordSpacing : 0)) *
                    scale;
                if (wantsText_) glyph.text = font.Text(code);
                // Must follow the boxes above, which need the position before the advance.
                textMatrix_ = QTransform::fromTranslate(glyph.displacement, 0) * textMatrix_;
                // Counts bytes, not glyphs: a code of two bytes moves it by two.
                offset += static_cast<size_t>(code.length);
                run.glyphs.push_back(std::move(glyph));
            }
        }
        handler_.Show(start, end, run);
    }

    void DrawXObject(size_t start, size_t end) {
        DrawnObject object;
        if (!operands_.empty() && operands_.back().getType() == QPDFTokenizer::tt_name)
            object.name = operands_.back().getValue();
        QPDFObjectHandle xobjects =
            resources_.isDictionary() ? resources_.getKey("/XObject") : QPDFObjectHandle::newNull();
        object.object = xobjects.isDictionary() ? xobjects.getKey(object.name)
                                                : QPDFObjectHandle::newNull();
        // A name that leads to no stream draws nothing that could be placed, so the operation is
        // passed on as state and a copy keeps it.
        if (!object.object.isStream()) return handler_.State(start, end, "Do");
        QPDFObjectHandle dict = object.object.getDict();
        QPDFObjectHandle subtype = dict.getKey("/Subtype");
        if (subtype.isName() && subtype.getName() == "/Form") {
            object.kind = DrawnObject::Kind::Form;
            QTransform matrix;
            QPDFObjectHandle m = dict.getKey("/Matrix");
            // Without a valid /Matrix the identity stays.
            if (m.isMatrix()) {
                const QPDFObjectHandle::Matrix v = m.getArrayAsMatrix();
                matrix = QTransform(v.a, v.b, v.c, v.d, v.e, v.f);
            }
            // The form's own matrix acts first, then the CTM at the time of drawing. /BBox is
            // given in form space and so needs both.
            object.toScan = matrix * state_.ctm;
            QPDFObjectHandle bbox = dict.getKey("/BBox");
            if (bbox.isRectangle()) {
                const QPDFObjectHandle::Rectangle r = bbox.getArrayAsRectangle();
                object.box = object.toScan.mapRect(QRectF(r.llx, r.lly, r.urx - r.llx, r.ury - r.lly));
            } else {
                // With no bounds known, the form counts as reaching everywhere, so a test by place
                // does not pass it over.
                object.box = QRectF(-kHuge, -kHuge, 2 * kHuge, 2 * kHuge);
            }
        } else {
            // Any subtype other than /Form is taken for an image in the unit square.
            object.kind = DrawnObject::Kind::Image;
            object.box = state_.ctm.mapRect(QRectF(0, 0, 1, 1));
        }
        handler_.Draw(start, end, object);
    }

    const std::string& content_;
    QPDFObjectHandle resources_;
    ContentHandler& handler_;
    PdfFontCache& fonts_;
    bool wantsText_ = false;
    std::vector<Token> operands_;
    GraphicsState state_;
    std::vector<GraphicsState> stack_;
    // Reset by BT and not saved by q.
    QTransform textMatrix_, lineMatrix_;
    size_t pathStart_ = kNone;
    bool pathEmpty_ = true;
    bool pathClip_ = false;
    // Meaningful only while pathEmpty_ is false.
    QRectF pathBox_;
    size_t inlineStart_ = kNone;
};

}  // namespace

ContentScanner::ContentScanner(PdfFontCache& fonts, size_t maxBytes)
    : fonts_(fonts), maxBytes_(maxBytes) {}

std::string ContentScanner::PageContent(QPDFObjectHandle page) const {
    std::string content;
    CappedContent capped(content, maxBytes_);
    QPDFPageObjectHelper(page).pipeContents(&capped);
    // Checked after piping, outside qpdf's calls, so that the exception reaches the caller and
    // cut-off content is never returned.
    if (capped.Overflowed()) throw ContentTooLarge{};
    return content;
}

std::string ContentScanner::FormContent(QPDFObjectHandle form) const {
    std::string content;
    CappedContent capped(content, maxBytes_);
    // Asks for the general-purpose filters to be undone; the 0 means no encoding on the way out.
    form.pipeStreamData(&capped, 0, qpdf_dl_generalized);
    if (capped.Overflowed()) throw ContentTooLarge{};
    return content;
}

void ContentScanner::Scan(const std::string& content, QPDFObjectHandle resources,
                          const QTransform& start, ContentHandler& handler) {
    // Each scan has its own Walk, so a handler may call Scan again from within Draw, as
    // GlyphCollector does for forms, without disturbing the outer state. Only the font cache is
    // shared.
    Walk(content, resources, start, handler, fonts_).Run();
}

}  // namespace vector
