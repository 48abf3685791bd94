#include "reading/TextReader.h"

#include "reading/CircledGlyphs.h"
#include "reading/DrawingNumber.h"
#include "reading/InkCrop.h"
#include "reading/TextNormalisation.h"
#include "reading/TitleLexicon.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <QPainter>

#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <memory>
#include <tuple>

namespace reading {

namespace {

// Lines are scaled to these heights of ink (pixels), where each model reads best: smaller, a
// title loses strokes (剖 read as 训); larger, a Latin number misreads and takes longer. Within
// the tolerance a line keeps its pixels.
constexpr int kNumberHeight = 26;
constexpr int kTitleHeight = 40;
constexpr double kScaleTolerance = 0.15;
constexpr double kMarginShare = 0.35;  // white border around a line, of its height
// Lines read from one box: a title cell holds one to three; a box with more is no cell, and
// reading all of its lines could take seconds.
constexpr size_t kMaxLines = 4;
// The resolution the engine is told: line heights are what it uses it for, and ours are fixed.
constexpr int kAssumedDpi = 300;

// A reading is read again, held to the characters it may hold, when it is this unsure: its mean
// below kSure or a character below kSureCharacter.
constexpr int kSure = 85;
constexpr int kSureCharacter = 70;
// CJK glyphs are about as wide as tall: a title whose characters stand closer than this share of
// its height was squeezed (a CAD text style of width factor 0.6 to 0.8) and is read again
// widened.
constexpr double kSqueezedBelow = 0.8;
constexpr double kMostWidening = 1.7;
// A Latin prefix read this surely, of at most kLatinPrefixLength letters, is not read again by
// the Chinese model.
constexpr int kLatinPrefixSure = 85;
constexpr int kLatinPrefixLength = 3;
// Two readings of a number that both follow the grammar this close in confidence leave the
// reader guessing.
constexpr int kCloseCall = 8;
constexpr double kWidestLetter = 1.15;  // of the line's height
constexpr int kNotLatinShaped = 40;     // confidence points off a Latin reading of CJK glyphs
// A dash is thin and the engines drop it now and then, but never see one that is not there: of
// readings that differ by a dash alone, the one with the dash is taken.
constexpr int kDashKept = 6;
// A CJK prefix the Chinese model read as one the grammar knows is hardly chance: confidence
// points it gains over readings of other prefixes.
constexpr int kKnownPrefix = 15;
constexpr double kUnreadInk = 0.6;    // of the line's height: ink wider than what was read
constexpr double kUnreadGlyph = 0.3;  // of the line's height: ink left of the first glyph read
// The Chinese model places a glyph's left edge later than its ink now and then, by up to half
// the line's height: a glyph left unread before the first is wider.
constexpr double kUnreadCjkGlyph = 0.8;
constexpr int kMostLetterStrokes = 3;
constexpr int kWholeLine = 10;  // confidence points
constexpr double kBoundarySlack = 0.3;  // of the line's height: the engines' boxes jitter so much
constexpr double kNarrowGlyph = 0.65;  // of the line's height: the widest figure or Latin letter
constexpr float kLookAlikeCost = 25;
constexpr double kTwoFigures = 1.1;  // width of a ring's inside, of its height
constexpr double kSpacing = 0.1;       // of the line's height: the usual spacing between glyphs
constexpr double kSmallLine = 0.75;    // of kTitleHeight: a line lower than this is enlarged

constexpr char kNumberCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-./";
constexpr char kRingCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct Engine {
    tesseract::TessBaseAPI api;
    bool ready = false;
};

bool Load(Engine& engine, const char* language, tesseract::PageSegMode mode, QString& error) {
    // Dictionaries only bias the reading of codes and names; leaving them out also loads faster.
    std::vector<std::string> names = {"load_system_dawg", "load_freq_dawg", "load_punc_dawg",
                                      "load_number_dawg", "load_unambig_dawg",
                                      "load_bigram_dawg", "debug_file"};
    std::vector<std::string> values = {"0", "0", "0", "0", "0", "0", "/dev/null"};
    if (engine.api.Init(nullptr, language, tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values,
                        false) != 0) {
        error =
            QStringLiteral("cannot load the recognition model \"%1\" (install tesseract-ocr-%2)")
                .arg(QString::fromLatin1(language),
                     QString::fromLatin1(language).replace(u'_', u'-'));
        return false;
    }
    engine.api.SetPageSegMode(mode);
    // An inverted second attempt on a weak line only costs time on black-on-white drawings.
    engine.api.SetVariable("tessedit_do_invert", "0");
    engine.ready = true;
    return true;
}

// The height a line of `height` pixels is read at, and the white border it is given.
int ReadHeight(int height, int lineHeight) {
    return std::abs(height - lineHeight) > kScaleTolerance * lineHeight ? lineHeight : height;
}
int MarginFor(int readHeight) {
    return std::max(4, int(std::lround(readHeight * kMarginShare)));
}

// A rectangle of the cell scaled to `lineHeight` (widened by `widen`) and framed in white,
// ready for the engine.
QImage PrepareLine(const QImage& source, const QRect& line, int lineHeight, double widen = 1) {
    QImage crop = source.copy(line);
    const int height = line.height();
    if (ReadHeight(height, lineHeight) != height || widen != 1) {
        const double scale = double(lineHeight) / height;
        crop = crop.scaled(std::max(1, int(std::lround(line.width() * scale * widen))), lineHeight,
                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const int margin = MarginFor(crop.height());
    QImage framed(crop.width() + 2 * margin, crop.height() + 2 * margin, QImage::Format_Grayscale8);
    framed.fill(255);
    QPainter painter(&framed);
    painter.drawImage(margin, margin, crop);
    painter.end();
    return framed;
}

struct Symbol {
    QString text;
    float confidence = 0;
    int left = 0, right = 0;  // pixels of the image read
    bool startsWord = false;
};

struct LineRead {
    std::vector<Symbol> symbols;
    int mean = 0;  // the engine's mean word confidence

    QString Text() const {
        QString text;
        for (const Symbol& s : symbols)
            text += (s.startsWord && !text.isEmpty() ? QStringLiteral(" ") : QString()) + s.text;
        return text;
    }
    float Weakest() const {
        float weakest = 100;
        for (const Symbol& s : symbols)
            weakest = std::min(weakest, s.confidence);
        return symbols.empty() ? 0 : weakest;
    }
    bool Unsure() const { return mean < kSure || Weakest() < kSureCharacter; }
};

LineRead ReadSymbols(Engine& engine, const QImage& image, const char* whitelist = "") {
    LineRead read;
    engine.api.SetVariable("tessedit_char_whitelist", whitelist);
    engine.api.SetImage(image.constBits(), image.width(), image.height(), 1,
                        static_cast<int>(image.bytesPerLine()));
    engine.api.SetSourceResolution(kAssumedDpi);
    if (engine.api.Recognize(nullptr) != 0) return read;
    const std::unique_ptr<tesseract::ResultIterator> it(engine.api.GetIterator());
    if (!it) return read;
    do {
        const std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_SYMBOL));
        if (!text) continue;
        Symbol symbol;
        symbol.text = QString::fromUtf8(text.get()).trimmed();
        if (symbol.text.isEmpty()) continue;
        symbol.confidence = std::clamp(it->Confidence(tesseract::RIL_SYMBOL), 0.0f, 100.0f);
        int l = 0, t = 0, r = 0, b = 0;
        it->BoundingBox(tesseract::RIL_SYMBOL, &l, &t, &r, &b);
        symbol.left = l;
        symbol.right = r;
        symbol.startsWord = it->IsAtBeginningOf(tesseract::RIL_WORD);
        read.symbols.push_back(symbol);
    } while (it->Next(tesseract::RIL_SYMBOL));
    read.mean = read.symbols.empty() ? 0 : std::clamp(engine.api.MeanTextConf(), 0, 100);
    return read;
}

bool IsCjkText(const QString& text) {
    return !text.isEmpty() && IsCjk(text[0]);
}

// The symbol of `other` that covers the same glyph as `s`: most of each lies over the other.
const Symbol* SameGlyph(const Symbol& s, const std::vector<Symbol>& other) {
    for (const Symbol& o : other) {
        const int overlap = std::min(s.right, o.right) - std::max(s.left, o.left) + 1;
        if (2 * overlap > s.right - s.left + 1 && 2 * overlap > o.right - o.left + 1) return &o;
    }
    return nullptr;
}

// The choices at each symbol of `read`: its own, and that of the symbol of `other` that overlaps
// it most, the more confident first.
std::vector<CharChoices> ChoicesOf(const LineRead& read, const LineRead* other) {
    std::vector<CharChoices> positions;
    const Symbol* previous = nullptr;
    for (const Symbol& s : read.symbols) {
        // The engine sets CJK characters apart as words; only Latin words keep their space.
        if (s.startsWord && previous && !IsCjkText(previous->text) && !IsCjkText(s.text))
            positions.push_back({{QStringLiteral(" "), 100}});
        previous = &s;
        CharChoices choices = {{s.text, s.confidence}};
        if (other) {
            if (const Symbol* same = SameGlyph(s, other->symbols); same && same->text != s.text)
                choices.push_back({same->text, same->confidence});
        }
        std::stable_sort(choices.begin(), choices.end(),
                         [](const CharChoice& a, const CharChoice& b) {
                             return a.confidence > b.confidence;
                         });
        positions.push_back(choices);
    }
    return positions;
}

// A figure among letters read in a place that holds figures: O is 0, S is 5.
QString SheetFigures(const QString& sheet) {
    QString out = sheet;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const bool beforeFigure = i + 1 < out.size() && out[i + 1].isDigit();
        switch (out[i].unicode()) {
            case u'O': out[i] = u'0'; break;
            case u'I': case u'L': out[i] = u'1'; break;
            case u'S': out[i] = u'5'; break;
            case u'Z': out[i] = u'2'; break;
            case u'G': out[i] = u'6'; break;
            case u'B': case u'D': case u'Q':
                if (beforeFigure) out[i] = out[i] == u'B' ? u'8' : u'0';
                break;
            default: break;
        }
    }
    return out;
}

// The most runs of ink a column of the image crosses between `left` and `right`: a Latin capital
// has at most three strokes across (E, B), a CJK glyph mostly more.
int MostRunsDown(const QImage& image, int left, int right) {
    int most = 0;
    for (int x = std::max(0, left); x <= std::min(image.width() - 1, right); ++x) {
        int runs = 0;
        bool ink = false;
        for (int y = 0; y < image.height(); ++y) {
            const bool dark = image.constScanLine(y)[x] < 128;
            runs += dark && !ink;
            ink = dark;
        }
        most = std::max(most, runs);
    }
    return most;
}

// The width of the ink between columns `from` and `to` of a prepared line (0 to 255 grey),
// counting columns with more than a speck of ink: what a reading left out there.
int InkWidthBetween(const QImage& image, int from, int to) {
    int first = -1, last = -1;
    for (int x = std::max(0, from); x <= std::min(image.width() - 1, to); ++x) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            dark += image.constScanLine(y)[x] < 128;
        if (dark < 2) continue;
        if (first < 0) first = x;
        last = x;
    }
    return first < 0 ? 0 : last - first + 1;
}

// The dashes in a binarised line: pieces of ink of their own, short bars much wider than tall,
// about the middle of its height; each the x of its centre.
std::vector<int> DashesIn(const QImage& binary, const QRect& line) {
    std::vector<int> dashes;
    const int h = line.height();
    std::vector<int> labels;
    for (const InkComponent& piece : InkComponents(binary, line, labels)) {
        const QRect& box = piece.box;
        if (box.width() >= 2 * box.height() && box.width() < h && box.height() <= 0.25 * h &&
            box.top() > h / 4 && box.bottom() < h - h / 4)
            dashes.push_back(line.left() + (box.left() + box.right()) / 2);
    }
    return dashes;
}

struct NumberCandidate {
    QString text;
    int confidence = 0;
    int weakest = 0;
    bool guessed = false;
    QString raw;
};

}  // namespace

struct TextReader::Engines {
    Engine latin;
    Engine chinese;
    QString error;
    QString lastRaw;
    QByteArray titleAlphabet;
    QByteArray prefixAlphabet;
};

TextReader::TextReader() : engines_(std::make_unique<Engines>()) {
    // The engine's OpenMP threads cost more than they win on lines this short (a title reads in
    // a third of the time without them); readers run one per worker thread instead.
    omp_set_max_active_levels(0);
    if (Load(engines_->latin, "eng", tesseract::PSM_SINGLE_LINE, engines_->error))
        Load(engines_->chinese, "chi_sim", tesseract::PSM_RAW_LINE, engines_->error);
    engines_->titleAlphabet = TitleAlphabet().toUtf8();
    QString prefix;
    for (const QString& p : ChinesePrefixes())
        for (const QChar c : p)
            if (!prefix.contains(c)) prefix += c;
    engines_->prefixAlphabet = prefix.toUtf8();
}

TextReader::~TextReader() {
    engines_->latin.api.End();
    engines_->chinese.api.End();
}

bool TextReader::Ready() const {
    return engines_->latin.ready && engines_->chinese.ready;
}

QString TextReader::Error() const {
    return engines_->error;
}

QString TextReader::LastRawText() const {
    return engines_->lastRaw;
}

Reading TextReader::Read(const QImage& page, const QRect& box, TextKind kind) {
    engines_->lastRaw.clear();
    if (!Ready()) return {};
    const CellPixels cell = CellPixelsOf(page, box);
    if (cell.binary.isNull()) return {};
    std::vector<QRect> lineBoxes = TextLines(cell.binary);
    if (lineBoxes.empty()) return {};
    if (lineBoxes.size() > kMaxLines) lineBoxes.resize(kMaxLines);
    return kind == TextKind::Title ? ReadTitle(cell.grey, cell.binary, lineBoxes)
                                   : ReadNumber(cell.grey, cell.binary, lineBoxes);
}

Reading TextReader::ReadTitle(const QImage& cellGrey, const QImage& cellBinary,
                              const std::vector<QRect>& lines) {
    std::vector<CharChoices> positions;
    QString raw;
    bool unread = false;
    // The line (or a piece of it between rings) in `grey`, read by the Chinese model; read again
    // widened when squeezed, and held to the title alphabet when unsure.
    auto readText = [&](const QImage& grey, const QRect& box) {
        QImage image = PrepareLine(grey, box, kTitleHeight);
        LineRead read = ReadSymbols(engines_->chinese, image);
        if (read.symbols.empty()) {
            unread = true;
            return;
        }
        double widen = 1;
        if (read.Unsure()) {
            const double pitch = double(box.width()) / double(read.symbols.size());
            if (read.symbols.size() >= 2 && pitch < kSqueezedBelow * box.height()) {
                const double wider = std::min(kMostWidening, 0.95 * box.height() / pitch);
                QImage wide = PrepareLine(grey, box, kTitleHeight, wider);
                LineRead widened = ReadSymbols(engines_->chinese, wide);
                if (widened.mean > read.mean) {
                    read = std::move(widened);
                    image = std::move(wide);
                    widen = wider;
                }
            }
        }
        // Ink the symbols read do not account for: before the first, after the last, or more ink
        // than their widths and spacing fill (the engine's boxes jitter and can stretch over a
        // glyph it did not read: they say little between the first and the last).
        const double h = ReadHeight(box.height(), kTitleHeight);
        const int margin = MarginFor(int(h));
        const double inkWidth = box.width() * h / box.height() * widen;
        auto widthOf = [&](const Symbol& s) { return IsCjkText(s.text) ? h : kNarrowGlyph * h; };
        if (InkWidthBetween(image, 0, read.symbols.front().left - 2) > kUnreadCjkGlyph * h ||
            margin + inkWidth - read.symbols.back().left > widthOf(read.symbols.back()) + h)
            unread = true;
        // The CJK glyphs' own pitch (titles are often spaced out), from the engine's left edges:
        // jittery one by one, but their median holds.
        std::vector<double> pitches;
        for (size_t i = 0; i + 1 < read.symbols.size(); ++i) {
            if (IsCjkText(read.symbols[i].text) && IsCjkText(read.symbols[i + 1].text))
                pitches.push_back(read.symbols[i + 1].left - read.symbols[i].left);
        }
        double pitch = h + kSpacing * h;
        if (!pitches.empty()) {
            std::nth_element(pitches.begin(), pitches.begin() + qsizetype(pitches.size() / 2),
                             pitches.end());
            pitch = std::max(pitch, pitches[pitches.size() / 2]);
        }
        double widths = 0;
        for (const Symbol& symbol : read.symbols)
            widths += IsCjkText(symbol.text) ? pitch : kNarrowGlyph * pitch;
        if (inkWidth > widths + h) unread = true;
        raw += read.Text();
        if (read.Unsure()) {
            const LineRead held =
                ReadSymbols(engines_->chinese, image, engines_->titleAlphabet.constData());
            const std::vector<CharChoices> choices = ChoicesOf(read, &held);
            positions.insert(positions.end(), choices.begin(), choices.end());
        } else {
            const std::vector<CharChoices> choices = ChoicesOf(read, nullptr);
            positions.insert(positions.end(), choices.begin(), choices.end());
        }
    };

    for (size_t l = 0; l < lines.size(); ++l) {
        if (l > 0) positions.push_back({{QStringLiteral(" "), 100}});
        // A small line is enlarged smoothly first: rings, their figures and dashes are found in
        // the enlarged pixels, where a ring of one pixel is still whole.
        QImage grey = cellGrey.copy(lines[l]), binary = cellBinary.copy(lines[l]);
        if (lines[l].height() < kSmallLine * kTitleHeight) {
            const QSize size(std::max(1, lines[l].width() * kTitleHeight / lines[l].height()),
                             kTitleHeight);
            grey = grey.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // The binary image enlarged smoothly keeps the shapes the cell's binarisation found
            // (thin strokes lifted); the grey one, of thin strokes, would lose some.
            const QImage smooth =
                binary.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            binary = QImage(size, QImage::Format_Grayscale8);
            for (int y = 0; y < size.height(); ++y) {
                const uchar* in = smooth.constScanLine(y);
                uchar* out = binary.scanLine(y);
                for (int x = 0; x < size.width(); ++x)
                    out[x] = in[x] < 128 ? 0 : 255;
            }
        }
        const QRect line = grey.rect();
        int from = line.left();
        auto readUpTo = [&](int to) {
            if (to < from) return;
            // The ink of the part between rings: a dash alone is read by its shape.
            int left = to + 1, right = from - 1, top = line.bottom() + 1, bottom = line.top() - 1;
            for (int y = line.top(); y <= line.bottom(); ++y) {
                const uchar* row = binary.constScanLine(y);
                for (int x = from; x <= to; ++x) {
                    if (row[x]) continue;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
            if (left > right) return;
            const int inkWidth = right - left + 1, inkHeight = bottom - top + 1;
            if (inkHeight < 0.3 * line.height() && inkWidth >= 1.2 * inkHeight &&
                inkWidth < line.height()) {
                positions.push_back({{QStringLiteral("-"), 90}});
                raw += u'-';
                return;
            }
            readText(grey, QRect(QPoint(left, line.top()), QPoint(right, line.bottom())));
        };
        for (const QRect& ring : FindCircledGlyphs(binary, line)) {
            readUpTo(ring.left() - 1);
            from = ring.right() + 1;
            const QImage inside = InsideOfRing(binary, ring);
            QString form;
            float confidence = 0;
            if (!inside.isNull()) {
                const LineRead read =
                    ReadSymbols(engines_->latin, PrepareLine(inside, inside.rect(), kNumberHeight),
                                kRingCharacters);
                QString text = read.Text().remove(u' ');
                // Axis names are mostly figures, and axis letters leave out I, O and Z: an unsure
                // letter that looks like a figure is one.
                if (read.mean < kSure && text.size() == 1) {
                    static const QString kLetters = QStringLiteral("IOZQSBG"),
                                         kFigures = QStringLiteral("1029586");
                    if (const qsizetype at = kLetters.indexOf(text[0]); at >= 0)
                        text = kFigures[at];
                }
                form = CircledForm(text);
                confidence = float(read.mean);
                // Two figures fill a ring wider than they are tall: one read there lost one.
                if (text.size() == 1 && inside.width() > kTwoFigures * inside.height())
                    unread = true;
            }
            if (form.isEmpty()) {
                unread = true;
                readText(grey, ring);
            } else {
                positions.push_back({{form, confidence}});
                raw += form;
            }
        }
        readUpTo(line.right());
    }
    engines_->lastRaw = raw;

    int changed = 0, unseen = 0;
    const QString corrected = CorrectTitle(positions, &changed, &unseen);
    Reading reading;
    // The forms are repaired before and after normalisation: it would cut a section's lost name
    // ("-1剖面图") or a building number's misread figure ("]#") at the start as stray marks.
    const QString repaired = RepairTitleForms(FoldWidths(corrected));
    reading.text = RepairTitleForms(NormaliseTitle(repaired));
    // Normalisation cuts stray marks at the ends; a piece of the title the engine read as marks
    // ("@-" for ③-) goes with them, and the title is then in doubt.
    auto marks = [](const QString& text) {
        return std::count_if(text.begin(), text.end(), [](QChar c) { return !c.isSpace(); });
    };
    const bool cut = marks(reading.text) < marks(repaired);
    if (reading.text.isEmpty()) return {};
    float sum = 0, weakest = 100;
    int counted = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        if (positions[i].empty() || positions[i].front().text == u' ') continue;
        const QString chosen = corrected.mid(qsizetype(i), 1);
        // A character the lexicon put in for a look-alike counts a little below what was read.
        float confidence = positions[i].front().confidence - kLookAlikeCost;
        for (const CharChoice& choice : positions[i])
            if (choice.text == chosen) confidence = choice.confidence;
        if (i >= size_t(corrected.size())) confidence = positions[i].front().confidence;
        sum += confidence;
        weakest = std::min(weakest, confidence);
        ++counted;
    }
    reading.confidence = counted ? int(std::lround(sum / counted)) : 0;
    reading.weakest = int(weakest);
    // A character the lexicon put in is a guess, however likely: the clerk confirms it.
    reading.guessed = changed > 0 || unread || cut;
    return reading;
}

Reading TextReader::ReadNumber(const QImage& grey, const QImage& binary,
                               const std::vector<QRect>& lines) {
    // A number is one line; a second line in its cell (a sub-number) is read after it.
    std::vector<Symbol> below;
    for (size_t l = 1; l < lines.size(); ++l) {
        const LineRead more = ReadSymbols(
            engines_->latin, PrepareLine(grey, lines[l], kNumberHeight), kNumberCharacters);
        below.insert(below.end(), more.symbols.begin(), more.symbols.end());
    }
    const QImage image = PrepareLine(grey, lines.front(), kNumberHeight);
    const int inkHeight = ReadHeight(lines.front().height(), kNumberHeight);
    const LineRead latin = ReadSymbols(engines_->latin, image, kNumberCharacters);

    std::vector<NumberCandidate> candidates;
    // A candidate from the symbols of its prefix and of its sheet number.
    auto add = [&](const std::vector<Symbol>& prefix, std::vector<Symbol> rest, int bonus,
                   bool guessed, const QString& raw) {
        rest.insert(rest.end(), below.begin(), below.end());
        // A mark alone at the end is a rule's remnant the engine read ("31 |").
        while (!rest.empty() && QStringView(u"|_'\"`!~:;,").contains(rest.back().text))
            rest.pop_back();
        QString prefixText, sheet;
        float sum = 0, weakest = 100;
        for (const Symbol& s : prefix) {
            prefixText += s.text;
            sum += s.confidence;
            weakest = std::min(weakest, s.confidence);
        }
        for (const Symbol& s : rest) {
            sheet += s.text;
            sum += s.confidence;
            weakest = std::min(weakest, s.confidence);
        }
        const size_t count = prefix.size() + rest.size();
        QString separator;
        if (sheet.startsWith(u'-') || sheet.startsWith(u'一')) {
            separator = QStringLiteral("-");
            sheet.remove(0, 1);
        }
        const QString text = NormaliseNumber(prefixText + separator + SheetFigures(sheet));
        if (text.isEmpty() || count == 0) return;
        candidates.push_back({text, int(std::lround(sum / float(count))) + bonus, int(weakest),
                              guessed, raw});
    };
    auto split = [](const std::vector<Symbol>& symbols, size_t at) {
        return std::pair{std::vector<Symbol>(symbols.begin(), symbols.begin() + qsizetype(at)),
                         std::vector<Symbol>(symbols.begin() + qsizetype(at), symbols.end())};
    };
    // The prefix is what comes before the first figure or dash.
    auto latinPrefixEnd = [](const std::vector<Symbol>& symbols) {
        size_t end = 0;
        while (end < symbols.size() && !symbols[end].text[0].isDigit() &&
               symbols[end].text != u'-' && symbols[end].text != u'一' &&
               !IsCjkText(symbols[end].text))
            ++end;
        return end;
    };

    const size_t latinEnd = latinPrefixEnd(latin.symbols);
    // A Latin capital is at most about as wide as the line is tall; a wider "letter" is a CJK
    // glyph or two that the Latin model took for one. Ink well left of the first letter read is
    // a glyph it did not read at all.
    bool latinShaped = true;
    float latinPrefixWeakest = 100;
    for (size_t i = 0; i < latinEnd; ++i) {
        latinShaped = latinShaped &&
                      latin.symbols[i].right - latin.symbols[i].left + 1 <=
                          kWidestLetter * inkHeight &&
                      MostRunsDown(image, latin.symbols[i].left, latin.symbols[i].right) <=
                          kMostLetterStrokes;
        latinPrefixWeakest = std::min(latinPrefixWeakest, latin.symbols[i].confidence);
    }
    // A rule's remnant or a speck there is no glyph: it must be a third of the line wide.
    const bool latinMissedInk =
        !latin.symbols.empty() &&
        InkWidthBetween(image, 0, latin.symbols.front().left - 2) > kUnreadGlyph * inkHeight;
    {
        const auto [prefix, rest] = split(latin.symbols, latinEnd);
        add(prefix, rest, latinShaped && !latinMissedInk ? 0 : -kNotLatinShaped, latinMissedInk,
            latin.Text());
    }
    const bool latinSure = latinShaped && !latinMissedInk && latinEnd > 0 &&
                           latinEnd <= size_t(kLatinPrefixLength) &&
                           latinPrefixWeakest >= kLatinPrefixSure &&
                           ParseDrawingNumber(candidates.front().text) &&
                           candidates.front().weakest >= kSureCharacter;

    if (!latinSure) {
        // The Chinese model reads the line too: a CJK prefix is its to read, and of the sheet
        // number each glyph goes to the model surer of it.
        const LineRead chinese = ReadSymbols(engines_->chinese, image);
        const QString raw = latin.Text() + u'|' + chinese.Text();
        size_t cjkEnd = 0;
        QString cjk;
        while (cjkEnd < chinese.symbols.size() && IsCjkText(chinese.symbols[cjkEnd].text) &&
               chinese.symbols[cjkEnd].text != u'一')
            cjk += chinese.symbols[cjkEnd++].text;
        std::vector<std::pair<std::vector<Symbol>, int>> prefixes;  // and their bonus
        std::vector<bool> prefixGuessed;
        size_t chineseEnd = cjkEnd;
        if (cjkEnd > 0) {
            const auto [prefix, rest] = split(chinese.symbols, cjkEnd);
            prefixes.push_back({prefix, IsKnownChinesePrefix(cjk) ? kKnownPrefix : 0});
            prefixGuessed.push_back(false);
            if (!IsKnownChinesePrefix(cjk)) {
                // Read again held to the characters of the prefixes the grammar knows.
                const LineRead held = ReadSymbols(engines_->chinese, image,
                                                  engines_->prefixAlphabet.constData());
                size_t end = 0;
                QString text;
                while (end < held.symbols.size() && IsCjkText(held.symbols[end].text) &&
                       held.symbols[end].text != u'一')
                    text += held.symbols[end++].text;
                if (IsKnownChinesePrefix(text)) {
                    prefixes.push_back({split(held.symbols, end).first, 0});
                    prefixGuessed.push_back(true);
                }
            }
        } else {
            chineseEnd = latinPrefixEnd(chinese.symbols);
            prefixes.push_back({split(latin.symbols, latinEnd).first, 0});
            prefixGuessed.push_back(latinMissedInk);
            // The Chinese model's reading of Latin letters, where the Latin model's was weak.
            if (!latinShaped || latinPrefixWeakest < kLatinPrefixSure) {
                prefixes.push_back({split(chinese.symbols, chineseEnd).first, 0});
                prefixGuessed.push_back(false);
            }
        }
        std::vector<Symbol> latinRest = split(latin.symbols, latinEnd).second;
        const std::vector<Symbol> chineseRest = split(chinese.symbols, chineseEnd).second;
        if (cjkEnd > 0 && !chineseRest.empty()) {
            // Where the Chinese model's prefix ends, the Latin model's sheet number begins: what
            // it read left of there were the CJK glyphs (强电 read as 32).
            const int boundary = chineseRest.front().left - int(kBoundarySlack * inkHeight);
            latinRest.clear();
            for (const Symbol& s : latin.symbols)
                if ((s.left + s.right) / 2 > boundary) latinRest.push_back(s);
        }
        // Glyph by glyph from the surer model; where both are sure of different glyphs, the
        // number is in doubt.
        // The Latin model's last glyphs, as many as the Chinese model read after its prefix: the
        // Latin model's letters for CJK glyphs are left of them, however its boxes lie.
        std::vector<Symbol> latinTail;
        if (cjkEnd > 0 && !chineseRest.empty() && latin.symbols.size() >= chineseRest.size())
            latinTail.assign(latin.symbols.end() - qsizetype(chineseRest.size()),
                             latin.symbols.end());
        const std::vector<Symbol>& aligned = latinTail.empty() ? latinRest : latinTail;
        std::vector<Symbol> mixed;
        bool disagree = false;
        if (aligned.size() == chineseRest.size()) {
            for (size_t i = 0; i < aligned.size(); ++i) {
                const Symbol& l = aligned[i];
                const Symbol& c = chineseRest[i];
                mixed.push_back(l.confidence >= c.confidence ? l : c);
                if (NormaliseNumber(l.text) != NormaliseNumber(c.text) &&
                    std::min(l.confidence, c.confidence) >= kSureCharacter)
                    disagree = true;
            }
        }
        for (size_t p = 0; p < prefixes.size(); ++p) {
            const auto& [prefix, bonus] = prefixes[p];
            if (!latinTail.empty()) add(prefix, latinTail, bonus, prefixGuessed[p] || disagree, raw);
            add(prefix, latinRest, bonus, prefixGuessed[p] || disagree, raw);
            // After a CJK prefix, the Chinese model read the line in one go: its sheet number
            // lies where its prefix ends, where the Latin model's may lose or gain a glyph there.
            add(prefix, chineseRest, bonus + (cjkEnd > 0 ? kWholeLine : 0),
                prefixGuessed[p] || disagree, raw);
            if (!mixed.empty()) add(prefix, mixed, bonus, prefixGuessed[p] || disagree, raw);
        }
    }
    // A lone figure where the prefix should be is a letter read as its look-alike (a bold S as 5).
    if (latinEnd == 0 && !latin.symbols.empty()) {
        static const QString kFigures = QStringLiteral("5801"), kLetters = QStringLiteral("SBDI");
        const qsizetype at = kFigures.indexOf(latin.symbols.front().text);
        if (at >= 0) {
            Symbol letter = latin.symbols.front();
            letter.text = kLetters[at];
            add({letter}, split(latin.symbols, 1).second, -kCloseCall, true, latin.Text());
        }
    }
    if (candidates.empty()) return {};

    // What follows the grammar wins; then confidence.
    auto score = [](const NumberCandidate& c) {
        const std::optional<NumberParts> parts = ParseDrawingNumber(c.text);
        return c.confidence + (parts ? 100 : 0) +
               (parts && !parts->separator.isEmpty() ? kDashKept : 0);
    };
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const NumberCandidate& a, const NumberCandidate& b) {
                         return score(a) > score(b);
                     });
    const NumberCandidate* best = &candidates.front();
    const NumberCandidate& winner = *best;
    Reading reading{winner.text, std::clamp(winner.confidence, 0, 100),
                    std::clamp(winner.weakest, 0, 100), winner.guessed};
    for (size_t i = 1; i < candidates.size(); ++i) {
        if (candidates[i].text != winner.text && score(winner) - score(candidates[i]) < kCloseCall)
            reading.guessed = true;
    }
    // A dash drawn and not read leaves the number in doubt (the engines drop thin dashes, and
    // never see one that is not there).
    const int dashesDrawn = int(DashesIn(binary, lines.front()).size());
    const int dashesRead = int(winner.text.count(u'-'));
    if (dashesDrawn > dashesRead) reading.guessed = true;
    // Ink right of the last glyph the Latin model read, and the winner no longer than its reading.
    if (!latin.symbols.empty() &&
        InkWidthBetween(image, latin.symbols.back().right + 2, image.width() - 1) >
            kUnreadGlyph * inkHeight &&
        winner.text.size() <= NormaliseNumber(latin.Text()).size())
        reading.guessed = true;
    engines_->lastRaw = winner.raw;
    return reading;
}

}  // namespace reading
