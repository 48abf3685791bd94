// Turning a page by an angle.
//
// Angles are in degrees; with y pointing down, a positive angle turns the image clockwise on the
// screen. The destination is sized to the rotated image's bounding box (plus one pixel each way)
// and every destination pixel inside the rotated source takes the colour of one source pixel
// (nearest neighbour, no smoothing); pixels outside stay white.
//
// The geometry is that of a three-point block transfer: the source rectangle (0, 0, w, h) maps
// onto the parallelogram whose upper-left, upper-right and lower-left corners are computed by
// RotatedCorners, each rounded to whole pixels.
#pragma once

#include <QPoint>
#include <QSize>

#include <array>

namespace imaging {

class Canvas;

// The angle brought into [0, 360): -2 gives 358, 362.5 gives 2.5, 360 gives 0.
double NormalizeAngle(double degrees);

struct RotationGeometry {
    // Where the source's upper-left (0, 0), upper-right (w, 0) and lower-left (0, h) land.
    std::array<QPoint, 3> corners;
    // Destination size: |w cos| + |h sin| + 1 by |w sin| + |h cos| + 1, rounded.
    QSize size;
};

RotationGeometry ComputeRotation(int w, int h, double degrees);

// Fills `destination` (sized here) with `source` turned by the angle; the source is unchanged.
void RotateCanvas(const Canvas& source, double degrees, Canvas& destination);

// The worker: turns the w x h source by the angle onto the destination. RotateCanvas = clear the
// destination, BlitRotated with the source's size, refresh.
void BlitRotated(const Canvas& source, int w, int h, double degrees, Canvas& destination);

}  // namespace imaging
