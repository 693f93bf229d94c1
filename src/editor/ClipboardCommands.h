#pragma once

#include "editor/SV_Editor.h"

#include <memory>
#include <string>
#include <vector>

class TTransformCommands;

// Copy, cut and paste of shapes. The clipboard is a JSON file in the per-user data
// folder, "copied_shapes.json", shared by every window of the program: copy and cut write
// it, paste reads it back every time, so shapes copied in one window can be pasted in
// another. Without a data folder the copies stay in this session's buffer only.
//
// Pasted copies get new ids and group ids, are selected and land on the active layer,
// moved by a fixed offset or centred on the mouse position; the window then lets them
// follow the mouse until the click (FIsPasted and FIsShapeDragging tell it so).
class TClipboardCommands {
public:
    static constexpr const char* kClipboardFileName = "copied_shapes.json";
    static constexpr const char* kClipboardFileType = "Sorvik_Copied_Shapes";
    // Each paste without the mouse lands this much further right and down.
    static constexpr float kPasteStepMm = 5;

    // Pasting moves the copies with the transforms' moveShape.
    TClipboardCommands(TSV_Editor& ed, TTransformCommands& transforms);
    TClipboardCommands(const TClipboardCommands&) = delete;
    TClipboardCommands& operator=(const TClipboardCommands&) = delete;

    void registerActions(TCommandTable& actions);

    // The copies last written or read, in order.
    std::vector<std::unique_ptr<TSV_Path>> FCopyBuffer;
    // Number of the next paste since the last copy (1) or cut (0).
    int FPasteCount = 0;
    // The shapes under the mouse were just pasted: the mouse code moves them until the
    // next click and then drops them.
    bool FIsPasted = false;
    bool FIsShapeDragging = false;
    // Paste centres the copies on the mouse position (the session's FMousePos) instead of
    // using the offset.
    bool FUseMousePasteMode = true;

    // The clipboard file's path; empty without a data folder.
    std::string clipboardPath() const;

    // Copies the selected shapes (every member of a mandala set) into the buffer and the
    // file. Nothing without a selection; the document does not change.
    void actCopyToClipboardExecute();
    // Copies the selection like Copy and deletes it, mandala sets whole; one snapshot.
    // When the clipboard file cannot be written nothing is deleted.
    void actCutToClipboardExecute();
    // Reads the clipboard and pastes it at the mouse or at the next offset.
    void actPasteFromClipboardExecute();

    // Replaces the buffer by the file's shapes. False, with a message and an empty
    // buffer, when the file is missing or cannot be read as a clipboard.
    bool readClipboardFile();
    // Writes the buffer to the file. False, with a message, on failure.
    bool writeClipboardFile();

    // Adds copies of the buffer to the document moved by `offset` (or centred on the
    // mouse in mouse paste mode) and takes the snapshot. False when the buffer is empty.
    bool pasteShapes(TPointF offset);

private:
    // The buffer text: meta, then the shapes as project-file shape objects.
    std::string clipboardText(const std::vector<std::unique_ptr<TSV_Path>>& shapes) const;
    // Writes `shapes` to the clipboard file (nothing without a data folder). False, with
    // a message, when it cannot be written.
    bool writeFile(const std::vector<std::unique_ptr<TSV_Path>>& shapes);
    // Writes `shapes` as the clipboard and makes them the buffer; on failure the buffer
    // and the file stay as they were.
    bool storeBuffer(std::vector<std::unique_ptr<TSV_Path>> shapes);

    TSV_Editor& FEd;
    TTransformCommands& FTransforms;
};

// Adds copies of `sources` to the document on the active layer, each moved by d, selected,
// with a new id and, per distinct old group, one new group id; stitching holes keep their
// links to copied neighbours and lose links to the others; mandala membership is dropped
// (outside mandala mode a copy is a plain shape). Meeting points are computed; no
// snapshot is taken. Returns the added shapes in order.
std::vector<TSV_Path*> pasteShapeCopies(TSV_Editor& ed, TEdit& edit, TTransformCommands& transforms,
                                        const std::vector<const TSV_Path*>& sources, TPointF d);
