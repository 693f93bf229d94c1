#pragma once

#include "infra/Picture.h"
#include "library/Backdrop.h"
#include "model/Geometry.h"

#include <optional>
#include <string>
#include <vector>

class TCommandTable;
class TSV_Editor;
class TPaintContext;

// One page of a PDF rendered for tracing, at the resolution it was rendered at (a large
// page is rendered below 300 DPI so its picture stays within memory; the DPI says how
// large it is on the drawing all the same).
struct TPdfPage {
    int Number = 0; // from 1
    TEncodedPicture Picture;
    float Dpi = 300;
};

struct TPdfPages {
    int PageCount = 0;           // pages of the document
    std::vector<TPdfPage> Pages; // the chosen ones, in page order
};

// Pictures are decoded by the window's toolkit; the session only holds their bytes. The
// window (and sorvik-cli) gives the session a reader; tests give it a fake.
class TPictureReader {
public:
    virtual ~TPictureReader() = default;
    // A picture file (PNG, JPEG) as PNG bytes with its pixel size; nullopt with `error`
    // set when the file cannot be read as a picture.
    virtual std::optional<TEncodedPicture> read(const std::string& path, std::string& error) = 0;
    // The pages of a PDF the user picks (asking for a password when the file has one),
    // rendered. nullopt when the user cancelled (error left empty) or the file could not
    // be opened (error says why, in the PDF library's words).
    virtual std::optional<TPdfPages> pdfPages(const std::string& path, std::string& error) = 0;
};

// A PDF of fewer than three pages opens with every page chosen; a longer one with none,
// so that a thick catalogue is not placed page by page by accident.
bool pdfPageCheckedByDefault(int pageCount);
// The name of page `page` of `pdfPath` among the tracing images: the file name up to and
// with its last dot, followed by the page number when the document has several pages
// ("plan.1", "plan.2"; a one-page plan.pdf gives "plan.").
std::string pdfPageName(const std::string& pdfPath, int page, int pageCount);

// What the tracing tab shows of the chosen image, in the length unit in use.
struct TTracingBoxValues {
    bool Enabled = false;
    double X = 0, Y = 0; // the unturned top-left corner
    double Angle = 0;    // degrees
    double Dpi = 300;
};

// Tracing images: photographs, scans and PDF pages placed under the drawing at true size
// (tool "W", the tracing tab). They belong to the project file but not to the document's
// undo history: each image keeps its own, which undo and redo step through while the
// tracing tool is active. The list, the chosen image, the tool's drag and the tab's
// values live here; the window only shows them.
class TTracingCommands {
public:
    explicit TTracingCommands(TSV_Editor& ed);

    // Set by the window and sorvik-cli; without one no picture can be added.
    TPictureReader* FReader = nullptr;

    // Opacity of every tracing image, 0..1, and whether they are shown at all ("Opacity:"
    // check box, key H). Neither is saved.
    float FAlpha = 0.8f;
    bool FShown = true;

    const std::vector<TBackdrop>& images() const { return FImages; }
    // The images the canvas shows now (none while they are hidden): View All frames them
    // with the drawing.
    std::vector<const TBackdrop*> shownImages() const;
    // The chooser's entry of image i: its file name, or a PDF page's name.
    std::string displayName(size_t i) const;
    // The image the tab edits, -1 for none.
    int chosenIndex() const { return FChosen; }
    TBackdrop* chosenImage();
    // Chooses image `index` (-1: none): it becomes the one the tab shows and the tool
    // frames.
    void choose(int index);
    // The tab's values for the chosen image; disabled without one.
    TTracingBoxValues boxValues() const;
    // The four boxes' texts: when all read as numbers the chosen image takes them
    // (X and Y in the unit in use) and, with `recordUndo`, the placement becomes an undo
    // state. A box that does not read, or no chosen image, changes nothing (false).
    bool applyTracingBoxes(const std::string& x, const std::string& y, const std::string& angle,
                           const std::string& dpi, bool recordUndo);

    // The chosen image placed at `leftTopMm`, turned by `angle`, at `dpi`; with
    // `recordUndo` the placement becomes an undo state. False without a chosen image or
    // with a DPI that is not above 0 (then nothing changes).
    bool placeChosen(TPointF leftTopMm, float angle, float dpi, bool recordUndo);

    // "Add a trace": asks for a picture or PDF file and adds it.
    void actAddBackdropExecute();
    // Adds the picture at `path`, or the chosen pages of a PDF, chosen and placed: a
    // picture at the top-left of the view turning about its top-left corner, PDF pages in
    // a row right of the images present, each turning about its centre. A path that does
    // not exist is looked for by its file name in the project's folder. Returns the last
    // image added; nullptr when nothing was (the reason shown).
    const TBackdrop* addTracingImage(const std::string& path);
    // Deletes the chosen image (no undo step: its history goes with it) and chooses the
    // first one left. False without a chosen image.
    bool deleteChosen();
    // A new or loaded project: every image goes.
    void clear();
    // The project file's records, and the images of a project just read (their pictures
    // on disk read through the reader; any that cannot be read are reported and left out).
    std::vector<TBackdropRecord> records() const { return backdropRecords(FImages); }
    void loadRecords(const std::vector<TBackdropRecord>& records);

    // --- the tracing tool's drag (mm, unsnapped) ---
    // A press on an image starts dragging the first one under it, and chooses it.
    bool pressAt(TPointF p);
    bool isDragging() const { return FDragging >= 0; }
    void dragTo(TPointF p);
    // The release: a drag that moved the image adds an undo state to it.
    void release(TPointF p);

    // --- undo and redo while the tracing tool is active ---
    // Whether undo and redo act on the chosen image instead of the document now.
    bool undoActsOnImages() const;
    bool canUndo() const;
    bool canRedo() const;
    // One step of the chosen image's history; false when there was none.
    bool undo();
    bool redo();

    // The tool was changed: the chosen image is framed while the tracing tool is active.
    void toolChanged(bool tracingTool);

    // Step 3 of the painter: the images under the drawing.
    void paint(TPaintContext& c) const;

    void registerActions(TCommandTable& a);

private:
    TBackdrop& addImage(TBackdrop b);
    void changed();
    bool step(bool back);

    TSV_Editor& FEd;
    std::vector<TBackdrop> FImages;
    int FChosen = -1;
    bool FToolActive = false;
    int FDragging = -1;
    TPointF FDragPress;
    TPointF FDragOrigin; // the image's top-left when the drag began
};
