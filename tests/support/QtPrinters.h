// How GoogleTest prints Qt's texts in a failing comparison: as the text itself, rather than as
// a list of two-byte objects. Included into every test source by the build.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '{';
    for (qsizetype i = 0; i < texts.size(); ++i)
        *out << (i > 0 ? ", \"" : "\"") << texts[i].toStdString() << '"';
    *out << '}';
}
