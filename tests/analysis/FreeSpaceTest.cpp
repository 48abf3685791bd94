// Free space for a stamp: never over ink (of any colour) or its margin, inside the region, next to
// the title block (above it, else left of it), and nothing where the page has no room.
#include "analysis/FreeSpace.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

using analysis::FreeSpaceRequest;
using analysis::NearSide;

// A frame page of 800 x 600 pixels: the frame's rule, a title block in its bottom-right corner
// and drawing ink in the given rectangles (hatched with lines 6 pixels apart, so no stamp fits
// inside them).
const QRect kFrame(QPoint(20, 20), QPoint(779, 579));
const QRect kTitleBlock(QPoint(500, 450), QPoint(779, 579));
constexpr int kMargin = 8;

QImage FramePage(std::initializer_list<QRect> inked, QColor ink = Qt::black) {
    QImage page(800, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(kFrame);
    painter.drawRect(kTitleBlock);
    painter.drawLine(kTitleBlock.left(), 500, kTitleBlock.right(), 500);
    painter.setPen(QPen(ink, 1));
    for (const QRect& area : inked) {
        for (int y = area.top(); y <= area.bottom(); y += 6)
            painter.drawLine(area.left(), y, area.right(), y);
    }
    return page;
}

FreeSpaceRequest SealRequest() {
    FreeSpaceRequest request;
    request.box = QSize(100, 60);
    request.margin = kMargin;
    request.within = kFrame;
    request.anchor = kTitleBlock;
    request.side = NearSide::AboveThenLeft;
    request.nearEnough = 60;
    request.anchorTaken = true;  // its lower cell is empty, and no place for the seal
    return request;
}

TEST(FreeSpace, TheSealGoesAboveTheTitleBlockElseLeftOfItElseNowhere) {
    enum class Where { Above, Left, Nowhere };
    struct Case {
        const char* name;
        QImage page;
        Where where;
    };
    const Case cases[] = {
        {"room above the block", FramePage({QRect(QPoint(30, 30), QPoint(400, 570))}),
         Where::Above},
        // Red ink is ink too, though the stamp it may be is red like the seal.
        {"room above, the rest red", FramePage({QRect(QPoint(30, 30), QPoint(400, 570))}, Qt::red),
         Where::Above},
        {"only left of it",
         FramePage(
             {QRect(QPoint(30, 30), QPoint(770, 380)), QRect(QPoint(30, 380), QPoint(250, 570))}),
         Where::Left},
        // A light yellow line is ink the luminance test misses.
        {"above only in yellow, left free",
         FramePage(
             {
                 QRect(QPoint(30, 30), QPoint(770, 380)),
                 QRect(QPoint(30, 380), QPoint(250, 570)),
             },
             QColor(255, 255, 0)),
         Where::Left},
        {"none",
         FramePage(
             {QRect(QPoint(30, 30), QPoint(770, 440)), QRect(QPoint(30, 440), QPoint(490, 570))}),
         Where::Nowhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int block : {1, 4, 7}) {
            SCOPED_TRACE(block);
            const analysis::InkBlocks ink(c.page, block);
            const std::optional<QRect> place = analysis::FindFreeSpace(ink, SealRequest());
            if (c.where == Where::Nowhere) {
                EXPECT_FALSE(place.has_value());
                continue;
            }
            ASSERT_TRUE(place.has_value());
            EXPECT_EQ(place->size(), QSize(100, 60));
            const QRect clear = place->adjusted(-kMargin, -kMargin, kMargin, kMargin);
            EXPECT_EQ(analysis::InkPixelsIn(c.page, clear), 0);
            EXPECT_TRUE(kFrame.contains(clear));
            if (c.where == Where::Above) {
                // Just above the block, at its right end: the rule above is in the margin only.
                EXPECT_LT(place->bottom(), kTitleBlock.top());
                EXPECT_LE(kTitleBlock.top() - place->bottom(), kMargin + 2 * block + 2);
                EXPECT_LE(kTitleBlock.right() - place->right(), kMargin + 2 * block + 2);
            } else {
                EXPECT_LT(place->right(), kTitleBlock.left());
                EXPECT_GE(place->bottom(), kTitleBlock.top());
                EXPECT_LE(kTitleBlock.left() - place->right(), kMargin + 2 * block + 2);
            }
        }
    }
}

TEST(FreeSpace, AFarPlaceAboveLosesToANearOneLeft) {
    // Room above only high up the page, room left right beside the block.
    const QImage page = FramePage(
        {QRect(QPoint(30, 200), QPoint(770, 440)), QRect(QPoint(30, 440), QPoint(300, 570))});
    const analysis::InkBlocks ink(page, 4);
    FreeSpaceRequest request = SealRequest();
    std::optional<QRect> place = analysis::FindFreeSpace(ink, request);
    ASSERT_TRUE(place.has_value());
    EXPECT_LT(place->right(), kTitleBlock.left());
    // With a wide enough reach the place above wins.
    request.nearEnough = 400;
    place = analysis::FindFreeSpace(ink, request);
    ASSERT_TRUE(place.has_value());
    EXPECT_LT(place->bottom(), 200);
}

TEST(FreeSpace, APageNumberStaysWhereItIsFreeAndMovesLeastWhereItIsNot) {
    // The number's place in the top-right corner of a blank page, and a small table there.
    const QRect wanted(QPoint(660, 4), QPoint(779, 33));
    FreeSpaceRequest request;
    request.box = wanted.size();
    request.margin = 3;
    request.within = QRect(0, 0, 800, 600);
    request.anchor = wanted;

    QImage page(800, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    std::optional<QRect> place = analysis::FindFreeSpace(analysis::InkBlocks(page, 4), request);
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(*place, wanted) << "moved off a free place";

    QPainter(&page).fillRect(QRect(QPoint(700, 0), QPoint(799, 40)), Qt::black);
    place = analysis::FindFreeSpace(analysis::InkBlocks(page, 4), request);
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(analysis::InkPixelsIn(page, place->adjusted(-3, -3, 3, 3)), 0);
    // Down past the table (about 45 pixels) is nearer than left of it (about 85).
    EXPECT_NEAR(place->right(), wanted.right(), 4);
    EXPECT_GE(place->top(), 44);
    EXPECT_LE(place->top(), 52);
}

TEST(FreeSpace, NothingFitsOnAnEmptyPageMapOrOutsideThePage) {
    FreeSpaceRequest request = SealRequest();
    EXPECT_FALSE(analysis::FindFreeSpace(analysis::InkBlocks(QImage(), 4), request));
    const analysis::InkBlocks ink(FramePage({}), 4);
    request.within = QRect(900, 900, 200, 200);
    EXPECT_FALSE(analysis::FindFreeSpace(ink, request));
    request.within = kFrame;
    request.box = QSize(900, 60);
    EXPECT_FALSE(analysis::FindFreeSpace(ink, request));
    EXPECT_FALSE(ink.Free(QRect(790, 590, 20, 20)));
}

}  // namespace
