// Rules for the tree's layout and inventory, and for sounds, particles, shaders and the font.
#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>

#include "ResourceChecks.h"
#include "ResourceContract.h"
#include "engine/base/Utf8.h"

namespace restest {

namespace {

// Lowercases byte by byte through std::tolower. The cast to unsigned char keeps bytes above 0x7F
// from reaching tolower as negative values, which the C library does not accept. The result serves
// only as a comparison key, so the original spelling is kept beside it.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The size test comes first so that s.size() - tail.size() cannot wrap around when tail is longer
// than s; an empty tail always matches.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// The error_code overloads keep a missing root, src/ or res/ from throwing: the iterator then ends
// at once, so a missing src/ yields no problems and a missing res/ is reported only by the
// is_directory test. Any top-level entry other than the directories res and src is reported,
// including a plain file named res.
void checkLayout(const fs::path& root, Problems& p) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root, ec)) {
        std::string name = e.path().filename().string();
        if ((name != "res" && name != "src") || !e.is_directory()) p.add(name, "sits at the resource root, which the engine searches before src/ and res/");
    }
    if (!fs::is_directory(root / "res")) p.add("res", "missing");
    // Every entry below src/, folder or file, is reported, so one stray file inside a subfolder
    // gives two problems: the folder and the file.
    for (const auto& e : fs::recursive_directory_iterator(root / "src", ec)) {
        p.add("src/" + fs::relative(e.path(), root / "src").generic_string(), "src/ must stay empty, or it shadows res/");
    }
    // Names are case-sensitive here; two paths that differ only in case would resolve to one
    // on a case-insensitive system and are never wanted.
    std::map<std::string, std::string> seen;
    // Directories take part as well as files, so a folder "UI" beside "ui" is caught as well as
    // two files.
    for (const auto& e : fs::recursive_directory_iterator(root / "res", ec)) {
        std::string rel = fs::relative(e.path(), root / "res").generic_string();
        // emplace keeps the first spelling met; for "ui/Icon.png" then "ui/icon.png" the second is
        // reported against the first, and a third variant would also be reported against the
        // first.
        auto [it, fresh] = seen.emplace(lower(rel), rel);
        if (!fresh) p.add(rel, "differs from '" + it->second + "' only in letter case");
    }
}

// Checks presence only; what the files hold is judged by the other checks.
void checkRequiredFiles(const Tree& tree, Problems& p) {
    for (const auto& f : requiredFiles()) {
        if (!tree.exists(f)) p.add(f, "missing");
    }
}

void checkParsing(const Tree& tree, Problems& p) {
    // The extension picks the parser: .xml and .plist go to loadXml, .json to loadJson, and any
    // other file is not parsed here. The test is case-sensitive, so "A.XML" is not parsed.
    for (const auto& f : tree.files()) {
        if (endsWith(f, ".xml") || endsWith(f, ".plist")) loadXml(tree, f, p);
        else if (endsWith(f, ".json")) loadJson(tree, f, p);
    }
    auto lang = tree.read("lang");
    // The comparison is exact, so "en\n" fails with the same message as an absent file.
    if (!lang || *lang != "en") p.add("lang", "must hold exactly the two bytes \"en\"");
}

void checkAudio(const Tree& tree, Problems& p) {
    // The set is consulted only inside the effect loop, so a loop name that is not also in
    // effectNames() is never tested.
    std::set<std::string> loops(loopNames().begin(), loopNames().end());
    for (const auto& name : effectNames()) {
        std::string file = "audio/" + name + ".mp3";
        // mp3Info receives p; when it yields nothing, the remaining tests for that file are
        // skipped.
        auto info = mp3Info(tree, file, p);
        if (!info) continue;
        // Comparing the whole set with {96} rejects any file whose set holds another rate or more
        // than one rate; a file with {96, 128} fails.
        if (info->sampleRate != 44100 || info->channels != 1 || info->bitrates != std::set<int>{96}) {
            p.add(file, "an effect must be mono MPEG-1 Layer III at 44.1 kHz and a constant 96 kbit/s");
        }
        if (info->id3v1) p.add(file, "carries an ID3v1 tag");
        // Loops are bounded on both sides, 1.0 to 2.1 s, while other effects only have a 2.0 s
        // upper bound: a 0.1 s click passes, and a 2.05 s file passes as a loop but fails as an
        // effect.
        if (loops.count(name) && (info->seconds < 1.0 || info->seconds > 2.1)) p.add(file, "a loop must last 1 to 2 s");
        if (!loops.count(name) && info->seconds > 2.0) p.add(file, "an effect should last at most 2 s");
    }
    for (const auto& name : musicNames()) {
        std::string file = "audio/" + name + ".mp3";
        auto info = mp3Info(tree, file, p);
        if (!info) continue;
        if (info->sampleRate != 44100 || info->channels != 2 || info->bitrates != std::set<int>{128}) {
            p.add(file, "music must be stereo MPEG-1 Layer III at 44.1 kHz and a constant 128 kbit/s");
        }
        // Length is bounded only from below for music.
        if (info->seconds < 60) p.add(file, "a music track should last a minute or more");
    }
}

void checkParticles(const Tree& tree, Problems& p) {
    // finite demands a positive duration, otherwise exactly -1; radiusKeys demands both
    // startRadius and endRadius.
    struct Rule {
        std::string file;
        bool finite;
        bool radiusKeys;
    };
    const std::vector<Rule> rules = {{"reagentdrop.plist", true, false}, {"stars_in_stats.plist", true, true},
                                     {"item_collected.plist", true, false}, {"particle_liquid.plist", false, false},
                                     {"twomatchmatch.plist", true, false}};
    for (const Rule& r : rules) {
        std::string file = "particles/" + r.file;
        auto d = loadPlistDict(tree, file, p);
        if (!d) continue;
        // Yields a pointer into d for key k, or nullptr when the key is absent, so each rule can
        // test presence and type in one expression.
        auto get = [&](const char* k) -> const PlistValue* {
            auto it = d->find(k);
            return it == d->end() ? nullptr : &it->second;
        };
        const PlistValue* tex = get("texture");
        // Fails when texture is missing, is not a string, or names no file in particles/; the name
        // is resolved beside the plist.
        if (!tex || tex->type != "string" || !tree.exists("particles/" + tex->text)) p.add(file, "its texture must be an image beside it");
        const PlistValue* dur = get("duration");
        // A missing duration counts as -1, so an endless emitter may omit the key while a finite
        // one then fails. atof gives 0 for text that is not a number, which also fails the finite
        // test.
        double duration = dur ? std::atof(dur->text.c_str()) : -1.0;
        if (r.finite && duration <= 0) p.add(file, "must have a finite duration, so it can remove itself");
        // Exact comparison on the parsed value: "-1" and "-1.0" both give -1.0 and pass, "-2"
        // fails.
        if (!r.finite && duration != -1.0) p.add(file, "must emit for ever (duration -1)");
        if (r.radiusKeys && (!get("startRadius") || !get("endRadius"))) p.add(file, "must carry the radius-mode keys");
        for (const auto& [k, v] : *d) {
            if (v.type == "integer" || v.type == "real") {
                char* end = nullptr;
                // strtod leaves end at the first byte it could not use, so "12.5" passes while
                // "12px" or "1,5" is reported; empty text is tested separately because it leaves
                // end at the terminator.
                std::strtod(v.text.c_str(), &end);
                if (v.text.empty() || *end != '\0') p.add(file, "\"" + k + "\" is not a number");
            } else if (v.type != "string" && v.type != "true" && v.type != "false") {
                p.add(file, "\"" + k + "\" has an unknown value type <" + v.type + ">");
            }
        }
    }
}

void checkShaders(const Tree& tree, Problems& p) {
    // A uniform counts as declared only in the exact form "uniform <float|vec2|vec4> name;" with
    // single spaces, so "uniform highp vec2 resolution;" or a doubled space is reported as
    // missing.
    const std::map<std::string, std::vector<std::string>> uniforms = {
        {"Shaders/example_Blur.fsh", {"resolution", "blurRadius", "sampleNum"}},
        {"Shaders/alphaRect.fsh", {"holePos", "resolution"}},
        {"Shaders/example_Plasma.fsh", {"center", "resolution"}}};
    for (const auto& [file, names] : uniforms) {
        auto text = tree.read(file);
        if (!text) {
            p.add(file, "missing");
            continue;
        }
        // Any occurrence fails, even inside a comment.
        if (text->find("#version") != std::string::npos) p.add(file, "must not declare #version; the engine prepends it");
        for (const char* v : {"varying vec4 v_fragmentColor;", "varying vec2 v_texCoord;"}) {
            if (text->find(v) == std::string::npos) p.add(file, std::string("must declare ") + v);
        }
        for (const auto& u : names) {
            bool found = false;
            for (const char* type : {"float ", "vec2 ", "vec4 "}) found = found || text->find(std::string("uniform ") + type + u + ";") != std::string::npos;
            if (!found) p.add(file, "does not declare the uniform \"" + u + "\" that code sets");
        }
        std::size_t at = 0;
        // Each "uniform" is read up to its ';' and reported if that span mentions CC_. With no ';'
        // after it, end is npos, substr takes the rest of the text and at jumps to the end, so the
        // loop stops; otherwise the next search starts at the ';'.
        while ((at = text->find("uniform", at)) != std::string::npos) {
            std::size_t end = text->find(';', at);
            if (text->substr(at, end - at).find("CC_") != std::string::npos) p.add(file, "redeclares a built-in uniform");
            at = end == std::string::npos ? text->size() : end;
        }
        // "precision" only inside "#ifdef GL_ES ... #endif".
        std::size_t pos = 0;
        while ((pos = text->find("precision", pos)) != std::string::npos) {
            // The nearest "#ifdef GL_ES" and "#endif" at or before the match decide: the line is
            // inside only if an #ifdef exists and no #endif follows it. For "#ifdef GL_ES
            // precision mediump float; #endif" the precision passes, but a second precision after
            // that #endif sees close > open and fails.
            std::size_t open = text->rfind("#ifdef GL_ES", pos), close = text->rfind("#endif", pos);
            if (open == std::string::npos || (close != std::string::npos && close > open)) p.add(file, "a precision line must sit inside #ifdef GL_ES");
            // Steps past the nine letters of "precision" so the same match is not found again.
            pos += 9;
        }
        if (text->find("gl_FragColor") == std::string::npos) p.add(file, "never writes gl_FragColor");
    }
    // The dirt shader keeps the texel's alpha and multiplies its colour by it (premultiplied),
    // so cleared, transparent texels stay clear.
    if (auto plasma = tree.read("Shaders/example_Plasma.fsh")) {
        // Plain text searches: the exact spelling "* t.a, t.a)" must appear, and any mention of
        // v_fragmentColor.rgb fails, even in a comment.
        if (plasma->find("* t.a, t.a)") == std::string::npos) p.add("Shaders/example_Plasma.fsh", "must return vec4(colour * t.a, t.a): premultiplied, alpha kept");
        if (plasma->find("v_fragmentColor.rgb") != std::string::npos) p.add("Shaders/example_Plasma.fsh", "must not tint by the node colour (the key magenta)");
    }
}

void checkGlyphs(const Tree& tree, Problems& p) {
    auto chars = fontCharacters(tree, "fonts/Arial.ttf", p);
    // When the font's character set cannot be read, no text is checked.
    if (!chars) return;
    for (const std::string& file : {std::string("texts/texts-en.xml"), std::string("Scenes/texts-en.xml")}) {
        // Load problems go to quiet and are dropped, so this check reports only encoding and glyph
        // problems.
        Problems quiet;
        TextTable t = loadTexts(tree, quiet, {file});
        for (const auto& [section, ids] : t.sections) {
            for (const auto& [id, text] : ids) {
                const std::optional<std::u32string> cps = cocos2d::utf8::decode(text);
                // A string that does not decode is reported once and none of its characters are
                // checked.
                if (!cps) {
                    p.add(file, section + "/" + id + " is not valid UTF-8");
                    continue;
                }
                for (char32_t c : *cps) {
                    // Newlines are not looked up; every other code point, spaces included, must be
                    // in the font. The code point is printed in decimal after "U+", so é appears
                    // as "U+233".
                    if (c == '\n') continue;
                    if (!chars->count(c)) p.add(file, section + "/" + id + " uses U+" + std::to_string(static_cast<unsigned>(c)) + ", which fonts/Arial.ttf cannot draw");
                }
            }
        }
    }
}

}  // namespace restest
