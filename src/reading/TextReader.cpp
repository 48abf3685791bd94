#include "reading/TextReader.h"

#include "reading/InkCrop.h"
#include "reading/TextNormalisation.h"

#include <tesseract/baseapi.h>

#include <QPainter>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace reading {

namespace {

// The models read best with lines about this tall (ink of a CJK line, pixels); taller lines are
// scaled down, which also makes them faster to read, and much smaller ones up.
constexpr int kLineHeight = 40;
constexpr double kScaleDownAbove = 1.3;  // times kLineHeight
constexpr double kScaleUpBelow = 0.6;
constexpr double kMarginShare = 0.35;  // white border around a line, of its height
// A number read by the Latin model below this confidence is read again by the Chinese one,
// which knows the CJK characters some numbers begin with (建施-03).
constexpr int kLatinTrusted = 70;

// The resolution the engine is told: line heights are what it uses it for, and ours are fixed.
constexpr int kAssumedDpi = 300;

struct Engine {
    tesseract::TessBaseAPI api;
    bool ready = false;
};

bool Load(Engine& engine, const char* language, QString& error) {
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
    engine.api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    // An inverted second attempt on a weak line only costs time on black-on-white drawings.
    engine.api.SetVariable("tessedit_do_invert", "0");
    engine.ready = true;
    return true;
}

// One line of the binarised cell, scaled and framed in white, ready for the engine.
QImage PrepareLine(const QImage& binary, const QRect& line) {
    QImage crop = binary.copy(line);
    const int height = line.height();
    if (height > kScaleDownAbove * kLineHeight || height < kScaleUpBelow * kLineHeight) {
        const double scale = double(kLineHeight) / height;
        crop = crop.scaled(std::max(1, int(std::lround(line.width() * scale))), kLineHeight,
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

// Every line read and joined (a space between lines); the confidence of the weakest line.
RawReading ReadLines(Engine& engine, const std::vector<QImage>& lines) {
    RawReading all;
    all.confidence = 100;
    for (const QImage& line : lines) {
        const RawReading one = ReadLine(engine, line);
        if (!all.text.isEmpty() && !one.text.isEmpty()) all.text += u' ';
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
    if (Load(engines_->latin, "eng", engines_->error))
        Load(engines_->chinese, "chi_sim", engines_->error);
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
    std::vector<QImage> lines;
    for (const QRect& line : TextLines(binary))
        lines.push_back(PrepareLine(binary, line));
    if (lines.empty()) return {};

    RawReading raw;
    if (kind == TextKind::Number) {
        raw = ReadLines(engines_->latin, lines);
        if (raw.confidence < kLatinTrusted) {
            const RawReading chinese = ReadLines(engines_->chinese, lines);
            if (chinese.confidence > raw.confidence) raw = chinese;
        }
    } else {
        raw = ReadLines(engines_->chinese, lines);
    }
    engines_->lastRaw = raw.text;
    Reading reading;
    reading.text = kind == TextKind::Number ? NormaliseNumber(raw.text) : NormaliseTitle(raw.text);
    reading.confidence = reading.text.isEmpty() ? 0 : raw.confidence;
    return reading;
}

}  // namespace reading
