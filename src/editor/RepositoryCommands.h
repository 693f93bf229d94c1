#pragma once

#include "library/TemplateRepository.h"
#include "model/Geometry.h"

#include <optional>
#include <string>

class TCommandTable;
class TSV_Editor;
class TSV_Path;

// The template repository as the editing session uses it: opened from the data folder at
// start-up (the built-in templates unpacked first), written back at the end, templates
// placed into the drawing, the selection registered as a new template, and templates
// imported from another folder. The repository window only shows the model and calls in
// here; sorvik-cli reaches the same code.
class TRepositoryCommands {
public:
    explicit TRepositoryCommands(TSV_Editor& ed);

    TTemplateRepository& repository() { return FRepository; }

    // The folder "repository" of `dataFolder`: the built-in templates are unpacked into
    // it, then everything is loaded. Without a data folder the repository stays empty.
    void open(const std::string& dataFolder);
    bool isOpen() const { return !FRepository.folder().empty(); }
    // The index and the tree written, as the program ends. False, with the reason shown,
    // when a file could not be written.
    bool save();

    // The template the dot tool and the distance marks place instead of their own mark:
    // set by the shell while the repository window shows a selected template.
    const TSV_Path* FPlacingTemplate = nullptr;

    // A copy of `t` on the active layer as one undo step. Without a point, the top-left
    // corner of its bounds goes to the drawing point under the view's pixel (50, 50);
    // with one, the centre of its bounds goes there, turned to the direction `dir`.
    TSV_Path* addTemplateToCanvas(const TSV_Path& t, std::optional<TPointF> at = std::nullopt,
                                  TPointF dir = {1, 0});
    // "Register as a template to the repository": asks for a name and files the selected
    // shapes, joined into one outline at the origin, as a new template.
    bool registerSelection();
    // "Import Repository Template": asks for a folder and imports its templates.
    void importRepository();

    void registerActions(TCommandTable& a);

private:
    TSV_Editor& FEd;
    TTemplateRepository FRepository;
};
