/*
 * Keeps the tracing images in FImages, with FChosen the image the tab edits and FDragging the one
 * the tool is moving, and every placement change ends in changed(), which marks the project edited
 * and repaints. Each image carries its own undo history: addImage stores its first placement, and
 * boxes or drags that record undo add more states, which step() walks back and forth. Pictures
 * come only through FReader, either as single files or as the PDF pages the reader returns.
 * paint() draws the images under the drawing and frames the chosen one while the tracing tool is
 * active.
 */
#include "editor/TracingCommands.h"

#include "editor/CanvasInput.h"
#include "editor/CommandTable.h"
#include "editor/Edit.h"
#include "editor/Painting.h"
#include "editor/SV_Editor.h"
#include "infra/NumberText.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// Lower-casing makes ".PDF" and ".pdf" both take the PDF branch. The cast through unsigned char
// keeps std::tolower defined for bytes above 127.
std::string lowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// The file-name part of a path written on any system: projects and scripts travel
// between Windows and other systems.
std::string fileName(const std::string& path) {
    // "C:\plans\a.png" and "/plans/a.png" both give "a.png". A path with no separator is returned
    // whole.
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool isExistingFile(const std::string& path) {
    // The error_code overload makes a missing or unreadable path return false instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

bool readNumber(const std::string& text, double& out) {
    // Infinity and NaN are rejected, so a box can never place an image at a non-finite spot.
    return sv::parseRealText(sv::trimBlanks(text), out) && std::isfinite(out);
}

} // namespace

bool pdfPageCheckedByDefault(int pageCount) {
    // 2 pages gives true and 3 gives false.
    return pageCount < 3;
}

// For "C:/x/plan.pdf", page 2 of 3 gives "plan.2". A name with no dot gets one added, so "scan"
// gives "scan." or "scan.2".
std::string pdfPageName(const std::string& pdfPath, int page, int pageCount) {
    std::string name = fileName(pdfPath);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot + 1);
    else
        name += '.';
    if (pageCount > 1)
        name += std::to_string(page);
    return name;
}

TTracingCommands::TTracingCommands(TSV_Editor& ed) : FEd(ed) {}

std::string TTracingCommands::displayName(size_t i) const {
    return i < FImages.size() ? fileName(FImages[i].FFullPath) : std::string();
}

TBackdrop* TTracingCommands::chosenImage() {
    return FChosen >= 0 && size_t(FChosen) < FImages.size() ? &FImages[size_t(FChosen)] : nullptr;
}

void TTracingCommands::choose(int index) {
    // Any out-of-range index becomes -1. Every flag is rewritten, so at most one image is framed,
    // and only while the tool is active.
    if (index < 0 || size_t(index) >= FImages.size())
        index = -1;
    FChosen = index;
    for (size_t i = 0; i < FImages.size(); ++i)
        FImages[i].FIsSelected = FToolActive && int(i) == FChosen;
    FEd.view().repaintCanvas();
}

TTracingBoxValues TTracingCommands::boxValues() const {
    TTracingBoxValues v;
    if (FChosen < 0 || size_t(FChosen) >= FImages.size())
        return v;
    const TBackdrop& b = FImages[size_t(FChosen)];
    const double unit = FEd.FOptions.lengthUnitMm();
    v.Enabled = true;
    // Millimetres are divided by the unit. With a unit of 10 mm, a left edge at 25 mm shows 2.5.
    v.X = double(b.FLeftTop.X) / unit;
    v.Y = double(b.FLeftTop.Y) / unit;
    v.Angle = double(b.FAngle);
    v.Dpi = double(b.dpi());
    return v;
}

bool TTracingCommands::applyTracingBoxes(const std::string& x, const std::string& y,
                                         const std::string& angle, const std::string& dpi,
                                         bool recordUndo) {
    TBackdrop* b = chosenImage();
    double vx = 0, vy = 0, va = 0, vd = 0;
    // All four boxes must read as numbers and the DPI must be positive before anything changes.
    if (!b || !readNumber(x, vx) || !readNumber(y, vy) || !readNumber(angle, va) ||
        !readNumber(dpi, vd) || !(vd > 0))
        return false;
    const double unit = FEd.FOptions.lengthUnitMm();
    // Converts back to millimetres: X = 2.5 with a unit of 10 gives 25 mm.
    return placeChosen(TPointF::fromDouble(vx * unit, vy * unit), float(va), float(vd), recordUndo);
}

bool TTracingCommands::placeChosen(TPointF leftTopMm, float angle, float dpi, bool recordUndo) {
    TBackdrop* b = chosenImage();
    if (!b || !(dpi > 0) || !std::isfinite(angle))
        return false;
    b->FLeftTop = leftTopMm;
    b->FAngle = angle;
    b->setDPI(dpi);
    // Without recordUndo the image moves but its history gains no state.
    if (recordUndo)
        b->addCurrentStateToUndo();
    changed();
    return true;
}

void TTracingCommands::actAddBackdropExecute() {
    std::optional<std::string> path =
        FEd.prompts().openFileName("Image Files|*.jpg;*.jpeg;*.png;*.pdf", "", FEd.FFilename);
    if (path)
        addTracingImage(*path);
}

TBackdrop& TTracingCommands::addImage(TBackdrop b) {
    // The starting placement is the first undo state, which is why canUndo asks for two.
    b.addCurrentStateToUndo();
    FImages.push_back(std::move(b));
    choose(int(FImages.size()) - 1);
    changed();
    // The reference lasts only until FImages next grows. The PDF loop replaces it on every page,
    // so only the last page's reference is returned.
    return FImages.back();
}

const TBackdrop* TTracingCommands::addTracingImage(const std::string& pathIn) {
    std::string path = pathIn;
    // A path from another machine (a project moved, a script written elsewhere) may still
    // find its picture beside the project.
    if (!isExistingFile(path) && !FEd.FFilename.empty()) {
        // With the project at "C:/work/bag.svp", a missing "D:/old/plan.png" is then tried as
        // "C:/work/plan.png".
        const std::filesystem::path beside =
            std::filesystem::path(FEd.FFilename).parent_path() / fileName(path);
        if (isExistingFile(beside.string()))
            path = beside.string();
    }
    if (!isExistingFile(path)) {
        FEd.prompts().showError("FileNotFound",
                                FEd.text("FileNotFound", "File not found: ") + path);
        return nullptr;
    }
    if (!FReader) {
        FEd.showError("", "Pictures can only be read with the window's picture reader.");
        return nullptr;
    }
    std::string error;
    if (lowerExtension(path) == ".pdf") {
        std::optional<TPdfPages> pages = FReader->pdfPages(path, error);
        if (!pages) {
            // An empty error means the user cancelled, so nothing is shown.
            if (!error.empty())
                FEd.showError("", error);
            return nullptr;
        }
        TBusyScope busy(FEd.prompts());
        const TBackdrop* last = nullptr;
        for (TPdfPage& page : pages->Pages) {
            // If every page is empty, nullptr comes back with no message.
            if (page.Picture.isEmpty())
                continue;
            // Pages line up left to right after whatever is there already.
            float x = 0;
            // This is recomputed for each page and includes the pages just added. With existing
            // images ending at 200 mm and pages 210 mm wide, page 1 goes at 200 and page 2 at 410.
            for (const TBackdrop& b : FImages)
                x = std::max(x, b.FLeftTop.X + b.FWidth);
            TBackdrop b(std::move(page.Picture));
            b.FFullPath = pdfPageName(path, page.Number, pages->PageCount);
            b.FLeftTop = {x, 0};
            b.setDPI(page.Dpi);
            // The centre comes from the width and height as they stand after setDPI.
            b.FRotationCenter = {b.FWidth / 2, b.FHeight / 2};
            last = &addImage(std::move(b));
        }
        return last;
    }
    std::optional<TEncodedPicture> picture = FReader->read(path, error);
    if (!picture || picture->isEmpty()) {
        FEd.prompts().showError("PictureNotRead",
                                FEd.text("PictureNotRead", "The picture could not be read: ") +
                                    path + (error.empty() ? std::string() : " (" + error + ")"));
        return nullptr;
    }
    TBackdrop b(std::move(*picture));
    b.FFullPath = path;
    // The view's top-left screen corner, converted to millimetres.
    b.FLeftTop = FEd.FViewState.screenToReal({0, 0});
    return &addImage(std::move(b));
}

bool TTracingCommands::deleteChosen() {
    if (!chosenImage())
        return false;
    // Ends any drag, so dragTo and release cannot index an erased or shifted image.
    if (FDragging >= 0)
        FDragging = -1;
    FImages.erase(FImages.begin() + FChosen);
    // The first remaining image is chosen, not the neighbour of the deleted one.
    choose(FImages.empty() ? -1 : 0);
    changed();
    return true;
}

void TTracingCommands::clear() {
    // Nothing is repainted or marked changed here.
    FImages.clear();
    FDragging = -1;
    FChosen = -1;
}

void TTracingCommands::loadRecords(const std::vector<TBackdropRecord>& records) {
    clear();
    for (const TBackdropRecord& r : records) {
        std::optional<TEncodedPicture> picture;
        // Without a reader (a command-line run that only rewrites the drawing) a picture
        // on disk stays a reference to it, written back as it was read.
        if (r.PictureOnDisk && FReader) {
            std::string error;
            picture = FReader->read(r.PicturePath, error);
            if (!picture) {
                FEd.prompts().showError(
                    "PictureNotRead",
                    FEd.text("PictureNotRead", "The picture could not be read: ") + r.PicturePath +
                        (error.empty() ? std::string() : " (" + error + ")"));
                // The unreadable record is left out of FImages, so records() no longer lists it.
                continue;
            }
        }
        // The picture stays empty when there is no reader or the record has no picture on disk.
        FImages.push_back(TBackdrop::fromRecord(r, std::move(picture)));
    }
    choose(FImages.empty() ? -1 : 0);
}

bool TTracingCommands::pressAt(TPointF p) {
    FDragging = -1;
    // The search runs in list order, so among overlapping images it takes the one painted first,
    // beneath the others.
    for (size_t i = 0; i < FImages.size(); ++i) {
        if (FImages[i].contains(p)) {
            FDragging = int(i);
            FDragPress = p;
            FDragOrigin = FImages[i].FLeftTop;
            choose(int(i));
            return true;
        }
    }
    return false;
}

void TTracingCommands::dragTo(TPointF p) {
    if (FDragging < 0)
        return;
    // The new corner is the start corner plus the total offset from the press, not the sum of the
    // steps. Press (10,10), pointer (15,12), origin (100,50) gives (105,52).
    FImages[size_t(FDragging)].FLeftTop = FDragOrigin + (p - FDragPress);
    FEd.view().repaintCanvas();
}

void TTracingCommands::release(TPointF p) {
    if (FDragging < 0)
        return;
    dragTo(p);
    const int dragged = FDragging;
    FDragging = -1;
    // A click that does not move adds no undo state but still chooses the image.
    if (p != FDragPress) {
        FImages[size_t(dragged)].addCurrentStateToUndo();
        changed();
    }
    choose(dragged);
}

bool TTracingCommands::undoActsOnImages() const {
    return FToolActive;
}

bool TTracingCommands::canUndo() const {
    // A single state is just the current placement, so there is nothing to go back to.
    return FChosen >= 0 && FImages[size_t(FChosen)].undoCount() >= 2;
}

bool TTracingCommands::canRedo() const {
    return FChosen >= 0 && FImages[size_t(FChosen)].redoCount() > 0;
}

bool TTracingCommands::step(bool back) {
    TBackdrop* b = chosenImage();
    // No stepping is allowed during a drag, because the drag is rewriting FLeftTop as it goes.
    if (!b || FDragging >= 0)
        return false;
    const TBackdropUndoValues v = back ? b->performUndo() : b->performRedo();
    // Unset values mean the history is at its end, and nothing changes.
    if (!v.isSet())
        return false;
    changed();
    return true;
}

bool TTracingCommands::undo() {
    return step(true);
}

bool TTracingCommands::redo() {
    return step(false);
}

void TTracingCommands::toolChanged(bool tracingTool) {
    FToolActive = tracingTool;
    // Dropping the drag keeps a press made under the tracing tool from moving an image under
    // another tool.
    FDragging = -1;
    for (size_t i = 0; i < FImages.size(); ++i)
        FImages[i].FIsSelected = tracingTool && int(i) == FChosen;
}

void TTracingCommands::changed() {
    // The images are part of the project file: a change is one the user may want to save.
    FEd.PathList.FLastOperatedTime = FEd.now();
    FEd.setChanged(true);
    FEd.view().repaintCanvas();
    FEd.commandStatesChanged();
}

std::vector<const TBackdrop*> TTracingCommands::shownImages() const {
    std::vector<const TBackdrop*> out;
    if (FShown)
        for (const TBackdrop& b : FImages)
            if (b.hasPicture())
                out.push_back(&b);
    return out;
}

void TTracingCommands::paint(TPaintContext& c) const {
    // Tracing images help the drawing; they are not part of the printed pattern.
    if (FImages.empty() || !FShown || c.Printing())
        return;
    for (const TBackdrop& b : FImages) {
        if (!b.hasPicture())
            continue;
        const TPointF tl = c.View.realToScreen(b.FLeftTop);
        const TPointF pivot = c.View.realToScreen(b.FLeftTop + b.FRotationCenter);
        // The unturned rectangle is scaled to screen size, and drawPicture turns it about the
        // pivot.
        const TRectF dest(tl.X, tl.Y, tl.X + b.FWidth * c.View.FScale.X,
                          tl.Y + b.FHeight * c.View.FScale.Y);
        c.Canvas.drawPicture(b.picture(), dest, b.FAngle, pivot, FAlpha);
        if (b.FIsSelected && FToolActive) {
            TPathData frame;
            const std::vector<TPointF> corners = b.corners();
            // A closed path through the image's corners, moved to the first corner and closed back
            // to it.
            for (size_t i = 0; i < corners.size(); ++i)
                frame.append(i == 0 ? TPathPointKind::MoveTo : TPathPointKind::LineTo,
                             c.View.realToScreen(corners[i]));
            frame.append(TPathPointKind::Close, c.View.realToScreen(corners[0]));
            // save and restore keep the dashed selection stroke out of later painting.
            c.Canvas.save();
            c.Canvas.setStroke(c.Colors.FStrokeDefs.SelectionColor,
                               c.Colors.FStrokeDefs.SelectionThickness, TDashStyle::Dash);
            c.Canvas.strokePath(frame, 1);
            c.Canvas.restore();
        }
    }
}

void TTracingCommands::registerActions(TCommandTable& a) {
    a.add("actAddBackdrop", "Add a trace", [this] { actAddBackdropExecute(); });
    a.add("btnDeleteBackdrop", "Delete", [this] {
         deleteChosen();
     }).enabledWhen([this](const TCommandContext&) { return FChosen >= 0; });
    a.add("actShowHideTracings", "Show/Hide Tracing Images (H key)",
          [this] {
              // The toggle does not call changed(), since FShown is not saved.
              // commandStatesChanged refreshes the check mark.
              FShown = !FShown;
              FEd.view().repaintCanvas();
              FEd.commandStatesChanged();
          })
        .hotKeys({"H"})
        .checkedWhen([this] { return FShown; });
}
