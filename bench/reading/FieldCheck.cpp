// The field check: frame sheets drawn with other fonts, sizes, numbers and titles than the sample
// set's, read the way a catalogue reads a drawing, and counted: how many numbers and titles read
// exactly. Prints one line per page and the counts; exits 0 whatever the counts (it measures).
//
//   build/bench/reading/field_reading [PAGES]     (default 40 pages)
//
// The reader's line heights and retries were chosen on the first thirty numbers and titles; the
// last ten of each list were added afterwards and read as they came.
#include "imaging/Canvas.h"
#include "imaging/ImageFile.h"
#include "processing/PageAnalysis.h"
#include "processing/ProcessingOptions.h"
#include "reading/PageReading.h"
#include "samples/DrawingSurface.h"
#include "samples/FrameSheet.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::array kNumbers = {
    u"S-02",
    u"JG-101A",
    u"建施-03",
    u"结施-12",
    u"A-01",
    u"E-105",
    u"GS-07",
    u"M-2B",
    u"P-09",
    u"WS-11",
    u"电施-08",
    u"JS-204",
    u"T-3A",
    u"水施-21",
    u"G-010",
    u"AR-118",
    u"K-06",
    u"暖施-05",
    u"LD-33",
    u"S-100",
    u"HV-7",
    u"建施-17",
    u"Q-41",
    u"N-2C",
    u"结施-01",
    u"ZP-15",
    u"D-08",
    u"GP-102",
    u"R-12",
    u"CS-19",
    // Added after the reader was tuned on the thirty above.
    u"FA-03",
    u"给施-14",
    u"B-201",
    u"S-0B",
    u"JD-09",
    u"动施-02",
    u"YS-11",
    u"C-77",
    u"XF-06",
    u"景施-08",
};

constexpr std::array kTitles = {
    u"一层平面图",
    u"基础平面布置图",
    u"屋面排水平面图",
    u"楼梯间详图",
    u"地下室顶板结构平面图",
    u"二层梁配筋图",
    u"建筑设计总说明",
    u"给水排水系统图",
    u"配电箱系统图",
    u"外墙节点大样图",
    u"南立面图",
    u"三至六层标准层平面图",
    u"电气照明平面图",
    u"消防喷淋平面布置图",
    u"剖面图",
    u"框架柱平法施工图",
    u"卫生间大样图",
    u"采暖通风平面图",
    u"门窗表及门窗详图",
    u"基础梁平法施工图及说明",
    u"室外总体管网综合平面布置图",
    u"防雷接地平面图",
    u"屋顶构架详图",
    u"地下一层人防平面图",
    u"结构设计总说明（一）",
    u"坡道详图",
    u"空调水系统原理图",
    u"地上二十层至屋顶层楼板配筋平面图",
    u"弱电系统图",
    u"东立面图",
    // Added after the reader was tuned on the thirty above.
    u"首层地面做法详图",
    u"人防通风平面图",
    u"桩位平面布置图",
    u"屋面防水构造详图",
    u"幕墙立面分格图",
    u"室外景观铺装平面图",
    u"电梯井道详图",
    u"燃气管道系统图",
    u"车库坡道结构详图",
    u"消火栓系统原理图",
};

struct Style {
    const char16_t* font;
    bool bold;
};
// The font table's names, bold and regular.
constexpr std::array kTitleStyles = {
    Style{u"黑体", true},  Style{u"宋体", false}, Style{u"楷体", false},
    Style{u"仿宋", false}, Style{u"黑体", false}, Style{u"宋体", true},
};
constexpr std::array kNumberStyles = {
    Style{u"Times New Roman", true}, Style{u"Times New Roman", false},
    Style{u"黑体", false},           Style{u"宋体", true},
    Style{u"仿宋", false},
};
constexpr std::array kSizesMm = {3.5, 4.0, 5.0, 6.0, 7.0};

void WriteCentred(samples::DrawingSurface& surface, const QRect& cell, const QString& text,
                  samples::TextStyle style) {
    QRectF ink = surface.TextInk(text, style);
    // Long titles are set smaller until they fit the cell, as a draughtsman would.
    while (ink.width() > cell.width() * 0.92 && style.pixelSize > 8) {
        --style.pixelSize;
        ink = surface.TextInk(text, style);
    }
    const QPointF centre((cell.left() + cell.right()) / 2.0, (cell.top() + cell.bottom()) / 2.0);
    surface.Text(centre.x() - ink.center().x(), centre.y() - ink.center().y(), text, style);
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const int pages = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 200) : 40;

    reading::TextReader reader;
    if (!reader.Ready()) {
        std::fprintf(stderr, "%s\n", qPrintable(reader.Error()));
        return 1;
    }
    const processing::ProcessingOptions options;
    const reading::RegionEntries entries{options.drawingFrameRegions.title,
                                         options.drawingFrameRegions.number};
    QTemporaryDir dir;
    int numbersRight = 0, titlesRight = 0;
    for (int i = 0; i < pages; ++i) {
        const QString number = QString::fromUtf16(kNumbers[i % kNumbers.size()]);
        const QString title = QString::fromUtf16(kTitles[i % kTitles.size()]);
        samples::FrameSheetDesign design;
        design.dotsPerInch = i % 3 == 2 ? 200 : 150;
        const double u = design.dotsPerInch / 25.4;
        design.page = QSize(int(420 * u + 0.5), int(297 * u + 0.5));
        design.pageText = QStringLiteral("第%1页").arg(i + 1);
        design.seed = static_cast<std::uint32_t>(100 + i);
        const Style titleStyle = kTitleStyles[i % kTitleStyles.size()];
        const Style numberStyle = kNumberStyles[(i / 2) % kNumberStyles.size()];
        const double titleMm = kSizesMm[i % kSizesMm.size()];
        const double numberMm = kSizesMm[(i + 2) % kSizesMm.size()];
        const bool jpeg = i % 4 == 3;

        imaging::Canvas canvas;
        canvas.SetSize(design.page.width(), design.page.height());
        samples::CanvasSurface surface(canvas);
        samples::DrawFrameSheet(surface, design);  // title and number cells left empty
        const samples::FrameSheetLayout layout = samples::LayOutFrameSheet(design);
        WriteCentred(
            surface, layout.CellInside(1, 9), title,
            {QString::fromUtf16(titleStyle.font), int(titleMm * u + 0.5), titleStyle.bold});
        WriteCentred(
            surface, layout.CellInside(2, 10), number,
            {QString::fromUtf16(numberStyle.font), int(numberMm * u + 0.5), numberStyle.bold});
        if (jpeg) {
            const QString path = dir.filePath(QStringLiteral("page.jpg"));
            imaging::SaveImageFile(canvas.Image(), path);
            imaging::LoadImageFile(canvas, path);
        }

        processing::PassWorkspace workspace;
        const processing::PageAnalysis page =
            processing::AnalysePageImage(canvas.Raster(), false, options, workspace);
        const reading::PageText text = reading::ReadPageText(
            reader, workspace.page.Raster(), workspace.matrix, page.layout, entries);
        const bool numberRight = text.number.text == number;
        const bool titleRight = text.title.text == title;
        numbersRight += numberRight;
        titlesRight += titleRight;
        std::printf("%2d  %-4s %3d dpi  number %-16s %s %.1f mm %s: %s (%d)%s\n", i + 1,
                    jpeg ? "JPEG" : "PNG", design.dotsPerInch, qPrintable(number),
                    qPrintable(QString::fromUtf16(numberStyle.font)), numberMm,
                    numberStyle.bold ? "bold" : "", qPrintable(text.number.text),
                    text.number.confidence, numberRight ? "" : "  <-- differs");
        std::printf("    title %s  %s %.1f mm %s: %s (%d)%s\n", qPrintable(title),
                    qPrintable(QString::fromUtf16(titleStyle.font)), titleMm,
                    titleStyle.bold ? "bold" : "", qPrintable(text.title.text),
                    text.title.confidence, titleRight ? "" : "  <-- differs");
    }
    std::printf("\nnumbers read exactly: %d of %d\ntitles read exactly:  %d of %d\n", numbersRight,
                pages, titlesRight, pages);
    return 0;
}
