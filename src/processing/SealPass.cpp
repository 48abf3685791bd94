// The seal branch of a pass: the as-built seal is stamped at its true size where the page has
// room near its title block (analysis/FreeSpace.h), or where the user put it; nothing else of the
// page changes, the drawing number included.
#include "analysis/FreeSpace.h"
#include "imaging/ImageFile.h"
#include "imaging/Rounding.h"
#include "processing/AsBuiltSeal.h"
#include "processing/DrawingFolder.h"
#include "processing/PassContext.h"

#include <QDate>
#include <QElapsedTimer>

#include <algorithm>

namespace processing {

namespace {

constexpr double kBlockMm = 0.5;         // the ink map's blocks
constexpr double kTablePageEdgeMm = 10;  // a table page's seal keeps this far from the sheet's edge

// The rectangle the four corners span.
QRect Around(const analysis::CornerPoints& c) {
    const int left = std::min(c.topLeft.x(), c.bottomLeft.x());
    const int right = std::max(c.topRight.x(), c.bottomRight.x());
    const int top = std::min(c.topLeft.y(), c.topRight.y());
    const int bottom = std::max(c.bottomLeft.y(), c.bottomRight.y());
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Where the seal should be near: the title block's cells, else the frame's (or table's)
// bottom-right corner.
QRect AnchorOf(const analysis::PageLayout& layout) {
    QRect block;
    for (const analysis::TitleBlockCell& cell : layout.titleBlock.Cells())
        block |= cell.inside.normalized();
    if (!block.isEmpty()) return block;
    return QRect(Around(layout.frame).bottomRight(), QSize(1, 1));
}

// The user's seal picture in the working folder; null when there is none (or it cannot be read).
QImage SealPicture(const PassContext& pass) {
    if (!pass.options.sealPicture || pass.input.resultElsewhere) return {};
    QImage picture;
    if (!imaging::ReadImageFile(SourcePath(pass.input.folder, QString::fromUtf16(kSealPictureName)),
                                picture))
        return {};
    return picture;
}

}  // namespace

void StampSeal(PassContext& pass, analysis::DrawingClass drawingClass) {
    PassReport& report = pass.report;
    const ProcessingOptions& options = pass.options;
    imaging::Canvas& page = pass.workspace.page;
    report.scroll = PreviewScroll::TitleBlock;
    if (page.Raster().isNull())
        return pass.Skip(report.reason.Empty() ? Because(ReasonCode::NotClassified)
                                               : report.reason);
    const double dpi = pass.DotsPerInch();
    report.dotsPerInch = dpi;
    const QSizeF mm = ReadSealSize(options.sealSize);
    const QSize size(std::max(1, imaging::RoundToInt(MmToPixels(mm.width(), dpi))),
                     std::max(1, imaging::RoundToInt(MmToPixels(mm.height(), dpi))));

    bool unreadable = false;
    const std::optional<QPointF> given = ReadSealPlace(options.sealPlace, &unreadable);
    if (unreadable) return pass.Skip(BecauseOf(ReasonCode::SealPlaceUnreadable, options.sealPlace));
    QRect place;
    if (given) {
        place = QRect(QPoint(imaging::RoundToInt(MmToPixels(given->x(), dpi)),
                             imaging::RoundToInt(MmToPixels(given->y(), dpi))),
                      size);
        if (!place.intersects(page.Raster().rect()))
            return pass.Skip(BecauseOf(ReasonCode::SealPlaceOffPage, options.sealPlace));
    } else {
        const bool framePage = drawingClass == analysis::DrawingClass::FrameClass;
        if (!framePage && drawingClass != analysis::DrawingClass::TableClass) {
            return pass.Skip(report.reason.Empty() ? Because(ReasonCode::NotClassified)
                                                   : report.reason);
        }
        QElapsedTimer timer;
        timer.start();
        const int edge = imaging::RoundToInt(MmToPixels(kTablePageEdgeMm, dpi));
        analysis::FreeSpaceRequest request;
        request.box = size;
        request.margin = static_cast<int>(std::ceil(MmToPixels(kSealMarginMm, dpi)));
        request.within = framePage ? Around(pass.layout.frame)
                                   : page.Raster().rect().adjusted(edge, edge, -edge, -edge);
        request.anchor = AnchorOf(pass.layout);
        request.side = analysis::NearSide::AboveThenLeft;
        request.nearEnough = imaging::RoundToInt(MmToPixels(kSealNearMm, dpi));
        request.anchorTaken = true;
        const analysis::InkBlocks ink(page.Raster(),
                                      std::max(1, static_cast<int>(MmToPixels(kBlockMm, dpi))));
        const std::optional<QRect> found = analysis::FindFreeSpace(ink, request);
        report.seconds.analysis += static_cast<double>(timer.nsecsElapsed()) / 1e9;
        if (!found) return pass.Skip(Because(ReasonCode::NoRoomForSeal));
        place = *found;
    }

    DrawSeal(page, place, dpi, options, QDate::currentDate(), SealPicture(pass),
             pass.input.resultElsewhere ? &report.marks : nullptr);
    page.Refresh();
    report.seal = place;
    report.highlights.seal = place;
    if (!options.autoSave) return pass.Skip(Because(ReasonCode::SavingOff));
    pass.SaveEditedPage();
}

}  // namespace processing
