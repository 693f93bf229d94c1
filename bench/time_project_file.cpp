// Times reading a project file and writing it back, the two library calls alone (no
// meeting points, no window), for bench/large_drawing.sh:
//
//   time_project_file IN.svk OUT.svk
//
// prints "read SECONDS write SECONDS SHAPES" on one line. The reading resolves line types
// and irons as sorvik-cli does.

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
        writeProjectFile(argv[2], data);
        const auto t2 = clock::now();
        std::printf("read %.3f write %.3f %zu\n", std::chrono::duration<double>(t1 - t0).count(),
                    std::chrono::duration<double>(t2 - t1).count(), data.Document.count());
    } catch (const std::exception& e) {
        std::cerr << "time_project_file: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
