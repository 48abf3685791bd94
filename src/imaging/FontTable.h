// Look-alikes for the font names that drawings and the window ask for.
//
// The names come from Windows ("宋体", "黑体", "楷体", "仿宋", "Times New Roman"). Each maps to an
// ordered list of installed families with the same character (serif CJK, sans CJK, brush-script
// CJK, Latin serif); the first one that fontconfig actually has is used. A name not in the table
// goes to fontconfig as it is.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace imaging {

// The candidate families for a requested name, best first (the name itself when not in the table).
QStringList FontLookAlikes(const QString& requested);

// The installed family that stands for a requested name: the first installed look-alike, or the
// requested name itself when none is installed (fontconfig then picks its own fallback).
// Needs a QGuiApplication.
QString ResolveFontFamily(const QString& requested);

// A font for a requested name at a pixel size, with the look-alikes as fallbacks for characters
// the first family lacks. Canvases use this (they convert points to pixels themselves).
QFont MakeFont(const QString& requested, int pixelSize, bool bold);

// The same at a point size, for widgets (the screen's own dots per inch apply).
QFont MakeWidgetFont(const QString& requested, double points, bool bold);

}  // namespace imaging
