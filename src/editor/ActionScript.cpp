#include "editor/ActionScript.h"

#include "editor/CatalogCommands.h"
#include "editor/Mandala.h"
#include "editor/RepositoryCommands.h"
#include "editor/TextCommands.h"
#include "editor/TracingCommands.h"

#include "editor/CanvasInput.h"
#include "infra/NumberText.h"

#include <cmath>
#include <map>
#include <numbers>
#include <set>

namespace {

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos)
            break;
        start = p + 1;
    }
    return out;
}

void runSelect(TSV_Editor& ed, const std::string& item, const std::string& arg) {
    if (arg == "all") {
        ed.actSelectAllExecute();
        return;
    }
    if (arg == "none") {
        ed.deselectAll();
        return;
    }
    std::set<int32_t> ids;
    for (const std::string& part : split(arg, ',')) {
        int32_t id = 0;
        if (!sv::parseIntText(trim(part), id))
            throw TActionScriptError(item, "\"" + part + "\" is not a shape id");
        if (!ed.PathList.findById(id))
            throw TActionScriptError(item, "no shape has the id " + std::to_string(id));
        ids.insert(id);
    }
    ed.deselectAll();
    for (const auto& s : ed.PathList.shapes())
        if (ids.count(s->FID))
            s->FSelected = true;
}

void runMouse(TSV_Editor& ed, const std::string& item, const std::string& arg) {
    std::vector<std::string> xy = split(arg, ',');
    double x = 0, y = 0;
    if (xy.size() != 2 || !sv::parseRealText(trim(xy[0]), x) || !sv::parseRealText(trim(xy[1]), y))
        throw TActionScriptError(item, "expected mouse:X,Y in millimetres");
    ed.FMousePos = TPointF::fromDouble(x, y);
}

TPointF parsePoint(const std::string& item, const std::string& text) {
    std::vector<std::string> xy = split(text, ',');
    double x = 0, y = 0;
    if (xy.size() != 2 || !sv::parseRealText(trim(xy[0]), x) || !sv::parseRealText(trim(xy[1]), y))
        throw TActionScriptError(item, "expected X,Y in millimetres, not \"" + text + "\"");
    return TPointF::fromDouble(x, y);
}

TModifiers parseMods(const std::string& item, const std::string& text) {
    TModifiers m;
    if (trim(text).empty())
        return m;
    for (const std::string& raw : split(text, '+')) {
        std::string part = trim(raw);
        if (part == "shift")
            m.Shift = true;
        else if (part == "ctrl")
            m.Ctrl = true;
        else if (part == "alt")
            m.Alt = true;
        else
            throw TActionScriptError(item, "unknown modifier \"" + part + "\" (shift, ctrl, alt)");
    }
    return m;
}

// Mouse gestures go through the view exactly as the window's mouse events do.
void runClick(TSV_Editor& ed, const std::string& item, const std::string& arg, TMouseButton b) {
    size_t colon = arg.find(':');
    TPointF mm = parsePoint(item, arg.substr(0, colon));
    TMouseEvent ev;
    ev.Pos = ed.FViewState.realToScreen(mm);
    ev.Button = b;
    if (colon != std::string::npos)
        ev.Mods = parseMods(item, arg.substr(colon + 1));
    TCanvasInput& in = ed.input();
    in.mouseMove(TMouseEvent{ev.Pos, TMouseButton::Left, ev.Mods, false});
    in.mouseDown(ev);
    in.mouseUp(ev);
}

void runDrag(TSV_Editor& ed, const std::string& item, const std::string& arg) {
    std::vector<std::string> parts = split(arg, ':');
    if (parts.size() < 2 || parts.size() > 3)
        throw TActionScriptError(item, "expected drag:X1,Y1:X2,Y2[:MODS]");
    TPointF a = ed.FViewState.realToScreen(parsePoint(item, parts[0]));
    TPointF b = ed.FViewState.realToScreen(parsePoint(item, parts[1]));
    TModifiers mods = parts.size() == 3 ? parseMods(item, parts[2]) : TModifiers{};
    TCanvasInput& in = ed.input();
    in.mouseMove(TMouseEvent{a, TMouseButton::Left, mods, false});
    in.mouseDown(TMouseEvent{a, TMouseButton::Left, mods, false});
    // Through the middle, so the gesture is decided on the way as with a real mouse.
    TPointF mid{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    in.mouseMove(TMouseEvent{mid, TMouseButton::Left, mods, false});
    in.mouseMove(TMouseEvent{b, TMouseButton::Left, mods, false});
    in.mouseUp(TMouseEvent{b, TMouseButton::Left, mods, false});
}

void runKey(TSV_Editor& ed, const std::string& item, const std::string& arg) {
    static const std::pair<const char*, TKey> names[] = {
        {"Escape", TKey::Escape}, {"Enter", TKey::Enter},
        {"Delete", TKey::Delete}, {"Backspace", TKey::Backspace},
        {"Left", TKey::Left},     {"Right", TKey::Right},
        {"Up", TKey::Up},         {"Down", TKey::Down},
        {"F5", TKey::F5},         {"F6", TKey::F6},
        {"F7", TKey::F7},         {"F8", TKey::F8},
        {"F9", TKey::F9},         {"F10", TKey::F10}};
    // "key::" types a colon; otherwise the last colon separates the modifiers.
    std::string keyText = arg;
    std::string modText;
    size_t colon = arg.rfind(':');
    if (colon != std::string::npos && colon > 0) {
        keyText = arg.substr(0, colon);
        modText = arg.substr(colon + 1);
    }
    TKeyEvent ev;
    ev.Mods = parseMods(item, modText);
    bool named = false;
    for (const auto& [name, key] : names)
        if (keyText == name) {
            ev.Key = key;
            named = true;
        }
    if (!named) {
        if (keyText.size() != 1 || static_cast<unsigned char>(keyText[0]) >= 128)
            throw TActionScriptError(item, "expected one character or a key name");
        ev.Char = char32_t(keyText[0]);
    }
    ed.input().keyDown(ev);
    ed.input().keyUp(ev);
}

void runIron(TSV_Editor& ed, const std::string& item, const std::string& arg) {
    std::vector<std::string> parts = split(arg, ':');
    double pitch = 0;
    int32_t blades = 1;
    if (parts.size() < 2 || parts.size() > 3 || !sv::parseRealText(trim(parts[1]), pitch) ||
        (parts.size() == 3 && !sv::parseIntText(trim(parts[2]), blades)))
        throw TActionScriptError(item, "expected iron:BLADE:PITCH[:BLADES]");
    if (blades < 1)
        throw TActionScriptError(item, "the blade count must be 1 or more");
    TPrickingIronGroup* group =
        ed.FPrickingIronGroups.findPrickingIronGroup(trim(parts[0]), false, float(pitch));
    if (!group)
        throw TActionScriptError(item, "no pricking iron with that blade type and pitch");
    ed.selectPrickingIron(group->FPrickingIron.get(), blades);
}

void runView(TSV_Editor& ed, const std::string& item, const std::string& arg) {
    std::vector<std::string> parts = split(arg, ',');
    double scale = 0, x = 0, y = 0;
    if (parts.size() != 3 || !sv::parseRealText(trim(parts[0]), scale) ||
        !sv::parseRealText(trim(parts[1]), x) || !sv::parseRealText(trim(parts[2]), y))
        throw TActionScriptError(item, "expected view:SCALE,OFFX,OFFY");
    if (!(scale >= TViewState::kMinScale && scale <= TViewState::kMaxScale))
        throw TActionScriptError(item, "the scale must be from 0.5 to 200 pixels per mm");
    ed.FViewState.FScale = TPointF::fromDouble(scale, scale);
    ed.FViewState.FOffset = TPointF::fromDouble(x, y);
}

// type:TEXT - what is typed into the text box, confirmed as Enter confirms it.
void runType(TSV_Editor& ed, const std::string& item, const std::string& arg) {
    TTextCommands& t = ed.texts();
    if (t.state() == TTextCommands::TState::None)
        throw TActionScriptError(item, "no text is being typed: click with the text tool "
                                       "(tool:sbText) or on a text first");
    t.confirmText(arg);
}

// font:FAMILY,SIZE[,ROTATION[,TRACKING[,RADIUS]]] - the Text tab's values; a text under
// edit is laid out again with them.
void runFont(TSV_Editor& ed, const std::string& item, const std::string& arg) {
    std::vector<std::string> parts = split(arg, ',');
    TTextSettings s = ed.texts().FSettings;
    double v[4] = {s.FontSize, s.Rotation, s.Tracking, s.RadiusMm};
    if (parts.size() < 2 || parts.size() > 5 || trim(parts[0]).empty())
        throw TActionScriptError(item, "expected font:FAMILY,SIZE[,ROTATION[,TRACKING[,RADIUS]]]");
    for (size_t i = 1; i < parts.size(); ++i)
        if (!sv::parseRealText(trim(parts[i]), v[i - 1]))
            throw TActionScriptError(item, "\"" + trim(parts[i]) + "\" is not a number");
    if (!(v[0] > 0 && v[0] <= 1000))
        throw TActionScriptError(item, "the size must be above 0 and at most 1000 mm");
    if (!(v[2] >= 0.8 && v[2] <= 10))
        throw TActionScriptError(item, "the tracking must be from 0.8 to 10");
    if (!(v[3] >= 0 && v[3] <= 10000))
        throw TActionScriptError(item, "the radius must be from 0 to 10000 mm");
    if (!std::isfinite(v[1]))
        throw TActionScriptError(item, "the rotation must be a number");
    s.Family = trim(parts[0]);
    s.FontSize = float(v[0]);
    s.Rotation = float(v[1]);
    s.Tracking = float(v[2]);
    s.RadiusMm = float(v[3]);
    ed.texts().changeSettings(s);
}

// dim:OPTION,... - the Dimension tab: single, inside, arrow, reverse (each alone switches
// it on, NAME=0 or NAME=1 sets it), gap=MM, size=MM, precision=N, linetype=N (1-based).
void runDimension(TSV_Editor& ed, const std::string& item, const std::string& arg) {
    TDimensionSettings d = ed.texts().FDimension;
    for (const std::string& raw : split(arg, ',')) {
        const std::string opt = trim(raw);
        const size_t eq = opt.find('=');
        const std::string key = trim(opt.substr(0, eq));
        const std::string value = eq == std::string::npos ? "1" : trim(opt.substr(eq + 1));
        double v = 0;
        if (!sv::parseRealText(value, v))
            throw TActionScriptError(item, "\"" + value + "\" is not a number");
        bool* flag = key == "single"    ? &d.SingleLine
                     : key == "inside"  ? &d.TextInside
                     : key == "arrow"   ? &d.ArrowOnly
                     : key == "reverse" ? &d.TextReverse
                                        : nullptr;
        if (flag) {
            if (v != 0 && v != 1)
                throw TActionScriptError(item, key + " takes 0 or 1");
            *flag = v == 1;
        } else if (key == "gap" && v >= 0 && v <= 100) {
            d.GapMm = float(v);
        } else if (key == "size" && v >= 0.5 && v <= 200) {
            d.FontSize = float(v);
        } else if (key == "precision" && v >= 0 && v <= 6 && v == std::floor(v)) {
            d.Precision = int(v);
        } else if (key == "linetype" && v >= 1 && v <= ed.FPallet.count() && v == std::floor(v)) {
            d.PalletIndex = int(v) - 1;
        } else {
            throw TActionScriptError(item, "unknown option or value out of range: \"" + opt +
                                               "\" (single, inside, arrow, reverse, gap=0..100, "
                                               "size=0.5..200, precision=0..6, linetype=1.." +
                                               std::to_string(ed.FPallet.count()) + ")");
        }
    }
    ed.texts().FDimension = d;
}

// mandala:on, mandala:off, or options: sections=N, angle=DEG, center=X,Y, skip=0|1,
// guides=TEXT (blank-separated radii), multiplier=F, relative=0|1.
void runMandala(TSV_Editor& ed, const std::string& item, const std::string& arg) {
    TMandalaCommands& m = ed.mandala();
    if (arg == "on" || arg == "off") {
        m.setMode(arg == "on");
        return;
    }
    TMandalaSettings s = m.FSettings;
    std::vector<std::string> parts = split(arg, ',');
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string opt = trim(parts[i]);
        const size_t eq = opt.find('=');
        if (eq == std::string::npos)
            throw TActionScriptError(item, "expected on, off or NAME=VALUE options");
        const std::string key = trim(opt.substr(0, eq)), value = trim(opt.substr(eq + 1));
        double v = 0;
        if (key == "guides") {
            s.CircleTemplate = value;
            continue;
        }
        if (!sv::parseRealText(value, v))
            throw TActionScriptError(item, "\"" + value + "\" is not a number");
        if (key == "sections" && v >= 2 && v <= 36 && v == std::floor(v)) {
            s.Sections = int(v);
        } else if (key == "angle" && v >= -180 && v <= 180) {
            s.Rotation = float(v);
        } else if (key == "center" && i + 1 < parts.size()) {
            double y = 0;
            if (!sv::parseRealText(trim(parts[++i]), y))
                throw TActionScriptError(item, "center takes X,Y in mm");
            s.Center = TPointF::fromDouble(v, y);
        } else if ((key == "skip" || key == "relative") && (v == 0 || v == 1)) {
            (key == "skip" ? s.SkipIntersections : s.RelativeDiameter) = v == 1;
        } else if (key == "multiplier" && v >= 0.1 && v <= 100) {
            s.CircleFactor = float(v);
        } else {
            throw TActionScriptError(item, "unknown option or value out of range: \"" + opt +
                                               "\" (sections=2..36, angle=-180..180, "
                                               "center=X,Y, skip=0|1, guides=R R ..., "
                                               "multiplier=0.1..100, relative=0|1)");
        }
    }
    m.FSettings = s;
    m.readCircleTemplate();
}

// template:GUID-or-NAME places the template as "Add To Canvas" does;
// template:GUID-or-NAME@X,Y[,DEG] with its centre at the point, turned by DEG degrees.
void runTemplate(TSV_Editor& ed, const std::string& item, const std::string& arg) {
    const size_t atSign = arg.rfind('@');
    const std::string which = trim(arg.substr(0, atSign));
    const TSV_Path* t = ed.templates().repository().findTemplate(which);
    if (!t)
        throw TActionScriptError(item, "no template has that GUID or name");
    if (atSign == std::string::npos) {
        ed.templates().addTemplateToCanvas(*t);
        return;
    }
    std::vector<std::string> parts = split(arg.substr(atSign + 1), ',');
    double v[3] = {0, 0, 0};
    if (parts.size() < 2 || parts.size() > 3)
        throw TActionScriptError(item, "expected NAME@X,Y or NAME@X,Y,DEG");
    for (size_t i = 0; i < parts.size(); ++i)
        if (!sv::parseRealText(trim(parts[i]), v[i]) || !std::isfinite(v[i]))
            throw TActionScriptError(item, "\"" + parts[i] + "\" is not a number");
    const double a = v[2] * std::numbers::pi / 180;
    ed.templates().addTemplateToCanvas(*t, TPointF::fromDouble(v[0], v[1]),
                                       TPointF::fromDouble(std::cos(a), std::sin(a)));
}

// backdrop:FILE[,DPI] adds a tracing image as "Add a trace" does (every page of a PDF),
// the picture at DPI when given.
void runBackdrop(TSV_Editor& ed, const std::string& item, const std::string& arg) {
    std::string file = trim(arg);
    std::optional<double> dpi;
    if (const size_t comma = file.rfind(','); comma != std::string::npos) {
        double v = 0;
        if (sv::parseRealText(trim(file.substr(comma + 1)), v)) {
            if (!std::isfinite(v) || !(v > 0))
                throw TActionScriptError(item, "the DPI must be a number above 0");
            dpi = v;
            file = trim(file.substr(0, comma));
        }
    }
    if (file.empty())
        throw TActionScriptError(item, "expected backdrop:FILE or backdrop:FILE,DPI");
    if (!ed.tracing().addTracingImage(file))
        return; // the reason was shown as an error
    if (dpi) {
        TBackdrop* b = ed.tracing().chosenImage();
        b->setDPI(float(*dpi));
        b->addCurrentStateToUndo();
    }
}

// leather:GUID gives the leather to the selection; leather:none takes it off.
void runLeather(TSV_Editor& ed, const std::string& item, const std::string& arg) {
    const std::string which = trim(arg);
    TGuid guid;
    if (which != "none") {
        const std::optional<TGuid> g = TGuid::fromString(which);
        if (!g || !ed.catalog().dict().findCatalogItem(*g))
            throw TActionScriptError(item, "no leather of the catalog has that GUID");
        guid = *g;
    }
    if (ed.selectedShapes().empty())
        throw TActionScriptError(item, "nothing is selected");
    if (!ed.catalog().assignLeather(guid))
        throw TActionScriptError(item, "no selected shape took the leather");
}

} // namespace

void runActionScript(TSV_Editor& ed, TScriptedPrompts& prompts, const std::string& script) {
    for (const std::string& raw : split(script, ';')) {
        std::string item = trim(raw);
        if (item.empty())
            continue;
        if (item == "yes" || item == "no" || item == "cancel") {
            prompts.Answers.push_back(item == "yes"  ? TPromptAnswer::Yes
                                      : item == "no" ? TPromptAnswer::No
                                                     : TPromptAnswer::Cancel);
            continue;
        }
        size_t colon = item.find(':');
        std::string name = trim(item.substr(0, colon));
        std::optional<std::string> arg;
        if (colon != std::string::npos)
            arg = trim(item.substr(colon + 1));
        if (name == "select") {
            runSelect(ed, item, arg.value_or(""));
            continue;
        }
        if (name == "mouse") {
            runMouse(ed, item, arg.value_or(""));
            continue;
        }
        if (name == "tool") {
            std::optional<TToolKind> kind = toolByButton(arg.value_or(""));
            if (!kind)
                throw TActionScriptError(item, "unknown tool button");
            ed.input().selectTool(*kind);
            continue;
        }
        // Items that act through the canvas and the tabs: one that reports an error stops
        // the run, as a command that reports one does.
        using TItemRunner = void (*)(TSV_Editor&, const std::string&, const std::string&);
        static const std::map<std::string, TItemRunner, std::less<>> kItems = {
            {"click", [](TSV_Editor& e, const std::string& i,
                         const std::string& a) { runClick(e, i, a, TMouseButton::Left); }},
            {"rclick", [](TSV_Editor& e, const std::string& i,
                          const std::string& a) { runClick(e, i, a, TMouseButton::Right); }},
            {"drag", runDrag},
            {"key", runKey},
            {"iron", runIron},
            {"view", runView},
            {"type", runType},
            {"font", runFont},
            {"dim", runDimension},
            {"mandala", runMandala},
            {"template", runTemplate},
            {"backdrop", runBackdrop},
            {"leather", runLeather},
        };
        if (auto runner = kItems.find(name); runner != kItems.end()) {
            size_t errorsBefore = prompts.shownOf("error").size();
            runner->second(ed, item, arg.value_or(""));
            if (prompts.shownOf("error").size() > errorsBefore)
                throw TActionScriptError(item, prompts.shownOf("error").back().Text);
            continue;
        }
        if (!ed.actions().has(name))
            throw TActionScriptError(item, "unknown action");
        if (!ed.actions().isEnabled(name))
            throw TActionScriptError(item, "not available now");
        size_t inputsBefore = prompts.Inputs.size();
        if (arg)
            prompts.Inputs.push_back(*arg);
        size_t errorsBefore = prompts.shownOf("error").size();
        ed.actions().execute(name);
        if (prompts.shownOf("error").size() > errorsBefore)
            throw TActionScriptError(item, prompts.shownOf("error").back().Text);
        if (arg && prompts.Inputs.size() > inputsBefore) {
            prompts.Inputs.clear();
            throw TActionScriptError(item, "this action takes no argument");
        }
    }
}
