// The field check: frame sheets drawn as they come from other offices, read the way the catalogue
// and `pack` read a page, and counted per kind: how many numbers and titles read exactly, and how
// many wrong readings were left unmarked (the catalogue's "请核对"). Prints a line per page that
// went wrong and a table per kind; exits 0 whatever the counts (it measures).
//
//   build/bench/reading/field_reading [PAGES-PER-KIND] [FIRST-SEED] [--all] [--marks]
//
// --all prints every page, --marks the pages marked though read right (with the reasons).
//
// Kinds:
//   own        the fonts of the program's own font table (宋体, 黑体, 楷体, 仿宋, Times New Roman)
//   fonts      other faces: serif and sans CJK of other designs, hand-style kai, Latin serif and
//              sans faces the reader was never shown
//   narrow     CAD exports: the ISO engineering face for Latin, CJK squeezed to 60-80 % width,
//              light strokes
//   circled    titles with circled figures and axis names (①-⑨轴立面图, Ⓐ-Ⓓ轴), 1-1剖面图, 1#楼梯
//   prefix     numbers with Chinese discipline prefixes (建施-15, 暖施-05, 给排水-03)
//   skew       pages turned 0.2 to 4 degrees either way, smoothly
//   scan       grey paper, shading, blur, noise and JPEG; some turned a little
//   antialias  drawn at twice the resolution with smooth text and rules, then halved smoothly
//
// Every page draws its number, title, fonts and sizes from its seed; the default seeds (from 0)
// are the ones the reader was worked on, so report a second range too (for example FIRST-SEED
// 5000): a reader tuned to its own pages shows it there.
#include "imaging/Canvas.h"
#include "imaging/FontTable.h"
#include "imaging/ImageFile.h"
#include "processing/PageAnalysis.h"
#include "processing/PageTexts.h"
#include "reading/ReadingCheck.h"
#include "samples/DrawingSurface.h"
#include "samples/FrameSheet.h"
#include "testkit/FieldDefects.h"
#include "testkit/FieldRandom.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

using testkit::Chance;
using testkit::Uniform;
using testkit::UniformInt;

// The enumerator's numeric value goes into each page's seed in DrawSheet, so inserting or
// reordering kinds changes the pages drawn for every kind whose value moves. A new kind at the end
// leaves the others as they were.
enum class Kind { Own, Fonts, Narrow, Circled, Prefix, Skew, Scan, Antialias };
// Sets both the order in which the kinds are run and the order of the table rows. A kind missing
// here is neither drawn nor counted, whatever the enum says.
constexpr std::array kKinds = {Kind::Own,    Kind::Fonts, Kind::Narrow, Kind::Circled,
                               Kind::Prefix, Kind::Skew,  Kind::Scan,   Kind::Antialias};

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Own: return "own";
        case Kind::Fonts: return "fonts";
        case Kind::Narrow: return "narrow";
        case Kind::Circled: return "circled";
        case Kind::Prefix: return "prefix";
        case Kind::Skew: return "skew";
        case Kind::Scan: return "scan";
        case Kind::Antialias: return "antialias";
    }
    // Reached only for a value outside the enum. The switch has no default, which lets the
    // compiler warn when a new kind has no name.
    return "?";
}

// Takes one draw from the generator and returns a reference into the array passed in. When that
// array is a temporary, as for the narrow faces, the result has to be copied within the same
// statement.
template <typename T, size_t N>
const T& Pick(std::mt19937& random, const std::array<T, N>& items) {
    return items[static_cast<size_t>(UniformInt(random, 0, int(N) - 1))];
}

QString S(const char16_t* text) {
    return QString::fromUtf16(text);
}

// --- what is written -------------------------------------------------------------------------

constexpr std::array kLatinPrefixes = {u"A",  u"S",  u"M",  u"E",  u"P",  u"G",  u"JS", u"JG",
                                       u"GS", u"DS", u"NS", u"WS", u"EL", u"AR", u"ST", u"FP",
                                       u"K",  u"T",  u"ZS", u"JK", u"DQ", u"SS", u"LA", u"C"};
constexpr std::array kChinesePrefixes = {u"建施", u"结施", u"水施", u"暖施", u"电施",
                                         u"给排水", u"总图", u"设施", u"景施", u"建初",
                                         u"结构", u"强电", u"弱电", u"动施", u"总施"};

// Builds the part after the prefix from a base n of 1 to 48 and an optional suffix. With n = 7 the
// base is "7" in one case of ten, "107", "207" or "307" in another, and "07" in the other eight.
// Four suffix cases of twelve then add something, such as "07-2", "07.2", "07/15" or "07B".
QString SheetPart(std::mt19937& random) {
    const int n = UniformInt(random, 1, 48);
    QString sheet;
    switch (UniformInt(random, 0, 9)) {
        case 0: sheet = QString::number(n); break;
        // Taking n modulo 20 keeps the last two digits between 00 and 19: n = 47 with a drawn 2
        // gives 207, and n = 40 gives 200.
        case 1: sheet = QStringLiteral("%1").arg(UniformInt(random, 1, 3) * 100 + n % 20, 3, 10,
                                                 QLatin1Char('0')); break;
        default: sheet = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    }
    switch (UniformInt(random, 0, 11)) {
        case 0: sheet += QStringLiteral("-%1").arg(UniformInt(random, 1, 4)); break;
        case 1: sheet += QStringLiteral(".%1").arg(UniformInt(random, 1, 4)); break;
        // The end of the range counts from n and not from the text built above, so with n = 7 a
        // base of "207" can become "207/15". The end may equal n, but is never below it.
        case 2: sheet += QStringLiteral("/%1").arg(UniformInt(random, n, n + 20)); break;
        case 3: sheet += QChar(u'A' + UniformInt(random, 0, 2)); break;
        default: break;
    }
    return sheet;
}

// Joins prefix, hyphen and sheet part, as in 建施-07-2. About 15 % of numbers go without the hyphen,
// as in JS07, so the reader can't count on a separator between letters and digits.
QString DrawNumber(std::mt19937& random, bool chinese) {
    const QString prefix =
        chinese ? S(Pick(random, kChinesePrefixes)) : S(Pick(random, kLatinPrefixes));
    const QString separator = Chance(random, 0.85) ? QStringLiteral("-") : QString();
    return prefix + separator + SheetPart(random);
}

constexpr std::array kFloors = {u"一层",   u"二层",   u"三层",     u"四层",     u"五层",
                                u"六层",   u"首层",   u"地下一层", u"地下二层", u"标准层",
                                u"屋顶层", u"夹层",   u"三至六层", u"七~十二层", u"二十层",
                                u"设备层", u"避难层", u"地下室",   u"机房层",   u"十一层"};
constexpr std::array kPlans = {u"平面图",       u"平面布置图",   u"结构平面图", u"梁配筋图",
                               u"板配筋平面图", u"给排水平面图", u"电气平面图", u"照明平面图",
                               u"暖通平面图",   u"消防平面图",   u"墙柱定位图", u"弱电平面图",
                               u"防雷平面图",   u"插座平面图"};
constexpr std::array kOthers = {
    u"建筑设计说明",   u"结构设计总说明", u"图纸目录",       u"门窗表",       u"总平面图",
    u"基础平面图",     u"基础详图",       u"设计说明（二）", u"楼梯详图",     u"墙身大样图",
    u"外墙节点详图",   u"卫生间大样图",   u"门窗详图",       u"屋面节点详图", u"檐口大样图",
    u"南立面图",       u"东立面图",       u"屋面排水平面图", u"基础梁配筋图", u"桩位平面布置图",
    u"电梯井道详图",   u"坡道详图",       u"阳台栏杆大样图", u"给排水系统图", u"配电系统图",
    u"幕墙立面分格图", u"人防平面图",     u"室外总体管网图", u"节能设计说明", u"构造做法表"};

// Holds for n from 1 to 20, where the circled figures are consecutive in Unicode; 21 would give a
// parenthesised 1. DrawCircledTitle reaches the limit exactly: a is at most 6 and b at most 14
// more.
QString Circled(int n) {
    return QString(QChar(char16_t(0x2460 + n - 1)));  // ① is U+2460
}
// Counts from 0, unlike Circled, and holds up to 25 for Ⓩ. The largest index used is 2 + 6 = 8,
// which is Ⓘ.
QString CircledLetter(int i) {
    return QString(QChar(char16_t(0x24B6 + i)));  // Ⓐ is U+24B6
}

// All five values are drawn before the form is chosen, so each form uses up the same draws up to
// the switch. b is at least 3 above a and m at least 2 above l, so a range never names the same
// axis twice.
QString DrawCircledTitle(std::mt19937& random) {
    const int a = UniformInt(random, 1, 6), b = a + UniformInt(random, 3, 14);
    const int l = UniformInt(random, 0, 2), m = l + UniformInt(random, 2, 6);
    const int s = UniformInt(random, 1, 4);
    switch (UniformInt(random, 0, 8)) {
        case 0: return Circled(a) + u'-' + Circled(b) + QStringLiteral("轴立面图");
        // The same range written from the high axis to the low one, as for an elevation seen from
        // the opposite side.
        case 1: return Circled(b) + u'-' + Circled(a) + QStringLiteral("轴立面图");
        case 2: return CircledLetter(l) + u'-' + CircledLetter(m) + QStringLiteral("轴立面图");
        // QString::arg replaces every occurrence of the lowest place marker, so one argument fills
        // both figures: s = 2 gives 2-2剖面图.
        case 3: return QStringLiteral("%1-%1剖面图").arg(s);
        case 4: return QStringLiteral("%1#楼梯详图").arg(s);
        case 5: return Circled(a) + QStringLiteral("轴墙身大样图");
        // The first arg fills both %1 and the second both %2: s = 2 gives 2-2、3-3剖面图.
        case 6: return QStringLiteral("%1-%1、%2-%2剖面图").arg(s).arg(s + 1);
        case 7: return QStringLiteral("%1#楼%2").arg(s).arg(S(Pick(random, kFloors))) +
                       QStringLiteral("平面图");
        default: return QChar(u'A' + s - 1) + QStringLiteral("-") + QChar(u'A' + s - 1) +
                        QStringLiteral("剖面图");
    }
}

// The circled kind always gets an axis or section title. The other kinds get one in 12 % of pages,
// a floor joined to a plan name in about 40 % (0.88 x 0.45), and an entry of kOthers in the
// remaining 48 %.
QString DrawTitle(std::mt19937& random, bool circled) {
    if (circled || Chance(random, 0.12)) return DrawCircledTitle(random);
    if (Chance(random, 0.45)) return S(Pick(random, kFloors)) + S(Pick(random, kPlans));
    return S(Pick(random, kOthers));
}

// --- how it is written -----------------------------------------------------------------------

struct Face {
    // A family name as asked for, not necessarily an installed one: WriteInCell passes it through
    // imaging::ResolveFontFamily before making the font.
    const char16_t* family;
    bool bold;
};
// DrawSheet takes entries 0 and 4 of this table by position for the narrow kind, so reordering it
// changes those pages.
constexpr std::array kOwnCjk = {Face{u"宋体", false}, Face{u"黑体", true}, Face{u"黑体", false},
                                Face{u"楷体", false}, Face{u"仿宋", false}, Face{u"宋体", true}};
constexpr std::array kOwnLatin = {Face{u"Times New Roman", false}, Face{u"Times New Roman", true}};
// Entries 0, 2 and 6 are also picked by position for the narrow kind. All three are regular faces,
// which matters because the light weight would replace a bold one.
constexpr std::array kOtherCjk = {
    Face{u"Noto Serif CJK SC", false}, Face{u"Noto Serif CJK SC", true},
    Face{u"WenQuanYi Zen Hei", false}, Face{u"WenQuanYi Micro Hei", false},
    Face{u"LXGW WenKai", false},       Face{u"AR PL UKai CN", false},
    Face{u"AR PL UMing CN", false},    Face{u"Noto Sans CJK SC", false},
    Face{u"WenQuanYi Zen Hei", true}};
constexpr std::array kOtherLatin = {
    Face{u"DejaVu Sans", false},    Face{u"DejaVu Serif", true},     Face{u"FreeSerif", false},
    Face{u"FreeSans", true},        Face{u"Liberation Sans", false}, Face{u"Liberation Mono", false},
    Face{u"DejaVu Sans Mono", false}, Face{u"Noto Sans CJK SC", false}, Face{u"FreeMono", true}};

struct Writing {
    QString text;
    Face face;
    // Carries pixels by the time WriteInCell reads it: DrawSheet multiplies the drawn millimetres
    // by the dots per millimetre, and WriteInCell takes the whole part as the pixel size.
    double heightMm = 4;  // the height of the font's em
    int stretch = 100;    // per cent of the normal width
    bool light = false;
};

// Sets the text as large as asked, shrinks it to the cell and centres its ink. The painter ends
// with the call, so the next call can open its own painter on the same page.
void WriteInCell(QImage& page, const QRect& cell, const Writing& w, bool antialias) {
    const QString family = imaging::ResolveFontFamily(QString::fromUtf16(w.face.family));
    QFont font(family);
    font.setBold(w.face.bold);
    // Comes after setBold and overrides it, since both set the font's weight.
    if (w.light) font.setWeight(QFont::Light);
    font.setStretch(w.stretch);
    font.setStyleStrategy(antialias ? QFont::PreferAntialias : QFont::NoAntialias);
    // The fraction of a pixel is dropped, and 8 pixels is the floor here and in the loop below.
    // Text that still doesn't fit at 8 pixels is drawn anyway and may run over the cell.
    int pixels = std::max(8, int(w.heightMm));
    font.setPixelSize(pixels);
    QFontMetricsF metrics(font);
    // The tight rectangle encloses the ink itself, relative to the start of the baseline, so the
    // fit and the centring ignore the font's own line spacing and side bearings.
    QRectF ink = metrics.tightBoundingRect(w.text);
    // Long text is set smaller until it fits the cell, as a draughtsman would.
    while ((ink.width() > cell.width() * 0.92 || ink.height() > cell.height() * 0.8) &&
           pixels > 8) {
        // Metrics describe the font as it was when they were made, so they are rebuilt after each
        // step. In a cell 300 wide and 50 high the loop ends once the ink is within 276 by 40.
        font.setPixelSize(--pixels);
        metrics = QFontMetricsF(font);
        ink = metrics.tightBoundingRect(w.text);
    }
    QPainter painter(&page);
    painter.setRenderHint(QPainter::TextAntialiasing, antialias);
    painter.setRenderHint(QPainter::Antialiasing, antialias);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // QRect::right() and bottom() are the last pixel inside, so this is the midpoint between first
    // and last pixel: 14.5 for a cell from 10 to 19.
    const QPointF centre((cell.left() + cell.right()) / 2.0, (cell.top() + cell.bottom()) / 2.0);
    // drawText places the start of the baseline, not the ink. With the centre at x = 200 and ink
    // from 2 to 82, the text starts at 158 and its ink runs from 160 to 240.
    painter.drawText(QPointF(centre.x() - ink.center().x(), centre.y() - ink.center().y()),
                     w.text);
}

// A drawn page together with the exact strings written on it, which main compares with what was
// read. The description only goes into the printed lines.
struct FieldSheet {
    QImage image;
    QString number, title;
    QString description;
};

// Draws one page in a fixed sequence: words, sheet, faces, drawing, writing, then damage. Each
// step draws from the same generator, so a draw added or removed early changes everything after
// it, and counts from before and after such a change are of different pages.
FieldSheet DrawSheet(Kind kind, std::uint32_t seed, const QString& jpegPath) {
    // Mixes seed and kind so that the same seed gives unrelated pages in different kinds; the
    // unsigned arithmetic wraps harmlessly. Seed 2 of kind Fonts (value 1) starts from 15838 +
    // 104729 + 17 = 120584.
    std::mt19937 random(seed * 7919u + static_cast<std::uint32_t>(kind) * 104729u + 17u);
    FieldSheet sheet;
    const bool chinesePrefix = kind == Kind::Prefix || Chance(random, 0.35);
    sheet.number = DrawNumber(random, chinesePrefix);
    sheet.title = DrawTitle(random, kind == Kind::Circled);

    // Doubling the resolution doubles everything derived from it below: page, frame line and text
    // heights. An A3 page at 150 dpi is drawn 4961 wide at 300 dpi and halved to 2480.
    const int scale = kind == Kind::Antialias ? 2 : 1;
    samples::FrameSheetDesign design;
    // The repeated entries are weights: 100 and 120 dpi come up once in six each, 150 and 200
    // twice in six.
    design.dotsPerInch = scale * std::array{100, 120, 150, 150, 200, 200}[UniformInt(random, 0, 5)];
    const double u = design.dotsPerInch / 25.4;
    const bool a1 = Chance(random, 0.25);
    design.page = a1 ? QSize(int(841 * u + 0.5), int(594 * u + 0.5))
                     : QSize(int(420 * u + 0.5), int(297 * u + 0.5));
    // At 100 dpi a 0.5 mm line is 1.97 pixels, which would be cut to 1, so the floor of 2 keeps
    // the frame at least that thick.
    design.frameThickness = std::max(2, int(Uniform(random, 0.5, 1.4) * u));
    design.pageText = QStringLiteral("第%1页").arg(seed + 1);
    design.seed = seed;

    // The face and the height stay empty until the switch and the two lines after it fill them.
    // The stretch stays at 100 and the weight normal unless the narrow case changes them.
    Writing number{sheet.number, {}, 0};
    Writing title{sheet.title, {}, 0};
    switch (kind) {
        case Kind::Own:
            title.face = Pick(random, kOwnCjk);
            // A number with a Chinese prefix needs a CJK face, as Times New Roman has no Chinese
            // characters. The other cases make the same distinction.
            number.face = chinesePrefix ? Pick(random, kOwnCjk) : Pick(random, kOwnLatin);
            break;
        case Kind::Narrow:
            title.face = Pick(random, std::array{kOwnCjk[0], kOwnCjk[4], kOtherCjk[0],
                                                 kOtherCjk[2], kOtherCjk[6]});
            title.stretch = UniformInt(random, 60, 80);
            title.light = Chance(random, 0.5);
            // A Chinese prefix follows the title's face and squeeze, while Latin numbers get their
            // own milder one. The light weight is applied to the title alone.
            number.face = chinesePrefix ? title.face : Face{u"osifont", false};
            number.stretch = chinesePrefix ? title.stretch : UniformInt(random, 85, 100);
            break;
        default:
            // Shared by the six remaining kinds, fonts included: three draws in ten take a face
            // from the own tables, the rest one of the others. Title and number are drawn
            // separately and can differ in design.
            title.face = Chance(random, 0.3) ? Pick(random, kOwnCjk) : Pick(random, kOtherCjk);
            number.face = chinesePrefix
                              ? (Chance(random, 0.3) ? Pick(random, kOwnCjk)
                                                     : Pick(random, kOtherCjk))
                              : (Chance(random, 0.3) ? Pick(random, kOwnLatin)
                                                     : Pick(random, kOtherLatin));
            break;
    }
    // From here the heights are in pixels: 3.5 mm at 100 dpi becomes 13.8, and WriteInCell uses
    // 13.
    title.heightMm = Uniform(random, 3.5, 7.5) * u;
    number.heightMm = Uniform(random, 3.5, 7) * u;

    imaging::Canvas canvas;
    canvas.SetSize(design.page.width(), design.page.height());
    samples::CanvasSurface surface(canvas);
    samples::DrawFrameSheet(surface, design);  // title and number cells left empty
    // Laid out from the same design that was just drawn, so the cells match the ruled lines; the
    // design must not change between the two calls.
    const samples::FrameSheetLayout layout = samples::LayOutFrameSheet(design);
    QImage page = canvas.Image();
    const bool antialias = kind == Kind::Antialias || Chance(random, 0.25);
    WriteInCell(page, layout.CellInside(1, 9), title, antialias);
    WriteInCell(page, layout.CellInside(2, 10), number, antialias);
    sheet.description = QStringLiteral("%1 dpi %2, title %3%4 %5%, number %6%7 %8%")
                            .arg(design.dotsPerInch / scale)
                            .arg(a1 ? "A1" : "A3")
                            .arg(QString::fromUtf16(title.face.family))
                            .arg(title.face.bold ? " bold" : "")
                            .arg(title.stretch)
                            .arg(QString::fromUtf16(number.face.family))
                            .arg(number.face.bold ? " bold" : "")
                            .arg(number.stretch);

    // The halving comes before any turning or JPEG, so those act on the page at its final size.
    // Smooth scaling may hand back another pixel format, hence the conversion.
    if (kind == Kind::Antialias) {
        page = page.scaled(page.width() / 2, page.height() / 2, Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_RGB32);
    }
    const bool turn = kind == Kind::Skew || (kind == Kind::Scan && Chance(random, 0.5));
    if (turn) {
        const double degrees = (Chance(random, 0.5) ? 1 : -1) *
                               (kind == Kind::Skew ? Uniform(random, 0.2, 4) : Uniform(random, 0.1, 1));
        QTransform toTurned;
        // The turn precedes the scan defects, so blur, noise and JPEG blocks lie along the edges
        // of the scanned picture and not along the leaning sheet.
        page = testkit::TurnPage(page, degrees, toTurned);
        sheet.description += QStringLiteral(", turned %1°").arg(degrees, 0, 'f', 2);
    }
    if (kind == Kind::Scan) {
        testkit::ScanDefects defects;
        const int grey = UniformInt(random, 205, 240);
        // Green and blue are never above red, so the paper runs from neutral grey to slightly
        // yellow, with 205 - 14 = 191 as its lowest blue.
        defects.paper = QColor(grey, grey - UniformInt(random, 0, 6), grey - UniformInt(random, 0, 14));
        defects.shading = Uniform(random, 0, 0.15);
        defects.blurSigma = Uniform(random, 0.3, 1.1);
        defects.noiseSigma = Uniform(random, 2, 10);
        defects.jpegQuality = UniformInt(random, 45, 85);
        testkit::ScanPage(page, defects, random);
        sheet.description += QStringLiteral(", scanned (blur %1, noise %2, JPEG %3)")
                                 .arg(defects.blurSigma, 0, 'f', 1)
                                 .arg(defects.noiseSigma, 0, 'f', 0)
                                 .arg(defects.jpegQuality);
    } else if (Chance(random, 0.2)) {
        imaging::Canvas jpeg;
        jpeg.SetPicture(page);
        imaging::SaveImageFile(page, jpegPath);
        QImage read;
        // Every page uses the same path, so the file is read back at once, before the next page
        // overwrites it. If reading fails, the page goes on as it was drawn.
        if (imaging::ReadImageFile(jpegPath, read)) page = read.convertToFormat(QImage::Format_RGB32);
        sheet.description += QStringLiteral(", JPEG");
    }
    sheet.image = page;
    return sheet;
}

// Per kind, the wrong readings split into marked and unmarked: pages - numbers =
// numberWrongUnmarked + (numberMarked - numberNeedless). With 12 pages, 10 right, 3 marked and 1
// needless, 2 wrong ones were marked and none was missed. Titles follow the same rule.
struct Counts {
    int pages = 0, numbers = 0, titles = 0;
    int numberWrongUnmarked = 0, titleWrongUnmarked = 0;
    int numberMarked = 0, titleMarked = 0;      // right or wrong
    int numberNeedless = 0, titleNeedless = 0;  // marked though read right
};

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QGuiApplication, which picks its platform plugin on construction. A
    // platform already set in the environment is kept. The application in turn has to exist before
    // fonts are used.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    std::vector<const char*> args;
    bool all = false, showMarks = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--all") == 0)
            all = true;
        else if (std::strcmp(argv[i], "--marks") == 0)
            showMarks = true;
        else
            args.push_back(argv[i]);
    }
    // The lower bound of 1 also protects the percentages in the table, which divide by the page
    // count. Text that isn't a number counts as 0 and so becomes 1 page.
    const int perKind = args.size() > 0 ? std::clamp(std::atoi(args[0]), 1, 500) : 12;
    const std::uint32_t firstSeed = args.size() > 1 ? std::uint32_t(std::atoi(args[1])) : 0;

    reading::TextReader reader;
    if (!reader.Ready()) {
        std::fprintf(stderr, "%s\n", qPrintable(reader.Error()));
        return 1;
    }
    const processing::ProcessingOptions options;
    // One workspace serves all pages and holds the matrix and page of the latest analysis, so
    // everything read from a page has to be read before the next one is analysed.
    processing::PassWorkspace workspace;
    QTemporaryDir dir;
    const QString jpegPath = dir.filePath(QStringLiteral("page.jpg"));
    std::map<Kind, Counts> counts;
    for (const Kind kind : kKinds) {
        // Creates the entry with all counts at zero. The reference stays valid while later kinds
        // are added, since map elements don't move.
        Counts& c = counts[kind];
        for (int i = 0; i < perKind; ++i) {
            const std::uint32_t seed = firstSeed + std::uint32_t(i);
            const FieldSheet sheet = DrawSheet(kind, seed, jpegPath);
            // Read as the catalogue reads a page: analysed (straightened when it leans) once.
            const processing::PageAnalysis page =
                processing::AnalysePageImage(sheet.image, true, options, workspace);
            const reading::PageText text =
                processing::ReadDrawingTexts(reader, workspace, page, options);
            // Judged from the two readings alone, without the strings that were written, so the
            // marks are what a user of the catalogue would get.
            const reading::ReadingMarks marks = reading::MarkReadings(text.number, text.title);
            // An exact comparison without normalising: a circled figure read as a plain digit, or
            // a lost hyphen, makes the whole reading wrong.
            const bool numberRight = text.number.text == sheet.number;
            const bool titleRight = text.title.text == sheet.title;
            ++c.pages;
            c.numbers += numberRight;
            c.titles += titleRight;
            c.numberMarked += marks.number;
            c.titleMarked += marks.title;
            c.numberNeedless += numberRight && marks.number;
            c.titleNeedless += titleRight && marks.title;
            c.numberWrongUnmarked += !numberRight && !marks.number;
            c.titleWrongUnmarked += !titleRight && !marks.title;
            if (showMarks && ((numberRight && marks.number) || (titleRight && marks.title))) {
                // A field that was read wrong leaves its reason empty here, because its mark would
                // not be a needless one.
                std::printf("%-9s %4u  marked though read right: %s %s\n", KindName(kind), seed,
                            qPrintable(numberRight ? marks.numberReason : QString()),
                            qPrintable(titleRight ? marks.titleReason : QString()));
            }
            if (all || !numberRight || !titleRight) {
                std::printf("%-9s %4u  %s\n", KindName(kind), seed, qPrintable(sheet.description));
                QString raw;
                // Reads the page once more just before asking for the raw text. The workspace
                // still holds this page, and its raster stands in when the analysis kept no
                // separate picture as loaded.
                if (!numberRight) {
                    reading::ReadPageText(
                        reader, page.asLoaded.isNull() ? workspace.page.Raster() : page.asLoaded,
                        workspace.matrix, page.layout,
                        {options.drawingFrameRegions.title, options.drawingFrameRegions.number},
                        page.TurnedBy());
                    raw = QStringLiteral(" raw ") + reader.LastRawText();
                }
                std::printf("    number %-14s read %-16s (%3d)%s%s\n", qPrintable(sheet.number),
                            qPrintable(text.number.text), text.number.confidence, qPrintable(raw),
                            numberRight    ? ""
                            : marks.number ? "  differs, marked"
                                           : "  differs, UNMARKED");
                std::printf("    title  %-14s read %-16s (%3d)%s\n", qPrintable(sheet.title),
                            qPrintable(text.title.text), text.title.confidence,
                            titleRight    ? ""
                            : marks.title ? "  differs, marked"
                                          : "  differs, UNMARKED");
            }
        }
    }
    std::printf("\n%-10s %5s %9s %9s %18s %18s %18s\n", "kind", "pages", "numbers", "titles",
                "wrong unmarked n/t", "marked n/t", "right, marked n/t");
    Counts total;
    for (const Kind kind : kKinds) {
        const Counts& c = counts[kind];
        // Shares are rounded to whole per cents, so 11 of 12 shows as 92 %. The paired columns
        // give numbers first, then titles.
        std::printf("%-10s %5d %4d %3.0f%% %4d %3.0f%% %10d / %-5d %10d / %-5d %10d / %-5d\n",
                    KindName(kind), c.pages, c.numbers, 100.0 * c.numbers / c.pages, c.titles,
                    100.0 * c.titles / c.pages, c.numberWrongUnmarked, c.titleWrongUnmarked,
                    c.numberMarked, c.titleMarked, c.numberNeedless, c.titleNeedless);
        // Every kind has the same number of pages, so the shares in the last row are also the
        // plain averages of the kinds' shares.
        total.pages += c.pages;
        total.numbers += c.numbers;
        total.titles += c.titles;
        total.numberWrongUnmarked += c.numberWrongUnmarked;
        total.titleWrongUnmarked += c.titleWrongUnmarked;
        total.numberMarked += c.numberMarked;
        total.titleMarked += c.titleMarked;
        total.numberNeedless += c.numberNeedless;
        total.titleNeedless += c.titleNeedless;
    }
    std::printf("%-10s %5d %4d %3.0f%% %4d %3.0f%% %10d / %-5d %10d / %-5d %10d / %-5d\n", "all",
                total.pages, total.numbers, 100.0 * total.numbers / total.pages, total.titles,
                100.0 * total.titles / total.pages, total.numberWrongUnmarked,
                total.titleWrongUnmarked, total.numberMarked, total.titleMarked,
                total.numberNeedless, total.titleNeedless);
    std::printf("(aims: 95 %% of numbers, 90 %% of titles read exactly; no wrong reading "
                "unmarked)\n");
    return 0;
}
