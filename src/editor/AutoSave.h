#pragma once

#include "document/ShapeList.h"

#include <chrono>
#include <string>

class TSV_Editor;

// Keeps the user's work safe between saves. The window's timer calls tick() every
// second; a few seconds after the last edit the project is written either into its own
// file (when the user chose automatic saving, option FUseAutoSave, and the project has
// a name) or into a recovery file in the data folder. An automatic save never counts as
// the user saving: the project stays changed, so closing still asks.
//
// A recovery file outlives a crash or a forced end; the next start-up takes it back as
// an unnamed, changed project (recoverAtStartup). Saving or consciously discarding the
// work removes it.
class TAutoSave {
public:
    using TTime = TShapeList::TTime;
    // How long the user must have paused, and how long ago the last save must be.
    static constexpr std::chrono::seconds kQuietTime{3};

    // Draws FRandomStr.
    explicit TAutoSave(TSV_Editor& editor);

    // Decimal text of a number from 0 to 9999 drawn once per session: windows sharing a
    // data folder write different recovery files. Tests may set it.
    std::string FRandomStr;

    // The data folder + "/autosave_" + FRandomStr + ".tmp"; empty without a data folder.
    std::string recoveryFilePath() const;

    // One timer tick at time `now`. Saves when the project is changed since the last save
    // and both the last edit and the last save are at least kQuietTime ago. Afterwards,
    // whether or not the write succeeded, the file name is the user's again and the
    // project is still changed. Returns true when a file was written.
    bool tick(TTime now);

    // Deletes this session's recovery file if it exists.
    void removeRecoveryFile();

    // Takes back the first recovery file in the data folder that loads: it is first
    // renamed to "delete_anytime..." (so a file that crashes the loader is not read at
    // every start), loaded, then deleted; the project is unnamed and changed. A file that
    // cannot be loaded is reported and left under its new name. True when one was taken.
    bool recoverAtStartup();

private:
    TSV_Editor& FEd;
    // A failed write is retried every second; its error box is shown only once until a
    // write succeeds again, and not again while that box is still open.
    bool FFailureReported = false;
    bool FInTick = false;
};
