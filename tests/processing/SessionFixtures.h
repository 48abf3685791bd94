// Fixtures of the session tests: a view that records what a pass shows, frame pages drawn in
// code, a fingerprint of the files of a folder, and the lines of a report to compare.
#pragma once

#include "imaging/Canvas.h"
#include "processing/SessionView.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRect>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace fixtures {

// Records what a session shows, in order, and keeps the state a window would show.
class RecordingView final : public processing::SessionView {
  public:
    QStringList log;                              // one line per call
    std::vector<processing::PassReport> reports;  // every finished pass
    QStringList statusTexts, hintTexts, messages, beepReasons;
    processing::Highlights highlights;  // shown by the last finished pass
    int passes = 0;                     // passes started
    int beeps = 0;
    int straightened = 0;  // pages shown turned level (the window lays itself out again)
    std::optional<bool> standardListEnabled, drawingRegionListEnabled;
    std::pair<bool, bool> classIndicators{false, false};
    bool swapFrameOptionsEnabled = false;
    std::function<void()> onPassStarted;
    std::function<void(const processing::PassReport&)> onPassFinished;
    bool continuable = false;  // a stopped batch may be continued

    void PassStarted(const QString& file) override {
        Log(QStringLiteral("pass ") + file);
        ++passes;
        if (onPassStarted) onPassStarted();
    }
    void PassFinished(const processing::PassReport& report) override {
        Log(QStringLiteral("finished ") + report.file);
        reports.push_back(report);
        highlights = report.highlights;
        standardListEnabled = report.standardRegionListEnabled;
        straightened += report.layout.straightened;
        classIndicators = {report.frameIndicator, report.tableIndicator};
        if (report.drawingRegionListEnabled)
            drawingRegionListEnabled = *report.drawingRegionListEnabled;
        if (!report.statusText.isEmpty()) statusTexts << report.statusText;
        if (report.hintText) hintTexts << *report.hintText;
        if (onPassFinished) onPassFinished(report);
    }
    void SelectionMoved(int index) override { Log(QStringLiteral("select %1").arg(index)); }
    void BatchStarted(int count) override { Log(QStringLiteral("batch %1").arg(count)); }
    void BatchProgress(int index, int, int) override {
        Log(QStringLiteral("reveal %1").arg(index));
    }
    void BatchFinished() override { Log(QStringLiteral("batch end")); }
    void BatchContinuable(bool may) override { continuable = may; }
    void SwapFrameOptionsEnabled() override {
        Log(QStringLiteral("swap options"));
        swapFrameOptionsEnabled = true;
    }
    void HintChanged(const QString& text) override {
        Log(QStringLiteral("hint ") + text);
        hintTexts << text;
    }
    void StatusChanged(const QString& text) override {
        Log(QStringLiteral("status ") + text);
        statusTexts << text;
    }
    void Beep(const QString& reason) override {
        Log(QStringLiteral("beep"));
        beepReasons << reason;
        ++beeps;
    }
    void ShowMessage(const QString& text) override {
        Log(QStringLiteral("message ") + text);
        messages << text;
    }
    // Questions, answered from `answers` (确定 when it is empty).
    QStringList questions;
    std::deque<bool> answers;
    bool Confirm(const QString& text, bool) override {
        Log(QStringLiteral("question ") + text);
        questions << text;
        if (answers.empty()) return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void NoPageToShow(const QString& statusText) override {
        Log(QStringLiteral("no page ") + statusText);
        statusTexts << statusText;
        highlights = {};
        classIndicators = {false, false};
    }

  private:
    void Log(const QString& line) { log << line; }
};

// How many red rectangles the highlights show.
inline int ShownHighlights(const processing::Highlights& h) {
    int shown = h.outline.has_value() + h.drawingArea.has_value() + h.title.has_value() +
                h.number.has_value() + h.compiledBy.has_value();
    for (const std::optional<QRect>& cell : h.editedCells)
        shown += cell.has_value();
    return shown;
}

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
    canvas.Clear();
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
        canvas.DrawText(text);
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

// The lines of a report that process --report wrote, each without "seconds" (a pass's own time,
// which differs from run to run), as compact JSON text.
inline QStringList ReportWithoutSeconds(const QByteArray& report) {
    QStringList lines;
    for (const QByteArray& line : report.split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        QJsonObject object = QJsonDocument::fromJson(line).object();
        object.remove(QStringLiteral("seconds"));
        lines << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    return lines;
}
inline QStringList ReportFileWithoutSeconds(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? ReportWithoutSeconds(file.readAll()) : QStringList();
}

}  // namespace fixtures
