// Fixtures of the session tests: a view that records what a pass shows, frame pages drawn in
// code, and a fingerprint of the files of a folder.
#pragma once

#include "imaging/Canvas.h"
#include "processing/PipelineView.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRect>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

namespace fixtures {

// Records every call, in order, and keeps the state a window would show.
class RecordingView final : public processing::PipelineView {
  public:
    QStringList log;  // one line per call
    QStringList statusTexts, hintTexts, messages;
    std::map<processing::Highlight, QRect> highlights;  // shown since the last HideHighlights
    int passes = 0;                                     // times the list was disabled
    int beeps = 0;
    int relayouts = 0;
    bool listEnabled = true;
    std::optional<bool> standardListEnabled, drawingRegionListEnabled;
    std::pair<bool, bool> classIndicators{false, false};
    bool swapFrameOptionsEnabled = false;
    std::function<void()> onYield;

    void SetHintText(const QString& text) override {
        Log(QStringLiteral("hint ") + text);
        hintTexts << text;
    }
    void SetStatusText(const QString& text) override {
        Log(QStringLiteral("status ") + text);
        statusTexts << text;
    }
    void HideHighlights() override {
        Log(QStringLiteral("hide highlights"));
        highlights.clear();
    }
    void ShowHighlight(processing::Highlight which, const QRect& rect) override {
        Log(QStringLiteral("highlight %1").arg(static_cast<int>(which)));
        highlights[which] = rect;
    }
    void SetClassIndicators(bool frameClass, bool tableClass) override {
        Log(QStringLiteral("classes %1 %2").arg(frameClass).arg(tableClass));
        classIndicators = {frameClass, tableClass};
    }
    void SetDrawingListEnabled(bool enabled) override {
        Log(QStringLiteral("list %1").arg(enabled));
        if (!enabled) ++passes;
        listEnabled = enabled;
    }
    void SetStandardRegionListEnabled(bool enabled) override {
        Log(QStringLiteral("standard regions %1").arg(enabled));
        standardListEnabled = enabled;
    }
    void SetDrawingRegionListEnabled(bool enabled) override {
        Log(QStringLiteral("drawing regions %1").arg(enabled));
        drawingRegionListEnabled = enabled;
    }
    void ShowSelectedDrawing(int index) override { Log(QStringLiteral("select %1").arg(index)); }
    void RevealBatchEntry(int index) override { Log(QStringLiteral("reveal %1").arg(index)); }
    void EnableSwapFrameOptions() override {
        Log(QStringLiteral("swap options"));
        swapFrameOptionsEnabled = true;
    }
    void ShowWorkingCanvas() override { Log(QStringLiteral("show working")); }
    void ShowComposition() override { Log(QStringLiteral("show composition")); }
    void Relayout() override {
        Log(QStringLiteral("relayout"));
        ++relayouts;
    }
    void ScrollToTitleBlock() override { Log(QStringLiteral("scroll title block")); }
    void ScrollToPageNumberCorner(bool top, bool centered) override {
        Log(QStringLiteral("scroll corner %1 %2").arg(top).arg(centered));
    }
    void Yield() override {
        Log(QStringLiteral("yield"));
        if (onYield) onYield();
    }
    void Beep() override {
        Log(QStringLiteral("beep"));
        ++beeps;
    }
    void FocusDrawingList() override { Log(QStringLiteral("focus list")); }
    void ShowMessage(const QString& text) override {
        Log(QStringLiteral("message ") + text);
        messages << text;
    }

  private:
    void Log(const QString& line) { log << line; }
};

inline void FillBox(QImage& image, int x1, int y1, int x2, int y2) {
    for (int y = std::max(y1, 0); y <= std::min(y2, image.height() - 1); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = std::max(x1, 0); x <= std::min(x2, image.width() - 1); ++x)
            row[x] = 0xFF000000u;
    }
}

// A drawing page: a frame 4 pixels thick whose outer edge is `frame`, a two-row table of
// `columns` equal cells along its bottom (rules 3 pixels thick), the title in cell (1, 9) and the
// number in cell (2, 10). `topRightRaise` lifts the right part of the top edge by that many rows.
struct FramePage {
    QSize size{3000, 2000};
    QRect frame{100, 100, 2801, 1801};
    int tableHeight = 200;
    int columns = 12;
    int topRightRaise = 0;
    QString title = QStringLiteral("总平面图");
    QString number = QStringLiteral("S-12");

    int CellWidth() const { return frame.width() / columns; }
    int TableTop() const { return frame.bottom() - tableHeight; }
    int RowSplit() const { return frame.bottom() - tableHeight / 2; }
};

inline QImage DrawFramePage(const FramePage& page) {
    imaging::Canvas canvas;
    canvas.SetSize(page.size.width(), page.size.height());
    canvas.Cls();
    QImage& image = canvas.MutableRaster();
    const QRect f = page.frame;
    const int t = 4;
    const int raisedFrom = f.left() + f.width() / 2;
    FillBox(image, f.left(), f.top(), raisedFrom - 1, f.top() + t - 1);
    FillBox(image, raisedFrom, f.top() - page.topRightRaise, f.right(),
            f.top() - page.topRightRaise + t - 1);
    FillBox(image, f.left(), f.bottom() - t + 1, f.right(), f.bottom());
    FillBox(image, f.left(), f.top(), f.left() + t - 1, f.bottom());
    FillBox(image, f.right() - t + 1, f.top() - page.topRightRaise, f.right(), f.bottom());
    for (const int y : {page.TableTop(), page.RowSplit()})
        FillBox(image, f.left(), y, f.right(), y + 2);
    for (int k = 1; k < page.columns; ++k) {
        const int x = f.left() + k * page.CellWidth();
        FillBox(image, x, page.TableTop(), x + 2, f.bottom());
    }
    // Some drawing in the body.
    FillBox(image, f.left() + 300, f.top() + 300, f.left() + 900, f.top() + 305);
    FillBox(image, f.left() + 300, f.top() + 300, f.left() + 305, f.top() + 700);
    canvas.SetFontName(QStringLiteral("Times New Roman"));
    canvas.SetFontSize(page.tableHeight / 6.0);
    const auto print = [&](int row, int column, const QString& text) {
        canvas.SetCurrentX(f.left() + (column - 1) * page.CellWidth() + 20);
        canvas.SetCurrentY((row == 1 ? page.TableTop() : page.RowSplit()) + 15);
        canvas.Print(text);
    };
    print(1, 9, page.title);
    print(2, 10, page.number);
    return canvas.Image();
}

// SHA-256 of every file directly in the folder, by name.
inline QMap<QString, QByteArray> FolderFingerprint(const QString& folder) {
    QMap<QString, QByteArray> fingerprint;
    const QStringList names = QDir(folder).entryList(QDir::Files);
    for (const QString& name : names) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        fingerprint[name] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    return fingerprint;
}

inline QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

}  // namespace fixtures
