// What the content scanner needs of a PDF font: how a shown string splits into character codes,
// how far each code advances, how high its glyphs reach, and the text it stands for.
//
// Units: text space per unit of font size (a glyph 500 wide in a font's thousandths is 0.5).
// Simple fonts (Type1, TrueType, Type3) take one byte per code; composite fonts (Type0) take the
// lengths their CMap's code space gives: two bytes for Identity-H/V and the UCS-2 CMaps, one or
// two for the EUC and similar CMaps, and what an embedded CMap declares. Text comes from the
// font's ToUnicode map, else from its encoding where that is known (ASCII in the simple fonts,
// the code itself in the UCS-2 CMaps); a code without any stays without text.
#pragma once

#include <QString>

#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vector {

struct CharCode {
    unsigned value = 0;
    int length = 1;  // bytes
};

class PdfFont final {
  public:
    // Reads the font dictionary; never throws (what cannot be read takes the defaults).
    static std::shared_ptr<const PdfFont> Read(QPDFObjectHandle font);

    // The codes of a shown string, in order; trailing bytes too few for a code make one code.
    void Split(const std::string& bytes, std::vector<CharCode>& codes) const;
    // Horizontal advance of a code, text space per unit of font size.
    double Width(const CharCode& code) const;
    // Word spacing applies to the one-byte code 32.
    bool IsWordSpace(const CharCode& code) const { return code.length == 1 && code.value == 32; }
    // How far the glyphs reach above and below the baseline (descent negative), per unit size.
    double Ascent() const { return ascent_; }
    double Descent() const { return descent_; }
    // The text of a code; empty when the font does not say.
    QString Text(const CharCode& code) const;

  private:
    PdfFont() = default;
    void ReadSimple(QPDFObjectHandle font);
    void ReadComposite(QPDFObjectHandle font);
    void ReadEncoding(QPDFObjectHandle encoding);
    void ReadToUnicode(QPDFObjectHandle stream);
    void ReadDescriptor(QPDFObjectHandle descriptor, double scale);
    unsigned CidOf(const CharCode& code) const;

    struct Range {
        unsigned low = 0, high = 0;
        int length = 1;
    };
    bool composite_ = false;
    bool identity_ = true;         // composite: CID = code
    bool unicodeCodes_ = false;    // composite: codes are UCS-2 (the Uni...-UCS2 CMaps)
    std::vector<Range> codeSpace_;  // composite: by first byte and length
    std::map<unsigned, unsigned> cids_;  // composite, embedded CMap: code -> CID
    double scale_ = 0.001;             // glyph space to text space
    std::map<unsigned, double> widths_;  // simple: by code; composite: by CID (glyph units)
    double defaultWidth_ = 500;          // glyph units
    double ascent_ = 0.8, descent_ = -0.2;
    std::map<unsigned, QString> unicode_;  // ToUnicode and /Differences
    bool asciiEncoding_ = true;            // simple fonts: codes 32 to 126 are ASCII
};

// Fonts read once per dictionary for the whole document.
class PdfFontCache final {
  public:
    std::shared_ptr<const PdfFont> Get(QPDFObjectHandle font);

  private:
    std::map<std::pair<int, int>, std::shared_ptr<const PdfFont>> fonts_;
};

}  // namespace vector
