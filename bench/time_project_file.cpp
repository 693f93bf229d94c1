// Times opening a project file and saving it back without a window, for
// bench/large_drawing.sh:
//
//   time_project_file IN.svk OUT.svk
//
// prints "read SECONDS open SECONDS write SECONDS SHAPES" on one line: reading the file
// (line types and irons resolved as sorvik-cli does), the whole opening (reading and
// finding the meeting points of the shapes, as the editor does when it opens a file) and
// writing the file.

#include "document/Crossings.h"
#include "document/LinePalette.h"
#include "files/ProjectFile.h"
#include "stitching/PrickingIron.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: time_project_file IN.svk OUT.svk\n";
        return 2;
    }
    try {
        using clock = std::chrono::steady_clock;
        TLinePalette pallet;
        TPrickingIronGroups irons;
        irons.createSystemPrickingIrons(false, "en");
        const auto t0 = clock::now();
        TProjectData data =
            readProjectFile(argv[1], pallet.entries(), irons, pallet.currentLineValues());
        const auto t1 = clock::now();
        TDocumentCrossings crossings(data.Document);
        crossings.addAllInOrder();
        const auto t2 = clock::now();
        writeProjectFile(argv[2], data);
        const auto t3 = clock::now();
        auto seconds = [](auto d) { return std::chrono::duration<double>(d).count(); };
        std::printf("read %.3f open %.3f write %.3f %zu\n", seconds(t1 - t0), seconds(t2 - t0),
                    seconds(t3 - t2), data.Document.count());
    } catch (const std::exception& e) {
        std::cerr << "time_project_file: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
