#pragma once

#include "document/ShapeList.h"
#include "document/UndoHistory.h"
#include "files/ShapeJson.h"
#include "model/SV_Path.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TMultiLang;
class TPrickingIronGroups;
struct TDrawPallet;

// The project file (.svk): the document, its tracing images and print areas as one JSON
// object on one line, UTF-8 with a byte-order mark, ended by CR LF, every non-ASCII
// character escaped.
//
// The writer is exact: key order, value encodings and the keys a shape leaves out are
// fixed, so a drawing saved twice gives the same bytes. The reader accepts every older
// form and repairs what older versions could leave behind (repeated shape ids, lines of
// zero length, ellipses that were not circles, missing palette indexes, broken stitch
// links, shapes on a layer the list lacks). It never touches the caller's document: it
// builds a new TProjectData and either returns it whole or throws.

// A file that cannot be read as a project: the message names the element and key, for
// example `Shape 12: key "sp": expected an array of two numbers, found ...`. Elements are
// counted from 0 in the order of their array.
class TProjectFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes are no JSON object at all (not JSON, cut off, another kind of file, or a JSON
// value that is not an object): the caller shows "NotSVKFile" rather than the message.
class TNotProjectFileError : public TProjectFileError {
public:
    using TProjectFileError::TProjectFileError;
};

// A JSON object that is some other file: another kind of this program's files (its
// "meta" names it), or one with neither drawing nor "meta". The message says what it is.
class TForeignFileError : public TProjectFileError {
public:
    using TProjectFileError::TProjectFileError;
};

// A tracing image as the project file stores it. The picture itself is decoded into
// pixels by the window; here it is PNG bytes plus the "zipbmp" text they were read from
// or encoded to, kept so that saving an unchanged picture costs nothing.
struct TBackdropRecord {
    std::string FullPath;   // "fullpath": read back as the file name only when embedded
    TPointF TopLeft;        // "topleft", mm
    float Angle = 0;        // "angle", degrees
    TPointF RotationCenter; // "rotc", mm relative to TopLeft
    float Dpi = 300;        // "dpi"
    float Width = 0;        // "w", mm
    float Height = 0;       // "h", mm

    std::string Png; // the picture, empty when the file embeds none
    // "zipbmp" text of Png (or as read), written back as it is: change Png only through
    // setPicture, or clear ZipBmp, so the text never describes an older picture.
    std::string ZipBmp;

    // An embedded archive that is valid but holds no single picture: Png stays empty,
    // ZipBmp keeps the text so saving loses nothing, and this says why.
    std::string PictureProblem;
    // The embedded text is damaged (not Base64, not an archive): the picture is lost, and
    // the caller leaves this backdrop out and says so, as for a missing picture file.
    bool PictureDamaged = false;

    // Older files name a picture on disk instead of embedding it. PicturePath is where it
    // was found: "fullpath" as written when that file exists, else the file-name part of
    // it in the project's folder. When PictureFileExists is false the caller reports
    // "FileNotFound" with PicturePath and leaves the image out.
    bool PictureOnDisk = false;
    std::string PicturePath;
    bool PictureFileExists = false;

    // New picture bytes: encodes them once, now, so later saves reuse the text.
    void setPicture(std::string png);
};

struct TProjectData {
    // Layers, shapes, print areas and memo. A read document is unchanged (FIsChanged
    // false, times zero) with FLastID recomputed over its shapes.
    TShapeList Document;
    std::vector<TBackdropRecord> Backdrops;
    // Reading only: how many duplicates (same place, same layer) the file holds, counted
    // as TShapeList::deleteDuplicates(true) counts them. The caller asks whether to delete.
    int DuplicateCount = 0;
};

// --- writing ---
// Print page offsets are kept in millimetres ("offset_mm" of each "printareas" element).
// Older versions read only "offset", as pixels of their print preview, so "offset" still
// carries every offset, at this many pixels per inch: a preview of the usual size.
inline constexpr double kPrintOffsetPixelsPerInch = 96;
// The whole file: byte-order mark, the JSON object, CR LF. Throws TProjectFileError for
// a value that cannot be stored (a NaN or infinite coordinate), naming shape and key.
std::string projectFileText(const TShapeList& document,
                            const std::vector<TBackdropRecord>& backdrops);
std::string projectFileText(const TProjectData& data);

// A project as it stands, taken in a moment so that its text can be made on another
// thread while the user goes on editing: the shapes are an undo snapshot's copies, which
// never change and are shared, not copied; the rest (layers, memo, print areas, pictures,
// the irons' texts) is small and copied.
struct TProjectSaveCopy {
    TShapeList Frame; // layers, memo and print areas; no shapes
    TUndoSnapshot Shapes;
    std::vector<TBackdropRecord> Backdrops;
    TIronTexts Irons;
};
// `shapes` must hold what `document` holds (the last snapshot of an edit).
TProjectSaveCopy projectSaveCopy(const TShapeList& document, const TUndoSnapshot& shapes,
                                 std::vector<TBackdropRecord> backdrops);
// The same text projectFileText gives for the document the copy was taken from.
std::string projectFileText(const TProjectSaveCopy& copy);
// Written to a temporary file and renamed over `path`: a failed save leaves the old file.
// Throws sv::TFileError or TProjectFileError.
void writeProjectFile(const std::string& path, const TShapeList& document,
                      const std::vector<TBackdropRecord>& backdrops);
void writeProjectFile(const std::string& path, const TProjectData& data);

// --- reading ---
// File bytes as UTF-8: a UTF-8 byte-order mark is dropped; text marked UTF-16 (little or
// big endian) is converted; text without a mark is taken as UTF-8 (the writer never
// writes anything else, and JSON has no other default). Throws TNotProjectFileError for
// UTF-16 that is cut off or holds unpaired surrogates.
std::string projectTextToUtf8(std::string_view bytes);

// Reads a project from the file's bytes. `projectFolder` is where pictures of older files
// are looked up when their full path no longer exists. `pallets` resolves shapes without
// a palette index, `irons` the irons of stitching holes (it may gain placeholders even
// when the read fails), `currentLineValues` are the values a shape record starts from.
// `multiLang` and `langId` name a default layer. Throws TProjectFileError (or
// TNotProjectFileError); invalid UTF-8 and malformed JSON count as not a project file.
TProjectData readProjectText(std::string_view bytes, const std::string& projectFolder,
                             const std::vector<TDrawPallet>& pallets, TPrickingIronGroups& irons,
                             const TLineValues& currentLineValues,
                             const TMultiLang* multiLang = nullptr,
                             const std::string& langId = "en");
// The same for a file; its folder is the project folder. Throws sv::TFileError when the
// file cannot be read.
TProjectData readProjectFile(const std::string& path, const std::vector<TDrawPallet>& pallets,
                             TPrickingIronGroups& irons, const TLineValues& currentLineValues,
                             const TMultiLang* multiLang = nullptr,
                             const std::string& langId = "en");

// Limits a project file must keep to be read; beyond them the file is refused before it
// is parsed, so a damaged or hostile file cannot exhaust memory.
inline constexpr size_t kMaxProjectFileBytes = size_t(1) << 30;
// Our files nest four deep (root, shapes, shape, point).
inline constexpr int kMaxJsonNesting = 64;
// Values in the whole file: several times the largest real drawing (tens of thousands
// of holes at some 55 values each).
inline constexpr size_t kMaxJsonValues = size_t(20) << 20;
