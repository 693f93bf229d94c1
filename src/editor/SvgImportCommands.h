#pragma once

// Importing an SVG drawing into the session's document: the menu command and the part
// that the command line shares with it.

#include "output/SvgImport.h"

class TSV_Editor;
class TCommandTable;

// Adds the drawing's shapes at `widthMm` wide on the active layer, selected, as one edit
// (one undo step, meeting points computed for what was added), and returns how many.
// Throws TSvgImportError (nothing to import, no width) and then leaves the document as
// it was.
int importSvgDrawing(TSV_Editor& ed, const TSvgImport& drawing, TSvgImportMode mode,
                     double widthMm);

// "Import SVG File": the file, the split question, the width (the drawing's own width in
// mm offered), then importSvgDrawing. Errors are shown and change nothing.
void importSvgCommand(TSV_Editor& ed);

void registerSvgImportActions(TSV_Editor& ed, TCommandTable& actions);
