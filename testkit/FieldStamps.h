// Ruled stamps as offices press them onto a drawing's title block: the review office's approval
// stamp (施工图审查合格章) and the as-built stamp (竣工图章). Each is a small ruled table of its
// own, a heavier border around rows of captions and names, in red or black ink, pressed by hand
// (turned a little, its ink uneven) or placed in a PDF (straight). It lies over the title block
// at a place of its own: its rules line up with none of the block's.
//
// Pixels: Format_RGB32, y down; sizes in paper millimetres at `unitsPerMm` pixels per millimetre.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <random>

namespace testkit {

struct StampStyle {
    bool red = true;       // red stamp ink; otherwise black (or a dark blue-black)
    bool pressed = true;   // by hand: turned by a few degrees, the ink uneven
    double degrees = 0;    // the turn of a pressed stamp, clockwise
    bool multiply = true;  // ink over ink (what lies under only darkens); else painted over
    bool asBuilt = false;  // the as-built stamp (竣工图章); else the approval stamp
};

// Draws a stamp of about `widthMm` x `heightMm` centred at `centre`; returns its outline on the
// page (the turned box's bounding rectangle).
QRectF DrawRuledStamp(QImage& page, QPointF centre, double widthMm, double heightMm,
                      double unitsPerMm, const StampStyle& style, std::mt19937& random);

}  // namespace testkit
