// New, open and save, and the question before a document is discarded.
#include "editor/SV_Editor.h"

#include "editor/AutoSave.h"
#include "editor/TextCommands.h"
#include "editor/TracingCommands.h"
#include "infra/FileIO.h"

#include <filesystem>

namespace {
std::string fileNamePart(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// A save killed half way leaves its temporary file beside the project it was writing
// (beside the real file, when the project is reached through a link). The next open or
// save of a project there clears such leftovers of this program's own; files a running
// save still holds are left alone.
void removeStaleSaveFilesBeside(const std::string& file) {
    namespace fs = std::filesystem;
    auto folderOf = [](const fs::path& p) { return p.has_parent_path() ? p.parent_path() : "."; };
    const fs::path here = folderOf(file);
    sv::removeStaleSaveFiles(here.string());
    try {
        const fs::path real = folderOf(sv::resolveWriteTarget(file));
        if (real != here)
            sv::removeStaleSaveFiles(real.string());
    } catch (const sv::TFileError&) {
        // A link chain that loops was reported by the open or save itself.
    }
}
} // namespace

bool TSV_Editor::askSaveChanges() {
    if (!PathList.FIsChanged)
        return true;
    TPromptAnswer a = FPrompts.ask(
        "SaveProject?",
        text("SaveProject?", "Do you want to save the changes to the current project?"), true);
    if (a == TPromptAnswer::Cancel)
        return false;
    if (a == TPromptAnswer::Yes && !saveProject())
        return false;
    // Saved or consciously discarded: nothing is left to recover at the next start.
    FAutoSave->removeRecoveryFile();
    return true;
}

void TSV_Editor::resetAfterNewDocument() {
    FTexts->endTextEntry();
    FTexts->stopTextEditing();
    FView->updateWindowTitle(FFilename);
    FView->refreshLayerPanel();
    startHistory();
    FIsRotationCenterSpecified = false;
    FView->resetView();
    FView->repaintCanvas();
    commandStatesChanged();
}

void TSV_Editor::actNewProjectExecute() {
    if (!askSaveChanges())
        return;
    flushWheelSnapshot();
    FHistory.clear();
    FCrossings.clear();
    PathList.clearAll();
    PathList.FMemo.clear();
    FView->setMemoText("");
    FTracing->clear();
    FFilename.clear();
    setAllLineTypesVisible(true);
    FActiveLayer = PathList.Layers().front();
    FLayerHighlightOff = false;
    resetAfterNewDocument();
}

void TSV_Editor::actLoadProjectExecute() {
    if (!askSaveChanges())
        return;
    std::optional<std::string> name = FPrompts.openFileName(kProjectFilter, "svk", FFilename);
    if (!name)
        return;
    setAllLineTypesVisible(true);
    loadProject(*name);
}

bool TSV_Editor::loadProject(const std::string& fileName, bool reportReadErrors) {
    TBusyScope busy(FPrompts);
    TProjectData data;
    try {
        data = readProjectFile(fileName, FPallet.entries(), FPrickingIronGroups,
                               FPallet.currentLineValues(), &FMultiLang, FLangID);
    } catch (const TNotProjectFileError&) {
        busy.release();
        if (reportReadErrors)
            showError("NotSVKFile", "Not a Sorvik file or the file is corrupted.");
        return false;
    } catch (const std::exception& e) {
        busy.release();
        if (reportReadErrors)
            FPrompts.showError("", e.what());
        return false;
    }

    // Everything was read: only now does the document change.
    flushWheelSnapshot();
    FCrossings.clear();
    PathList = std::move(data.Document);
    PathList.setLanguage(&FMultiLang, FLangID);
    std::vector<TBackdropRecord> backdrops;
    for (TBackdropRecord& b : data.Backdrops) {
        if (b.PictureOnDisk && !b.PictureFileExists) {
            FPrompts.showError("FileNotFound",
                               text("FileNotFound", "File not found: ") + b.PicturePath);
            continue;
        }
        if (b.PictureDamaged) {
            FPrompts.showError(
                "PictureDamaged",
                text("PictureDamaged", "The embedded picture is damaged and was left out: ") +
                    b.FullPath + " (" + b.PictureProblem + ")");
            continue;
        }
        backdrops.push_back(std::move(b));
    }
    FTracing->loadRecords(backdrops);
    // Each shape meets the shapes before it, in file order, as when it was drawn.
    FCrossings.addAllInOrder([this](double f) { FPrompts.busyProgress(f); });
    FFilename = fileName;
    removeStaleSaveFilesBeside(fileName);
    FView->setMemoText(PathList.FMemo);
    FIsRotationCenterSpecified = false;
    FActiveLayer = PathList.Layers().front();
    busy.release();

    resetAfterNewDocument();
    PathList.FLastChangeTime = PathList.FLastSavedTime = TShapeList::TTime{};

    int duplicates = data.DuplicateCount;
    if (duplicates > 0) {
        std::string q = text("num_duplicates",
                             "There exists duplicates at the same location on the same layer:") +
                        std::to_string(duplicates) + "\r\n" +
                        text("ask_duplicates_deleted", "Do you want to delete them?");
        if (FPrompts.ask("num_duplicates", q, false) == TPromptAnswer::Yes) {
            int deleted = deleteDuplicateShapes();
            FPrompts.showInformation("duplicates_deleted",
                                     text("duplicates_deleted", "Number of deleted duplicates:") +
                                         std::to_string(deleted));
        }
    }
    return true;
}

bool TSV_Editor::saveProject() {
    if (FFilename.empty())
        return saveProjectAs();
    if (!writeCurrentFile(true))
        return false;
    FAutoSave->removeRecoveryFile();
    removeStaleSaveFilesBeside(FFilename);
    return true;
}

bool TSV_Editor::writeCurrentFile(bool reportErrors) {
    // An automatic copy still being written may aim at the same file: it lands first.
    FAutoSave->waitForWrite();
    std::string memo = FView->memoText(PathList.FMemo);
    if (memo != PathList.FMemo)
        PathList.FMemo = memo;
    try {
        writeProjectFile(FFilename, PathList, backdropRecords());
    } catch (const std::exception& e) {
        if (reportErrors)
            FPrompts.showError("", e.what());
        return false;
    }
    FView->updateWindowTitle(FFilename);
    setChanged(false);
    FPrompts.setStatusText("Saved " + fileNamePart(FFilename));
    PathList.FLastSavedTime = now();
    return true;
}

bool TSV_Editor::saveProjectAs() {
    std::optional<std::string> name = FPrompts.saveFileName(kProjectFilter, "svk", FFilename, {});
    if (!name)
        return false;
    std::string previous = FFilename;
    FFilename = *name;
    if (std::filesystem::path(FFilename).extension().empty())
        FFilename += ".svk";
    if (!saveProject()) {
        // A failed save keeps the old name, so the next save does not aim at a file that
        // was never written.
        FFilename = previous;
        return false;
    }
    return true;
}

std::optional<TProjectSaveCopy> TSV_Editor::projectSaveCopy() {
    if (!FHistory.currentMatches(PathList))
        return std::nullopt;
    const TUndoSnapshot* recorded = FHistory.current();
    std::string memo = FView->memoText(PathList.FMemo);
    if (memo != PathList.FMemo)
        PathList.FMemo = memo;
    return ::projectSaveCopy(PathList, *recorded, backdropRecords());
}

std::vector<TBackdropRecord> TSV_Editor::backdropRecords() const {
    return FTracing->records();
}
