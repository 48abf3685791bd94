/*
 * Turns numbers, text, seal places and pass outcomes into pieces of JSON text, which callers join
 * into whole lines. SealJson builds on JsonNumber for its millimetres and resolution; no state is
 * kept between calls.
 */
#include "cli/Json.h"

#include <cmath>

#include <array>
#include <charconv>
#include <cstdio>

namespace cli {

std::string JsonNumber(double value) {
    std::array<char, 32> buffer{};
    // The shortest form of a double takes at most 24 characters, so 32 are enough and the error
    // code needs no check. to_chars writes no terminating zero, hence the end pointer.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string JsonString(const QString& text) {
    std::string out = "\"";
    // The loop runs over UTF-8 bytes. Those of a non-ASCII character are 0x80 or more and pass
    // through unchanged.
    for (const char c : text.toStdString()) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast matters where char is signed: bytes from 0x80 up would be negative and
                // be escaped as control characters.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string SealJson(const QRect& seal, double dotsPerInch) {
    const auto mm = [dotsPerInch](int pixels) {
        // To a hundredth of a millimetre, which is what a place on paper means.
        return JsonNumber(dotsPerInch > 0 ? std::round(pixels * 2540.0 / dotsPerInch) / 100 : 0);
    };
    return "{\"x\": " + std::to_string(seal.x()) + ", \"y\": " + std::to_string(seal.y()) +
           ", \"width\": " + std::to_string(seal.width()) +
           ", \"height\": " + std::to_string(seal.height()) + ", \"xMm\": " + mm(seal.x()) +
           ", \"yMm\": " + mm(seal.y()) + ", \"widthMm\": " + mm(seal.width()) +
           ", \"heightMm\": " + mm(seal.height()) + ", \"dpi\": " + JsonNumber(dotsPerInch) +
           "}";
}

QString OutcomeName(processing::PassOutcome outcome) {
    switch (outcome) {
        case processing::PassOutcome::Done:
            return QStringLiteral("done");
        case processing::PassOutcome::Measured:
            return QStringLiteral("measured");
        case processing::PassOutcome::Skipped:
            break;
    }
    return QStringLiteral("skipped");
}

}  // namespace cli
