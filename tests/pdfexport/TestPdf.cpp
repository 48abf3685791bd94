/*
 * Draws the same simple figures on each page in point units, so tests can find them again by
 * multiplying by the zoom's scale.
 */
#include "TestPdf.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace pdftest {

bool WriteTestPdf(const QString& path, int pageCount, QSizeF pointSize) {
    QPdfWriter writer(path);
    writer.setResolution(72);  // one painter unit per point
    // Without zero margins the painter's origin would move inward and shift every figure.
    writer.setPageLayout(
        QPageLayout(QPageSize(pointSize, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    const QRectF page(QPointF(0, 0), pointSize);
    for (int k = 1; k <= pageCount; ++k) {
        // begin() already supplies page 1.
        if (k > 1 && !writer.newPage()) return false;
        painter.setPen(QPen(Qt::black, 2));
        painter.drawRect(page.adjusted(20, 20, -20, -20));
        painter.drawLine(page.topLeft() + QPointF(20, 20), page.bottomRight() - QPointF(20, 20));
        // Filled after the diagonal, so the square covers it and stays evenly grey.
        painter.fillRect(QRectF(60, 60, 100, 100), QColor(128, 128, 128));
        painter.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 24));
        painter.drawText(QPointF(60, 200), QStringLiteral("第%1页").arg(k));
    }
    return painter.end();
}

}  // namespace pdftest
