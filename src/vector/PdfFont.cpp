/*
 * Reads from a PDF font dictionary what it takes to step through a shown string: where each code
 * ends, how far it advances and which text it stands for. Read fills the tables through ReadSimple
 * or ReadComposite and then ReadToUnicode. After that Split cuts a string into codes, and Width
 * and Text look each one up. In a composite font widths are kept by CID, so Width goes through
 * CidOf, while text is kept by the code itself. PdfFontCache keeps the fonts read, by object
 * number.
 */
#include "vector/PdfFont.h"

#include <QStringDecoder>

#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

namespace vector {

namespace {

using Token = QPDFTokenizer::Token;

constexpr size_t kMaxCMapBytes = 4 << 20;  // a ToUnicode or code map larger than this is skipped
constexpr unsigned kMaxRangeSpan = 65536;  // codes a single bfrange or cidrange may cover

// The tokens of a CMap stream (ToUnicode or an embedded code map), without spaces and comments.
std::vector<Token> CMapTokens(QPDFObjectHandle stream) {
    std::vector<Token> tokens;
    if (!stream.isStream()) return tokens;
    try {
        // Undoes the general-purpose filters such as Flate; the size limit below therefore holds
        // for the decoded data.
        std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
        if (!data || data->getSize() > kMaxCMapBytes) return tokens;
        // The input source does not own the buffer, so `data` has to live until the last token is
        // read.
        auto input = std::make_shared<BufferInputSource>("cmap", data.get());
        QPDFTokenizer tokenizer;
        // Makes the end of the data arrive as a tt_eof token, which ends the loop below.
        tokenizer.allowEOF();
        while (true) {
            // With bad tokens allowed, a damaged spot comes back as tt_bad instead of an
            // exception: the tokens before it are kept, whereas an exception drops the whole list.
            Token token = tokenizer.readToken(input, "cmap", true);
            if (token.getType() == QPDFTokenizer::tt_eof || token.getType() == QPDFTokenizer::tt_bad)
                break;
            tokens.push_back(std::move(token));
        }
    } catch (const std::exception&) {
        tokens.clear();
    }
    return tokens;
}

// Big-endian: the bytes 4E 2D give 0x4E2D. Beyond four bytes the leading ones are shifted out, and
// an empty string gives 0. The length is not part of the result: 41 and 0041 both give 65, so
// tables keyed by this number do not tell them apart.
unsigned BytesToNumber(const std::string& bytes) {
    unsigned value = 0;
    for (const unsigned char c : bytes)
        value = (value << 8) | c;
    return value;
}

// A surrogate pair passes through as its two units; an odd byte at the end is dropped.
QString Utf16Be(const std::string& bytes) {
    QString text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) |
                                            static_cast<unsigned char>(bytes[i + 1])));
    return text;
}

bool IsString(const Token& token) {
    return token.getType() == QPDFTokenizer::tt_string;
}

// The fallback also replaces a number that is not finite.
double NumberOr(QPDFObjectHandle object, double fallback) {
    return object.isNumber() && std::isfinite(object.getNumericValue()) ? object.getNumericValue()
                                                                        : fallback;
}

// The character a glyph name stands for, for the names /Differences commonly uses.
QString GlyphNameText(const std::string& name) {
    static const std::map<std::string, char16_t> kNames = {
        {"space", u' '},        {"exclam", u'!'},       {"numbersign", u'#'},
        {"dollar", u'$'},       {"percent", u'%'},      {"ampersand", u'&'},
        {"quotesingle", u'\''}, {"parenleft", u'('},    {"parenright", u')'},
        {"asterisk", u'*'},     {"plus", u'+'},         {"comma", u','},
        {"hyphen", u'-'},       {"minus", u'-'},        {"period", u'.'},
        {"slash", u'/'},        {"zero", u'0'},         {"one", u'1'},
        {"two", u'2'},          {"three", u'3'},        {"four", u'4'},
        {"five", u'5'},         {"six", u'6'},          {"seven", u'7'},
        {"eight", u'8'},        {"nine", u'9'},         {"colon", u':'},
        {"semicolon", u';'},    {"less", u'<'},         {"equal", u'='},
        {"greater", u'>'},      {"question", u'?'},     {"at", u'@'},
        {"bracketleft", u'['},  {"backslash", u'\\'},   {"bracketright", u']'},
        {"underscore", u'_'},   {"braceleft", u'{'},    {"bar", u'|'},
        {"braceright", u'}'},   {"asciitilde", u'~'},   {"quotedbl", u'"'},
        {"degree", u'°'},       {"plusminus", u'±'},    {"multiply", u'×'},
    };
    // A letter is its own glyph name. Digits are not taken here, since their names are spelt out
    // and stand in the table.
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
        return QString(QLatin1Char(name[0]));
    if (const auto it = kNames.find(name); it != kNames.end()) return QString(QChar(it->second));
    // Goes through UCS-4 so that a code above U+FFFF becomes a surrogate pair. Zero, values past
    // U+10FFFF and digits that are not hexadecimal give an empty string, which the caller takes as
    // an unknown name.
    const auto hex = [](const std::string& digits) -> QString {
        bool ok = false;
        const uint code = QString::fromLatin1(digits).toUInt(&ok, 16);
        if (!ok || code == 0 || code > 0x10FFFF) return {};
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
    };
    // "uni4E2D" gives U+4E2D. A longer name, such as one with several characters after "uni", is
    // not taken apart.
    if (name.size() == 7 && name.rfind("uni", 0) == 0) return hex(name.substr(3));
    // "u1F600" gives U+1F600. Ordinary names that begin with u also come here, but "uacute" fails
    // because "acute" is not hexadecimal.
    if (name.size() >= 5 && name.size() <= 7 && name[0] == 'u') return hex(name.substr(1));
    return {};
}

// The byte lengths of the predefined CMaps by name: the UCS-2 and UTF-16 ones take two bytes;
// the EUC, Shift-JIS and Big Five ones one byte below their lead bytes and two from them.
struct PredefinedCMap {
    unsigned firstLead = 0;  // 0: every code two bytes
    // The codes are themselves UTF-16 units, so Text can answer without a ToUnicode map.
    bool unicode = false;
};

PredefinedCMap PredefinedByName(const std::string& name) {
    const auto has = [&name](const char* part) { return name.find(part) != std::string::npos; };
    if (has("UCS2") || has("UTF16")) return {0, true};
    if (has("RKSJ")) return {0x81, false};
    if (has("EUC") || has("GBK") || has("GBpc") || has("B5") || has("KSC") || has("HKscs"))
        return {0x81, false};
    // An unknown name is taken as two-byte codes without a meaning in Unicode.
    return {0, false};
}

}  // namespace

// The result is not null even for a broken font: an object that is no dictionary gives a font with
// its defaults, so callers can measure with it at once.
std::shared_ptr<const PdfFont> PdfFont::Read(QPDFObjectHandle font) {
    std::shared_ptr<PdfFont> read(new PdfFont());
    if (!font.isDictionary()) return read;
    try {
        QPDFObjectHandle subtype = font.getKey("/Subtype");
        if (subtype.isName() && subtype.getName() == "/Type0") {
            read->ReadComposite(font);
        } else {
            read->ReadSimple(font);
        }
        // Comes last so that its entries overwrite those taken from /Differences for the same
        // code.
        read->ReadToUnicode(font.getKey("/ToUnicode"));
    } catch (const std::exception&) {
        // What was read stands; the rest keeps its defaults.
    }
    return read;
}

void PdfFont::ReadDescriptor(QPDFObjectHandle descriptor, double scale) {
    if (!descriptor.isDictionary()) return;
    const double ascent = NumberOr(descriptor.getKey("/Ascent"), 0) * scale;
    const double descent = NumberOr(descriptor.getKey("/Descent"), 0) * scale;
    // Some writers leave them 0 or give nonsense; the defaults are nearer the truth then.
    if (ascent > 0.3 && ascent < 2) ascent_ = ascent;
    if (descent < 0 && descent > -1) descent_ = descent;
    // Left unscaled, like the widths in the table; Width applies scale_ to both.
    defaultWidth_ = NumberOr(descriptor.getKey("/MissingWidth"), defaultWidth_);
}

void PdfFont::ReadSimple(QPDFObjectHandle font) {
    QPDFObjectHandle subtype = font.getKey("/Subtype");
    if (subtype.isName() && subtype.getName() == "/Type3") {
        QPDFObjectHandle matrix = font.getKey("/FontMatrix");
        if (matrix.isMatrix()) {
            // A Type 3 font sets its own glyph unit: with 0.01 in the matrix a width of 50 is half
            // the font size. The sign is dropped, as a mirrored matrix would otherwise give
            // negative widths.
            scale_ = std::abs(matrix.getArrayItem(0).getNumericValue());
            const double vertical = std::abs(matrix.getArrayItem(3).getNumericValue());
            QPDFObjectHandle box = font.getKey("/FontBBox");
            if (box.isRectangle() && vertical > 0) {
                const auto r = box.getArrayAsRectangle();
                // Unlike a descriptor's values, those out of range are clamped and not refused. A
                // box from -20 to 80 with a vertical scale of 0.01 gives 0.8 and -0.2.
                ascent_ = std::clamp(std::max(r.lly, r.ury) * vertical, 0.3, 2.0);
                descent_ = std::clamp(std::min(r.lly, r.ury) * vertical, -1.0, 0.0);
            }
        }
    } else {
        ReadDescriptor(font.getKey("/FontDescriptor"), 0.001);
    }
    QPDFObjectHandle widths = font.getKey("/Widths");
    const long long first = NumberOr(font.getKey("/FirstChar"), 0);
    if (widths.isArray()) {
        const int count = widths.getArrayNItems();
        // A simple font's codes are single bytes, so more than 256 widths are of no use. With
        // /FirstChar 32 the entry at index 33 belongs to code 65.
        for (int i = 0; i < count && i < 256; ++i)
            widths_[static_cast<unsigned>(first + i)] = NumberOr(widths.getArrayItem(i), 0);
    }
    ReadEncoding(font.getKey("/Encoding"));
}

// Looks at nothing but /Differences. An encoding given by name changes nothing here, and Text
// falls back to ASCII for such a font.
void PdfFont::ReadEncoding(QPDFObjectHandle encoding) {
    if (!encoding.isDictionary()) return;
    QPDFObjectHandle differences = encoding.getKey("/Differences");
    if (!differences.isArray()) return;
    unsigned code = 0;
    for (QPDFObjectHandle item : differences.aitems()) {
        // A number sets the code, and the names after it take consecutive codes: [65 /A /B 97 /a]
        // gives 65, 66 and 97.
        if (item.isInteger()) {
            code = static_cast<unsigned>(std::clamp<long long>(item.getIntValue(), 0, 255));
        } else if (item.isName()) {
            // The name comes with its leading slash, which the glyph tables do not have.
            const QString text = GlyphNameText(item.getName().substr(1));
            if (!text.isEmpty()) {
                unicode_[code] = text;
            } else if (code >= 32 && code <= 126) {
                // This holds for the whole font: one unknown name in the range is taken as a sign
                // of a private encoding, and codes without an entry of their own then give no
                // text.
                asciiEncoding_ = false;  // a code in the ASCII range means something else here
            }
            // Also counts for a name that was not understood, or the names after it would shift by
            // one.
            ++code;
        }
    }
}

void PdfFont::ReadComposite(QPDFObjectHandle font) {
    composite_ = true;
    scale_ = 0.001;
    // Set ahead of the descendant font, so the early returns below still leave a width of one font
    // size.
    defaultWidth_ = 1000;
    QPDFObjectHandle encoding = font.getKey("/Encoding");
    if (encoding.isName()) {
        const std::string name = encoding.getName();
        // For the two identity maps the code is the CID, two bytes long. For other maps CidOf
        // needs cids_ or Unicode codes to find one.
        if (name != "/Identity-H" && name != "/Identity-V") {
            identity_ = false;
            const PredefinedCMap predefined = PredefinedByName(name);
            unicodeCodes_ = predefined.unicode;
            if (predefined.firstLead > 0) {
                codeSpace_.push_back({0, predefined.firstLead - 1, 1});
                codeSpace_.push_back({predefined.firstLead, 0xFF, 2});
            }
        }
    } else if (encoding.isStream()) {
        identity_ = false;
        const std::vector<Token> tokens = CMapTokens(encoding);
        // A CMap is a run of operands between begin and end words. The words switch the section,
        // and strings and numbers count only inside one; a group that does not have the expected
        // shape is passed over token by token.
        enum class Section { None, CodeSpace, CidRange, CidChar } section = Section::None;
        for (size_t i = 0; i < tokens.size(); ++i) {
            const Token& t = tokens[i];
            if (t.getType() == QPDFTokenizer::tt_word) {
                const std::string& word = t.getValue();
                if (word == "begincodespacerange") section = Section::CodeSpace;
                else if (word == "begincidrange") section = Section::CidRange;
                else if (word == "begincidchar") section = Section::CidChar;
                else if (word.rfind("end", 0) == 0) section = Section::None;
                continue;
            }
            if (section == Section::CodeSpace && i + 1 < tokens.size() && IsString(t) &&
                IsString(tokens[i + 1])) {
                const std::string& low = t.getValue();
                // The low bound's byte count is the code length this range stands for, which Split
                // compares as well as the value.
                const int length = static_cast<int>(std::clamp<size_t>(low.size(), 1, 4));
                codeSpace_.push_back(
                    {BytesToNumber(low), BytesToNumber(tokens[i + 1].getValue()), length});
                ++i;
            } else if (section == Section::CidRange && i + 2 < tokens.size() && IsString(t) &&
                       IsString(tokens[i + 1]) && tokens[i + 2].getType() == QPDFTokenizer::tt_integer) {
                const unsigned low = BytesToNumber(t.getValue());
                const unsigned high = BytesToNumber(tokens[i + 1].getValue());
                const unsigned cid = static_cast<unsigned>(std::stoul(tokens[i + 2].getValue()));
                // A range 20 to 22 with CID 100 gives 100, 101 and 102. The span limit bounds the
                // table and also ends the loop when `high` is the largest unsigned value, where c
                // <= high would hold for good.
                for (unsigned c = low; c <= high && c - low < kMaxRangeSpan; ++c)
                    cids_[c] = cid + (c - low);
                // Steps over two of the three operands; the loop's own increment takes the third.
                i += 2;
            } else if (section == Section::CidChar && i + 1 < tokens.size() && IsString(t) &&
                       tokens[i + 1].getType() == QPDFTokenizer::tt_integer) {
                cids_[BytesToNumber(t.getValue())] =
                    static_cast<unsigned>(std::stoul(tokens[i + 1].getValue()));
                ++i;
            }
        }
    }
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    if (!descendants.isArray() || descendants.getArrayNItems() < 1) return;
    QPDFObjectHandle cidFont = descendants.getArrayItem(0);
    if (!cidFont.isDictionary()) return;
    ReadDescriptor(cidFont.getKey("/FontDescriptor"), 0.001);
    // After the descriptor on purpose: /DW is the default for CIDs and replaces a /MissingWidth
    // read there.
    defaultWidth_ = NumberOr(cidFont.getKey("/DW"), 1000);
    // /W: c [w1 w2 ...] gives widths from CID c on; c1 c2 w gives w to CIDs c1 to c2.
    QPDFObjectHandle w = cidFont.getKey("/W");
    if (!w.isArray()) return;
    const int count = w.getArrayNItems();
    // The entries differ in length, so each branch moves i itself. [1 [500 600] 10 20 1000] gives
    // CID 1 a width of 500, CID 2 600, and CIDs 10 to 20 1000.
    for (int i = 0; i + 1 < count;) {
        QPDFObjectHandle first = w.getArrayItem(i);
        QPDFObjectHandle next = w.getArrayItem(i + 1);
        // Without a CID at this place the entries can no longer be told apart; the widths read so
        // far are kept.
        if (!first.isInteger()) break;
        const long long c = first.getIntValue();
        if (next.isArray()) {
            const int n = next.getArrayNItems();
            for (int k = 0; k < n && k < static_cast<int>(kMaxRangeSpan); ++k)
                widths_[static_cast<unsigned>(c + k)] = NumberOr(next.getArrayItem(k), defaultWidth_);
            i += 2;
        } else if (i + 2 < count && next.isInteger()) {
            const long long last = next.getIntValue();
            const double width = NumberOr(w.getArrayItem(i + 2), defaultWidth_);
            for (long long k = c; k <= last && k - c < kMaxRangeSpan; ++k)
                widths_[static_cast<unsigned>(k)] = width;
            i += 3;
        } else {
            break;
        }
    }
}

// Uses the same walk by sections as the embedded code map, but its keys are character codes, not
// CIDs, so Text can look them up directly.
void PdfFont::ReadToUnicode(QPDFObjectHandle stream) {
    const std::vector<Token> tokens = CMapTokens(stream);
    enum class Section { None, Char, Range } section = Section::None;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.getType() == QPDFTokenizer::tt_word) {
            const std::string& word = t.getValue();
            if (word == "beginbfchar") section = Section::Char;
            else if (word == "beginbfrange") section = Section::Range;
            else if (word.rfind("end", 0) == 0) section = Section::None;
            continue;
        }
        if (section == Section::Char && i + 1 < tokens.size() && IsString(t) &&
            IsString(tokens[i + 1])) {
            // One code may stand for several characters: a value of 0066 0069 gives "fi".
            unicode_[BytesToNumber(t.getValue())] = Utf16Be(tokens[i + 1].getValue());
            ++i;
        } else if (section == Section::Range && i + 2 < tokens.size() && IsString(t) &&
                   IsString(tokens[i + 1])) {
            const unsigned low = BytesToNumber(t.getValue());
            const unsigned high = BytesToNumber(tokens[i + 1].getValue());
            if (IsString(tokens[i + 2])) {
                // Consecutive codes take consecutive values: the last UTF-16 unit counts up.
                QString base = Utf16Be(tokens[i + 2].getValue());
                // Codes 20 to 22 with the base 0041 give A, B and C. The test for an empty base
                // guards the access to its last character below, and the span limit ends the loop
                // as in ReadComposite.
                for (unsigned c = low; c <= high && c - low < kMaxRangeSpan && !base.isEmpty(); ++c) {
                    QString text = base;
                    text[text.size() - 1] = QChar(static_cast<char16_t>(
                        text.back().unicode() + (c - low)));
                    unicode_[c] = text;
                }
                i += 2;
            } else if (tokens[i + 2].getType() == QPDFTokenizer::tt_array_open) {
                size_t k = i + 3;
                // Here the array lists one string for each code from `low` on. Strings past `high`
                // are read over without being stored, so that k still reaches the closing bracket.
                for (unsigned c = low; k < tokens.size() && IsString(tokens[k]); ++c, ++k) {
                    if (c <= high) unicode_[c] = Utf16Be(tokens[k].getValue());
                }
                // On the closing bracket, which the loop's increment then passes.
                i = k;
            }
        }
    }
}

// Replaces what `codes` held. The lengths add up to the size of the input, so a caller can follow
// its place in the string.
void PdfFont::Split(const std::string& bytes, std::vector<CharCode>& codes) const {
    codes.clear();
    const size_t size = bytes.size();
    if (!composite_) {
        codes.reserve(size);
        for (const unsigned char c : bytes)
            codes.push_back({c, 1});
        return;
    }
    size_t i = 0;
    while (i < size) {
        // Two bytes for the identity maps and for a map that brought no code space.
        int length = 2;
        if (!identity_ && !codeSpace_.empty()) {
            // The shortest length whose code space holds the bytes read so far.
            length = 0;
            // With the ranges 00 to 80 and 8140 to FEFE, the byte 41 matches at length 1, while 81
            // 40 fails at length 1 and matches as 0x8140 at length 2.
            for (int n = 1; n <= 4 && length == 0 && i + n <= size; ++n) {
                const unsigned code = BytesToNumber(bytes.substr(i, n));
                for (const Range& range : codeSpace_) {
                    if (range.length == n && code >= range.low && code <= range.high) {
                        length = n;
                        break;
                    }
                }
            }
            // Bytes outside the code space still use up one byte, or the loop would not advance.
            if (length == 0) length = 1;
        }
        // A string that ends in the middle of a code gives a shorter last code.
        const int n = static_cast<int>(std::min<size_t>(length, size - i));
        codes.push_back({BytesToNumber(bytes.substr(i, n)), n});
        i += n;
    }
}

// The order matters: the identity first, then the embedded map, then the ASCII rule, by which 0x41
// gives CID 34.
unsigned PdfFont::CidOf(const CharCode& code) const {
    if (identity_) return code.value;
    if (const auto it = cids_.find(code.value); it != cids_.end()) return it->second;
    // The UCS-2 CMaps put ASCII at CIDs 1 to 95 in every CJK collection.
    if (unicodeCodes_ && code.value >= 0x20 && code.value <= 0x7E) return code.value - 31;
    // Stands for no CID; Width finds no entry under it and uses the default.
    return 0xFFFFFFFFu;
}

// The result is in parts of the font size: a width of 500 at scale 0.001 is 0.5. Simple fonts are
// looked up by the code itself.
double PdfFont::Width(const CharCode& code) const {
    const unsigned key = composite_ ? CidOf(code) : code.value;
    if (const auto it = widths_.find(key); it != widths_.end()) return it->second * scale_;
    // An unknown CID of a one-byte code in a mixed CMap is most likely a half-width character.
    if (composite_ && code.length == 1) return defaultWidth_ * scale_ / 2;
    return defaultWidth_ * scale_;
}

// The font's own tables go first, then what the code says by itself. An empty string means the
// text is not known.
QString PdfFont::Text(const CharCode& code) const {
    if (const auto it = unicode_.find(code.value); it != unicode_.end()) return it->second;
    if (!composite_) {
        if (asciiEncoding_ && code.value >= 32 && code.value <= 126)
            return QString(QLatin1Char(static_cast<char>(code.value)));
        return {};
    }
    if (unicodeCodes_ && code.length == 2) return QString(QChar(static_cast<char16_t>(code.value)));
    return {};
}

std::shared_ptr<const PdfFont> PdfFontCache::Get(QPDFObjectHandle font) {
    // Direct objects have no number of their own and would share one key, so they are read anew on
    // each call.
    if (!font.isIndirect()) return PdfFont::Read(font);
    const std::pair<int, int> key(font.getObjectID(), font.getGeneration());
    // The key is object number and generation, which repeat from one document to the next: a cache
    // belongs to a single document. Since Read does not return null, a broken font is read once
    // and not tried again.
    auto& cached = fonts_[key];
    if (!cached) cached = PdfFont::Read(font);
    return cached;
}

}  // namespace vector
