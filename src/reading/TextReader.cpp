#include "reading/TextReader.h"

#include "reading/InkCrop.h"
#include "reading/TextNormalisation.h"

#include <tesseract/baseapi.h>

#include <QPainter>

#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace reading {

namespace {

// Lines are scaled to these heights of ink (pixels), where each model read best over the field
// check's fonts and sizes: smaller, a title loses strokes (剖 read as 训); larger, a Latin number
// misreads (R-12 as R-1) and takes longer. Within the tolerance a line keeps its pixels.
constexpr int kNumberHeight = 26;
constexpr int kTitleHeight = 40;
constexpr double kScaleTolerance = 0.15;
constexpr double kMarginShare = 0.35;  // white border around a line, of its height
// A number the Latin model reads below kLatinSure is read again at these sizes (of
// kNumberHeight); below kLatinTrusted at every size, by the Chinese model too, which knows the
// CJK characters some numbers begin with (建施-03).
constexpr int kLatinSure = 85;
constexpr int kLatinTrusted = 70;
constexpr std::array kRetryScales = {0.75, 1.5};
constexpr int kLetterInitialMargin = 10;  // confidence points a letter initial may be behind
// Lines read from one box: a title cell holds one to three; a box with more is no cell, and
// reading all of its lines could take seconds.
constexpr size_t kMaxLines = 4;

// The resolution the engine is told: line heights are what it uses it for, and ours are fixed.
constexpr int kAssumedDpi = 300;

struct Engine {
    tesseract::TessBaseAPI api;
    bool ready = false;
};

bool Load(Engine& engine, const char* language, tesseract::PageSegMode mode, QString& error) {
    // Dictionaries only bias the reading of codes and names; leaving them out also loads faster.
    std::vector<std::string> names = {"load_system_dawg", "load_freq_dawg", "debug_file"};
    std::vector<std::string> values = {"0", "0", "/dev/null"};
    if (engine.api.Init(nullptr, language, tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values,
                        false) != 0) {
        error =
            QStringLiteral("cannot load the recognition model \"%1\" (install tesseract-ocr-%2)")
                .arg(QString::fromLatin1(language),
                     QString::fromLatin1(language).replace(u'_', u'-'));
        return false;
    }
    engine.api.SetPageSegMode(mode);
    // An inverted second attempt on a weak line only costs time on black-on-white drawings.
    engine.api.SetVariable("tessedit_do_invert", "0");
    engine.ready = true;
    return true;
}

// One line of the binarised cell, scaled and framed in white, ready for the engine.
QImage PrepareLine(const QImage& binary, const QRect& line, int lineHeight) {
    QImage crop = binary.copy(line);
    const int height = line.height();
    if (std::abs(height - lineHeight) > kScaleTolerance * lineHeight) {
        const double scale = double(lineHeight) / height;
        crop = crop.scaled(std::max(1, int(std::lround(line.width() * scale))), lineHeight,
                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const int margin = std::max(4, int(std::lround(crop.height() * kMarginShare)));
    QImage framed(crop.width() + 2 * margin, crop.height() + 2 * margin, QImage::Format_Grayscale8);
    framed.fill(255);
    QPainter painter(&framed);
    painter.drawImage(margin, margin, crop);
    painter.end();
    return framed;
}

struct RawReading {
    QString text;
    int confidence = 0;
};

RawReading ReadLine(Engine& engine, const QImage& line) {
    engine.api.SetImage(line.constBits(), line.width(), line.height(), 1,
                        static_cast<int>(line.bytesPerLine()));
    engine.api.SetSourceResolution(kAssumedDpi);
    char* text = engine.api.GetUTF8Text();
    RawReading reading;
    if (text) {
        reading.text = QString::fromUtf8(text).trimmed();
        delete[] text;
    }
    reading.confidence = reading.text.isEmpty() ? 0 : std::clamp(engine.api.MeanTextConf(), 0, 100);
    return reading;
}

// Every line read and joined (a space between lines); the confidence of the weakest line read.
RawReading ReadLines(Engine& engine, const std::vector<QImage>& lines) {
    RawReading all;
    all.confidence = 100;
    for (const QImage& line : lines) {
        const RawReading one = ReadLine(engine, line);
        if (one.text.isEmpty()) continue;
        if (!all.text.isEmpty()) all.text += u' ';
        all.text += one.text;
        all.confidence = std::min(all.confidence, one.confidence);
    }
    if (all.text.isEmpty()) all.confidence = 0;
    return all;
}

}  // namespace

struct TextReader::Engines {
    Engine latin;
    Engine chinese;
    QString error;
    QString lastRaw;
};

TextReader::TextReader() : engines_(std::make_unique<Engines>()) {
    // The engine's OpenMP threads cost more than they win on lines this short (a title reads in
    // a third of the time without them); readers run one per worker thread instead.
    omp_set_max_active_levels(0);
    if (Load(engines_->latin, "eng", tesseract::PSM_SINGLE_LINE, engines_->error))
        Load(engines_->chinese, "chi_sim", tesseract::PSM_RAW_LINE, engines_->error);
}

TextReader::~TextReader() {
    engines_->latin.api.End();
    engines_->chinese.api.End();
}

bool TextReader::Ready() const {
    return engines_->latin.ready && engines_->chinese.ready;
}

QString TextReader::Error() const {
    return engines_->error;
}

QString TextReader::LastRawText() const {
    return engines_->lastRaw;
}

Reading TextReader::Read(const QImage& page, const QRect& box, TextKind kind) {
    engines_->lastRaw.clear();
    if (!Ready()) return {};
    const QImage binary = BinarisedWithoutRules(page, box);
    if (binary.isNull()) return {};
    std::vector<QRect> lineBoxes = TextLines(binary);
    if (lineBoxes.empty()) return {};
    if (lineBoxes.size() > kMaxLines) lineBoxes.resize(kMaxLines);
    auto linesAt = [&](int height) {
        std::vector<QImage> lines;
        for (const QRect& line : lineBoxes)
            lines.push_back(PrepareLine(binary, line, height));
        return lines;
    };
    const std::vector<QImage> lines = linesAt(kNumberHeight);

    if (kind == TextKind::Title) {
        const RawReading raw = ReadLines(engines_->chinese, linesAt(kTitleHeight));
        engines_->lastRaw = raw.text;
        const QString text = NormaliseTitle(raw.text);
        return {text, text.isEmpty() ? 0 : raw.confidence};
    }

    // A number the Latin model is not sure of is read again at other sizes, and by the Chinese
    // model when none is trusted or the best begins with a figure. Drawing numbers begin with a
    // letter or a CJK character (S-03, 建施-03) but for rare exceptions, and a lone bold S passes
    // for a 5: of readings close in confidence, one that begins so wins; else the most confident.
    std::vector<std::pair<RawReading, QString>> candidates;
    auto add = [&](const RawReading& raw) {
        candidates.emplace_back(raw, NormaliseNumber(raw.text));
    };
    auto best = [&] {
        const std::pair<RawReading, QString>* winner = nullptr;
        for (const auto& candidate : candidates) {
            if (candidate.second.isEmpty()) continue;
            if (!winner || candidate.first.confidence > winner->first.confidence)
                winner = &candidate;
        }
        return winner;
    };
    auto beginsWithFigure = [](const QString& text) {
        return !text.isEmpty() && text[0] >= u'0' && text[0] <= u'9';
    };
    add(ReadLines(engines_->latin, lines));
    if (candidates.front().first.confidence < kLatinSure) {
        for (const double factor : kRetryScales)
            add(ReadLines(engines_->latin, linesAt(int(std::lround(kNumberHeight * factor)))));
    }
    const auto* latin = best();
    if (!latin || latin->first.confidence < kLatinTrusted || beginsWithFigure(latin->second))
        add(ReadLines(engines_->chinese, lines));
    const auto* winner = best();
    if (winner && beginsWithFigure(winner->second)) {
        const int least = winner->first.confidence - kLetterInitialMargin;
        for (const auto& candidate : candidates) {
            if (candidate.second.isEmpty() || beginsWithFigure(candidate.second) ||
                candidate.first.confidence < least)
                continue;
            if (beginsWithFigure(winner->second) ||
                candidate.first.confidence > winner->first.confidence)
                winner = &candidate;
        }
    }
    if (!winner) return {};
    engines_->lastRaw = winner->first.text;
    return {winner->second, winner->first.confidence};
}

}  // namespace reading
