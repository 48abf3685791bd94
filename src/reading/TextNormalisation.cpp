#include "reading/TextNormalisation.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace reading {

namespace {

bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool IsAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool IsAsciiAlnum(QChar c) {
    return IsAsciiDigit(c) || IsAsciiLetter(c);
}

// The figure a letter stands for inside a run of figures.
std::optional<QChar> FigureFor(QChar c) {
    if (c == u'O' || c == u'o') return QChar(u'0');
    if (c == u'l' || c == u'I' || c == u'|') return QChar(u'1');
    return std::nullopt;
}

// Letters that are taken for a figure only between two figures: at the end of a run they are
// more often what they look like (S-12D).
std::optional<QChar> FigureBetweenFiguresFor(QChar c) {
    if (c == u'D' || c == u'Q') return QChar(u'0');
    return std::nullopt;
}

bool IsStrayMark(QChar c) {
    return QStringView(u"|_.,'\"`!~:;").contains(c);
}

// A character that may stand at the start or the end of a number or a title; anything else
// there is taken for a trace of a rule or a speck.
bool KeepsAtEdge(QChar c, bool atEnd) {
    // A pause or full stop at either end is a speck read as one.
    if (c == u'、' || c == u'。') return false;
    const bool circled = c.unicode() >= 0x2460 && c.unicode() <= 0x24FF;  // ① ... ⓿, Ⓐ ... ⓩ
    if (c.isLetterOrNumber() || IsCjk(c) || circled) return true;
    return atEnd ? (c == u')' || c == u'）') : (c == u'(' || c == u'（');
}

QString TrimStrayMarks(const QString& text) {
    qsizetype first = 0, last = text.size() - 1;
    while (first <= last && !KeepsAtEdge(text[first], false))
        ++first;
    while (last >= first && !KeepsAtEdge(text[last], true))
        --last;
    return text.mid(first, last - first + 1);
}

QChar FullWidthOf(QChar c) {
    switch (c.unicode()) {
        case u'(':
            return u'（';
        case u')':
            return u'）';
        case u':':
            return u'：';
        case u',':
            return u'，';
        case u';':
            return u'；';
        default:
            return c;
    }
}

bool CjkAt(const QString& text, qsizetype i) {
    return i >= 0 && i < text.size() && IsCjk(text[i]);
}

}  // namespace

bool IsCjk(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFFEF) || c.isSurrogate();
}

QString FoldWidths(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E) {
            out += QChar(static_cast<char16_t>(u - 0xFF01 + 0x21));
        } else if (u == 0x3000) {
            out += u' ';
        } else if ((u >= 0x2010 && u <= 0x2015) || u == 0x2212 || u == 0xFE63) {
            out += u'-';
        } else {
            out += c;
        }
    }
    return out;
}

QString NormaliseNumber(const QString& raw) {
    QString text;
    for (const QString& word : FoldWidths(raw).simplified().split(u' ', Qt::SkipEmptyParts)) {
        // A word of marks alone is a rule or a speck the engine read ("S-02 |").
        if (std::all_of(word.begin(), word.end(), [](QChar c) { return IsStrayMark(c); })) continue;
        text += word;
    }
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == u'一' && (IsAsciiAlnum(text[i - 1]) || IsAsciiAlnum(text[i + 1])))
            text[i] = u'-';
    }
    // Runs of digits and look-alikes: a run holding a real digit is a run of figures.
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start;
        bool digit = false;
        while (end < text.size() && (IsAsciiDigit(text[end]) || FigureFor(text[end]))) {
            digit = digit || IsAsciiDigit(text[end]);
            ++end;
        }
        if (end == start) {
            ++start;
            continue;
        }
        if (digit) {
            for (qsizetype i = start; i < end; ++i)
                if (const auto figure = FigureFor(text[i])) text[i] = *figure;
        }
        start = end;
    }
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        const auto figure = FigureBetweenFiguresFor(text[i]);
        if (figure && IsAsciiDigit(text[i - 1]) && IsAsciiDigit(text[i + 1])) text[i] = *figure;
    }
    // No drawing number holds a dollar sign: it is an S.
    text.replace(u'$', u'S');
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z') c = QChar(static_cast<char16_t>(c.unicode() - 0x20));
    return TrimStrayMarks(text);
}

QString NormaliseTitle(const QString& raw) {
    QString folded = FoldWidths(raw);
    // Single angle brackets are the engine's reading of round ones; drawing titles do not use
    // them.
    for (QChar& c : folded) {
        if (c == u'〈' || c == u'\u2329') c = u'(';
        if (c == u'〉' || c == u'\u232A') c = u')';
    }
    QString text;
    for (qsizetype i = 0; i < folded.size();) {
        if (!folded[i].isSpace()) {
            text += folded[i++];
            continue;
        }
        qsizetype next = i;
        while (next < folded.size() && folded[next].isSpace())
            ++next;
        if (!text.isEmpty() && next < folded.size() && !IsCjk(text.back()) && !IsCjk(folded[next]))
            text += u' ';
        i = next;
    }
    text = TrimStrayMarks(text);

    // Brackets as pairs, so that both take the same form; other signs by their neighbours.
    QString out = text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'(') {
            const qsizetype close = text.indexOf(u')', i + 1);
            bool cjk = CjkAt(text, i - 1) || CjkAt(text, i + 1);
            if (close >= 0) cjk = cjk || CjkAt(text, close - 1) || CjkAt(text, close + 1);
            if (cjk) {
                out[i] = FullWidthOf(c);
                if (close >= 0) out[close] = FullWidthOf(text[close]);
            }
        } else if (c == u':' || c == u',' || c == u';' ||
                   (c == u')' && text.lastIndexOf(u'(', i) < 0)) {
            if (CjkAt(text, i - 1) || CjkAt(text, i + 1)) out[i] = FullWidthOf(c);
        }
    }
    return out;
}

}  // namespace reading
