#include "AnalysisPass.h"

#include "analysis/CellGrid.h"
#include "analysis/CornerSearch.h"
#include "analysis/FrameDetection.h"
#include "analysis/SourceRegions.h"
#include "analysis/TableTitleBlock.h"
#include "imaging/Canvas.h"
#include "imaging/Rotation.h"
#include "imaging/Rounding.h"
#include "processing/Deskew.h"
#include "processing/PassStep.h"
#include "processing/StandardFrame.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace fuzzing {

namespace {

using analysis::DrawingClass;

// The pipeline's own constants, in pixels.
constexpr int kDetectionMargin = 5;
constexpr int kBorderProbeOffset = 100;
constexpr int kBorderProbeLength = 100;
constexpr int kMinBorder = 3;
constexpr int kMaxBorder = 30;
constexpr QRgb kWhite = 0xFFFFFFFFu;

// Texts of the top-left line and of the cell edits: empty, ordinary, wide, several lines.
const char* const kTexts[] = {"",
                              "2022-9-16",
                              "2025-1-1",
                              "竣工图",
                              "某某住宅楼工程竣工图 第一册",
                              "第1页\n共2页",
                              "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
                              " "};
constexpr int kTextCount = static_cast<int>(std::size(kTexts));

QString Entry(const char* label, int row, int column) {
    return QString::fromUtf8(label) + QStringLiteral("%1,%2").arg(row).arg(column);
}

// The row and column an entry names, for writing settings back as bytes.
std::pair<std::int8_t, std::int8_t> Numbers(const QString& entry) {
    const std::optional<analysis::RegionCell> cell = analysis::ReadRegionSpec(entry);
    return {static_cast<std::int8_t>(cell ? cell->row : 0),
            static_cast<std::int8_t>(cell ? cell->column : 0)};
}

// The standard frame as the table-class edits see it: its compiled-by region and its image.
class StandardFrameImage final : public analysis::CompilerCellSource {
  public:
    StandardFrameImage(const QImage& image, const QRect& region, bool measured)
        : image_(image), region_(region), measured_(measured) {}
    bool Measured() const override { return measured_; }
    QRect CompilerRegion() const override { return region_; }
    bool LoadImage(imaging::Canvas& scratch) const override {
        scratch.SetPicture(image_);
        return !image_.isNull();
    }

  private:
    QImage image_;
    QRect region_;
    bool measured_;
};

void RequireSound(const imaging::Canvas& canvas) {
    Require(canvas.Raster().isNull() || canvas.Raster().format() == QImage::Format_RGB32,
            "a canvas keeps 32-bit pixels");
}

class Pass final {
  public:
    Pass(imaging::Canvas& working, const QImage& standardImage, const PassSettings& settings,
         bool isStandardFrame)
        : working_(working),
          standardImage_(standardImage),
          options_(settings.options),
          mode_(settings.kind),
          isStandardFrame_(isStandardFrame),
          regions_(settings.standardRegions),
          measured_(settings.standardMeasured) {}

    void Run(const std::optional<Detection>& given) {
        corners_.Clear();
        working_.SetFontName(QStringLiteral("Times New Roman"));
        scratch_.SetFontName(QStringLiteral("Times New Roman"));
        DrawingClass drawingClass;
        if (given) {
            analysis::BuildBinaryMatrix(working_, matrix_);
            corners_ = given->corners;
            drawingClass = given->drawingClass;
        } else {
            drawingClass = Detect();
        }
        if (mode_ == PassKind::EditContent) {
            EditContent(drawingClass);
        } else if (drawingClass == DrawingClass::TableClass) {
            SwapTableClass();
        } else if (drawingClass == DrawingClass::FrameClass) {
            SwapFrameClass();
        }
        RequireSound(working_);
        RequireSound(scratch_);
    }

    const std::array<QRect, 4>& Regions() const { return regions_; }
    bool Measured() const { return measured_; }

  private:
    DrawingClass Detect() {
        DrawingClass drawingClass = DrawingClass::NotClassified;
        processing::RunPassStep([&] {
            drawingClass =
                analysis::FindFrameCorners(working_, kDetectionMargin, matrix_, corners_);
        });
        Require(matrix_.Width() == working_.Width() && matrix_.Height() == working_.Height(),
                "the matrix has the page's size");
        // Where it may, detection scans rows instead of walking the diagonals pixel by pixel;
        // both must find the same corners.
        if (analysis::SearchStaysInside(matrix_, kDetectionMargin)) {
            for (const analysis::Corner corner :
                 {analysis::Corner::TopLeft, analysis::Corner::BottomRight,
                  analysis::Corner::BottomLeft, analysis::Corner::TopRight}) {
                Require(analysis::SearchCornerByRows(matrix_, kDetectionMargin, corner) ==
                            analysis::SearchCornerByDiagonals(matrix_, kDetectionMargin, corner),
                        "the row scan finds the corner the diagonal walk finds");
            }
        }
        switch (drawingClass) {
            case DrawingClass::FrameClass:
            case DrawingClass::TableClass:
            case DrawingClass::TopRuleOnly:
            case DrawingClass::BottomRuleOnly:
            case DrawingClass::NotClassified:
                return drawingClass;
        }
        Require(false, "detection returns one of the classes");
        return drawingClass;
    }

    bool DeskewStep() {
        const double angle = processing::SkewAngle(corners_);
        if (!processing::NeedsDeskew(angle)) return false;
        imaging::RotateCanvas(working_, angle, scratch_);
        working_.TakePictureFrom(scratch_);
        corners_.Clear();
        Detect();
        return true;
    }

    void BuildGrid(imaging::Canvas* outline) {
        const bool completed = processing::RunPassStep(
            [&] { analysis::BuildCellGrid(matrix_, corners_, grid_, outline); });
        Require(completed || grid_.Empty(), "a failed grid build leaves the grid empty");
        Require(grid_.cells.size() == static_cast<size_t>(grid_.rows) * grid_.columns,
                "the grid holds rows x columns cells");
        Require(grid_.rows >= 0 && grid_.columns >= 0 && (grid_.rows == 0 || grid_.columns > 0),
                "a grid with rows has columns");
    }

    bool LookupRegionCell(const QString& entry, analysis::CellRect& cell) const {
        cell = analysis::CellRect();
        const std::optional<analysis::RegionCell> named = analysis::ReadRegionSpec(entry);
        const bool found = named && analysis::LookupCell(grid_, named->row, named->column, cell);
        Require(found == (cell.left > 0), "a cell is found exactly when its left edge is > 0");
        return found;
    }

    void SwapTableClass() {
        if (options_.deskewTable) DeskewStep();
        QString editFlags;
        processing::RunPassStep([&] {
            const analysis::TableEditOptions edits{
                options_.replaceTopLeftLine, options_.topLeftLineText,
                options_.keepOnlyCompilerItem, options_.tableNumberInitialToJ};
            const StandardFrameImage frame(standardImage_, regions_[3], measured_);
            editFlags =
                analysis::EditTableTitleBlock(working_, scratch_, matrix_, corners_, edits, &frame);
        });
        Require(
            editFlags.isEmpty() || (editFlags.size() == 3 &&
                                    std::all_of(editFlags.begin(), editFlags.end(),
                                                [](QChar c) { return c == u'0' || c == u'1'; })),
            "the edits report three flags or nothing");
    }

    void SwapFrameClass() {
        if (options_.deskewFrame) DeskewStep();
        if (isStandardFrame_) {
            MeasureStandardFrame();
            return;
        }
        BuildGrid(nullptr);

        analysis::CellRect title;
        const bool titleFound = LookupRegionCell(options_.drawingFrameRegions[0], title);
        int border = kMinBorder;
        processing::RunPassStep([&] {
            const QPoint topLeft = corners_[0];
            int dark = 0;
            for (int x = topLeft.x(); x <= topLeft.x() + kBorderProbeLength; ++x)
                dark += matrix_.At(x, topLeft.y() + kBorderProbeOffset);
            border = std::min(kMinBorder + dark, kMaxBorder);
        });
        const QPoint topLeft = corners_[0], topRight = corners_[3];
        corners_[4] = {topLeft.x() + border, topLeft.y() + border};
        corners_[5] = {topRight.x() - border, title.top - border};
        corners_[6] = {title.left + 3, title.top + 2};
        corners_[7] = {title.right - 3, title.bottom - 2};
        analysis::CellRect number;
        const bool numberFound = LookupRegionCell(options_.drawingFrameRegions[1], number);
        corners_[8] = {number.left + 3, number.top + 2};
        corners_[9] = {number.right - 3, number.bottom - 2};
        if (!titleFound || !numberFound || corners_[5].y() >= corners_[6].y() ||
            corners_[5].y() >= corners_[8].y()) {
            return;
        }

        for (const int first : {4, 6, 8}) {
            processing::RunPassStep([&] {
                const analysis::SourceRegionOptions fit{options_.deleteTopRightTable,
                                                        options_.frameNumberInitialToJ};
                analysis::FitSourceRegion(working_, matrix_, corners_, first, first + 1, fit);
            });
        }
        if (measured_ && options_.applyStandardFrame) Compose();
    }

    void MeasureStandardFrame() {
        regions_ = {};
        BuildGrid(nullptr);
        analysis::CellRect cell;
        LookupRegionCell(options_.standardFrameRegions[0], cell);
        regions_[1] = processing::RegionOfCell(cell);
        const QPoint topLeft = corners_[0], topRight = corners_[3];
        regions_[0] =
            QRect(topLeft.x() + 13, topLeft.y() + 13, std::abs(topRight.x() - topLeft.x() - 24),
                  std::abs(cell.top - topLeft.y() - 22));
        LookupRegionCell(options_.standardFrameRegions[2], cell);
        regions_[2] = processing::RegionOfCell(cell);
        LookupRegionCell(options_.standardFrameRegions[1], cell);
        regions_[3] = processing::RegionOfCell(cell);
        measured_ = true;
    }

    void Compose() {
        scratch_.SetPicture(standardImage_);
        const QImage& page = working_.Raster();
        for (int i = 0; i < 3; ++i) {
            const QPoint a = corners_[4 + 2 * i], b = corners_[5 + 2 * i];
            const QSize size(b.x() - a.x() + 1, b.y() - a.y() + 1);
            const QRect to = processing::PasteRectangle(size, regions_[i]);
            if (!to.isEmpty()) {
                Require(regions_[i].contains(to), "a pasted region lies inside its target");
                scratch_.PaintPicture(page, to.x(), to.y(), to.width(), to.height(), a.x(), a.y(),
                                      size.width(), size.height());
            }
        }
    }

    void EditContent(DrawingClass drawingClass) {
        if (drawingClass != DrawingClass::FrameClass) return;
        DeskewStep();
        BuildGrid(options_.editCells ? nullptr : &working_);
        if (!options_.editCells) return;

        const double fontSize = working_.FontSize();
        working_.SetFontName(options_.editFontName);
        working_.SetFontSize(imaging::LeadingNumber(options_.editFontSize));
        working_.SetFontBold(options_.editFontBold);
        bool edited = false;
        for (int k = 0; k < 3; ++k) {
            const QStringList parts = options_.cellEdits[k].trimmed().split(QLatin1Char(','));
            if (parts.size() < 2) continue;
            const std::optional<int> row = imaging::TryRoundToInt(imaging::LeadingNumber(parts[0]));
            const std::optional<int> column =
                imaging::TryRoundToInt(imaging::LeadingNumber(parts[1]));
            analysis::CellRect cell;
            if (!row || !column || !analysis::LookupCell(grid_, *row, *column, cell)) continue;

            working_.SetFillStyle(imaging::FillStyle::Solid);
            working_.Line(cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2, kWhite);
            working_.SetFillStyle(imaging::FillStyle::Transparent);
            edited = true;
            if (parts.size() < 3) continue;

            const QString text = parts[2].trimmed();
            const int textWidth = imaging::RoundToInt(working_.TextWidth(text));
            const int textHeight = imaging::RoundToInt(working_.TextHeight(text));
            working_.SetCurrentX(cell.left + 2 + (cell.right - cell.left - textWidth - 4) / 2.0);
            working_.SetCurrentY(cell.top + 2 + (cell.bottom - cell.top - textHeight - 4) / 2.0);
            working_.Print(text);
        }
        working_.SetFontSize(fontSize);
        // A saved page is cut to a multiple of 4 pixels wide.
        if (edited) working_.SetWidth(4 * imaging::RoundToInt(working_.Width() / 4.0));
    }

    imaging::Canvas& working_;
    imaging::Canvas scratch_;
    const QImage standardImage_;
    const processing::ProcessingOptions& options_;
    const PassKind mode_;
    const bool isStandardFrame_;
    analysis::BinaryMatrix matrix_;
    analysis::CornerPoints corners_;
    analysis::CellGrid grid_;
    std::array<QRect, 4> regions_;
    bool measured_;
};

}  // namespace

PassSettings ReadPassSettings(FuzzBytes& bytes) {
    PassSettings s;
    processing::ProcessingOptions& o = s.options;
    const std::uint8_t a = bytes.U8(), b = bytes.U8();
    s.kind = (a & 3) == 1   ? PassKind::MeasureThenSwap
             : (a & 3) == 2 ? PassKind::EditContent
                            : PassKind::SwapFrame;
    o.mode = s.kind == PassKind::EditContent ? processing::ProcessingMode::EditContent
                                             : processing::ProcessingMode::SwapFrame;
    o.deskewFrame = a & 4;
    o.deskewTable = a & 8;
    o.deleteTopRightTable = a & 16;
    o.frameNumberInitialToJ = a & 32;
    o.applyStandardFrame = a & 64;
    o.editCells = a & 128;
    o.replaceTopLeftLine = b & 1;
    o.keepOnlyCompilerItem = b & 2;
    o.tableNumberInitialToJ = b & 4;
    s.standardMeasured = b & 8;
    o.editFontBold = b & 16;
    o.topLeftLineText = QString::fromUtf8(kTexts[(b >> 5) % kTextCount]);

    const char* const drawingLabels[] = {"图名区域行列号：", "图号区域行列号："};
    for (int i = 0; i < 2; ++i) {
        const int row = bytes.I8();
        o.drawingFrameRegions[i] = Entry(drawingLabels[i], row, bytes.I8());
    }
    const char* const standardLabels[] = {"图名区域行列号：", "编制区域行列号：",
                                          "图号区域行列号："};
    for (int i = 0; i < 3; ++i) {
        const int row = bytes.I8();
        o.standardFrameRegions[i] = Entry(standardLabels[i], row, bytes.I8());
    }
    for (int i = 0; i < 3; ++i) {
        const int row = bytes.I8(), column = bytes.I8(), text = bytes.U8();
        // A text index past the table leaves the edit with two pieces: erase only.
        o.cellEdits[i] = text < kTextCount ? QStringLiteral("%1,%2,%3")
                                                 .arg(row)
                                                 .arg(column)
                                                 .arg(QString::fromUtf8(kTexts[text]))
                                           : QStringLiteral("%1,%2").arg(row).arg(column);
    }
    o.editFontSize = QString::number(bytes.U8());
    for (QRect& region : s.standardRegions) {
        const int x = bytes.I16(), y = bytes.I16();
        const int w = bytes.U16() % 32768, h = bytes.U16() % 32768;
        region = QRect(x, y, w, h);
    }
    return s;
}

std::vector<std::uint8_t> PassSettingsBytes(const PassSettings& settings) {
    const processing::ProcessingOptions& o = settings.options;
    const auto textIndex = [](const QString& text) {
        for (int t = 0; t < kTextCount; ++t) {
            if (QString::fromUtf8(kTexts[t]) == text) return t;
        }
        return kTextCount;
    };
    std::vector<std::uint8_t> out;
    const int kindBits = settings.kind == PassKind::MeasureThenSwap ? 1
                         : settings.kind == PassKind::EditContent   ? 2
                                                                    : 0;
    out.push_back(static_cast<std::uint8_t>(
        kindBits | o.deskewFrame << 2 | o.deskewTable << 3 | o.deleteTopRightTable << 4 |
        o.frameNumberInitialToJ << 5 | o.applyStandardFrame << 6 | o.editCells << 7));
    out.push_back(static_cast<std::uint8_t>(o.replaceTopLeftLine | o.keepOnlyCompilerItem << 1 |
                                            o.tableNumberInitialToJ << 2 |
                                            settings.standardMeasured << 3 | o.editFontBold << 4 |
                                            (textIndex(o.topLeftLineText) % kTextCount) << 5));
    const auto entry = [&out](const QString& text) {
        const auto [row, column] = Numbers(text);
        out.push_back(static_cast<std::uint8_t>(row));
        out.push_back(static_cast<std::uint8_t>(column));
    };
    for (const QString& text : o.drawingFrameRegions)
        entry(text);
    for (const QString& text : o.standardFrameRegions)
        entry(text);
    for (const QString& text : o.cellEdits) {
        const QStringList parts = text.split(QLatin1Char(','));
        out.push_back(static_cast<std::uint8_t>(parts.value(0).toInt()));
        out.push_back(static_cast<std::uint8_t>(parts.value(1).toInt()));
        out.push_back(
            static_cast<std::uint8_t>(parts.size() < 3 ? kTextCount : textIndex(parts[2])));
    }
    out.push_back(static_cast<std::uint8_t>(imaging::RoundToInt(o.editFontSize.toDouble())));
    for (const QRect& r : settings.standardRegions) {
        for (const int v : {r.x(), r.y(), r.width(), r.height()}) {
            out.push_back(static_cast<std::uint8_t>(v & 0xFF));
            out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        }
    }
    Require(out.size() == kPassSettingsBytes, "the settings fill their bytes");
    return out;
}

void RunPass(imaging::Canvas& page, const PassSettings& settings,
             const std::optional<Detection>& given) {
    const QImage original = page.Image();
    if (settings.kind == PassKind::MeasureThenSwap) {
        imaging::Canvas frame;
        frame.SetPicture(original);
        Pass measure(frame, original, settings, true);
        measure.Run(given);
        PassSettings swap = settings;
        swap.standardRegions = measure.Regions();
        swap.standardMeasured = measure.Measured();
        Pass(page, original, swap, false).Run(given);
        return;
    }
    Pass(page, original, settings, false).Run(given);
}

void Require(bool condition, const char* expectation) {
    if (condition) return;
    std::fprintf(stderr, "broken expectation: %s\n", expectation);
    std::abort();
}

void StartFuzzApplication() {
    // Never destroyed: the process ends with it, after Qt's own statics would have gone.
    static QGuiApplication* application = nullptr;
    if (application) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "morvane-fuzz";
    static char* argv[] = {name, nullptr};
    application = new QGuiApplication(argc, argv);
}

}  // namespace fuzzing
