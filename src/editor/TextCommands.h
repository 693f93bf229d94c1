#pragma once

#include "model/Geometry.h"
#include "model/TextLayout.h" // normalizeTextAngle, which the tab's angles follow

#include <memory>
#include <string>

class TCommandTable;
class TSV_Editor;
class TSV_Path;
class TTextLayout;

// The Text tab's values: what a new or edited text is laid out with.
struct TTextSettings {
    float FontSize = 10; // mm
    float Rotation = 0;  // degrees, (-180, 180]
    std::string Family;  // the font list's choice
    float Tracking = 1;  // stretch of every advance, 0.8 and up
    float RadiusMm = 0;  // 0: straight
    bool operator==(const TTextSettings&) const = default;
};

// The Dimension tab's values.
struct TDimensionSettings {
    int PalletIndex = 7;     // line type of the dimension shapes
    float GapMm = 0.5f;      // between the measured point and the extension line
    float FontSize = 2;      // label size, 0.5..200
    int Precision = 1;       // decimal places of the label, 0..6
    bool SingleLine = false; // one line with arrows at both ends
    bool TextInside = false; // with SingleLine: the label on the measured side
    bool ArrowOnly = false;  // no extension lines
    bool TextReverse = false;
};

// Typing texts onto the drawing: placing a new text, editing a text shape, confirming
// what was typed, re-laying a text out when a setting changes.
//
// A text has three states. None: nothing is edited and the text box is off. Placed: a
// click of the text tool put a new record at a point; it stays outside the document
// (the canvas marks its point with a cross) until a text is confirmed for it. Editing: a
// "TEXT" shape of the document is edited, known by its id, so that undo, redo or a
// deletion that replaces or frees records can never leave a dangling record behind.
//
// Confirming a text takes one undo step; so does a setting confirmed in its box for a
// text of the document. Emptying an edited text deletes it. Texts are laid out by the
// session's text layout (FLayout), which the window and sorvik-cli provide.
class TTextCommands {
public:
    enum class TState { None, Placed, Editing };

    explicit TTextCommands(TSV_Editor& ed);
    ~TTextCommands();
    TTextCommands(const TTextCommands&) = delete;
    TTextCommands& operator=(const TTextCommands&) = delete;

    // actEditFontList is the window's; actShowHideDimensionLines lives with the keys.
    const TTextLayout* FLayout = nullptr;
    TTextSettings FSettings;
    TDimensionSettings FDimension;

    TState state() const;
    // The placed record (outside the document), nullptr unless Placed.
    const TSV_Path* placedText() const { return FPlaced.get(); }
    // The edited shape, nullptr unless Editing (looked up by id every time).
    TSV_Path* editedText() const;

    // --- the text box ---
    // What the box shows and whether it takes typing. The window copies these into its
    // box whenever the session says the text editing changed (TSV_EditorView).
    const std::string& boxText() const { return FBoxText; }
    bool boxEnabled() const { return FState != TState::None; }
    // Set when the box should take the keyboard focus (a new text was placed); the window
    // clears it once it gave the focus.
    bool FBoxWantsFocus = false;

    // A click of the text tool on no shape: a new record with the current line type at
    // `p` (the sticky or snapped point), tracking 1 and radius 0. An earlier placed text
    // is dropped; an edited text stays as it is.
    void startNewText(TPointF p);
    // A click selected a "TEXT" shape: its text and settings go into the box and the tab,
    // and it becomes the edited text.
    void editText(const TSV_Path& shape);
    // Enter in the box, or the box left after a change: lays the text out with the tab's
    // settings. A placed text joins the document on the active layer and is selected; an
    // edited one is laid out anew. An empty text (blanks trimmed), or one without any
    // outline, deletes an edited shape and leaves a placed one placed. One undo step when
    // the document changed. False when nothing was edited.
    bool confirmText(const std::string& typed);
    // A box of the Text tab confirmed a new value: the edited text is laid out again with
    // its own text and point, one undo step; a placed text only remembers the settings.
    void changeSettings(const TTextSettings& settings);
    // Another tool, Escape or "Cancel": a placed text is dropped; an edited one keeps its
    // confirmed text and the box shows it again.
    void endTextEntry();
    // Forgets the text under edit (a placed one is dropped) and switches the box off.
    void stopTextEditing();
    // The selection changed: editing ends when the edited text is no longer selected, and
    // a single selected text becomes the edited one.
    void selectionChanged();

    // After a text's outline was turned, scaled or mirrored as it is: its placement point
    // moves so that laying the text out again (a later edit) puts it exactly where it now
    // is. Without fonts the point stays as the caller moved it.
    void reanchorText(TSV_Path& shape) const;
    // The outline of `text` laid out straight at (0, 0): its width and height (mm).
    TPointF measureText(const std::string& family, float size, const std::string& text) const;

private:
    void changed();
    // Lays `shape` out with its own text and point and `s`; false without a layout.
    bool layOut(TSV_Path& shape, const std::string& text, const TTextSettings& s);

    TSV_Editor& FEd;
    TState FState = TState::None;
    std::shared_ptr<TSV_Path> FPlaced;
    int FEditedId = -1;
    std::string FBoxText;
};
