#include "imaging/Rotation.h"

#include "imaging/Parallelism.h"

#include "imaging/Canvas.h"
#include "imaging/PageBuffer.h"
#include "imaging/Rounding.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace imaging {

namespace {

constexpr double kRad = 0.017453292519943278;  // 3.14159265358979 / 180

constexpr int kShift = 32;
constexpr qint64 kOne = qint64{1} << kShift;
constexpr QRgb kWhite = 0xFFFFFFFFu;

// Maps destination rows [rowBegin, rowEnd) through the inverse of the parallelogram mapping,
// sampling at pixel centres: destination (x, y) takes source (floor u, floor v). u and v advance
// by fixed-point steps along a row, so every pixel gets exactly the same u and v whichever path
// below copies it.
void MapRows(const QImage& source, int w, int h, QImage& destination, const double inverse[6],
             int rowBegin, int rowEnd) {
    const int width = destination.width();
    const qint64 du = std::llround(inverse[0] * double(kOne));
    const qint64 dv = std::llround(inverse[3] * double(kOne));
    const qint64 limitU = qint64{w} << kShift;
    const qint64 limitV = qint64{h} << kShift;
    const auto* base = source.constBits();
    const qsizetype stride = source.bytesPerLine();
    // For small angles u advances by almost exactly one source pixel per destination pixel, so a
    // row is a series of runs copied from one source row: each run ends where v enters the next
    // source row or where u's fraction wraps (one source pixel repeated or skipped).
    const qint64 slip = du - kOne;
    const bool runs = du > 0 && std::llabs(slip) < kOne / 8;
    for (int y = rowBegin; y < rowEnd; ++y) {
        auto* out = reinterpret_cast<QRgb*>(destination.scanLine(y));
        const double cy = y + 0.5;
        qint64 u = std::llround((inverse[0] * 0.5 + inverse[1] * cy + inverse[2]) * double(kOne));
        qint64 v = std::llround((inverse[3] * 0.5 + inverse[4] * cy + inverse[5]) * double(kOne));
        int x = 0;
        while (x < width) {
            if (u < 0 || v < 0 || u >= limitU || v >= limitV) {
                out[x++] = kWhite;
                u += du;
                v += dv;
                continue;
            }
            const qint64 sx = u >> kShift, sy = v >> kShift;
            const auto* row = reinterpret_cast<const QRgb*>(base + sy * stride);
            if (!runs) {
                out[x++] = row[sx];
                u += du;
                v += dv;
                continue;
            }
            // Steps for which v stays in row sy.
            qint64 n = width - x;
            if (dv > 0) n = std::min(n, ((sy + 1) * kOne - v + dv - 1) / dv);
            if (dv < 0) n = std::min(n, (v - sy * kOne) / -dv + 1);
            // Steps for which u >> 32 == sx + k exactly.
            const qint64 fraction = u - sx * kOne;
            if (slip < 0) n = std::min(n, fraction / -slip + 1);
            if (slip > 0) n = std::min(n, (kOne - 1 - fraction) / slip + 1);
            n = std::min(n, w - sx);  // u stays inside the source
            std::copy_n(row + sx, n, out + x);
            x += static_cast<int>(n);
            u += n * du;
            v += n * dv;
        }
    }
}

}  // namespace

double NormalizeAngle(double a) {
    if (a < 0) a += 360.0 * (std::floor(std::fabs(a) / 360.0) + 1.0);
    a -= 360.0 * std::floor(a / 360.0);
    return a;
}

RotationGeometry ComputeRotation(int w, int h, double degrees) {
    const double a = NormalizeAngle(degrees);
    const double s = std::sin(a * kRad), c = std::cos(a * kRad);
    double dx = 0, dy = 0;
    if (a <= 90) {
        dx = RoundHalfEven(h * std::sin(a * kRad));
    } else if (a <= 180) {
        dx = RoundHalfEven(h * std::sin(a * kRad) + w * std::sin((a - 90) * kRad));
        dy = RoundHalfEven(h * std::sin((a - 90) * kRad));
    } else if (a <= 270) {
        dx = RoundHalfEven(w * std::cos((a - 180) * kRad));
        dy = RoundHalfEven(h * std::cos((a - 180) * kRad) + w * std::sin((a - 180) * kRad));
    } else {
        dy = RoundHalfEven(w * std::cos((a - 270) * kRad));
    }
    const auto map = [&](double x, double y) {
        return QPoint(RoundToInt(x * c - y * s + dx), RoundToInt(x * s + y * c + dy));
    };
    RotationGeometry g;
    g.corners = {map(0, 0), map(w, 0), map(0, h)};
    g.size = QSize(RoundToInt(std::fabs(w * c) + std::fabs(h * s) + 1),
                   RoundToInt(std::fabs(w * s) + std::fabs(h * c) + 1));
    return g;
}

void BlitRotated(const Canvas& source, int w, int h, double degrees, Canvas& destination) {
    const RotationGeometry g = ComputeRotation(w, h, degrees);
    QImage& out = destination.MutableRaster();
    // Every destination pixel is written below, so a new buffer needs no clearing first.
    if (out.size() != g.size || out.format() != QImage::Format_RGB32) {
        QImage resized = AllocatePage(g.size.width(), g.size.height());
        if (resized.isNull()) return;  // the destination keeps its old size and content
        out = std::move(resized);
    }
    const QImage& in = source.Raster();
    w = std::min(w, in.width());
    h = std::min(h, in.height());
    if (in.isNull() || w <= 0 || h <= 0) {
        out.fill(0xFFFFFFFFu);
        return;
    }
    // Source point (u, v) lands at P0 + u/w (P1 - P0) + v/h (P2 - P0); invert that map.
    const QPoint p0 = g.corners[0], p1 = g.corners[1], p2 = g.corners[2];
    const double a = double(p1.x() - p0.x()) / w, b = double(p2.x() - p0.x()) / h;
    const double c = double(p1.y() - p0.y()) / w, d = double(p2.y() - p0.y()) / h;
    const double det = a * d - b * c;
    if (det == 0) {
        out.fill(0xFFFFFFFFu);
        return;
    }
    // u = ( d (X - x0) - b (Y - y0)) / det,  v = (-c (X - x0) + a (Y - y0)) / det
    const double inverse[6] = {d / det,  -b / det, (-d * p0.x() + b * p0.y()) / det,
                               -c / det, a / det,  (c * p0.x() - a * p0.y()) / det};
    const int rows = out.height();
    const unsigned workers = static_cast<unsigned>(std::clamp(PageThreads(), 1, 4));
    if (workers == 1 || rows < 256) {
        MapRows(in, w, h, out, inverse, 0, rows);
        return;
    }
    // scanLine() must not detach inside the workers: detach once here.
    out.bits();
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < workers; ++i) {
        const int begin = static_cast<int>(rows * i / workers);
        const int end = static_cast<int>(rows * (i + 1) / workers);
        threads.emplace_back([&, begin, end] { MapRows(in, w, h, out, inverse, begin, end); });
    }
    MapRows(in, w, h, out, inverse, 0, static_cast<int>(rows / workers));
    for (std::thread& t : threads)
        t.join();
}

void RotateCanvas(const Canvas& source, double degrees, Canvas& destination) {
    const int w = source.Width(), h = source.Height();
    // Clearing the destination and the blit are one pass: every destination pixel is written,
    // white where the rotated page does not reach.
    BlitRotated(source, w, h, degrees, destination);
    destination.SetCurrentX(0);
    destination.SetCurrentY(0);
    destination.Refresh();
}

}  // namespace imaging
