#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

#include <string>

class QPalette;

// The program's own icons: monochrome 24x24 SVG drawings (app/icons/*.svg, compiled in under
// ":/icons/") whose strokes and fills are `currentColor`, so one drawing serves every palette.

// The icon file of a command by its action name (":/icons/line.svg"); empty for a command
// that has none.
QString commandIconFile(const std::string& actionName);

// The colours an icon is drawn in for each mode.
struct TIconColours {
    QColor Normal;   // normal and active (pointed at, pressed)
    QColor Disabled; // a command that is not available now
    QColor Selected; // on the highlight of a selected row
};

// What the icons take from a palette: the colour of the captions beside them (the button
// text), in its disabled variant for disabled commands, and the highlighted text colour.
TIconColours iconColours(const QPalette& palette);

// An icon of one of the files above with `currentColor` drawn in `colours`. It is rendered
// from the drawing at the size and pixel ratio asked for, so it stays sharp on high-density
// screens. A null icon when the file is missing or is no SVG drawing.
QIcon colouredIcon(const QString& file, const TIconColours& colours);
