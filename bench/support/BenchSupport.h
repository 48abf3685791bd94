// Timing helpers for the benchmarks: best-of-N wall-clock times and a drawing-like test page.
#pragma once

#include <QImage>
#include <QString>

#include <functional>

namespace bench {

// The best (lowest) wall-clock time of `runs` calls, in milliseconds. `before`, when given, runs
// untimed before each call.
double BestMs(int runs, const std::function<void()>& work,
              const std::function<void()>& before = {});

// A synthetic drawing page: white paper, a frame, a grid of walls and axis lines, dimension
// lines, hatching and text, antialiased like a page exported from a PDF drawing set.
QImage DrawingLikePage(int width, int height);

// Size of a file in bytes (0 when missing).
qint64 FileSize(const QString& path);

// Prints one result line: "name  12.3 ms" plus an optional note.
void Report(const char* name, double ms, const QString& note = {});

}  // namespace bench
