// Rules for the JSON UI descriptions.
#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <set>

#include "ResourceChecks.h"
#include "ResourceContract.h"

namespace restest {

namespace {

using Value = rapidjson::Value;

// The only values accepted for "class"; checkUiDescription reports any other class name, and
// kindOf joins the name into its kind string, as in "K:PictureFrame".
const std::set<std::string> kClasses = {"CountryListItemNode", "PictureFrame", "PictureDetails", "LevelStatistic",
                                        "RestoreToolSelector", "OptionsScreen", "FlaskLiquid", "MuseumStatistic",
                                        "NewUserPopup", "ChooseUserScreen"};

// Returns an empty string both when the member is missing and when it is not a string, so callers
// cannot tell an absent "name" from an empty one. The length-aware constructor keeps any embedded
// NUL bytes.
std::string str(const Value& e, const char* key) {
    auto it = e.FindMember(key);
    return (it != e.MemberEnd() && it->value.IsString()) ? std::string(it->value.GetString(), it->value.GetStringLength())
                                                         : std::string();
}

// The builder the loader picks, by its precedence.
std::string kindOf(const Value& e) {
    // The order of these tests is the precedence: an element with both "label" and "tex" counts as
    // a label, one with "button" and "class" as a button. An element with none of these keys is a
    // plain container "P".
    if (e.HasMember("label")) return "L";
    if (e.HasMember("button")) return "B";
    if (e.HasMember("checkbox")) return "C";
    if (e.HasMember("selector")) return "SEL";
    if (e.HasMember("progress")) return "G";
    if (e.HasMember("list")) return "PH";
    if (e.HasMember("tex")) return "T";
    if (e.HasMember("reference")) return "R";
    if (e.HasMember("class")) return "K:" + str(e, "class");
    return "P";
}

// A texture part is an image with a "state", the form a button's or check box's normal, selected
// or disabled images take inside its "nodes".
bool isTexturePart(const Value& e) { return e.HasMember("tex") && e.HasMember("state"); }
// A title part is a label without an image of its own.
bool isTitlePart(const Value& e) { return e.HasMember("label") && !e.HasMember("tex"); }

// Null both when "nodes" is absent and when it is not an array, so callers can walk children with
// no further type checks.
const Value* nodesOf(const Value& e) {
    auto it = e.FindMember("nodes");
    return (it != e.MemberEnd() && it->value.IsArray()) ? &it->value : nullptr;
}

// Pre-order walk. `widgetPart` is set for the direct members of a button's or check box's
// "nodes"; `underSheet` once an ancestor (or the element) carries "sheet".
using Visit = std::function<void(const Value& e, const std::string& path, bool widgetPart, bool underSheet)>;
// Paths join names with "/"; an unnamed element at index 2 under "/Menu" gets "/Menu/#2".
// Non-object entries are skipped but still use up an index. Each element is visited before its
// children, and the widget-part flag holds only one level deep: a button's children get true,
// their own children get it again only if that child is itself a button or check box.
void walk(const Value& nodes, const std::string& path, bool widgetParts, bool underSheet, const Visit& visit) {
    // A value that is not an array yields no visits and no problem; the caller reports a malformed
    // "nodes" itself.
    if (!nodes.IsArray()) return;
    for (rapidjson::SizeType i = 0; i < nodes.Size(); ++i) {
        const Value& e = nodes[i];
        if (!e.IsObject()) continue;
        std::string name = str(e, "name");
        std::string here = path + "/" + (name.empty() ? "#" + std::to_string(i) : name);
        // Once an element carries "sheet", the flag stays true for its whole subtree.
        bool sheet = underSheet || e.HasMember("sheet");
        visit(e, here, widgetParts, sheet);
        if (const Value* kids = nodesOf(e)) {
            std::string k = kindOf(e);
            walk(*kids, here, k == "B" || k == "C", sheet, visit);
        }
    }
}

// Depth-first, pre-order: the first object with a matching name and no "reference" wins. A
// matching element that has "reference" is passed over, but its children are still searched.
const Value* findFirst(const Value& nodes, const std::string& name) {
    if (!nodes.IsArray()) return nullptr;
    for (const auto& e : nodes.GetArray()) {
        if (!e.IsObject()) continue;
        if (str(e, "name") == name && !e.HasMember("reference")) return &e;
        if (const Value* kids = nodesOf(e)) {
            if (const Value* f = findFirst(*kids, name)) return f;
        }
    }
    return nullptr;
}

// An element's frame as written in the description: x and y of its top-left corner inside the
// parent, y growing down.
struct Frame4 {
    double x, y, w, h;
};
// All four keys must be numbers; if any is missing or not numeric, f is left untouched and false
// is returned, which is why callers start from Frame4{}.
bool frameOf(const Value& e, Frame4& f) {
    for (const char* k : {"x", "y", "w", "h"}) {
        auto it = e.FindMember(k);
        if (it == e.MemberEnd() || !it->value.IsNumber()) return false;
    }
    f = {e["x"].GetDouble(), e["y"].GetDouble(), e["w"].GetDouble(), e["h"].GetDouble()};
    return true;
}

// Resolves "tex" values of one folder to image sizes, caching frame lists.
class ImageResolver {
public:
    // Keeps references to the tree and the problem list, so both must outlive the resolver; every
    // "tex" is resolved inside `folder`.
    ImageResolver(const Tree& tree, std::string folder, Problems& p) : _tree(tree), _folder(std::move(folder)), _p(p) {}

    // Two forms: "name.png" with no slash is a file of the folder, and its size comes from the
    // image header; "sheet/frame" looks the frame up in folder/sheet_atlas.xml, with anything
    // after a second slash dropped, so "icons/star/x" reads frame "star" of sheet "icons". On
    // failure one problem is added against the folder's ccnode.json, false is returned and w and h
    // keep their values.
    bool size(const std::string& tex, const std::string& where, int& w, int& h) {
        std::string file = _folder + "/ccnode.json";
        auto slash = tex.find('/');
        if (slash == std::string::npos) {
            std::string rel = _folder + "/" + tex;
            if (!_tree.exists(rel)) {
                _p.add(file, where + ": image '" + tex + "' is not a file of " + _folder);
                return false;
            }
            // imageInfo's own messages are dropped so that a bad image yields the single message
            // below.
            Problems quiet;
            auto info = imageInfo(_tree, rel, quiet);
            if (!info) {
                _p.add(file, where + ": image '" + tex + "' is not a PNG or JPEG");
                return false;
            }
            w = info->width;
            h = info->height;
            return true;
        }
        std::string sheet = tex.substr(0, slash), frame = tex.substr(slash + 1);
        auto rest = frame.find('/');
        // Only the first segment after the sheet name is the frame name.
        if (rest != std::string::npos) frame = frame.substr(0, rest);
        const FrameList* list = this->list(sheet);
        if (!list) {
            _p.add(file, where + ": sheet '" + sheet + "' of '" + tex + "' has no " + sheet + "_atlas.xml and " + sheet +
                             "_atlas.png in " + _folder);
            return false;
        }
        auto it = list->frames.find(frame);
        if (it == list->frames.end()) {
            _p.add(file, where + ": frame '" + frame + "' is not in " + _folder + "/" + sheet + "_atlas.xml");
            return false;
        }
        w = it->second.w;
        h = it->second.h;
        return true;
    }

private:
    // The result of each sheet is cached, a failure as nullopt, so a sheet is loaded at most once;
    // every later "tex" naming a failed sheet still gets its own problem in size(). The PNG is
    // only tested for existence here, not read.
    const FrameList* list(const std::string& sheet) {
        auto it = _lists.find(sheet);
        if (it != _lists.end()) return it->second ? &*it->second : nullptr;
        std::string xml = _folder + "/" + sheet + "_atlas.xml", png = _folder + "/" + sheet + "_atlas.png";
        std::optional<FrameList> l;
        if (_tree.exists(xml) && _tree.exists(png)) {
            Problems quiet;
            l = loadFrameList(_tree, xml, quiet);
        }
        // The pointer returned points into the map; std::map never moves its nodes, so it stays
        // valid while later sheets are added.
        auto& slot = _lists[sheet];
        slot = l;
        return slot ? &*slot : nullptr;
    }

    const Tree& _tree;
    std::string _folder;
    Problems& _p;
    std::map<std::string, std::optional<FrameList>> _lists;
};

// Each broken rule adds its own problem, so one label can report several; only a non-object label
// stops at once. "c", "w", "h", "ha" and "va" are optional, but when present they must have the
// right form.
void checkLabelObject(const Value& label, const std::string& file, const std::string& where, Problems& p) {
    if (!label.IsObject()) {
        p.add(file, where + ": \"label\" is not an object");
        return;
    }
    std::string t = str(label, "t");
    if (t != "ttf") p.add(file, where + ": label type \"t\" must be \"ttf\", not \"" + t + "\"");
    std::string f = str(label, "f");
    if (f != "Arial" && f != "ArialBold") p.add(file, where + ": label font \"f\" must be Arial or ArialBold");
    auto s = label.FindMember("s");
    if (s == label.MemberEnd() || !s->value.IsInt() || s->value.GetInt() <= 0) p.add(file, where + ": label size \"s\" must be a positive integer");
    if (label.HasMember("c")) {
        std::string c = str(label, "c");
        // Nine digits split into three parts, e.g. "255128000" gives 255, 128 and 0 and passes,
        // while "256000000" fails. Digits are checked before std::stoi runs, so it cannot throw.
        bool ok = c.size() == 9 && std::all_of(c.begin(), c.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
        if (ok) {
            for (int i = 0; i < 3; ++i) ok = ok && std::stoi(c.substr(static_cast<std::size_t>(i) * 3, 3)) <= 255;
        }
        if (!ok) p.add(file, where + ": label colour \"c\" must be nine digits RRRGGGBBB, each part 0..255");
    }
    for (const char* k : {"w", "h"}) {
        if (label.HasMember(k) && !label[k].IsNumber()) p.add(file, where + ": label \"" + std::string(k) + "\" must be a number");
    }
    std::string ha = str(label, "ha"), va = str(label, "va");
    if (label.HasMember("ha") && ha != "l" && ha != "r" && ha != "c") p.add(file, where + ": \"ha\" must be l, r or c");
    if (label.HasMember("va") && va != "t" && va != "b" && va != "c") p.add(file, where + ": \"va\" must be t, b or c");
}

}  // namespace

// Loads the folder's ccnode.json, giving up with a problem if the root has no "nodes" array, then
// visits every element pre-order and adds one problem per broken rule, resolving every image
// through a shared ImageResolver so each sheet is read once per file.
void checkUiDescription(const Tree& tree, const std::string& folder, Problems& p) {
    const std::string file = folder + "/ccnode.json";
    auto doc = loadJson(tree, file, p);
    if (!doc) return;
    auto nodes = doc->FindMember("nodes");
    if (nodes == doc->MemberEnd() || !nodes->value.IsArray()) {
        p.add(file, "has no \"nodes\" array");
        return;
    }
    ImageResolver images(tree, folder, p);
    walk(nodes->value, "", false, false, [&](const Value& e, const std::string& path, bool widgetPart, bool) {
        auto nm = e.FindMember("name");
        if (nm == e.MemberEnd() || !nm->value.IsString()) p.add(file, path + ": element without a string \"name\"");
        std::string kind = kindOf(e);
        // Texture and title parts directly inside a button or check box are sized by the widget,
        // so they need no x, y, w and h; every other element must carry all four as numbers.
        bool builtFrame = !(widgetPart && (isTexturePart(e) || isTitlePart(e)));
        Frame4 fr{};
        if (builtFrame && !frameOf(e, fr)) p.add(file, path + ": needs numeric \"x\", \"y\", \"w\" and \"h\"");
        if (e.HasMember("tag") && !e["tag"].IsInt()) p.add(file, path + ": \"tag\" must be an integer literal");
        if (e.HasMember("r") && !e["r"].IsString()) p.add(file, path + ": \"r\" must be a string");
        if (e.HasMember("o") && (!e["o"].IsNumber() || e["o"].GetDouble() < 0 || e["o"].GetDouble() > 1)) {
            p.add(file, path + ": \"o\" must be a number in 0..1");
        }
        if (e.HasMember("nodes") && !e["nodes"].IsArray()) p.add(file, path + ": \"nodes\" must be an array");
        if (e.HasMember("class") && !kClasses.count(str(e, "class"))) {
            p.add(file, path + ": class \"" + str(e, "class") + "\" is not one of the registered classes");
        }
        if (e.HasMember("anchor")) p.add(file, path + ": \"anchor\" is not used in our descriptions");
        if (e.HasMember("reference")) p.add(file, path + ": \"reference\" is not used in our descriptions");
        if (e.HasMember("label")) checkLabelObject(e["label"], file, path, p);
        // Buttons accept three part states and check boxes two. Every texture part's image is
        // resolved, so a missing selected or disabled image is reported too, and the first
        // "normal" part is kept for the size check, which only buttons with a frame of their own
        // get.
        if (kind == "B" || kind == "C") {
            const Value* parts = nodesOf(e);
            const Value* normal = nullptr;
            if (parts) {
                for (const auto& part : parts->GetArray()) {
                    if (!part.IsObject() || !isTexturePart(part)) continue;
                    std::string state = str(part, "state");
                    bool known = kind == "B" ? (state == "normal" || state == "selected" || state == "disabled")
                                             : (state == "normal" || state == "selected");
                    if (!known) p.add(file, path + ": part state \"" + state + "\" is not one the loader reads");
                    if (state == "normal" && !normal) normal = &part;
                    int w = 0, h = 0;
                    images.size(str(part, "tex"), path + "/" + str(part, "name"), w, h);
                }
            }
            if (!normal) {
                p.add(file, path + ": a " + std::string(kind == "B" ? "button" : "check box") + " needs \"nodes\" with a \"normal\" image part");
            } else if (kind == "B" && builtFrame) {
                int w = 0, h = 0;
                // Frame sizes are doubles compared to integer image sizes, so a 120 x 40 button
                // whose normal image is 120 x 42 is reported.
                if (images.size(str(*normal, "tex"), path, w, h) && (fr.w != w || fr.h != h)) {
                    p.add(file, path + ": button is " + std::to_string(static_cast<int>(fr.w)) + "x" + std::to_string(static_cast<int>(fr.h)) +
                                    " but its normal image is " + std::to_string(w) + "x" + std::to_string(h));
                }
            }
        }
        // Images and progress bars outside widgets need a non-empty "tex" whose image size equals
        // their frame; a failed resolve has already added its problem, so no size message follows
        // it.
        if ((kind == "T" || kind == "G") && !widgetPart) {
            int w = 0, h = 0;
            std::string tex = str(e, "tex");
            if (tex.empty()) p.add(file, path + ": \"tex\" must be a non-empty string");
            else if (images.size(tex, path, w, h) && builtFrame && (fr.w != w || fr.h != h)) {
                p.add(file, path + ": frame is " + std::to_string(static_cast<int>(fr.w)) + "x" + std::to_string(static_cast<int>(fr.h)) +
                                " but image '" + tex + "' is " + std::to_string(w) + "x" + std::to_string(h));
            }
        } else if (widgetPart && e.HasMember("tex") && !isTexturePart(e)) {
            // Inside a widget, an element with an image but no "state" is neither a texture part
            // nor something the check accepts.
            p.add(file, path + ": an image inside a button must sit inside a plain part");
        }
    });
}

// Picks ccnode.json files under ui/, Minigames/ and intro/; the length test makes sure a folder
// name comes before "/ccnode.json", which is then cut off, so "ui/Map/ccnode.json" checks the
// folder "ui/Map".
void checkUiDescriptions(const Tree& tree, Problems& p) {
    for (const std::string& f : tree.files()) {
        bool ui = f.rfind("ui/", 0) == 0 || f.rfind("Minigames/", 0) == 0 || f.rfind("intro/", 0) == 0;
        if (ui && f.size() > 12 && f.compare(f.size() - 12, 12, "/ccnode.json") == 0) checkUiDescription(tree, f.substr(0, f.size() - 12), p);
    }
}

// Each lookup names an element that code asks for, found either anywhere by name (first match via
// findFirst) or among the direct children of a named parent, optionally by tag, where a tag below
// 0 means any tag. The element found must be built as the kind the code expects. Each document is
// loaded once; a failed load is cached as null, so it is reported once and its lookups are
// skipped.
void checkLookups(const Tree& tree, Problems& p) {
    std::map<std::string, std::unique_ptr<rapidjson::Document>> docs;
    for (const Lookup& l : lookups()) {
        std::string file = l.folder + "/ccnode.json";
        if (!docs.count(l.folder)) docs[l.folder] = loadJson(tree, file, p);
        const rapidjson::Document* doc = docs[l.folder].get();
        if (!doc || !doc->HasMember("nodes")) continue;
        const Value& nodes = (*doc)["nodes"];
        const Value* found = nullptr;
        if (l.parent.empty()) {
            found = findFirst(nodes, l.name);
            if (!found) {
                p.add(file, "createNode(\"" + l.name + "\") finds no element");
                continue;
            }
        } else {
            const Value* parent = findFirst(nodes, l.parent);
            if (!parent) {
                p.add(file, "no element \"" + l.parent + "\" to hold \"" + l.name + "\"");
                continue;
            }
            if (const Value* kids = nodesOf(*parent)) {
                for (const auto& k : kids->GetArray()) {
                    if (!k.IsObject() || str(k, "name") != l.name) continue;
                    // With a parent, the tag picks among same-named children; without one, the tag
                    // is checked afterwards on the element found by name.
                    if (l.tag >= 0 && !(k.HasMember("tag") && k["tag"].IsInt() && k["tag"].GetInt() == l.tag)) continue;
                    found = &k;
                    break;
                }
            }
            if (!found) {
                p.add(file, "\"" + l.name + "\"" + (l.tag >= 0 ? " with tag " + std::to_string(l.tag) : std::string()) +
                                " is not a direct child of \"" + l.parent + "\"");
                continue;
            }
        }
        std::string kind = kindOf(*found);
        if (kind != l.kind) p.add(file, "\"" + l.name + "\" is built as " + kind + " but code needs " + l.kind);
        if (l.parent.empty() && l.tag >= 0 && !(found->HasMember("tag") && (*found)["tag"].GetInt() == l.tag)) {
            p.add(file, "\"" + l.name + "\" needs tag " + std::to_string(l.tag));
        }
    }
    // The tool bar: buttons tagged 1..5, nothing else below tag 10; each button's part
    // "objects" holds the hidden glow (tag 1), the badge and the count label.
    if (docs.count("ui/Game") && docs["ui/Game"]) {
        // Children tagged 10 or more and untagged children are ignored; every child tagged below
        // 10 must be a button tagged 1 to 5 with its "objects" part complete.
        const Value* bar = findFirst((*docs["ui/Game"])["nodes"], "RestoreTools");
        std::set<int> tags;
        if (bar && nodesOf(*bar)) {
            for (const auto& k : nodesOf(*bar)->GetArray()) {
                if (!k.IsObject() || !k.HasMember("tag") || !k["tag"].IsInt()) continue;
                int t = k["tag"].GetInt();
                if (t < 10) {
                    if (t < 1 || t > 5 || kindOf(k) != "B") p.add("ui/Game/ccnode.json", "RestoreTools child \"" + str(k, "name") + "\" has tag " + std::to_string(t) + " but is not a tool button 1..5");
                    tags.insert(t);
                    // "objects" may sit anywhere in the button's subtree, but the glow, badge and
                    // count label must be its direct children.
                    const Value* objects = nodesOf(k) ? findFirst(*nodesOf(k), "objects") : nullptr;
                    bool glow = false, badge = false, number = false;
                    if (objects && nodesOf(*objects)) {
                        for (const auto& o : nodesOf(*objects)->GetArray()) {
                            if (!o.IsObject()) continue;
                            if (o.HasMember("tag") && o["tag"].IsInt() && o["tag"].GetInt() == 1) glow = true;
                            if (str(o, "name") == "numberBack") badge = true;
                            if (str(o, "name") == "number" && kindOf(o) == "L") number = true;
                        }
                    }
                    if (!glow || !badge || !number) p.add("ui/Game/ccnode.json", "tool button \"" + str(k, "name") + "\" needs a part \"objects\" with a tag-1 image, \"numberBack\" and the label \"number\"");
                }
            }
        }
        // Each tag 1 to 5 must appear at least once; a tag used twice is not reported here.
        for (int t = 1; t <= 5; ++t) {
            if (!tags.count(t)) p.add("ui/Game/ccnode.json", "RestoreTools has no tool button tagged " + std::to_string(t));
        }
    }
}

// Folders without a ccnode.json are skipped without a problem. The walk mirrors the loading
// screen: an element with "sheet" contributes its atlas image and its children are not visited,
// and every "tex", also one on a sheet element, is tested as a path under the folder, so a
// "sheet/frame" value outside a sheet subtree is reported.
void checkPreload(const Tree& tree, Problems& p) {
    for (const std::string& folder : preloadFolders()) {
        std::string file = folder + "/ccnode.json";
        if (!tree.exists(file)) continue;
        auto doc = loadJson(tree, file, p);
        if (!doc || !doc->HasMember("nodes")) continue;
        // What the loading screen asks the texture cache for: sheet images of elements with
        // "sheet" (their subtrees are not walked) and every "tex" as written.
        std::function<void(const Value&)> collect = [&](const Value& nodes) {
            if (!nodes.IsArray()) return;
            for (const auto& e : nodes.GetArray()) {
                if (!e.IsObject()) continue;
                if (e.HasMember("sheet")) {
                    // A sheet element named "icons" in ui/Map preloads "ui/Map/icons_atlas.png".
                    std::string img = folder + "/" + str(e, "name") + "_atlas.png";
                    if (!tree.exists(img)) p.add(file, "preloads sheet image '" + img + "', which does not exist");
                } else if (const Value* kids = nodesOf(e)) {
                    collect(*kids);
                }
                if (e.HasMember("tex")) {
                    std::string path = folder + "/" + str(e, "tex");
                    if (!tree.exists(path)) p.add(file, "preloads '" + path + "', which names no file (put frame images under an element with \"sheet\")");
                }
            }
        };
        // Load failures were already added to p by loadJson; this walk starts at the root "nodes".
        collect((*doc)["nodes"]);
    }
}

// frameCheck loads the file quietly and finds the first element by name; a missing file, element
// or frame skips the rule without a problem, and only a failed test adds one.
void checkUiGeometry(const Tree& tree, Problems& p) {
    auto frameCheck = [&](const std::string& folder, const std::string& name, auto&& test, const std::string& rule) {
        std::string file = folder + "/ccnode.json";
        if (!tree.exists(file)) return;
        Problems quiet;
        auto doc = loadJson(tree, file, quiet);
        if (!doc || !doc->HasMember("nodes")) return;
        const Value* e = findFirst((*doc)["nodes"], name);
        Frame4 f{};
        if (!e || !frameOf(*e, f)) return;
        if (!test(*e, f)) p.add(file, "\"" + name + "\": " + rule);
    };
    // The picture area is a zero-size container with the full-screen frame.
    frameCheck("ui/Game", "background", [](const Value& e, const Frame4& f) {
        // A plain container whose frame is exactly the design size; any other kind or any offset
        // fails.
        return kindOf(e) == "P" && f.x == 0 && f.y == 0 && f.w == kDesignWidth && f.h == kDesignHeight;
    }, "must be a plain container with the frame (0, 0, 1280, 810)");
    // Tool buttons stand at x = 0 of the tool bar (the jump animation returns them there).
    frameCheck("ui/Game", "RestoreTools", [](const Value& e, const Frame4& bar) {
        const Value* kids = nodesOf(e);
        if (!kids) return false;
        for (const auto& k : kids->GetArray()) {
            Frame4 f{};
            // The button's frame centre must equal half the bar's width, which the position rule
            // maps to x = 0 of the bar; in a 400 px bar, a button at x 160 and 80 wide has its
            // centre at 200 and passes.
            if (k.IsObject() && kindOf(k) == "B" && frameOf(k, f) && std::abs(f.x + f.w / 2 - bar.w / 2) > 0.01) return false;
        }
        return true;
    }, "tool buttons must be centred at x = 0 of the tool bar");
    // The confirmation node is placed at (W/2 - 160, H/2 + 120); its panel must sit at
    // (+160, -120) from it to appear centred.
    frameCheck("ui/Confirmation", "ConfirmationWindow", [](const Value& e, const Frame4& cw) {
        const Value* kids = nodesOf(e);
        if (!kids) return false;
        for (const auto& k : kids->GetArray()) {
            Frame4 f{};
            if (k.IsObject() && str(k, "name") == "panel" && frameOf(k, f)) {
                // Only the first child named "panel" with a frame is judged. Its centre must equal
                // (cw.w, cw.h), the frame's bottom-right corner since frame y grows down, and the
                // frame must be 320 x 240, so the panel's centre must be (320, 240).
                return std::abs(f.x + f.w / 2 - cw.w) < 0.01 && std::abs(f.y + f.h / 2 - cw.h) < 0.01 && cw.w == 320 && cw.h == 240;
            }
        }
        return false;
    }, "must be 320 x 240 with its panel centred on the frame's bottom-right corner");
}

namespace {

// The ancestors of the first element named `name` (pre-order), the element last.
bool locate(const Value& nodes, const std::string& name, std::vector<const Value*>& chain) {
    // Each element is pushed on entry and popped when its subtree fails, so on success chain runs
    // from the top-level element to the match, and on failure it is back as it came in.
    if (!nodes.IsArray()) return false;
    for (const auto& e : nodes.GetArray()) {
        if (!e.IsObject()) continue;
        chain.push_back(&e);
        if (str(e, "name") == name) return true;
        if (const Value* kids = nodesOf(e)) {
            if (locate(*kids, name, chain)) return true;
        }
        chain.pop_back();
    }
    return false;
}

struct Point {
    double x, y;
};

// Where an element ends up on a 1280 x 810 screen (origin bottom-left, y up) when its tree is
// added at the screen's centre, by the position rule applied down its ancestors.
std::optional<Point> worldOf(const Value& nodes, const std::string& name) {
    // Starts at the screen centre with a full-screen parent; each step adds the offset of the
    // frame's centre from the parent's centre, flipping y because frames grow down and the screen
    // grows up. A top-level frame (0, 0, 1280, 810) stays at (640, 405); a child frame (0, 0, 100,
    // 50) inside it moves to (640 + 50 - 640, 405 + 405 - 25) = (50, 785). An ancestor without a
    // full frame gives nullopt.
    std::vector<const Value*> chain;
    if (!locate(nodes, name, chain)) return std::nullopt;
    Point at{kDesignWidth / 2.0, kDesignHeight / 2.0};
    Frame4 parent{0, 0, static_cast<double>(kDesignWidth), static_cast<double>(kDesignHeight)};
    for (const Value* e : chain) {
        Frame4 f{};
        if (!frameOf(*e, f)) return std::nullopt;
        at.x += f.x + f.w / 2 - parent.w / 2;
        at.y += parent.h / 2 - (f.y + f.h / 2);
        parent = f;
    }
    return at;
}

// Names of the direct object children in order, with "" for unnamed ones.
std::vector<std::string> childNames(const Value& e) {
    std::vector<std::string> names;
    if (const Value* kids = nodesOf(e)) {
        for (const auto& k : kids->GetArray()) {
            if (k.IsObject()) names.push_back(str(k, "name"));
        }
    }
    return names;
}

// -1 marks an absent or non-integer tag; every caller looks only for tags of 1 or more.
int tagOf(const Value& e) { return e.HasMember("tag") && e["tag"].IsInt() ? e["tag"].GetInt() : -1; }

// Counts matches anywhere in the subtree, widget parts included; each match adds the bool as 1.
int countNamed(const Value& nodes, const std::string& name) {
    int n = 0;
    walk(nodes, "", false, false, [&](const Value& e, const std::string&, bool, bool) { n += str(e, "name") == name; });
    return n;
}

}  // namespace

// Rules of the world screens and minigames that follow from how code uses their elements.
void checkScreenLayouts(const Tree& tree, Problems& p) {
    // Documents are cached per folder, a missing file as null; load problems are dropped, so these
    // rules report only layout, and each block is skipped when its folder does not load.
    std::map<std::string, std::unique_ptr<rapidjson::Document>> docs;
    auto nodes = [&](const std::string& folder) -> const Value* {
        if (!docs.count(folder)) {
            Problems quiet;
            docs[folder] = tree.exists(folder + "/ccnode.json") ? loadJson(tree, folder + "/ccnode.json", quiet) : nullptr;
        }
        const auto& d = docs[folder];
        return (d && d->HasMember("nodes") && (*d)["nodes"].IsArray()) ? &(*d)["nodes"] : nullptr;
    };
    // Positions are compared with a 0.01 px tolerance.
    auto near = [](double a, double b) { return std::abs(a - b) < 0.01; };
    // Also reports when the element or a frame on its chain is missing, since worldOf then has no
    // position.
    auto worldIs = [&](const std::string& folder, const std::string& name, Point want, const std::string& why) {
        const Value* n = nodes(folder);
        if (!n) return;
        auto at = worldOf(*n, name);
        if (!at || !near(at->x, want.x) || !near(at->y, want.y)) {
            p.add(folder + "/ccnode.json", "\"" + name + "\" must lie at (" + std::to_string(want.x) + ", " + std::to_string(want.y) + ") on screen: " + why);
        }
    };
    // The snapping lists sit at (origin x, origin y - 2 centre y) in their holders; their tap
    // arithmetic assumes their world origin is the screen's.
    worldIs("ui/Gallery", "PicturesList", {0, 810}, "the picture list is placed 810 below it");
    worldIs("ui/Map", "ListPlace", {0, 911.25}, "the country list is placed 911.25 below it");

    if (const Value* n = nodes("ui/Gallery")) {
        if (const Value* ui = findFirst(*n, "UI")) {
            auto names = childNames(*ui);
            if (names.empty() || names.front() != "PicturesList") p.add("ui/Gallery/ccnode.json", "\"PicturesList\" must be the first child of \"UI\", so the buttons stay above the list");
            if (names.empty() || names.back() != "chat_place") p.add("ui/Gallery/ccnode.json", "\"chat_place\" must be the last child of \"UI\", so chats draw above the panel");
        }
    }
    if (const Value* n = nodes("ui/GalleryDynamic")) {
        std::vector<const Value*> chain;
        // locate finds the first "closeGroup" in pre-order; a chain of two means it is a direct
        // child of the top-level element, which must be "GalleryDynamic". No "closeGroup" at all
        // is not reported.
        if (locate(*n, "closeGroup", chain) && (chain.size() != 2 || str(*chain[0], "name") != "GalleryDynamic")) {
            p.add("ui/GalleryDynamic/ccnode.json", "the first \"closeGroup\" must be the map's, a direct child of \"GalleryDynamic\"");
        }
        if (const Value* frame = findFirst(*n, "PictureFrame")) {
            int tagged = 0;
            bool star = true;
            if (const Value* kids = nodesOf(*frame)) {
                for (const auto& k : kids->GetArray()) {
                    // Only direct children count, and every one tagged 1 must be named "Star".
                    if (k.IsObject() && tagOf(k) == 1) {
                        ++tagged;
                        star = star && str(k, "name") == "Star";
                    }
                }
            }
            if (tagged != 1 || !star) p.add("ui/GalleryDynamic/ccnode.json", "\"PictureFrame\" needs exactly one direct child tagged 1, and it must be a \"Star\"");
        }
    }
    if (const Value* n = nodes("ui/Map")) {
        if (const Value* bg = findFirst(*n, "Backgrounds")) {
            // countNamed searches the whole subtree under "Backgrounds", not just its direct
            // children.
            if (const Value* kids = nodesOf(*bg); kids && countNamed(*kids, "Credits") > 0) {
                p.add("ui/Map/ccnode.json", "\"Credits\" must not be inside \"Backgrounds\": the map removes it from there");
            }
        }
        for (const std::string& c : countries()) {
            const Value* e = findFirst(*n, c);
            // Only countries present in the map are checked; "w" and "h" must be JSON integers, so
            // a value written with a fraction fails.
            if (e && !(e->HasMember("w") && (*e)["w"].IsInt() && e->HasMember("h") && (*e)["h"].IsInt())) {
                p.add("ui/Map/ccnode.json", "country \"" + c + "\" needs integer \"w\" and \"h\" for its locked silhouette");
            }
        }
    }
    if (const Value* n = nodes("ui/LevelStatistic")) {
        if (const Value* ls = findFirst(*n, "LevelStatistic"); ls && nodesOf(*ls)) {
            for (const auto& k : nodesOf(*ls)->GetArray()) {
                // Direct children of "LevelStatistic" tagged 1 to 3 are reported.
                int t = k.IsObject() ? tagOf(k) : -1;
                if (t >= 1 && t <= 3) p.add("ui/LevelStatistic/ccnode.json", "\"" + str(k, "name") + "\" carries tag " + std::to_string(t) + ", which marks the HUD stars moved into the panel");
            }
        }
    }
    if (const Value* n = nodes("ui/Cabinet")) {
        std::vector<const Value*> chain;
        int count = countNamed(*n, "message_container");
        // The count must be exactly one, and the element before it in the chain, its parent, must
        // be "message_place".
        if (count != 1 || !locate(*n, "message_container", chain) || chain.size() < 2 || str(*chain[chain.size() - 2], "name") != "message_place") {
            p.add("ui/Cabinet/ccnode.json", "needs exactly one \"message_container\", a child of \"message_place\" (found " + std::to_string(count) + ")");
        }
    }
    if (const Value* n = nodes("ui/MinigamesSelection")) {
        if (const Value* pb = findFirst(*n, "PuzzleButtons")) {
            std::vector<std::string> want;
            // Each minigame kind k gives the name k + "BtnCont"; the children must match that list
            // exactly, in count and order.
            for (const std::string& k : minigameKinds()) want.push_back(k + "BtnCont");
            if (childNames(*pb) != want) p.add("ui/MinigamesSelection/ccnode.json", "\"PuzzleButtons\" must hold exactly the five game buttons, in the games' order");
        }
    }
    // In a level the options panel drops "profiles" and moves "credits" 84 px right and "exit"
    // 84 px left; the two must still stand apart.
    if (const Value* n = nodes("ui/OptionsScreen")) {
        Frame4 c{}, e{};
        const Value* credits = findFirst(*n, "credits");
        const Value* exit = findFirst(*n, "exit");
        if (credits && exit && frameOf(*credits, c) && frameOf(*exit, e)) {
            // After the shift the two rectangles must be separated on at least one axis; touching
            // edges count as apart.
            c.x += 84;
            e.x -= 84;
            bool apart = c.x + c.w <= e.x || e.x + e.w <= c.x || c.y + c.h <= e.y || e.y + e.h <= c.y;
            if (!apart) p.add("ui/OptionsScreen/ccnode.json", "\"credits\" and \"exit\" overlap once the level moves them 84 px together");
        }
    }
    // The belt is copied every 66 px and shifted 70 left; its left end must start off screen.
    if (const Value* n = nodes("Minigames/ConveyorPuzzle")) {
        Frame4 f{};
        const Value* b = findFirst(*n, "belt");
        auto at = worldOf(*n, "belt");
        if (b && frameOf(*b, f) && at) {
            // left is the belt's left edge on screen after the 70 px shift and must lie in
            // -106..0; a belt 66 wide centred at x 100 gives 100 - 70 - 33 = -3 and passes. y is
            // the offset from the screen's middle and must lie within 270 px of it.
            double left = at->x - 70 - f.w / 2;
            double y = at->y - kDesignHeight / 2.0;
            if (f.w != 66) p.add("Minigames/ConveyorPuzzle/ccnode.json", "\"belt\" must be exactly 66 px wide, its pattern period");
            if (left > 0 || left < -106) p.add("Minigames/ConveyorPuzzle/ccnode.json", "\"belt\" must start 0..106 px left of the screen after its 70 px shift");
            if (y < -270 || y > 270) p.add("Minigames/ConveyorPuzzle/ccnode.json", "\"belt\" must lie inside the swipe band");
        }
    }
    // Every lane's drop must be catchable: its fall crosses the cart back's box (widened by
    // 10 px at the sides and 30 px below) somewhere in the cart's +-450 px of travel.
    if (const Value* n = nodes("Minigames/DropsPuzzle")) {
        Frame4 cb{};
        const Value* back = findFirst(*n, "cart_back");
        auto backAt = worldOf(*n, "cart_back");
        if (const Value* ui = findFirst(*n, "UI")) {
            auto names = childNames(*ui);
            auto layer = std::find(names.begin(), names.end(), "drops_layer"), cart = std::find(names.begin(), names.end(), "cart");
            // A missing "drops_layer" or "cart" is reported too.
            if (layer == names.end() || cart == names.end() || cart < layer) p.add("Minigames/DropsPuzzle/ccnode.json", "\"cart\" must come after \"drops_layer\" in \"UI\", so its front covers the drops");
        }
        if (back && backAt && frameOf(*back, cb)) {
            // Lanes 0 to 3; a lane whose drop, frame or spot is missing is skipped without a
            // problem.
            for (int lane = 0; lane <= 3; ++lane) {
                std::string d = "drop_" + std::to_string(lane), s2 = "spot_" + std::to_string(lane);
                const Value* drop = findFirst(*n, d);
                Frame4 df{};
                auto home = worldOf(*n, d), spot = worldOf(*n, s2);
                if (!drop || !frameOf(*drop, df) || !home || !spot) continue;
                // The fall runs from the drop's top edge at home down to 20 px above its spot;
                // reach widens the cart back's half width by 10 px and the 450 px of travel,
                // crosses needs that fall to span the box's top edge down to 30 px below its
                // bottom edge.
                double top = home->y + df.h / 2, bottom = spot->y + 20;
                bool reach = home->x >= backAt->x - cb.w / 2 - 10 - 450 && home->x <= backAt->x + cb.w / 2 + 10 + 450;
                bool crosses = top >= backAt->y - cb.h / 2 - 30 && bottom <= backAt->y + cb.h / 2;
                if (!reach || !crosses) p.add("Minigames/DropsPuzzle/ccnode.json", "lane " + std::to_string(lane) + "'s drops fall past the cart's catch zone");
            }
        }
    }
}

// For each built tree, the root element named by buildName must give each of its labels a text in
// the section named by buildName in lower case, unless code sets that label itself. A missing file
// or root skips the tree quietly.
void checkUiTexts(const Tree& tree, const TextTable& texts, Problems& p) {
    for (const BuiltTree& b : builtTrees()) {
        std::string file = b.folder + "/ccnode.json";
        if (!tree.exists(file)) continue;
        Problems quiet;
        auto doc = loadJson(tree, file, quiet);
        if (!doc || !doc->HasMember("nodes")) continue;
        const Value* root = findFirst((*doc)["nodes"], b.buildName);
        if (!root) continue;
        std::string section = b.buildName;
        // "OptionsScreen", for example, looks its texts up in the section "optionsscreen".
        std::transform(section.begin(), section.end(), section.begin(), [](unsigned char c) { return std::tolower(c); });
        auto need = [&](const std::string& name) {
            if (std::find(b.codeSet.begin(), b.codeSet.end(), name) != b.codeSet.end()) return;
            if (!texts.has(section, name)) {
                p.add(file, "label \"" + name + "\" of createNode(\"" + b.buildName + "\") has no text " + section + "/" + name);
            }
        };
        if (kindOf(*root) == "L") need(str(*root, "name"));
        if (const Value* kids = nodesOf(*root)) {
            // Title parts count only as direct children of a button root; deeper widgets set the
            // flag from their own kind inside walk.
            walk(*kids, "", kindOf(*root) == "B", false, [&](const Value& e, const std::string&, bool widgetPart, bool) {
                if (kindOf(e) == "L" || (widgetPart && isTitlePart(e))) need(str(e, "name"));
            });
        }
    }
}

}  // namespace restest
