// Ink by contrast with the paper, in any colour.
//
// SurveyPaper samples the page on a sparse grid to learn the paper's colour and noise and what
// the ink looks like. BuildInkMatrix then marks a pixel as ink (1) when it is darker than the
// paper around it by more than the survey's threshold in any one colour channel: a cyan, green or
// yellow rule is ink although its luminance is light, and grey paper, uneven light and scanner
// noise are not. The paper's level is taken block by block (an adaptive threshold), so a page
// that darkens towards one side keeps its paper white. On noisy paper lone ink pixels (no ink
// among their eight neighbours) are dropped.
//
// A seal (a red mark of seal size, ring and all) is not ink: it must neither make a line (the
// side of its ring runs straight for a while) nor break one. Where it is painted over a line, so
// that a run of seal red lies between ink on both sides along a row or a column, that run is
// ink again. Red text and red lines stay ink.
//
// On clean paper with flat light tints (the shaded label cells of a colour plot) the tints are
// paper: contrast is taken from the page's paper everywhere, and only more of it than the
// tints show makes ink (grey rules beside the tints have that).
//
// Units: grey levels 0-255, pixels. Reentrant.
#pragma once

#include "analysis/BinaryMatrix.h"

#include <QImage>
#include <QRgb>

namespace analysis {

struct PaperSurvey {
    QRgb paper = 0xFFFFFFFFu;  // the paper's colour
    double noise = 0;          // standard deviation of the paper's grey level
    int threshold = 0;         // the contrast (grey levels, in one channel) that makes ink
    // Black ink on clean white paper: the luminance threshold sees what BuildInkMatrix sees.
    bool blackOnWhite = true;
    // Some ink is light to the luminance threshold (light colours, or dark paper): the ink
    // matrix, not the luminance matrix, shows the page's lines.
    bool lightInk = false;
    // Red ink of a seal's red: the ink matrix looks for seals.
    bool redInk = false;
    // Most of the page is paper of one light level: false for a page of noise or all ink, on
    // which contrast means nothing.
    bool paperFound = true;
    // Clean paper with flat light tints (shaded cells of a colour plot): a tint is paper, not
    // ink, so the ink matrix takes contrast from the page's paper everywhere and asks for more
    // of it (kShadeContrast), which grey rules beside the tints have and the tints have not.
    bool shaded = false;
};

// Learns the paper from about 120 000 pixels of `page` (Format_RGB32 or ARGB32; other formats
// are read through a converted copy). An empty page gives the default survey.
PaperSurvey SurveyPaper(const QImage& page);

// Rebuilds `ink` from the page: 1 where the pixel is ink by the survey, 0 elsewhere.
void BuildInkMatrix(const QImage& page, const PaperSurvey& survey, BinaryMatrix& ink);

// Ink too light for the luminance threshold in `window` of the page: pixels that are ink by
// their contrast with the survey's paper but light in `dark` (the luminance matrix of the page),
// with no dark pixel among their eight neighbours (the soft edge of a dark stroke has one). The
// grey pixel pairs of a thin smoothed rule, a resampled rule, a grey rule, all count. Every
// `rowStep`-th row of the window is looked at.
long long CountFaintInk(const QImage& page, const PaperSurvey& survey, const BinaryMatrix& dark,
                        const QRect& window, int rowStep = 1);

}  // namespace analysis
