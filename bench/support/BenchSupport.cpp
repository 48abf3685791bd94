/*
 * Times a callable by its fastest run, paints a drawing-like page for it to work on, and prints
 * each result as an aligned row. The functions share no state. Painting the page draws text, so a
 * QGuiApplication must exist first.
 */
#include "support/BenchSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace bench {

double BestMs(int runs, const std::function<void()>& work, const std::function<void()>& before) {
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        if (before) before();
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

QImage DrawingLikePage(int width, int height) {
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The width alone sets the scale: 3311 gives 0.5, and the 5-unit frame pen becomes 2.5 pixels.
    const double s = width / 6622.0;  // drawn for an A1 page at 200 dpi, scaled to the size asked
    p.setPen(QPen(Qt::black, 5 * s));
    // The right and bottom edges fall at width - 120 * s and height - 120 * s, where the title
    // table's lines also end.
    p.drawRect(QRectF(300 * s, 100 * s, width - 420 * s, height - 220 * s));
    // Axis grid and walls.
    p.setPen(QPen(QColor(0, 0, 0), 2 * s, Qt::DashDotLine));
    for (int i = 0; i < 12; ++i) {
        const double x = (600 + i * 480) * s;
        p.drawLine(QPointF(x, 300 * s), QPointF(x, height - 700 * s));
    }
    for (int j = 0; j < 7; ++j) {
        const double y = (400 + j * 480) * s;
        p.drawLine(QPointF(450 * s, y), QPointF(width - 400 * s, y));
    }
    p.setPen(QPen(Qt::black, 9 * s));
    // The remainder test leaves gaps in the grid: i=1, j=3 gives 16 and is skipped, i=1, j=0 gives
    // 7 and is drawn.
    for (int i = 0; i < 11; ++i)
        for (int j = 0; j < 6; ++j)
            if ((i * 7 + j * 3) % 4 != 0)
                p.drawRect(QRectF((600 + i * 480) * s, (400 + j * 480) * s, 480 * s, 480 * s));
    // Hatching, dimension lines and text.
    p.setPen(QPen(QColor(60, 60, 60), 1.5 * s));
    for (int k = 0; k < 40; ++k)
        p.drawLine(QPointF((1000 + k * 12) * s, 900 * s), QPointF((1100 + k * 12) * s, 1000 * s));
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // The floor of 8 keeps the size positive and visible on small pages; at s = 0.1 the scaled
    // size would be 2.
    font.setPixelSize(std::max(8, static_cast<int>(28 * s)));
    p.setFont(font);
    p.setPen(Qt::black);
    for (int row = 0; row < 40; ++row)
        p.drawText(QPointF(700 * s, (500 + row * 80) * s),
                   QStringLiteral("钢筋混凝土墙 C30  3600  KL-%1(2) 300x600").arg(row));
    p.setPen(QPen(QColor(200, 0, 0), 3 * s));
    p.drawEllipse(QPointF(width / 2.0, height / 2.0), 600 * s, 400 * s);
    // Title table along the bottom of the frame.
    p.setPen(QPen(Qt::black, 4 * s));
    const double top = height - 700 * s, mid = height - 450 * s;
    p.drawLine(QPointF(300 * s, top), QPointF(width - 120 * s, top));
    p.drawLine(QPointF(300 * s, mid), QPointF(width - 120 * s, mid));
    for (int c = 1; c < 12; ++c)
        p.drawLine(QPointF((300 + c * 520) * s, top),
                   QPointF((300 + c * 520) * s, height - 120 * s));
    return page;
}

qint64 FileSize(const QString& path) {
    return QFileInfo(path).size();
}

void Report(const char* name, double ms, const QString& note) {
    std::printf("%-44s %9.1f ms  %s\n", name, ms, qPrintable(note));
    // Flushed so that a row shows at once even when the output goes to a pipe.
    std::fflush(stdout);
}

}  // namespace bench
