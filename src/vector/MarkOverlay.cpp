#include "vector/MarkOverlay.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace vector {

namespace {

constexpr int kLayerResolution = 72;  // writer units per inch: a unit is a point

QStringList InstalledOf(std::initializer_list<const char*> candidates) {
    QStringList installed;
    const QStringList families = QFontDatabase::families();
    for (const char* candidate : candidates) {
        const QString family = QString::fromUtf8(candidate);
        if (families.contains(family)) installed << family;
    }
    return installed;
}

QStringList FamiliesFor(const QString& requested) {
    const QStringList cjk = InstalledOf({"AR PL UMing CN", "AR PL UMing TW"});
    if (requested == QStringLiteral("楷体")) {
        QStringList families = InstalledOf({"AR PL UKai CN", "AR PL UKai TW"});
        return families + cjk;
    }
    if (requested == QStringLiteral("宋体") || requested == QStringLiteral("仿宋") ||
        requested == QStringLiteral("黑体"))
        return cjk;
    if (requested == QStringLiteral("Times New Roman")) {
        QStringList families = InstalledOf({"Liberation Serif"});
        return families + cjk;
    }
    return QStringList{requested} + cjk;
}

QPageLayout LayoutOf(QSizeF page) {
    const QSizeF points(std::ceil(page.width()), std::ceil(page.height()));
    return QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

}  // namespace

QFont OverlayFont(const QString& requested, int pixelSize, bool bold) {
    QFont font;
    font.setFamilies(FamiliesFor(requested));
    font.setPixelSize(std::max(pixelSize, 1));
    font.setBold(bold);
    return font;
}

MarkOverlay::MarkOverlay() : buffer_(&bytes_) {}

MarkOverlay::~MarkOverlay() {
    if (painter_ && painter_->isActive()) painter_->end();
}

int MarkOverlay::NewLayer(QSizeF page) {
    if (!writer_) {
        buffer_.open(QIODevice::WriteOnly);
        writer_ = std::make_unique<QPdfWriter>(&buffer_);
        writer_->setResolution(kLayerResolution);
        writer_->setCreator(QStringLiteral("Morvane"));
        writer_->setPageLayout(LayoutOf(page));
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(writer_.get())) painter_.reset();
    } else {
        writer_->setPageLayout(LayoutOf(page));
        writer_->newPage();
    }
    return layers_++;
}

void MarkOverlay::Draw(const imaging::CanvasMark& mark, const QTransform& toLayer,
                       const QRectF& clip) {
    if (!painter_) return;
    QPainter& painter = *painter_;
    painter.save();
    if (!clip.isEmpty()) painter.setClipRect(clip);
    painter.setTransform(toLayer);
    painter.setRenderHint(QPainter::Antialiasing, false);
    switch (mark.kind) {
        case imaging::CanvasMark::Kind::Box: {
            // Pixel rectangles: a box from x1 to x2 covers x1 .. x2 + 1.
            const QRectF box(mark.rect.x(), mark.rect.y(), mark.rect.width(), mark.rect.height());
            if (mark.filled) painter.fillRect(box, QColor::fromRgb(mark.fill));
            const bool outlineShows = !mark.filled || mark.colour != mark.fill;
            if (outlineShows && mark.lineWidth > 0) {
                const double w = std::min<double>(mark.lineWidth, std::min(box.width(), box.height()));
                const QColor colour = QColor::fromRgb(mark.colour);
                painter.fillRect(QRectF(box.left(), box.top(), box.width(), w), colour);
                painter.fillRect(QRectF(box.left(), box.bottom() - w, box.width(), w), colour);
                painter.fillRect(QRectF(box.left(), box.top(), w, box.height()), colour);
                painter.fillRect(QRectF(box.right() - w, box.top(), w, box.height()), colour);
            }
            break;
        }
        case imaging::CanvasMark::Kind::Text: {
            if (mark.text.isEmpty()) break;
            const QFont font = OverlayFont(mark.fontName, mark.fontPixels, mark.bold);
            const double natural = QFontMetricsF(font).horizontalAdvance(mark.text);
            painter.translate(mark.origin);
            if (natural > 0 && mark.advance > 0) painter.scale(mark.advance / natural, 1);
            painter.setFont(font);
            painter.setPen(QColor::fromRgb(mark.colour));
            painter.drawText(QPointF(0, 0), mark.text);
            break;
        }
        case imaging::CanvasMark::Kind::Picture:
            break;  // the composer places pictures itself
    }
    painter.restore();
}

QByteArray MarkOverlay::Finish() {
    if (!painter_ || layers_ == 0) return {};
    const bool ended = painter_->end();
    painter_.reset();
    writer_.reset();
    buffer_.close();
    return ended ? bytes_ : QByteArray();
}

}  // namespace vector
