#pragma once

#include <QString>

#include <string>
#include <vector>

// The layout of the menu bar. What each command is called, its keys and when it is
// available are the command table's (editor/CommandTable.h); the layout only places them.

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

// Names of the commands the window registers itself: they need the window.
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

// The Help menu's web pages, in one place.
struct TWebLink {
    const char* Action;
    const char* Caption;
    const char* Url;
};
inline constexpr const char* kMandalaGuideUrl = "https://sorvik.org/guide/mandala/";
inline constexpr const char* kMandalaGuideUrlJa = "https://sorvik.org/ja/guide/mandala/";
inline constexpr TWebLink kWebLinks[] = {
    {"actVisitWebsite", "Check Updates On Website", "https://sorvik.org/"},
    {"actVisitFAQ", "Read Frequently Asked Questions (FAQ)", "https://sorvik.org/faq/"},
    {"actVisitYouTube", "Watch Tutorial Videos", "https://sorvik.org/tutorials/"},
    {"actVisitTwitter", "Visit X(Twitter)", "https://x.com/sorvikapp"},
};
