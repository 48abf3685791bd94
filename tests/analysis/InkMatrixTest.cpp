// Ink by contrast with the paper: light colours are ink, grey and shaded paper is not, a seal is
// not ink unless painted over a line, and a page without paper gives no survey to trust.
#include "analysis/InkMatrix.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <random>

namespace {

using analysis::BinaryMatrix;

QImage Page(int width, int height, QColor paper = Qt::white) {
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(paper);
    return page;
}

void Fill(QImage& page, int x1, int y1, int x2, int y2, QColor colour) {
    QPainter(&page).fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), colour);
}

BinaryMatrix InkOf(const QImage& page) {
    BinaryMatrix ink;
    analysis::BuildInkMatrix(page, analysis::SurveyPaper(page), ink);
    return ink;
}

int InkIn(const BinaryMatrix& ink, int x1, int y1, int x2, int y2) {
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x)
            count += ink.At(x, y);
    }
    return count;
}

TEST(InkMatrix, LightColouredRulesAreInkThatLuminanceMisses) {
    struct Case {
        const char* name;
        QColor colour;
    };
    const Case cases[] = {{"cyan", QColor(0, 255, 255)},
                          {"green", QColor(0, 255, 0)},
                          {"yellow", QColor(255, 255, 0)},
                          {"light green", QColor(128, 255, 128)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage page = Page(400, 300);
        Fill(page, 20, 100, 379, 102, c.colour);
        ASSERT_FALSE(analysis::IsDark(page.pixel(50, 101)));
        const analysis::PaperSurvey survey = analysis::SurveyPaper(page);
        EXPECT_TRUE(survey.lightInk);
        const BinaryMatrix ink = InkOf(page);
        EXPECT_EQ(InkIn(ink, 20, 100, 379, 102), 360 * 3);
        EXPECT_EQ(InkIn(ink, 0, 0, 399, 299), 360 * 3);
    }
}

TEST(InkMatrix, GreyShadedNoisyPaperIsPaperAndItsLinesAreInk) {
    // Grey paper darkening by a tenth towards the right, with noise; a black rule and a 1-pixel
    // dark grey rule on it.
    QImage page = Page(600, 400);
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0, 6);
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const int level =
                std::clamp(static_cast<int>(200 * (1 - 0.1 * x / 600.0) + noise(random)), 0, 255);
            page.setPixel(x, y, qRgb(level, level, level - 8));
        }
    }
    Fill(page, 30, 100, 569, 102, QColor(20, 20, 20));
    Fill(page, 30, 250, 569, 250, QColor(90, 90, 90));
    const analysis::PaperSurvey survey = analysis::SurveyPaper(page);
    EXPECT_FALSE(survey.blackOnWhite);
    EXPECT_TRUE(survey.paperFound);
    const BinaryMatrix ink = InkOf(page);
    EXPECT_EQ(InkIn(ink, 30, 100, 569, 102), 540 * 3);
    EXPECT_GE(InkIn(ink, 30, 250, 569, 250), 530);
    // The paper between them, dark side included, stays paper (a few noise specks at most).
    EXPECT_LE(InkIn(ink, 0, 120, 599, 230), 5);
}

// A red seal: a ring with a filled star, painted over the page as a stamp does.
void Seal(QImage& page, QPointF centre, double radius, bool multiply) {
    QPainter painter(&page);
    painter.setRenderHint(QPainter::Antialiasing);
    if (multiply) painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    const QColor red(220, 30, 40);
    painter.setPen(QPen(red, radius / 12));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(red);
    painter.drawEllipse(centre, radius / 4, radius / 4);
}

TEST(InkMatrix, ASealIsNotInkButTheLinesItCoversStayWhole) {
    // Two rules 60 pixels apart, a divider between them, and a seal whose left side runs
    // between the rules where there is no divider.
    for (const bool multiply : {false, true}) {
        SCOPED_TRACE(multiply ? "seal over the ink" : "seal painted over the lines");
        QImage page = Page(800, 500);
        Fill(page, 40, 200, 759, 202, Qt::black);
        Fill(page, 40, 262, 759, 264, Qt::black);
        Fill(page, 600, 200, 602, 264, Qt::black);
        // Ring centre (601, 232), radius 80: its sides at x = 521 and 681 run between the rules,
        // it crosses both rules, and its disc covers the middle of the divider.
        Seal(page, QPointF(601, 232), 80, multiply);
        const BinaryMatrix ink = InkOf(page);
        // The rules and the divider are whole under the seal.
        EXPECT_EQ(InkIn(ink, 40, 200, 759, 202), 720 * 3);
        EXPECT_EQ(InkIn(ink, 40, 262, 759, 264), 720 * 3);
        EXPECT_EQ(InkIn(ink, 600, 203, 602, 261), 59 * 3);
        // The ring's sides between the rules are not ink, so they can make no divider.
        EXPECT_EQ(InkIn(ink, 510, 210, 532, 254), 0);
        EXPECT_EQ(InkIn(ink, 670, 210, 692, 254), 0);
        // Nor is the ring anywhere away from the lines.
        EXPECT_EQ(InkIn(ink, 500, 120, 700, 190), 0);
    }
}

TEST(InkMatrix, RedTextStaysInk) {
    // A line of red remarks as tall as drawing text on a sheet of 100 dpi (14 pixels).
    QImage page = Page(1600, 1100);
    {
        QPainter painter(&page);
        painter.setPen(QColor(200, 0, 0));
        QFont font(QStringLiteral("Sans"));
        font.setPixelSize(14);
        painter.setFont(font);
        painter.drawText(40, 100, QStringLiteral("Red remark: see detail 3, scale 1:100"));
    }
    Fill(page, 20, 600, 1579, 602, Qt::black);
    const BinaryMatrix ink = InkOf(page);
    EXPECT_GT(InkIn(ink, 30, 80, 400, 110), 100);
}

TEST(InkMatrix, NoPaperWithoutALightLevelMostOfThePageShares) {
    QImage noise = Page(300, 200);
    std::mt19937 random(9);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    }
    EXPECT_FALSE(analysis::SurveyPaper(noise).paperFound);
    EXPECT_FALSE(analysis::SurveyPaper(Page(300, 200, Qt::black)).paperFound);
    EXPECT_TRUE(analysis::SurveyPaper(Page(300, 200)).paperFound);
    EXPECT_TRUE(analysis::SurveyPaper(Page(300, 200)).blackOnWhite);
}

}  // namespace
