#include "pdfexport/PdfDocument.h"

#include "pdfexport/PageGeometry.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>

namespace pdfexport {

PdfDocument::PdfDocument() : document_(std::make_unique<QPdfDocument>()) {}

PdfDocument::~PdfDocument() = default;

int PdfDocument::Open(const QString& path, const QString& password) {
    document_->close();
    path_.clear();
    password_.clear();
    passwordRefused_ = false;
    document_->setPassword(password);
    const QPdfDocument::Error error = document_->load(path);
    if (error != QPdfDocument::Error::None) {
        passwordRefused_ = error == QPdfDocument::Error::IncorrectPassword;
        document_->close();
        return 0;
    }
    path_ = path;
    password_ = password;
    return PageCount();
}

void PdfDocument::Close() {
    document_->close();
    path_.clear();
    password_.clear();
}

int PdfDocument::PageCount() const {
    return document_->status() == QPdfDocument::Status::Ready ? document_->pageCount() : 0;
}

QSizeF PdfDocument::PagePointSize(int page) const {
    if (page < 1 || page > PageCount()) return {};
    return document_->pagePointSize(page - 1);
}

namespace {

// A rendered picture on white paper, opaque, in place: what painting white behind it gives
// (a premultiplied pixel gains 255 - alpha in each channel), without a painter's general
// compositing, which takes longer than the render itself on a large sheet.
QImage OnWhitePaper(QImage image) {
    if (image.format() == QImage::Format_RGB32) return image;
    if (image.format() == QImage::Format_ARGB32_Premultiplied) {
        const int width = image.width(), height = image.height();
        uchar* const bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<quint32*>(bits + y * stride);
            for (int x = 0; x < width; ++x) {
                const quint32 pixel = row[x];
                if (pixel >= 0xFF000000u) continue;  // opaque already
                row[x] = 0xFF000000u | (pixel + (255 - (pixel >> 24)) * 0x010101u);
            }
        }
        image.reinterpretAsFormat(QImage::Format_RGB32);
        return image;
    }
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.fillRect(image.rect(), Qt::white);
    }
    if (image.depth() != 32 || !image.reinterpretAsFormat(QImage::Format_RGB32))
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

QPdfDocumentRenderOptions::RenderFlags Flags(bool drawAnnotations) {
    return drawAnnotations ? QPdfDocumentRenderOptions::RenderFlag::Annotations
                           : QPdfDocumentRenderOptions::RenderFlag::None;
}

}  // namespace

QImage PdfDocument::RenderArea(int page, int zoom, const QRect& area) {
    const QSize canvas = PageCanvasSize(PagePointSize(page), zoom);
    const QRect clipped = area.intersected(QRect(QPoint(0, 0), canvas));
    if (canvas.isEmpty() || clipped.isEmpty() || !IsRenderableCanvas(clipped.size())) return {};
    // Qt scales a clipped render by the clip's right minus left edge (its width less one pixel)
    // over the picture's width: a picture one pixel narrower and lower than the clip keeps the
    // page's scale exact, so that the part lies where it lies on the whole page.
    const QRect clip(clipped.topLeft(), clipped.size() + QSize(1, 1));
    QPdfDocumentRenderOptions options;
    options.setRenderFlags(Flags(drawAnnotations_));
    options.setScaledSize(canvas);
    options.setScaledClipRect(clip);
    QImage image = document_->render(page - 1, clipped.size(), options);
    if (image.isNull() || image.size() != clipped.size()) return {};
    return OnWhitePaper(std::move(image));
}

QImage PdfDocument::RenderPage(int page, int zoom) {
    const QSize canvas = PageCanvasSize(PagePointSize(page), zoom);
    if (canvas.isEmpty() || !IsRenderableCanvas(canvas)) return {};
    QPdfDocumentRenderOptions options;
    options.setRenderFlags(Flags(drawAnnotations_));
    QImage image = document_->render(page - 1, canvas, options);
    if (image.isNull() || image.size() != canvas) return {};
    // The page comes with a transparent background: white paper is laid behind it in place, so
    // that no second page-sized image is allocated, and the result is opaque.
    return OnWhitePaper(std::move(image));
}

}  // namespace pdfexport
