#pragma once

#include <QDialog>

class TSV_Editor;

// "Hot Keys & Shortcut Keys": every key of the program in one list, read from the command
// table (menu shortcuts and the keys typed on the canvas) and the fixed canvas keys, with
// the command's caption in the chosen language.
class TfrmHotKeys : public QDialog {
public:
    TfrmHotKeys(TSV_Editor& ed, QWidget* parent = nullptr);
};
