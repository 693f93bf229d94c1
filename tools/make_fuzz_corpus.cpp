// make_fuzz_corpus OUT_DIR: small valid files of every kind the program reads, written by
// the program's own writers, as the seed corpora of the fuzz targets (tests/fuzz/corpus).
// Run it again when a file format changes.
#include "editor/ClipboardCommands.h"
#include "editor/SV_Editor.h"
#include "editor/StitchCommands.h"
#include "files/OptionsFile.h"
#include "files/PictureArchive.h"
#include "files/PrickingIronsFile.h"
#include "files/ProjectFile.h"
#include "files/ZipArchive.h"
#include "generators/LetterStamps.h"
#include "infra/BuiltinTranslations.h"
#include "infra/FileIO.h"
#include "library/Catalog.h"
#include "library/TemplateRepository.h"
#include "output/ExportDrawing.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

void put(const fs::path& dir, const std::string& name, std::string_view bytes) {
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string readAll(const fs::path& p) {
    return sv::readFileBytes(p.string());
}

// A 2 x 2 PNG, as a picture inside a file would be.
const std::string kPng =
    std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\2\0\0\0\2\x08\x02\0\0\0\xfd\xd4\x9as"
                "\0\0\0\x16IDATx\x9c"
                "c\xf8\xcf\xc0\xf0\x9f\x81\x81\xe1?\x03\x03\x03\0\x1a\xf5\x03\xfd"
                "\xc3\xc5\xa0\x8c\0\0\0\0IEND\xae"
                "B`\x82",
                83);

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_corpus OUT_DIR\n";
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path scratch = fs::temp_directory_path() / "sorvik-fuzz-corpus";
    fs::remove_all(scratch);
    fs::create_directories(scratch);

    // A small drawing made with the session: lines, an arc, a circle, a hole row, a text.
    TScriptedPrompts prompts;
    TSV_Editor ed(prompts);
    ed.FDataFolder = scratch.string();
    auto add = [&](auto build) {
        auto s = ed.newShape();
        build(*s);
        return &ed.addShape(s, ed.FActiveLayer);
    };
    TSV_Path* a = add([](TSV_Path& s) { s.drawLinePath({0, 0}, {40, 0}); });
    add([](TSV_Path& s) { s.drawLinePath({40, 0}, {40, 20}); });
    add([](TSV_Path& s) { s.drawArcPath({20, 20}, {20, 20}, {40, 20}, {0, 20}, 180); });
    add([](TSV_Path& s) { s.drawEllipsePath({20, 10}, 8, 8); });
    add([](TSV_Path& s) { s.drawBezierPath({0, 0}, {5, -10}, {15, -10}, {20, 0}); });
    ed.takeUndoSnapshot();
    ed.stitches().routeClick({0, 0});
    ed.stitches().routeClick({40, 0});
    const std::string project = projectFileText(ed.PathList, ed.backdropRecords());
    put(out / "project", "drawing.svk", project);

    // Options and irons as the window writes them.
    writeOptionsFile((scratch / "options.ini").string(), ed.FOptions, ed.FPallet);
    put(out / "options", "options.ini", readAll(scratch / "options.ini"));
    sv::savePrickingIronGroups((scratch / "irons.svkp").string(), ed.FPrickingIronGroups);
    put(out / "irons", "irons.svkp", readAll(scratch / "irons.svkp"));

    // A repository with one template: its template file, tree and index, each with the
    // first byte that makes the fuzz target write it under its own name.
    {
        TTemplateRepository repo((scratch / "repository").string());
        auto t = a->createCopy();
        t->drawLinePath({0, 0}, {10, 0});
        t->FShapeType = TSV_Path::kOther;
        repo.registerTemplate(std::move(t), "Strap end");
        repo.saveRepositoryIndex();
        repo.saveRepositoryTree();
        for (const auto& e : fs::directory_iterator(scratch / "repository")) {
            const std::string name = e.path().filename().string();
            const char kind = name.ends_with(".svkr") ? 0 : name.ends_with(".json") ? 1 : 2;
            put(out / "templates", name, std::string(1, kind) + readAll(e.path()));
        }
    }

    // A shop with one leather, as its file and as an export (first byte: which reader).
    {
        TSV_CatalogShop shop;
        shop.FName = "Tannery";
        auto brand = std::make_unique<TSV_CatalogGroup>();
        brand->FName = "Vegetable tanned";
        auto leather = std::make_unique<TSV_Catalog>();
        leather->FName = "Natural 2 mm";
        leather->setTexture(kPng);
        brand->FItems.push_back(std::move(leather));
        shop.FItems.push_back(std::move(brand));
        put(out / "catalog", "shop.json", "\x01" + shopFileText(shop, "3.0.2"));
        put(out / "catalog", "export.ctlg", std::string(1, '\0') + exportFileText(shop, "3.0.2"));
    }

    // The first lines of the built-in translation table.
    {
        const std::string_view table = builtinTranslationTable();
        size_t cut = 0;
        for (int lines = 0; lines < 12 && cut != std::string_view::npos; ++lines)
            cut = table.find('\n', cut + 1);
        put(out / "translations", "table.tsv", table.substr(0, cut));
    }

    // The drawing exported as SVG, and a hand-written one with the forms import handles.
    {
        TExportOptions opt;
        opt.chkSVG_Out_Text = true;
        exportDrawing(ed.PathList, ed.FPallet.entries(), opt, TExportFormat::Svg,
                      (scratch / "drawing.svg").string(), {});
        put(out / "svg", "drawing.svg", readAll(scratch / "drawing.svg"));
        put(out / "svg", "forms.svg",
            R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="100mm" height="50mm" viewBox="0 0 200 100">)SVG"
            R"SVG(<style>.a{stroke:red}</style><g transform="translate(10,5) rotate(30 5 5) scale(2)">)SVG"
            R"SVG(<rect class="a" x="1" y="2" width="30" height="20" rx="3"/><circle cx="5" cy="5" r="4"/>)SVG"
            R"SVG(<ellipse cx="9" cy="9" rx="3" ry="2"/><polygon points="0 0 10 0 10 10"/>)SVG"
            R"SVG(<path d="M0 0 L10 0 C 12 3 14 3 16 0 Q 20 5 24 0 A 5 5 0 0 1 30 0 Z"/>)SVG"
            R"SVG(<text x="5" y="40" font-size="8">Tag<tspan x="30">line</tspan></text></g>)SVG"
            R"SVG(<defs><path id="p" d="M0 0 H5 V5"/></defs><use href="#p" x="50"/>)SVG"
            R"SVG(<svg x="60" y="0" width="20" height="20" viewBox="0 0 10 10"><line x1="0" y1="0" x2="10" y2="10"/></svg></svg>)SVG");
    }

    put(out / "path_text", "curves.txt",
        "M 0,0 L 10,0 C 12,3 14,3 16,0 Z M 5 5 h 3 v 3 q 2 2 4 0 t 4 0 a 5 5 0 1 0 10 0 s 1 1 2 2 "
        "z");
    put(out / "path_text", "drawing.txt", a->FData.toText());
    for (const char* e : {"100*0.98", "(3+4)*2-1/8", "sqrt(2)*10", "1,5+2", "-3.25/0.5"})
        put(out / "expression",
            std::string("e") + std::to_string(std::hash<std::string>{}(e) % 100000) + ".txt", e);

    // The clipboard as Copy writes it.
    ed.actSelectAllExecute();
    ed.clipboard().actCopyToClipboardExecute();
    put(out / "clipboard", "copied_shapes.json",
        readAll(scratch / TClipboardCommands::kClipboardFileName));

    // A picture inside a file (Base64 of a zip), and a zip archive.
    put(out / "pictures", "picture.txt", sv::encodePictureText(kPng));
    put(out / "pictures", "archive.zip",
        sv::makeZipArchive({{"a/", "", 0}, {"a/picture.png", kPng, 0}, {"notes.txt", "hello", 0}}));

    // Letter stamp sets.
    {
        TLetterStampFile f;
        f.Gap = 1.5f;
        TLetterStampSet set;
        set.Name = "Craft 7mm";
        set.Stamps = {{"A", 4, 5}, {"B", 5, 1}, {" ", 3, 5}, {"\xC3\xA9", 4, 2}};
        f.Sets.push_back(set);
        put(out / "letter_stamps", "scrt_fontsets.svls", letterStampFileText(f));
    }
    fs::remove_all(scratch);
    std::cout << "Wrote the seed corpora to " << out.string() << "\n";
    return 0;
}
