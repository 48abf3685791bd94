// Reading a drawing number or a title from a rectangle of a page.
//
// A TextReader loads the recognition models once (Tesseract's LSTM engine: a Latin model for
// drawing numbers, the simplified Chinese model for titles and for numbers with CJK characters)
// and reads any number of rectangles with them. Loading takes a good part of a second; keep one
// reader per worker thread and reuse it from page to page. A reader is not thread-safe: never
// share one between threads.
//
// A read crops the rectangle to its ink (rules along the rectangle's edges are cut away first;
// InkCrop.h), splits a cell written on several lines into lines (the first four are read), scales
// each to the height its model reads best and reads it as one line. A number the Latin model is
// unsure of is read again at other sizes and by the Chinese model; the readings are normalised
// (TextNormalisation.h). Coordinates: page pixels, origin top-left, y down.
//
// The engine's OpenMP threads are switched off for the whole process when the first reader is
// made: on lines this short they cost more than they win, and readers run one per worker thread.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace reading {

enum class TextKind {
    Number,  // a drawing number: "S-02", "JG-101A", "建施-03"
    Title,   // a drawing title: "一层平面图"
};

struct Reading {
    QString text;        // normalised (TextNormalisation.h); empty when nothing was read
    int confidence = 0;  // 0 to 100: the engine's mean word confidence; 0 when nothing was read
    int weakest = 100;   // 0 to 100: the confidence of the least certain character
    // The reader had to choose: its readings of the cell disagreed in a way confidence did not
    // settle, or the lexicon supplied a character the engine had not offered.
    bool guessed = false;
};

// Below this confidence a reading is worth a clerk's look (ReadingCheck.h marks it).
constexpr int kLowConfidence = 75;

class TextReader final {
  public:
    // Loads the models from Tesseract's data folder (TESSDATA_PREFIX when set, else the system's).
    // Check Ready(): a reader without its models reads nothing.
    TextReader();
    ~TextReader();
    Q_DISABLE_COPY_MOVE(TextReader)

    bool Ready() const;
    // Why the models could not be loaded; empty when Ready().
    QString Error() const;

    // Reads the text inside `box` of `page` (any format; rectangles are clipped to the page).
    // An empty box, a box without ink or a reader that is not ready give an empty reading.
    Reading Read(const QImage& page, const QRect& box, TextKind kind);

    // The text as read, before normalisation (for the field check and for diagnosis).
    QString LastRawText() const;

  private:
    Reading ReadTitle(const QImage& grey, const QImage& binary, const std::vector<QRect>& lines);
    Reading ReadNumber(const QImage& grey, const QImage& binary, const std::vector<QRect>& lines);

    struct Engines;
    std::unique_ptr<Engines> engines_;
};

}  // namespace reading
