/*
 * Wears down page images as signing, stamping and scanning do. The functions keep no state of
 * their own; what links them is the image and the random engine handed from call to call, so the
 * order of calls decides both the picture and the later draws. ScanPage is itself a chain in which
 * each stage works on the pixels the one before it left. Rows are accessed as QRgb, which is why
 * images are kept in a 32-bit format.
 */
#include "testkit/FieldDefects.h"
#include "testkit/FieldRandom.h"

#include "imaging/FontTable.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace testkit {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rounds first and clamps after, so 254.6 becomes 255 and -3.2 becomes 0.
int Clamp255(double value) {
    return std::clamp(static_cast<int>(std::lround(value)), 0, 255);
}

// One pass of a separable Gaussian along rows (or along columns when `vertical`).
void BlurPass(QImage& image, const std::vector<double>& kernel, bool vertical) {
    const int w = image.width(), h = image.height();
    // The kernel has the odd length 2 * radius + 1, so its middle weight falls on the pixel being
    // computed.
    const int radius = static_cast<int>(kernel.size() / 2);
    const QImage source = image.copy();
    const int length = vertical ? h : w;
    const int lines = vertical ? w : h;
    std::vector<QRgb> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < length; ++i)
            line[i] = vertical ? reinterpret_cast<const QRgb*>(source.constScanLine(i))[l]
                               : reinterpret_cast<const QRgb*>(source.constScanLine(l))[i];
        for (int i = 0; i < length; ++i) {
            double r = 0, g = 0, b = 0;
            for (int k = -radius; k <= radius; ++k) {
                // Positions past an end repeat the edge pixel, so the weights still add up to one
                // and the borders do not darken. With radius 3, pixel 0 is read for every k from
                // -3 to 0.
                const QRgb p = line[std::clamp(i + k, 0, length - 1)];
                const double f = kernel[k + radius];
                r += f * qRed(p);
                g += f * qGreen(p);
                b += f * qBlue(p);
            }
            const QRgb out = qRgb(Clamp255(r), Clamp255(g), Clamp255(b));
            if (vertical)
                reinterpret_cast<QRgb*>(image.scanLine(i))[l] = out;
            else
                reinterpret_cast<QRgb*>(image.scanLine(l))[i] = out;
        }
    }
}

void Blur(QImage& image, double sigma) {
    // The kernel reaches three sigma to each side: sigma 0.7 gives radius 3 and seven weights.
    // Sigma is a divisor below and must be above zero, which ScanPage checks before it calls.
    const int radius = std::max(1, static_cast<int>(std::ceil(sigma * 3)));
    std::vector<double> kernel;
    double sum = 0;
    for (int k = -radius; k <= radius; ++k) {
        kernel.push_back(std::exp(-k * k / (2 * sigma * sigma)));
        sum += kernel.back();
    }
    // Weights that add up to one leave flat areas at their brightness.
    for (double& f : kernel)
        f /= sum;
    // A Gaussian splits into a row pass and a column pass with the same result up to rounding, at
    // far less cost: with radius 3 each pixel takes 14 samples instead of 49.
    BlurPass(image, kernel, false);
    BlurPass(image, kernel, true);
}

}  // namespace

void DrawSignatureStroke(QImage& page, QPointF from, QPointF to, double width,
                         std::mt19937& random) {
    const QPointF span = to - from;
    const double length = std::hypot(span.x(), span.y());
    // The span turned by 90 degrees, at unit length. The lower bound of 1 on the divisor keeps a
    // stroke whose ends coincide from dividing by zero.
    const QPointF normal(-span.y() / std::max(length, 1.0), span.x() / std::max(length, 1.0));
    QPainterPath path(from);
    // The control points sit at one and two thirds of the span, each moved sideways by its own
    // draw of up to 0.4 of the length. Moved to the same side they make a bow, to opposite sides
    // an S.
    path.cubicTo(from + span / 3 + normal * Uniform(random, -0.4, 0.4) * length,
                 from + span * 2 / 3 + normal * Uniform(random, -0.4, 0.4) * length, to);
    const QColor pens[] = {QColor(10, 10, 10), QColor(20, 30, 120), QColor(30, 30, 60)};
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(pens[std::uniform_int_distribution<int>(0, 2)(random)], width,
                        Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

void DrawSeal(QImage& page, QPointF centre, double diameter, bool multiply, std::mt19937& random) {
    const QColor red(static_cast<int>(Uniform(random, 200, 245)),
                     static_cast<int>(Uniform(random, 0, 60)),
                     static_cast<int>(Uniform(random, 10, 60)));
    const double radius = diameter / 2;
    const double ring = diameter * Uniform(random, 0.02, 0.035);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    if (multiply) {
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    } else {
        painter.setOpacity(0.9);
    }
    painter.setPen(QPen(red, ring));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the ellipse, so the radius shrinks by half the ring for the outer edge
    // to meet the diameter. Diameter 100 and ring 3 give radius 48.5, covering 47 to 50.
    painter.drawEllipse(centre, radius - ring / 2, radius - ring / 2);

    // A five-pointed star in the middle.
    QPainterPath star;
    const double outer = radius * 0.28, inner = outer * 0.38;
    // Ten corners, 36 degrees apart, alternate between the outer and inner radius. The first is at
    // -90 degrees, which is straight up because y points down.
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = -kPi / 2 + i * kPi / 5;
        const QPointF p = centre + QPointF(r * std::cos(a), r * std::sin(a));
        if (i == 0)
            star.moveTo(p);
        else
            star.lineTo(p);
    }
    star.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(red);
    painter.drawPath(star);

    // The name of the office along the upper arc.
    const QString name = QStringLiteral("某某建筑设计研究院有限公司");
    QFont font = imaging::MakeFont(QStringLiteral("宋体"), static_cast<int>(radius * 0.2), true);
    painter.setFont(font);
    painter.setPen(red);
    // Leaves room for the ring and one font height between the seal's edge and the text's circle.
    const double arcRadius = radius - ring - radius * 0.2;
    const int n = static_cast<int>(name.size());
    for (int i = 0; i < n; ++i) {
        // The angles run from 207 to 333 degrees, the upper arc from left to right with y down.
        // The seventh of the 13 characters lands on 270 degrees, the top. The lower bound on the
        // divisor covers a name of one character.
        const double a = kPi * (1.15 + 0.7 * i / std::max(n - 1, 1));
        painter.save();
        painter.translate(centre + QPointF(arcRadius * std::cos(a), arcRadius * std::sin(a)));
        // At the top, 270 + 90 is a full turn, so that character stands upright, while the others
        // tilt with their feet towards the centre. The save and restore around it keep one
        // character's turn from adding to the next.
        painter.rotate(a * 180 / kPi + 90);
        const QFontMetricsF metrics(font);
        painter.drawText(QPointF(-metrics.horizontalAdvance(name[i]) / 2, metrics.ascent() / 2),
                         QString(name[i]));
        painter.restore();
    }
}

QImage TurnPage(const QImage& page, double degrees, QTransform& toTurned) {
    const double a = degrees * kPi / 180;
    const double w = page.width(), h = page.height();
    // The bounding box of the turned page plus two pixels. The absolute values are needed because
    // sine and cosine change sign with the angle; a page of 1000 by 500 turned by 90 degrees needs
    // about 500 by 1000.
    const int tw =
        static_cast<int>(std::ceil(std::abs(w * std::cos(a)) + std::abs(h * std::sin(a)))) + 2;
    const int th =
        static_cast<int>(std::ceil(std::abs(w * std::sin(a)) + std::abs(h * std::cos(a)))) + 2;
    // Starts from the identity, whatever the caller passed. QTransform applies the last added step
    // first: a point is moved so that the page's centre is the origin, turned, then moved to the
    // new image's centre.
    toTurned = QTransform();
    toTurned.translate(tw / 2.0, th / 2.0);
    toTurned.rotate(degrees);
    toTurned.translate(-w / 2, -h / 2);
    QImage turned(tw, th, QImage::Format_RGB32);
    turned.fill(Qt::white);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(toTurned);
    painter.drawImage(QPointF(0, 0), page);
    painter.end();
    return turned;
}

void ScanPage(QImage& page, const ScanDefects& defects, std::mt19937& random) {
    const int w = page.width(), h = page.height();
    // Paper colour and light falling off towards one side: the page's white becomes the paper.
    const bool alongX = Uniform(random, 0, 1) < 0.5;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(page.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Light falls linearly from 1 to about 1 - shading. With shading 0.2 it is 0.9
            // halfway, so white on paper with red 228 comes out at 205.
            const double light = 1 - defects.shading * (alongX ? double(x) / w : double(y) / h);
            const QRgb p = row[x];
            row[x] = qRgb(Clamp255(qRed(p) * defects.paper.red() / 255.0 * light),
                          Clamp255(qGreen(p) * defects.paper.green() / 255.0 * light),
                          Clamp255(qBlue(p) * defects.paper.blue() / 255.0 * light));
        }
    }
    // Blur goes before noise, or it would smooth the grain away.
    if (defects.blurSigma > 0) Blur(page, defects.blurSigma);
    if (defects.noiseSigma > 0) {
        std::normal_distribution<double> noise(0, defects.noiseSigma);
        // Grey noise from a table of draws keeps this fast on large pages.
        std::vector<int> table(65536);
        for (int& v : table)
            v = static_cast<int>(std::lround(noise(random)));
        // A xorshift generator never leaves zero, so the lowest bit is set to keep the seed off
        // it. Its low 16 bits then pick one of the 65536 table entries for each pixel.
        std::uint32_t state = static_cast<std::uint32_t>(random()) | 1u;
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(page.scanLine(y));
            for (int x = 0; x < w; ++x) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                const int n = table[state & 0xFFFF];
                const QRgb p = row[x];
                row[x] = qRgb(std::clamp(qRed(p) + n, 0, 255), std::clamp(qGreen(p) + n, 0, 255),
                              std::clamp(qBlue(p) + n, 0, 255));
            }
        }
    }
    if (defects.jpegQuality > 0) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        page.save(&buffer, "JPG", defects.jpegQuality);
        QImage decoded;
        decoded.loadFromData(bytes, "JPG");
        // If the image cannot be decoded, the page keeps the pixels of the earlier stages. The
        // conversion restores the format that the QRgb row access relies on.
        if (!decoded.isNull()) page = decoded.convertToFormat(QImage::Format_RGB32);
    }
}

void DrawScannerStreak(QImage& page, bool vertical, double position, double width, int darkness,
                       std::mt19937& random) {
    const int length = vertical ? page.height() : page.width();
    const int across = vertical ? page.width() : page.height();
    // The streak's strength wanders slowly along it (dust moving on the glass).
    double strength = Uniform(random, 0.7, 1.0);
    // The range is a pixel wider than the streak on each side; the coverage test drops the pixels
    // it does not touch.
    const int from = static_cast<int>(std::floor(position - width / 2 - 1));
    const int to = static_cast<int>(std::ceil(position + width / 2 + 1));
    for (int i = 0; i < length; ++i) {
        // A bounded random walk with one step every 16 pixels, so the tone drifts instead of
        // flickering.
        if (i % 16 == 0) strength = std::clamp(strength + Uniform(random, -0.08, 0.08), 0.55, 1.0);
        // At position 10.5 and width 1.5 the core runs from 9.75 to 11.25, so pixels 9, 10 and 11
        // are covered by 0.25, 1 and 0.25.
        for (int j = std::max(from, 0); j <= std::min(to, across - 1); ++j) {
            // Coverage of pixel j by the streak's core [position - width/2, position + width/2].
            const double cover = std::clamp(
                std::min(j + 1.0, position + width / 2) - std::max(double(j), position - width / 2),
                0.0, 1.0);
            if (cover <= 0) continue;
            QRgb& p = vertical ? reinterpret_cast<QRgb*>(page.scanLine(i))[j]
                               : reinterpret_cast<QRgb*>(page.scanLine(j))[i];
            const double loss = darkness * strength * cover;
            p = qRgb(Clamp255(qRed(p) - loss), Clamp255(qGreen(p) - loss),
                     Clamp255(qBlue(p) - loss));
        }
    }
}

QImage ResamplePage(const QImage& page, double factor) {
    // Factor 2 takes 2000 pixels to 1000. The lower bound of 1 keeps a tiny page or a large factor
    // from giving an empty image.
    const QSize size(std::max(1, static_cast<int>(std::lround(page.width() / factor))),
                     std::max(1, static_cast<int>(std::lround(page.height() / factor))));
    return page.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

}  // namespace testkit
