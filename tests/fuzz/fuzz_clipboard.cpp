// The clipboard file shared by the program's windows, read back by Paste.
#include "FuzzSupport.h"
#include "editor/ClipboardCommands.h"
#include "editor/SV_Editor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TScriptedPrompts prompts;
    static TSV_Editor* ed = [] {
        auto* e = new TSV_Editor(prompts);
        e->FDataFolder = fuzzFolder().string();
        return e;
    }();
    writeFuzzFile(TClipboardCommands::kClipboardFileName, fuzzText(data, size));
    prompts.Shown.clear();
    ed->clipboard().readClipboardFile();
    return 0;
}
