#include "reading/SheetSize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace reading {

namespace {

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

struct Match {
    const char* name = nullptr;
    double error = std::numeric_limits<double>::infinity();
};

// The sheet closest to the page at `dpi`: the larger of the two sides' relative errors.
Match ClosestAt(double longPx, double shortPx, double dpi) {
    Match best;
    for (const Sheet& sheet : kSheets) {
        const double l = sheet.longMm / 25.4 * dpi, s = sheet.shortMm / 25.4 * dpi;
        const double error = std::max(std::fabs(longPx - l) / l, std::fabs(shortPx - s) / s);
        if (error < best.error) best = {sheet.name, error};
    }
    return best;
}

}  // namespace

QString SheetSizeName(QSize pixels, double fileDotsPerInch) {
    if (pixels.isEmpty()) return {};
    const double longPx = std::max(pixels.width(), pixels.height());
    const double shortPx = std::min(pixels.width(), pixels.height());
    Match best;
    for (const double dpi : kCommonDpi) {
        const Match match = ClosestAt(longPx, shortPx, dpi);
        if (match.error < best.error) best = match;
    }
    if (best.error <= kCommonTolerance) return QString::fromLatin1(best.name);
    const Match own =
        ClosestAt(longPx, shortPx, fileDotsPerInch > 0 ? fileDotsPerInch : kDefaultDpi);
    return own.error <= kOwnTolerance ? QString::fromLatin1(own.name) : QString();
}

}  // namespace reading
