/*
 * Names the paper sheet that a page's pixel size fits, works out the page's resolution, and reads
 * the resolution stated in a PNG or JPEG file. SheetSizeName and SheetDotsPerInch both rest on
 * SheetOf, so the name and the resolution come from the same match. SheetOf asks ClosestAt for the
 * nearest sheet at each common resolution, and turns to the file's own only when none is close
 * enough. FileDotsPerInch stands apart; its result, 0 included, suits the fileDotsPerInch
 * parameter of the other two.
 */
#include "reading/SheetSize.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace reading {

namespace {

// The long side must come first, since SheetOf sorts the page's sides the same way before
// comparing.
struct Sheet {
    const char* name;
    double longMm;
    double shortMm;
};

// clang-format off
constexpr std::array kSheets = {
    Sheet{"A0", 1189, 841}, Sheet{"A1", 841, 594}, Sheet{"A2", 594, 420},
    Sheet{"A3", 420, 297},  Sheet{"A4", 297, 210},
    Sheet{"A0+1/4", 1486, 841}, Sheet{"A0+3/8", 1635, 841}, Sheet{"A0+1/2", 1783, 841},
    Sheet{"A0+5/8", 1932, 841}, Sheet{"A0+3/4", 2080, 841}, Sheet{"A0+7/8", 2230, 841},
    Sheet{"A0+1", 2378, 841},
    Sheet{"A1+1/4", 1051, 594}, Sheet{"A1+1/2", 1261, 594}, Sheet{"A1+3/4", 1471, 594},
    Sheet{"A1+1", 1682, 594},   Sheet{"A1+5/4", 1892, 594}, Sheet{"A1+3/2", 2102, 594},
    Sheet{"A2+1/4", 743, 420},  Sheet{"A2+1/2", 891, 420},  Sheet{"A2+3/4", 1041, 420},
    Sheet{"A2+1", 1189, 420},   Sheet{"A2+5/4", 1338, 420}, Sheet{"A2+3/2", 1486, 420},
    Sheet{"A2+7/4", 1635, 420}, Sheet{"A2+2", 1783, 420},   Sheet{"A2+9/4", 1932, 420},
    Sheet{"A2+5/2", 2080, 420},
    Sheet{"A3+1/2", 630, 297},  Sheet{"A3+1", 841, 297},    Sheet{"A3+3/2", 1051, 297},
    Sheet{"A3+2", 1261, 297},   Sheet{"A3+5/2", 1471, 297}, Sheet{"A3+3", 1682, 297},
    Sheet{"A3+7/2", 1892, 297},
};
// clang-format on

// In the order that wins a tie (A4 at 200 and A2 at 100 have the same pixels): the PDF export's
// default first, then the usual scanner resolutions.
constexpr std::array kCommonDpi = {200.0, 150.0, 300.0, 100.0};
constexpr double kCommonTolerance = 0.01;
constexpr double kOwnTolerance = 0.02;
constexpr double kDefaultDpi = 200;

// The infinite error lets the first real candidate win; a null name means no match.
struct Match {
    const char* name = nullptr;
    double error = std::numeric_limits<double>::infinity();
    double dpi = 0;
};

// The sheet closest to the page at `dpi`: the larger of the two sides' relative errors.
Match ClosestAt(double longPx, double shortPx, double dpi) {
    Match best;
    for (const Sheet& sheet : kSheets) {
        // Millimetres to pixels: A3 at 200 is about 3307 by 2339. A page of 3300 by 2339 is then
        // off by 0.2 % on its long side, and that larger error counts.
        const double l = sheet.longMm / 25.4 * dpi, s = sheet.shortMm / 25.4 * dpi;
        const double error = std::max(std::fabs(longPx - l) / l, std::fabs(shortPx - s) / s);
        if (error < best.error) best = {sheet.name, error, dpi};
    }
    return best;
}

// The sheet the page matches, as the header says; a match without a name when none fits.
Match SheetOf(QSize pixels, double fileDotsPerInch) {
    if (pixels.isEmpty()) return {};
    const double longPx = std::max(pixels.width(), pixels.height());
    const double shortPx = std::min(pixels.width(), pixels.height());
    Match best;
    for (const double dpi : kCommonDpi) {
        const Match match = ClosestAt(longPx, shortPx, dpi);
        // Strictly less, so an equal error leaves the earlier resolution in place; this is what
        // makes the order of kCommonDpi decide ties.
        if (match.error < best.error) best = match;
    }
    // A common resolution within tolerance wins even over a file resolution that would fit more
    // closely.
    if (best.error <= kCommonTolerance) return best;
    const Match own =
        ClosestAt(longPx, shortPx, fileDotsPerInch > 0 ? fileDotsPerInch : kDefaultDpi);
    return own.error <= kOwnTolerance ? own : Match{};
}

}  // namespace

QString SheetSizeName(QSize pixels, double fileDotsPerInch) {
    const Match sheet = SheetOf(pixels, fileDotsPerInch);
    return sheet.name ? QString::fromLatin1(sheet.name) : QString();
}

double SheetDotsPerInch(QSize pixels, double fileDotsPerInch) {
    const Match sheet = SheetOf(pixels, fileDotsPerInch);
    // The matched resolution overrides the file's: 3307 by 2339 pixels in a file that states 72
    // still gives 200, from A3.
    if (sheet.name) return sheet.dpi;
    return fileDotsPerInch > 0 ? fileDotsPerInch : kDefaultDpi;
}

namespace {

// Each byte is widened before its shift, because a top byte of 0x80 or more would not fit a signed
// int.
quint32 BigEndian32(const uchar* p) {
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

}  // namespace

double FileDotsPerInch(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    constexpr qint64 kHead = 64 * 1024;  // the chunks and segments before the pixels
    const QByteArray head = file.read(kHead);
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    const qint64 size = head.size();
    static const QByteArray kPng("\x89PNG\r\n\x1a\n", 8);
    if (head.startsWith(kPng)) {
        // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, hence the
        // step of 12 plus the length. The 64-bit position cannot wrap on a huge length; the loop
        // just ends.
        for (qint64 at = 8; at + 8 <= size;) {
            const quint32 length = BigEndian32(bytes + at);
            const QByteArray type = head.mid(at + 4, 4);
            // The PNG standard puts pHYs before the image data, so there is nothing to find from
            // here on.
            if (type == "IDAT") break;
            if (type == "pHYs" && length == 9 && at + 8 + 9 <= size) {
                const quint32 x = BigEndian32(bytes + at + 8), y = BigEndian32(bytes + at + 12);
                const bool metres = bytes[at + 16] == 1;
                if (!metres || x == 0 || x != y) return 0;
                // An inch is 0.0254 metres: 7874 pixels per metre give 199.9996, not exactly 200.
                return x * 0.0254;
            }
            at += 12 + qint64(length);
        }
        return 0;
    }
    // JPEG: the JFIF segment right after the start of image.
    if (size >= 18 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF && bytes[3] == 0xE0 &&
        head.mid(6, 5) == QByteArray("JFIF\0", 5)) {
        // Byte 13 holds the density's unit, and the two big-endian densities end at byte 17, which
        // the size test above covers.
        const int unit = bytes[13];
        const int x = (bytes[14] << 8) | bytes[15], y = (bytes[16] << 8) | bytes[17];
        if (x == 0 || x != y || unit == 0) return 0;
        // Centimetres to inches: 118 dots per centimetre give 299.72.
        return unit == 1 ? x : x * 2.54;
    }
    return 0;
}

}  // namespace reading
