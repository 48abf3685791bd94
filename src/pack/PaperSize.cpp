/*
 * Tries every sheet in both orientations at each standard resolution and keeps the best candidate
 * that fits the pixel size. Nearness to the preferred resolution ranks first and closeness of fit
 * second. When nothing fits, the size in millimetres is computed from the file's resolution, or
 * from the requested one if the file has none that is usable.
 */
#include "pack/PaperSize.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pack {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kFitTolerance = 0.01;  // of each side
constexpr int kStandardDpis[] = {100, 150, 200, 300};

struct Sheet {
    const char* name;
    double shortMm;
    double longMm;
};

// ISO 216 A0 to A4, then the lengthened sizes of the national drawing standard for technical
// drawings: those of its second choice, then those of its third.
constexpr Sheet kSheets[] = {
    {"A0", 841, 1189},   {"A1", 594, 841},    {"A2", 420, 594},     {"A3", 297, 420},
    {"A4", 210, 297},    {"A3×3", 420, 891},  {"A3×4", 420, 1189},  {"A4×3", 297, 630},
    {"A4×4", 297, 841},  {"A4×5", 297, 1051}, {"A0×2", 1189, 1682}, {"A0×3", 1189, 2523},
    {"A1×3", 841, 1783}, {"A1×4", 841, 2378}, {"A2×3", 594, 1261},  {"A2×4", 594, 1682},
    {"A2×5", 594, 2102}, {"A3×5", 420, 1486}, {"A3×6", 420, 1783},  {"A3×7", 420, 2080},
    {"A4×6", 297, 1261}, {"A4×7", 297, 1471}, {"A4×8", 297, 1682},  {"A4×9", 297, 1892},
};

bool IsUsable(double dpi) {
    return std::isfinite(dpi) && dpi >= kMinDpi && dpi <= kMaxDpi;
}

// The larger of the two sides' relative misfits.
double Misfit(QSize pixels, QSizeF mm, double dpi) {
    // The misfit is relative to the sheet: A4 at 200 dpi is about 1653.5 x 2338.6 pixels, so a
    // page of 1654 x 2339 misses by about 0.0003, far inside the tolerance.
    const double width = mm.width() / kMmPerInch * dpi;
    const double height = mm.height() / kMmPerInch * dpi;
    return std::max(std::abs(pixels.width() - width) / width,
                    std::abs(pixels.height() - height) / height);
}

// Each axis uses its own resolution, so pixels that are not square keep their true proportions.
// 1000 pixels at 254 dpi give 100 mm.
Paper ByResolution(QSize pixels, QSizeF dpi, PaperBasis basis) {
    return {QSizeF(pixels.width() / dpi.width() * kMmPerInch,
                   pixels.height() / dpi.height() * kMmPerInch),
            QString(), basis, dpi};
}

}  // namespace

Paper ChoosePaper(QSize pixels, const std::optional<QSizeF>& fileDpi, double requestedDpi) {
    const bool fileDpiUsable = fileDpi && IsUsable(fileDpi->width()) && IsUsable(fileDpi->height());
    // Both axes must be usable before they are averaged; otherwise the requested resolution steers
    // the choice.
    const double preferredDpi =
        fileDpiUsable ? (fileDpi->width() + fileDpi->height()) / 2 : requestedDpi;

    std::optional<Paper> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    double bestMisfit = std::numeric_limits<double>::infinity();
    for (const Sheet& sheet : kSheets) {
        for (const bool landscape : {false, true}) {
            const QSizeF mm = landscape ? QSizeF(sheet.longMm, sheet.shortMm)
                                        : QSizeF(sheet.shortMm, sheet.longMm);
            for (const int dpi : kStandardDpis) {
                const double misfit = Misfit(pixels, mm, dpi);
                if (misfit > kFitTolerance) continue;
                const double distance = std::abs(dpi - preferredDpi);
                // For 1654 x 2339 pixels both A2 at 100 dpi and A4 at 200 dpi fit. With 200
                // preferred their distances are 100 and 0, so A4 replaces A2. On a full tie the
                // earlier candidate stays, which makes the order of the sheet table matter.
                if (distance > bestDistance || (distance == bestDistance && misfit >= bestMisfit))
                    continue;
                bestDistance = distance;
                bestMisfit = misfit;
                best =
                    Paper{mm,
                          QString::fromUtf8(sheet.name) + (landscape ? QStringLiteral(" landscape")
                                                                     : QStringLiteral(" portrait")),
                          PaperBasis::StandardSheet, QSizeF(dpi, dpi)};
            }
        }
    }
    if (best) return *best;
    if (fileDpiUsable) return ByResolution(pixels, *fileDpi, PaperBasis::FileResolution);
    return ByResolution(pixels, QSizeF(requestedDpi, requestedDpi),
                        PaperBasis::RequestedResolution);
}

}  // namespace pack
