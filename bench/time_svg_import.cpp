// Times importing an SVG drawing without a window, for bench/large_drawing.sh:
//
//   time_svg_import IN.svg
//
// prints "read SECONDS shapes SECONDS add SECONDS SHAPES" on one line: reading the file
// into outlines, making the split shapes (duplicates left out), and adding them to an
// empty document as the import command does (one edit, with their meeting points).

#include "editor/SV_Editor.h"
#include "editor/SvgImportCommands.h"

#include <chrono>
#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: time_svg_import IN.svg\n";
        return 2;
    }
    try {
        using clock = std::chrono::steady_clock;
        auto seconds = [](auto d) { return std::chrono::duration<double>(d).count(); };
        const auto t0 = clock::now();
        const TSvgImport drawing = TSvgImport::fromFile(argv[1]);
        const auto t1 = clock::now();
        int id = 0;
        const auto shapes = drawing.shapes(TSvgImportMode::Split, drawing.width(), TLineValues{},
                                           [&id] { return ++id; });
        const auto t2 = clock::now();
        TScriptedPrompts prompts;
        TSV_Editor ed(prompts);
        const auto t3 = clock::now();
        const int added = importSvgDrawing(ed, drawing, TSvgImportMode::Split, drawing.width());
        const auto t4 = clock::now();
        std::cout << "read " << seconds(t1 - t0) << " shapes " << seconds(t2 - t1) << " add "
                  << seconds(t4 - t3) << " " << added << "\n";
        return shapes.size() == size_t(added) ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "time_svg_import: " << e.what() << "\n";
        return 1;
    }
}
