#pragma once

#include <QKeySequence>
#include <QString>

#include <string>
#include <vector>

// The window's commands as the user sees them: every action name with its shortcut and
// its English caption, and the layout of the menu bar. The captions are the fallback when
// the translation table has no text for an action.

struct TActionInfo {
    const char* Name;
    const char* Shortcut; // portable text ("Ctrl+Alt+D"), "" for none
    const char* Caption;  // English
};

// Every command the window knows, in the window's action order. Two shortcuts were once
// shared by two actions each; the first action in this order keeps the key and the other
// one is listed without it, so no key is ever ambiguous.
const std::vector<TActionInfo>& actionTable();
// The row of `name`, nullptr when the table does not list it.
const TActionInfo* findActionInfo(const std::string& name);
QKeySequence shortcutOf(const std::string& name);

// One entry of a menu: an action name, a separator ("-"), or the start ("+miName") and end
// ("<") of a sub-menu.
struct TMenuEntry {
    const char* Item;
};

struct TMenuLayout {
    const char* Name;    // objectName of the menu, also its translation key
    const char* Caption; // English caption
    std::vector<TMenuEntry> Entries;
};

// File, Edit, View, Shape, Layer, Stitch. The View menu ends with the language menu, which
// the window builds from the translation table.
const std::vector<TMenuLayout>& menuLayout();
// English captions of the sub-menus named in the layout.
QString subMenuCaption(const std::string& name);

// Names of the commands the window itself executes (not the editing session).
inline constexpr const char* kActClose = "actClose";
inline constexpr const char* kActResetView = "actResetView";
inline constexpr const char* kActShowHideGrid = "actShowHideGrid";
inline constexpr const char* kActBackgroundBlack = "actSetGridBackgroundBlack";
inline constexpr const char* kActBackgroundWhite = "actSetGridBackgroundWhite";
inline constexpr const char* kActUnitMm = "rbUnitModeMetrics";
inline constexpr const char* kActUnitInch = "rbUnitModeImperial";
inline constexpr const char* kActImportTranslationFile = "actImportTranslationFile";
inline constexpr const char* kActEditPalette = "actEditPalette";
inline constexpr const char* kMenuLanguage = "miLanguage";
