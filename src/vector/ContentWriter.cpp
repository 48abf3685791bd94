/*
 * Builds PDF content stream text by appending operations to one string; Add writes the operands,
 * then the operator, and coordinates pass through Real first.
 */
#include "vector/ContentWriter.h"

#include <cmath>

namespace vector {

QPDFObjectHandle Real(double value) {
    // PDF has no notation for NaN or infinity, so both become 0.
    if (!std::isfinite(value)) value = 0;
    // The bound keeps the cast in range; 12.0 gives 12.
    if (value == std::round(value) && std::abs(value) < 1e9)
        return QPDFObjectHandle::newInteger(static_cast<long long>(value));
    return QPDFObjectHandle::newReal(value, 4, true);
}

void ContentWriter::Add(std::initializer_list<QPDFObjectHandle> operands, const char* op) {
    for (QPDFObjectHandle operand : operands) {
        text_ += operand.unparse();
        text_ += ' ';
    }
    text_ += QPDFObjectHandle::newOperator(op).unparse();
    text_ += '\n';
}

void ContentWriter::Transform(const QTransform& m) {
    Add({Real(m.m11()), Real(m.m12()), Real(m.m21()), Real(m.m22()), Real(m.dx()), Real(m.dy())},
        "cm");
}

void ContentWriter::Clip(const QRectF& rect) {
    Add({Real(rect.x()), Real(rect.y()), Real(rect.width()), Real(rect.height())}, "re");
    // W only marks the path as a clip; n ends it unpainted.
    Add({}, "W");
    Add({}, "n");
}

void ContentWriter::Fill(const QRectF& rect, double level) {
    Add({Real(level)}, "g");
    Add({Real(rect.x()), Real(rect.y()), Real(rect.width()), Real(rect.height())}, "re");
    Add({}, "f");
}

}  // namespace vector
