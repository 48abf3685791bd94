// The paper a page image is printed on, chosen from its pixel size.
//
// Drawing pages are mostly scans or exports of standard sheets: an ISO A size (A0 to A4) or one
// of the lengthened A sizes of the national drawing standard (A3×3 is an A3 sheet whose long side
// is three times A4's short side, 420 × 891 mm), at 100, 150, 200 or 300 dpi. When the pixel size
// is such a sheet at such a resolution within 1 % on both sides, in either orientation, the page
// gets exactly that sheet. Several sheets can fit one pixel size (A2 at 100 dpi is A4 at 200 dpi);
// the one whose resolution is nearest the page's own (a PNG's pHYs), else nearest the requested
// resolution, wins, then the closer fit. A page that is no standard sheet is printed at its own
// resolution when the file gives one, else at the requested resolution.
//
// Sizes in millimetres, resolutions in dots per inch.
#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

namespace pack {

constexpr int kDefaultDpi = 200;  // the export window's zoom 100 writes pages at about 200 dpi
// Resolutions outside these bounds are taken as mistakes: a page within the program's page bound
// would be over 80 m or under a millimetre on paper.
constexpr double kMinDpi = 10;
constexpr double kMaxDpi = 10'000;

enum class PaperBasis {
    StandardSheet,        // the pixel size is a standard sheet at a standard resolution
    FileResolution,       // the file's own resolution
    RequestedResolution,  // the resolution asked for (default kDefaultDpi)
};

struct Paper {
    QSizeF mm;     // width x height as the page is shown
    QString name;  // "A3 landscape", "A4×3 portrait"; empty when not a standard sheet
    PaperBasis basis = PaperBasis::RequestedResolution;
    QSizeF dpi;  // pixels per inch across and down (a standard sheet: the fitted resolution)
};

// The paper for a page of `pixels`; `fileDpi` is the file's own resolution when it has a usable
// one (both within kMinDpi..kMaxDpi), `requestedDpi` must be within those bounds.
Paper ChoosePaper(QSize pixels, const std::optional<QSizeF>& fileDpi, double requestedDpi);

}  // namespace pack
