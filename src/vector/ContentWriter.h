// Writing content stream operations from qpdf's objects: every operand and operator is qpdf's own
// serialisation of an object (QPDFObjectHandle::unparse), never text put together by hand.
#pragma once

#include <QRectF>
#include <QTransform>

#include <qpdf/QPDFObjectHandle.hh>

#include <initializer_list>
#include <string>

namespace vector {

class ContentWriter final {
  public:
    // Appends "operands operator\n".
    void Add(std::initializer_list<QPDFObjectHandle> operands, const char* op);

    void Save() { Add({}, "q"); }
    void Restore() { Add({}, "Q"); }
    void Transform(const QTransform& m);
    // Clips to the rectangle (x, y as left and bottom, PDF's y up).
    void Clip(const QRectF& rect);
    // Fills the rectangle with grey `level` (1 white).
    void Fill(const QRectF& rect, double level);
    void Draw(const std::string& name) { Add({QPDFObjectHandle::newName(name)}, "Do"); }
    // Sets the graphics state of the page's ExtGState resource `name`.
    void SetState(const std::string& name) { Add({QPDFObjectHandle::newName(name)}, "gs"); }

    const std::string& Text() const { return text_; }
    std::string& MutableText() { return text_; }

  private:
    std::string text_;
};

// A number as an operand: four decimals are a thousandth of a millimetre's tenth on paper.
QPDFObjectHandle Real(double value);

}  // namespace vector
