// What happens to a drawing page on its way to the clerk: it is signed and sealed across its
// title block, turned a little in the scanner, and scanned onto grey paper with blur, noise and
// JPEG compression. Each function changes the page in place (or returns the turned page) and
// draws whatever it needs from `random`. Pixels: Format_RGB32, y down.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTransform>

#include <random>

namespace testkit {

// A hand-written stroke (a cubic curve, antialiased) of `width` pixels from `from` to `to`, bent
// at random, in a pen colour.
void DrawSignatureStroke(QImage& page, QPointF from, QPointF to, double width,
                         std::mt19937& random);

// A round red seal of the given diameter: a ring, a star and an arc of text. `multiply` blends it
// as ink over ink (what lies under it only gets darker); otherwise it is painted over the page,
// nearly opaque, as a stamp on top does.
void DrawSeal(QImage& page, QPointF centre, double diameter, bool multiply, std::mt19937& random);

// The page turned by `degrees` (clockwise on the screen, as imaging::RotateCanvas turns), smoothly
// (bilinear), onto white paper that holds it whole. `toTurned` receives the mapping from the
// page's continuous pixel coordinates to the turned page's.
QImage TurnPage(const QImage& page, double degrees, QTransform& toTurned);

struct ScanDefects {
    QColor paper{228, 226, 218};  // the paper's colour; the page's white becomes this
    double shading = 0;           // share of brightness lost towards the far side
    double blurSigma = 0;         // pixels; 0 for none
    double noiseSigma = 0;        // grey levels
    int jpegQuality = 0;          // 0 for none
};

// Scans the page: paper colour and shading, blur, noise, then a JPEG round trip.
void ScanPage(QImage& page, const ScanDefects& defects, std::mt19937& random);

// A streak of a dirty scanner glass: a dark line through the whole page along the feed,
// `width` pixels wide (fractions drawn smoothly) at `position` (x of a vertical streak, y of a
// horizontal one), `darkness` grey levels below the paper at its core, a little uneven along
// its length.
void DrawScannerStreak(QImage& page, bool vertical, double position, double width, int darkness,
                       std::mt19937& random);

// The page saved at a lower resolution: each pixel the average of the area it covers, so that
// thin rules come out grey. `factor` > 1 is the old resolution over the new one.
QImage ResamplePage(const QImage& page, double factor);

}  // namespace testkit
