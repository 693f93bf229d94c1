// Builds the built-in template repository from data/templates/builtin_templates.txt:
// each outline is made at its exact size, written as a template file through the
// repository's own code (so the files are exactly what the program writes), the tree and
// the index are added, and the whole folder is zipped and written out as C++ source that
// the program compiles in.
//
//   make_templates DATA.txt OUT.cpp

#include "files/ZipArchive.h"
#include "infra/FileIO.h"
#include "library/TemplateRepository.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Line type 1's look, the first entry of the palette.
constexpr TAlphaColor kTemplateColor = 0xFF00FFFF;
constexpr float kTemplateThickness = 1.5f;
// A quarter circle as one cubic curve: the control points sit this far along the tangents.
constexpr double kKappa = 0.5522847498307936;

struct TLine {
    int Number = 0;
    int Depth = 0;
    std::string Kind;
    std::string Guid;
    std::vector<double> Numbers;
    std::string Name;
};

[[noreturn]] void fail(const TLine& line, const std::string& what) {
    throw std::runtime_error("line " + std::to_string(line.Number) + ": " + what);
}

std::vector<TLine> readData(const std::string& path) {
    std::stringstream in(sv::readFileBytes(path));
    std::vector<TLine> lines;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        if (text.empty() || text[0] == '#')
            continue;
        TLine line;
        line.Number = number;
        size_t indent = text.find_first_not_of(' ');
        if (indent % 2 != 0)
            fail(line, "indent by two blanks per folder level");
        line.Depth = int(indent / 2);
        std::string head = text.substr(indent);
        if (size_t colon = head.find(" : "); colon != std::string::npos) {
            line.Name = head.substr(colon + 3);
            head.resize(colon);
        }
        std::istringstream words(head);
        words >> line.Kind;
        if (line.Kind != "time")
            words >> line.Guid;
        for (std::string w; words >> w;) {
            if (line.Kind == "time") {
                line.Guid = w;
                continue;
            }
            try {
                line.Numbers.push_back(std::stod(w));
            } catch (const std::exception&) {
                fail(line, "\"" + w + "\" is not a number");
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::time_t entryTime(const TLine& line) {
    std::tm tm{};
    std::istringstream in(line.Guid);
    char dash1 = 0, dash2 = 0;
    in >> tm.tm_year >> dash1 >> tm.tm_mon >> dash2 >> tm.tm_mday;
    if (!in || dash1 != '-' || dash2 != '-')
        fail(line, "time is written YYYY-MM-DD");
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return timegm(&tm);
}

void rectangle(TPathData& d, double w, double h) {
    d.moveTo({0, 0});
    d.lineTo({float(w), 0});
    d.lineTo({float(w), float(h)});
    d.lineTo({0, float(h)});
    d.lineTo({0, 0});
}

void roundedRectangle(TPathData& d, double w, double h, double r) {
    const double k = r * (1 - kKappa);
    auto p = [](double x, double y) { return TPointF{float(x), float(y)}; };
    d.moveTo(p(r, 0));
    d.lineTo(p(w - r, 0));
    d.curveTo(p(w - k, 0), p(w, k), p(w, r));
    d.lineTo(p(w, h - r));
    d.curveTo(p(w, h - k), p(w - k, h), p(w - r, h));
    d.lineTo(p(r, h));
    d.curveTo(p(k, h), p(0, h - k), p(0, h - r));
    d.lineTo(p(0, r));
    d.curveTo(p(0, k), p(k, 0), p(r, 0));
}

// A sector with its tip at the top: two straight edges and the arc between them.
void fan(TPathData& d, double radius, double angleDeg) {
    const double half = angleDeg / 2 * std::numbers::pi / 180;
    const double down = std::numbers::pi / 2;
    TPathData arc;
    arc.addArc({0, 0}, float(radius), float(radius), down + half, -2 * half);
    d.moveTo({0, 0});
    for (size_t i = 0; i < arc.count(); ++i)
        d.append(i == 0 ? TPathPointKind::LineTo : arc[i].Kind, arc[i].Point);
    d.lineTo({0, 0});
}

std::unique_ptr<TSV_Path> outline(const TLine& line, int id) {
    auto shape =
        std::make_unique<TSV_Path>(0, kTemplateColor, kTemplateThickness, TDashStyle::Solid, id);
    const std::vector<double>& n = line.Numbers;
    auto need = [&](size_t count) {
        if (n.size() != count || std::any_of(n.begin(), n.end(), [](double v) { return v <= 0; }))
            fail(line, line.Kind + " takes " + std::to_string(count) + " positive numbers");
    };
    TPathData& d = shape->FData;
    if (line.Kind == "circle") {
        need(1);
        d.addEllipse(TRectF(0, 0, float(n[0]), float(n[0])));
    } else if (line.Kind == "ring") {
        need(2);
        if (n[1] >= n[0])
            fail(line, "the hole must be smaller than the disc");
        const double inset = (n[0] - n[1]) / 2;
        d.addEllipse(TRectF(0, 0, float(n[0]), float(n[0])));
        d.addEllipse(TRectF(float(inset), float(inset), float(inset + n[1]), float(inset + n[1])));
    } else if (line.Kind == "oval") {
        need(2);
        d.addEllipse(TRectF(0, 0, float(n[0]), float(n[1])));
    } else if (line.Kind == "rect") {
        need(2);
        rectangle(d, n[0], n[1]);
    } else if (line.Kind == "rounded") {
        need(3);
        roundedRectangle(d, n[0], n[1], n[2]);
    } else if (line.Kind == "fan") {
        need(2);
        fan(d, n[0], n[1]);
    } else {
        fail(line, "unknown kind \"" + line.Kind + "\"");
    }
    shape->resetBoundary();
    // Every template starts with the top-left corner of its bounds at the origin, as a
    // registered selection does.
    const TRectF b = shape->FData.outlineBounds();
    for (size_t i = 0; i < d.count(); ++i)
        d[i].Point = {d[i].Point.X - b.Left, d[i].Point.Y - b.Top};
    shape->resetBoundary();
    return shape;
}

std::string cppSource(const std::string& zip) {
    std::string out = "// Made by tools/make_templates from data/templates/builtin_templates.txt.\n"
                      "#include \"library/RepositoryZip.h\"\n\n"
                      "namespace {\nconst unsigned char kArchive[] = {";
    char buf[8];
    for (size_t i = 0; i < zip.size(); ++i) {
        if (i % 16 == 0)
            out += "\n   ";
        std::snprintf(buf, sizeof buf, " %u,", unsigned(static_cast<unsigned char>(zip[i])));
        out += buf;
    }
    out += "\n};\n} // namespace\n\nstd::string_view builtInRepositoryArchive() {\n"
           "    return {reinterpret_cast<const char*>(kArchive), sizeof kArchive};\n}\n";
    return out;
}

void build(const std::string& dataPath, const std::string& outPath) {
    const std::vector<TLine> lines = readData(dataPath);
    const fs::path work = fs::path(outPath).string() + ".work";
    fs::remove_all(work);
    TTemplateRepository repo((work / "repository").string());
    std::time_t time = 0;
    std::vector<TRepositoryTreeItem*> path{&repo.root()};
    int id = 0;
    for (const TLine& line : lines) {
        if (line.Kind == "time") {
            time = entryTime(line);
            continue;
        }
        const std::optional<TGuid> guid = TGuid::fromString(line.Guid);
        if (!guid)
            fail(line, "\"" + line.Guid + "\" is not a GUID");
        if (line.Kind == "root") {
            repo.root().FID = *guid;
            continue;
        }
        if (line.Depth + 1 > int(path.size()))
            fail(line, "indented deeper than its folder");
        path.resize(size_t(line.Depth) + 1);
        TRepositoryTreeItem& parent = *path.back();
        if (line.Kind == "folder") {
            TRepositoryTreeItem& folder = repo.newFolder(parent);
            folder.FID = *guid;
            folder.FName = line.Name;
            path.push_back(&folder);
            continue;
        }
        std::unique_ptr<TSV_Path> shape = outline(line, ++id);
        shape->FGUID = *guid;
        TSV_Path& t = repo.registerTemplate(std::move(shape), line.Name);
        if (&parent != &repo.root())
            repo.moveNodes({{nullptr, &t}}, parent);
    }
    if (time == 0)
        throw std::runtime_error("the data names no time");
    // Folders start folded; the root lists only what no folder holds.
    auto fold = [](auto&& self, TRepositoryTreeItem& f) -> void {
        f.FIsExpanded = false;
        for (auto& c : f.FTreeItems)
            self(self, *c);
    };
    for (auto& c : repo.root().FTreeItems)
        fold(fold, *c);
    repo.saveRepositoryTree();

    const std::string folder = repo.folder();
    std::vector<sv::TZipEntry> entries{{"repository/", {}, time}};
    auto add = [&](const std::string& name) {
        entries.push_back({"repository/" + name, sv::readFileBytes(folder + "/" + name), time});
    };
    add(std::string(TTemplateRepository::kIndexFileName));
    add(std::string(TTemplateRepository::kTreeFileName));
    for (const auto& t : repo.templates())
        add(t->FGUID.toString() + std::string(TTemplateRepository::kTemplateExtension));
    sv::writeFileAtomically(outPath, cppSource(sv::makeZipArchive(entries)));
    fs::remove_all(work);
    std::cout << "Built-in repository: " << repo.templates().size() << " templates\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_templates DATA.txt OUT.cpp\n";
        return 2;
    }
    try {
        build(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "make_templates: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
