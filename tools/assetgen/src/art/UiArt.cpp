// Interface art: panels, buttons, bars, bubbles, cursors, stars, the flask and the HUD parts.
#include <cmath>

#include "art/Art.h"
#include "art/Theme.h"
#include "art/Tools.h"
#include "core/Draw.h"
#include "core/Fonts.h"
#include "core/Image.h"

namespace assetgen {

using namespace theme;

namespace {

// A brass band following a rounded rectangle, `t` px wide, lit from the top-left.
void brassRim(cairo_t* cr, double x, double y, double w, double h, double r, double t) {
    // Both rounded rectangles go into one path, so with the even-odd rule below only the band
    // between them is filled and whatever lies inside keeps showing. For r = 26 and t = 10 the
    // inner edge has radius 16, and never less than 1.
    roundedRect(cr, x, y, w, h, r);
    roundedRect(cr, x + t, y + t, w - 2 * t, h - 2 * t, std::max(1.0, r - t));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    fillLinear(cr, x, y, x + w * 0.3, y + h,
               {{0, kGoldLight}, {0.35, kGold}, {0.6, kGoldDark}, {0.8, kGold}, {1, kGoldLight}});
    // The fill rule stays in the cairo state, so it is set back to winding. Later fills of
    // overlapping subpaths, such as the bubble with its tail, would otherwise leave holes where
    // shapes overlap.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Dark 1 px line on the outer edge, half a pixel inside it so the stroke lands on whole
    // pixels.
    roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, r);
    cairo_set_line_width(cr, 1.0);
    setColor(cr, darken(kGoldDark, 0.4), 0.9);
    cairo_stroke(cr);
    // The matching dark line on the band's inner edge, half a pixel outside it.
    roundedRect(cr, x + t - 0.5, y + t - 0.5, w - 2 * t + 1, h - 2 * t + 1, std::max(1.0, r - t));
    setColor(cr, darken(kGoldDark, 0.3), 0.8);
    cairo_stroke(cr);
}

// Paper with soft stains and fibres.
void parchmentFill(cairo_t* cr, double x, double y, double w, double h, double r, Rng& rng, const Rgb& base) {
    roundedRect(cr, x, y, w, h, r);
    // The radial fill lightens the middle and darkens the far corners. Its last argument keeps the
    // rounded rectangle on the path, so the clip below reuses it and stains and fibres stay on the
    // paper.
    fillRadial(cr, x + w / 2, y + h / 2, 0, std::max(w, h) * 0.7,
               {{0, lighten(base, 0.25)}, {0.7, base}, {1, darken(base, 0.12)}}, true);
    cairo_save(cr);
    cairo_clip(cr);
    // About one stain per 9000 square pixels plus three. A 300 x 200 panel gets 60000 / 9000 = 6,
    // plus 3, so 9 stains, and even a tiny panel gets 3.
    int stains = static_cast<int>(w * h / 9000) + 3;
    for (int i = 0; i < stains; ++i) {
        double cx = x + rng.unit() * w, cy = y + rng.unit() * h;
        // The radius is 4–16% of the shorter side plus 6 px, so small panels still get stains; the
        // second radius stretches it to an ellipse.
        double rad = rng.range(0.04, 0.16) * std::min(w, h) + 6;
        softEllipse(cr, cx, cy, rad, rad * rng.range(0.6, 1.2), darken(base, 0.25), 0.08);
    }
    // One fibre per 600 square pixels: 100 for a 300 x 200 panel.
    int fibres = static_cast<int>(w * h / 600);
    for (int i = 0; i < fibres; ++i) {
        double cx = x + rng.unit() * w, cy = y + rng.unit() * h;
        // Angles in [0, π) cover every direction, since a segment at a and at a + π looks the
        // same.
        double a = rng.range(0, M_PI), l = rng.range(3, 12);
        strokeLine(cr, cx, cy, cx + std::cos(a) * l, cy + std::sin(a) * l, 0.6, darken(base, 0.3), 0.12);
    }
    // Drops the clip set above, so later drawing is not confined to the paper.
    cairo_restore(cr);
}

// Wood: a vertical shade, wavy grain lines every 2.5 px clipped to the rounded rectangle, then a
// white sheen over the top 45%.
void woodFill(cairo_t* cr, double x, double y, double w, double h, double r, Rng& rng, const Rgb& base) {
    roundedRect(cr, x, y, w, h, r);
    fillLinear(cr, x, y, x, y + h, {{0, lighten(base, 0.18)}, {0.5, base}, {1, darken(base, 0.3)}}, true);
    cairo_save(cr);
    cairo_clip(cr);
    // One seed for every grain line, so all lines sample one noise field. Because y is divided by
    // only 9, rows 2.5 px apart bend much alike and read as grain.
    std::uint64_t seed = rng.next();
    for (double yy = y; yy < y + h; yy += 2.5) {
        double wob = 0;
        cairo_move_to(cr, x, yy);
        // A vertex every 8 px, moved up or down by (fbm - 0.5) * 6. The loop stops at the last
        // step not past x + w; the clip hides any overshoot.
        for (double xx = x; xx <= x + w; xx += 8) {
            wob = (fbm(xx / 60.0, yy / 9.0, seed, 3) - 0.5) * 6.0;
            cairo_line_to(cr, xx, yy + wob);
        }
        cairo_set_line_width(cr, rng.range(0.6, 1.6));
        // Width, lighter or darker tone and alpha (8–22%) are drawn per line, so the grain has no
        // visible repeat.
        setColor(cr, rng.chance(0.5) ? darken(base, 0.35) : lighten(base, 0.15), rng.range(0.08, 0.22));
        cairo_stroke(cr);
    }
    // Top sheen.
    roundedRect(cr, x, y, w, h * 0.45, r);
    // Drawn while the clip from above is still set, so the sheen keeps to the board's rounded
    // outline; it fades from 16% white to nothing.
    fillLinear(cr, x, y, x, y + h * 0.45, {{0, {1, 1, 1}, 0.16}, {1, {1, 1, 1}, 0.0}});
    cairo_restore(cr);
}

// Six stacked rounded rectangles, each at alpha / 6, shrinking from spread to spread / 6 beyond
// the shape. Where all six overlap they build up to about 1 - (1 - alpha / 6)^6, e.g. 0.30 for
// alpha 0.35. Each grows k in size and moves only k / 2 left and k / 5 up, so it is centred across
// and reaches 0.8 k below.
void dropShadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread, double alpha) {
    for (int i = 0; i < 6; ++i) {
        double k = spread * (1.0 - i / 6.0);
        roundedRect(cr, x - k * 0.5, y - k * 0.2, w + k, h + k, r + k);
        setColor(cr, {0, 0, 0}, alpha / 6.0);
        cairo_fill(cr);
    }
}

void glyphWithShadow(cairo_t* cr, const std::string& glyph, double cx, double cy, double size, const Rgb& c) {
    // The shadow is a black copy 1.5 px right and 2 px down; the glyph in colour c is drawn last
    // at the given centre and covers all of it but the lower-right fringe.
    drawGlyph(cr, glyph, cx + 1.5, cy + 2, size, 0, 0, 0);
    cairo_push_group(cr);
    drawGlyph(cr, glyph, cx + 1.5, cy + 2, size, 0, 0, 0);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.0);
    drawGlyph(cr, glyph, cx, cy, size, c.r, c.g, c.b);
}

// --- panels ---------------------------------------------------------------------------------

void artPanel(ArtContext& a) {
    // Any style other than "wood" and "dark" draws parchment, unknown names included.
    std::string style = a.args.text("style", "parchment");
    double r = a.args.number("radius", 26);
    double t = a.args.number("border", 10);
    double m = a.args.number("margin", 6);
    cairo_t* cr = a.cr;
    // The margin on every side leaves room for the drop shadow around the panel.
    double x = m, y = m, w = a.w - 2 * m, h = a.h - 2 * m;
    // Shadow first, 3 px lower and spreading 1.6 margins, so the panel body covers its middle.
    dropShadow(cr, x, y + 3, w, h, r, m * 1.6, 0.35);
    if (style == "wood") woodFill(cr, x, y, w, h, r, a.rng, kWalnut);
    else if (style == "dark") woodFill(cr, x, y, w, h, r, a.rng, kWalnutDark);
    else parchmentFill(cr, x, y, w, h, r, a.rng, a.args.color("color", kParchment));
    // The rim is drawn over the fill and hides its outer t px.
    brassRim(cr, x, y, w, h, r, t);
    // A fine inner line and studs at the corners.
    double in = t + 6;
    roundedRect(cr, x + in, y + in, w - 2 * in, h - 2 * in, std::max(2.0, r - in));
    cairo_set_line_width(cr, 1.2);
    // Only the literal style "parchment" gets the paper-dark line; wood, dark and any fallback
    // name get gold.
    setColor(cr, style == "parchment" ? kParchmentDark : kGold, 0.8);
    cairo_stroke(cr);
    if (a.args.flag("studs", true)) {
        for (int i = 0; i < 4; ++i) {
            // Even i sits on the left and i < 2 on top. With r = 26 and t = 10 a stud centre lies
            // 5 + 7.8 = 12.8 px in from both edges, over the band where the corner curve begins.
            double sx = (i % 2 == 0) ? x + t / 2 + r * 0.3 : x + w - t / 2 - r * 0.3;
            double sy = (i < 2) ? y + t / 2 + r * 0.3 : y + h - t / 2 - r * 0.3;
            ellipsePath(cr, sx, sy, t * 0.45, t * 0.45);
            // The highlight is centred up-left of each stud, matching the rim's top-left light.
            fillRadial(cr, sx - t * 0.15, sy - t * 0.15, 0, t * 0.55, {{0, kCream}, {0.4, kGoldLight}, {1, kGoldDark}});
        }
    }
}

void artPlaque(ArtContext& a) {
    // A wood board inside a thinner brass rim (border 5 by default), inset by a fixed 4 px so the
    // shadow fits.
    double r = a.args.number("radius", 18);
    cairo_t* cr = a.cr;
    double m = 4;
    dropShadow(cr, m, m + 2, a.w - 2 * m, a.h - 2 * m, r, 6, 0.4);
    woodFill(cr, m, m, a.w - 2 * m, a.h - 2 * m, r, a.rng, a.args.color("color", kWalnut));
    brassRim(cr, m, m, a.w - 2 * m, a.h - 2 * m, r, a.args.number("border", 5));
}

// --- buttons -----------------------------------------------------------------------------

void buttonFace(cairo_t* cr, double x, double y, double w, double h, double r, const Rgb& c, bool pressed) {
    roundedRect(cr, x, y, w, h, r);
    // A pressed face runs dark at the top to plain at the bottom, the reverse of a raised face,
    // and gets no highlight, so it looks pushed in.
    if (pressed) fillLinear(cr, x, y, x, y + h, {{0, darken(c, 0.3)}, {1, c}}, true);
    else fillLinear(cr, x, y, x, y + h, {{0, lighten(c, 0.3)}, {0.5, c}, {1, darken(c, 0.3)}}, true);
    // Clears the path the fill kept, so the highlight rectangle is not joined to the face outline.
    cairo_new_path(cr);
    if (!pressed) {
        // The highlight covers the top 42% of the face, inset 4 px at the sides, fading from 42%
        // to 4% white.
        roundedRect(cr, x + 4, y + 3, w - 8, h * 0.42, std::max(2.0, r - 4));
        fillLinear(cr, x, y, x, y + h * 0.45, {{0, {1, 1, 1}, 0.42}, {1, {1, 1, 1}, 0.04}});
    }
}

void artButton(ArtContext& a) {
    cairo_t* cr = a.cr;
    Rgb c = a.args.color("color", kTeal);
    std::string state = a.args.text("state", "normal");
    // Default radius is 38% of the height capped at 26: 24.3 for h = 64.
    double r = a.args.number("radius", std::min(a.h * 0.38, 26.0));
    std::string icon = a.args.text("icon", "");
    double iconSize = a.args.number("iconSize", a.h * 0.5);
    double iconX = a.args.number("iconX", a.w / 2);
    bool pressed = state == "pressed";
    // A disabled button blends its colour with a fixed neutral at weight 0.75.
    if (state == "disabled") c = mix(c, Rgb::hex(0x8A8580), 0.75);
    // The brass rim t is 7% of the height and at least 3 px: 4.48 px for h = 64. The frame is 2 px
    // shorter than the margins allow, which leaves room for the shadow below it.
    double m = 4, t = std::max(3.0, a.h * 0.07);
    dropShadow(cr, m, m + 2, a.w - 2 * m, a.h - 2 * m - 2, r, 4, pressed ? 0.15 : 0.35);
    roundedRect(cr, m, m, a.w - 2 * m, a.h - 2 * m - 2, r);
    // Brass fills the whole frame; the face drawn next leaves only a t px ring of it.
    fillLinear(cr, 0, m, 0, a.h - m, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDark}});
    // The face radius r - t keeps the face's corners concentric with the frame's.
    buttonFace(cr, m + t, m + t, a.w - 2 * (m + t), a.h - 2 * (m + t) - 2, r - t, c, pressed);
    roundedRect(cr, m + 0.5, m + 0.5, a.w - 2 * m - 1, a.h - 2 * m - 3, r);
    cairo_set_line_width(cr, 1);
    setColor(cr, darken(kGoldDark, 0.5), 0.9);
    cairo_stroke(cr);
    if (!icon.empty()) {
        // Icon names isGlyph does not know are reported through args.fail.
        if (!isGlyph(icon)) a.args.fail("unknown icon \"" + icon + "\"");
        // On a pressed button the icon drops 1 px with the face; disabled buttons use a dimmer
        // tint for it.
        glyphWithShadow(cr, icon, iconX, a.h / 2 - 1 + (pressed ? 1 : 0), iconSize,
                        state == "disabled" ? Rgb::hex(0xDDD6CC) : kCream);
    }
}

// A round medallion button holding a glyph or a tool.
void artMedallion(ArtContext& a) {
    cairo_t* cr = a.cr;
    Rgb c = a.args.color("color", kTeal);
    std::string state = a.args.text("state", "normal");
    std::string icon = a.args.text("icon", "");
    std::string tool = a.args.text("tool", "");
    double cx = a.w / 2, cy = a.h / 2;
    // Radius 4 px less than half the shorter side; a selected medallion grows by 2 px.
    double R = std::min(a.w, a.h) / 2 - 4;
    bool selected = state == "selected";
    if (selected) R += 2;
    // Shadow 1 px right and 4 px down, at 25% alpha when selected and 45% otherwise.
    softEllipse(cr, cx + 1, cy + 4, R + 2, R + 2, {0, 0, 0}, selected ? 0.25 : 0.45);
    ellipsePath(cr, cx, cy, R, R);
    if (selected) {
        // The chosen tool: a bright, warm rim that reads at a glance.
        fillLinear(cr, cx - R, cy - R, cx + R * 0.4, cy + R,
                   {{0, Rgb::hex(0xFFFBE0)}, {0.4, Rgb::hex(0xFFE27A)}, {0.75, kGold}, {1, Rgb::hex(0xFFF0B0)}});
    } else {
        // The unselected rim: the ordinary brass ramp, on a slanted axis so light comes from the
        // top-left.
        fillLinear(cr, cx - R, cy - R, cx + R * 0.4, cy + R,
                   {{0, kGoldLight}, {0.45, kGold}, {0.75, kGoldDark}, {1, kGold}});
    }
    // The coloured face takes 84% of the radius; the outer 16% stays brass.
    double ri = R * 0.84;
    ellipsePath(cr, cx, cy, ri, ri);
    Rgb face = selected ? lighten(c, 0.35) : c;
    // The gradient's centre is set up-left of the face centre, by 0.3 ri across and 0.35 ri up, so
    // the face seems lit from there.
    fillRadial(cr, cx - ri * 0.3, cy - ri * 0.35, ri * 0.1, ri * 1.25,
               {{0, lighten(face, 0.35)}, {0.6, face}, {1, darken(face, 0.4)}});
    ellipsePath(cr, cx, cy, ri, ri);
    cairo_set_line_width(cr, 1.2);
    setColor(cr, darken(kGoldDark, 0.4), 0.8);
    cairo_stroke(cr);
    // A tool takes precedence: the icon is drawn only when no tool is given.
    if (!tool.empty()) {
        if (!isToolKind(tool)) a.args.fail("unknown tool \"" + tool + "\"");
        // Tool length 1.9 ri, nearly the face's diameter, laid along the diagonal.
        double L = ri * 1.9;
        cairo_save(cr);
        // Tip towards the bottom-left, body up to the right.
        cairo_translate(cr, cx - L * 0.36, cy + L * 0.36);
        cairo_rotate(cr, -M_PI / 4);
        // The shadow copy is offset (2, 3) in the rotated frame and drawn into a group, then
        // painted at 35%. Parts of the tool that overlap therefore darken once, not twice.
        cairo_translate(cr, 2, 3);
        cairo_push_group(cr);
        drawTool(cr, tool, L);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.35);
        // Undoes the shadow offset before the tool itself is drawn.
        cairo_translate(cr, -2, -3);
        drawTool(cr, tool, L);
        cairo_restore(cr);
    } else if (!icon.empty()) {
        if (!isGlyph(icon)) a.args.fail("unknown icon \"" + icon + "\"");
        glyphWithShadow(cr, icon, cx, cy, ri * 1.1, kCream);
    }
    // Glass sheen over the top half.
    cairo_save(cr);
    ellipsePath(cr, cx, cy - ri * 0.35, ri * 0.78, ri * 0.5);
    // The sheen fades from 45% white when selected, 32% otherwise, at its top to nothing at the
    // centre line.
    fillLinear(cr, 0, cy - ri * 0.85, 0, cy, {{0, {1, 1, 1}, selected ? 0.45 : 0.32}, {1, {1, 1, 1}, 0}});
    cairo_restore(cr);
}

void artGlow(ArtContext& a) {
    // A ring of light with no disc at its centre.
    double cx = a.w / 2, cy = a.h / 2, R = std::min(a.w, a.h) / 2;
    ellipsePath(a.cr, cx, cy, R, R);
    // The ring is transparent at 0.55 R and peaks at 85% alpha 35% of the way out, about 0.71 R
    // from the centre. It is transparent again at R.
    fillRadial(a.cr, cx, cy, R * 0.55, R, {{0, kGoldLight, 0}, {0.35, kGoldLight, 0.85}, {1, kGoldLight, 0}});
}

void artBadge(ArtContext& a) {
    double cx = a.w / 2, cy = a.h / 2, R = std::min(a.w, a.h) / 2 - 1;
    // A gold disc, then a second disc 2.5 px smaller on top, which leaves a 2.5 px ring.
    ellipsePath(a.cr, cx, cy, R, R);
    fillLinear(a.cr, 0, 0, 0, a.h, {{0, kGoldLight}, {1, kGoldDark}});
    ellipsePath(a.cr, cx, cy, R - 2.5, R - 2.5);
    // The inner gradient starts 3 px left of and 4 px above the centre, so the disc is lightest
    // up-left.
    fillRadial(a.cr, cx - 3, cy - 4, 1, R, {{0, Rgb::hex(0xE05A4E)}, {1, Rgb::hex(0x8E1F22)}});
}

void artField(ArtContext& a) {
    cairo_t* cr = a.cr;
    double r = a.args.number("radius", 12);
    roundedRect(cr, 1, 1, a.w - 2, a.h - 2, r);
    // The rim runs dark at the top and light at the bottom, the reverse of the buttons, so the
    // field reads as sunk.
    fillLinear(cr, 0, 0, 0, a.h, {{0, kGoldDark}, {1, kGoldLight}});
    roundedRect(cr, 4, 4, a.w - 8, a.h - 8, r - 3);
    fillLinear(cr, 0, 4, 0, a.h - 4, {{0, Rgb::hex(0xE8DCC0)}, {0.25, kCream}, {1, Rgb::hex(0xFFFBF1)}});
    roundedRect(cr, 4, 4, a.w - 8, 8, r - 3);
    // An 8 px dark band inside the top edge, fading downward, acts as the shadow the rim casts
    // into the well.
    fillLinear(cr, 0, 4, 0, 12, {{0, {0, 0, 0}, 0.18}, {1, {0, 0, 0}, 0}});
}

// --- bars, stars, coins --------------------------------------------------------------------

void artBar(ArtContext& a) {
    cairo_t* cr = a.cr;
    std::string part = a.args.text("part", "back");
    // A radius of half the height gives the bar fully round ends.
    double r = a.h / 2;
    // "back" is the track, "frame" the rim with a window, and any other part the filler.
    if (part == "back") {
        roundedRect(cr, 1, 1, a.w - 2, a.h - 2, r);
        fillLinear(cr, 0, 0, 0, a.h, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDark}});
        // The dark well sits 3 px inside the brass, with its radius reduced to match.
        roundedRect(cr, 4, 4, a.w - 8, a.h - 8, r - 3);
        fillLinear(cr, 0, 4, 0, a.h - 4, {{0, Rgb::hex(0x1E140C)}, {1, Rgb::hex(0x3E2B1C)}});
    } else if (part == "frame") {
        // A rim with a clear window, drawn over a filler.
        roundedRect(cr, 1, 1, a.w - 2, a.h - 2, r);
        // The window is inset 8 px at the sides and 7 px at top and bottom. With the even-odd rule
        // only the rim between the two paths is filled, so the window stays clear for the filler
        // under it.
        roundedRect(cr, 8, 7, a.w - 16, a.h - 14, std::max(2.0, r - 7));
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        fillLinear(cr, 0, 0, 0, a.h, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDark}});
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        // Faint glare over the top 45% of the window.
        roundedRect(cr, 8, 7, a.w - 16, (a.h - 14) * 0.45, std::max(2.0, r - 7));
        setColor(cr, {1, 1, 1}, 0.12);
        cairo_fill(cr);
    } else {
        // Filler: it spans the whole image with the same round ends, so it lines up with the
        // track's outer edge.
        Rgb c = a.args.color("color", kReagent);
        roundedRect(cr, 0, 0, a.w, a.h, r);
        fillLinear(cr, 0, 0, 0, a.h, {{0, lighten(c, 0.45)}, {0.45, c}, {1, darken(c, 0.35)}});
        // A highlight over the top 35% of the filler, inset 3 px at the sides.
        roundedRect(cr, 3, 2, a.w - 6, a.h * 0.35, r * 0.6);
        setColor(cr, {1, 1, 1}, 0.35);
        cairo_fill(cr);
    }
}

// Ten vertices 36° apart, starting straight up, alternating between radius R for the points and R
// * inner for the notches. 0.48 gives the full stars used here and 0.35 the thinner particle star.
void starPath(cairo_t* cr, double cx, double cy, double R, double inner) {
    for (int i = 0; i < 10; ++i) {
        double ang = -M_PI / 2 + i * M_PI / 5;
        double rad = (i % 2 == 0) ? R : R * inner;
        if (i == 0) cairo_move_to(cr, cx + std::cos(ang) * rad, cy + std::sin(ang) * rad);
        else cairo_line_to(cr, cx + std::cos(ang) * rad, cy + std::sin(ang) * rad);
    }
    cairo_close_path(cr);
}

void artStar(ArtContext& a) {
    cairo_t* cr = a.cr;
    bool lit = a.args.flag("lit", true);
    // Moved down 3% of the height: the top point lies R above the centre but the lower points only
    // about 0.81 R below it.
    double cx = a.w / 2, cy = a.h / 2 + a.h * 0.03, R = std::min(a.w, a.h) / 2 - 2;
    // Round joins blunt the outline at the sharp points and notches.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (lit) {
        if (a.args.flag("glow", false)) {
            ellipsePath(cr, cx, cy, R + 1, R + 1);
            fillRadial(cr, cx, cy, R * 0.2, R + 1, {{0, kGoldLight, 0.7}, {1, kGoldLight, 0}});
        }
        starPath(cr, cx, cy, R * 0.92, 0.48);
        fillLinear(cr, cx - R, cy - R, cx + R * 0.5, cy + R, {{0, Rgb::hex(0xFFF2B0)}, {0.5, Rgb::hex(0xF5C242)}, {1, Rgb::hex(0xB97A12)}},
                   true);
        // Outline 7% of R wide and at least 1 px, drawn over the fill the path was kept for.
        cairo_set_line_width(cr, std::max(1.0, R * 0.07));
        setColor(cr, Rgb::hex(0x7A4C08));
        cairo_stroke(cr);
        // Facets.
        for (int i = 0; i < 5; ++i) {
            // A facet line every 72° from the centre to 0.8 R toward each point, in 45% white.
            double ang = -M_PI / 2 + i * 2 * M_PI / 5;
            strokeLine(cr, cx, cy, cx + std::cos(ang) * R * 0.8, cy + std::sin(ang) * R * 0.8, std::max(0.8, R * 0.03),
                       {1, 1, 1}, 0.45);
        }
    } else {
        // The unearned star is a translucent dark silhouette, kept on the path for its outline.
        starPath(cr, cx, cy, R * 0.92, 0.48);
        setColor(cr, Rgb::hex(0x2A1E14), 0.75);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, std::max(1.0, R * 0.06));
        setColor(cr, Rgb::hex(0x8C6A3C), 0.8);
        cairo_stroke(cr);
    }
}

// The level's HUD star. Its points touch the top and bottom rows of the box it is drawn for, so that a
// bar that fills the picture from the bottom fills what the player sees of the star in proportion.
// "filling" is the star while it is not yet earned: flat brass, no shine, so that even nearly full it
// does not pass for an earned one. "lit" is the earned star, laid over the filling one: bright gold
// with a light rim, facets, a glint and a glow about it; it is drawn for a box of `starW` x `starH` (the
// filling star's frame) in the middle of its larger frame, so that its star lies exactly over the other.
void artHudStar(ArtContext& a) {
    cairo_t* cr = a.cr;
    // "kind" has no default; only "filling" and "lit" pass the check below.
    const std::string kind = a.args.text("kind");
    if (kind != "filling" && kind != "lit") {
        a.args.fail("hud_star kind must be filling or lit");
    }
    const bool lit = kind == "lit";
    // The lit image is larger than the filling one, so it takes the filling star's box from
    // "starW" and "starH". The same box gives the same R, so the two stars match.
    const double boxW = lit ? a.args.number("starW") : a.w;
    const double boxH = lit ? a.args.number("starH") : a.h;
    const double stroke = 1.6;
    // With the top point up, the star reaches R above its centre and R cos 36° below it, a height
    // of about 1.809 R. Its side points at -18° lie 2 R sin 72° ≈ 1.902 R apart.
    const double down = 1.0 + std::cos(M_PI / 5.0);  // the star's height per unit of radius
    const double across = 2.0 * std::sin(2.0 * M_PI / 5.0);
    // The largest R whose star, plus half a stroke on each side, fits the box. For 60 x 48:
    // min((48 - 1.6) / 1.809, (60 - 1.6) / 1.902) = min(25.65, 30.70) = 25.65, so the height
    // decides.
    const double R = std::min((boxH - stroke) / down, (boxW - stroke) / across);
    const double cx = a.w / 2;
    // Centres the box in the image, then the star's height in the box, then adds R to get from the
    // top point to the centre. For the 60 x 48 box in a 48-high image: cy = 0 + 0.8 + 25.65 =
    // 26.45. The top point is at 0.8 and the lower points at 47.2, so the stroke reaches rows 0
    // and 48.
    const double cy = (a.h - boxH) / 2 + (boxH - R * down) / 2 + R;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (!lit) {
        starPath(cr, cx, cy, R, 0.48);
        // Filling: a plain vertical ramp over the star's full 2R span, with a thin dark outline
        // and no facets.
        fillLinear(cr, 0, cy - R, 0, cy + R, {{0, Rgb::hex(0xC4A060)}, {1, Rgb::hex(0x7E6230)}}, true);
        cairo_set_line_width(cr, stroke);
        setColor(cr, Rgb::hex(0x3E2A10), 0.9);
        cairo_stroke(cr);
        return;
    }
    // The glow first, so that the star stands in it.
    const double glow = std::min(a.w, a.h) / 2;
    ellipsePath(cr, cx, cy - R * 0.1, glow, glow);
    fillRadial(cr, cx, cy - R * 0.1, R * 0.3, glow, {{0, Rgb::hex(0xFFF4B8), 0.95}, {0.6, Rgb::hex(0xFFD860), 0.6},
                                                      {1, Rgb::hex(0xFFC830), 0.0}});
    starPath(cr, cx, cy, R, 0.48);
    fillLinear(cr, cx - R, cy - R, cx + R * 0.5, cy + R,
               {{0, Rgb::hex(0xFFF6C8)}, {0.45, Rgb::hex(0xFFD048)}, {1, Rgb::hex(0xD08A10)}}, true);
    // The lit outline is 1.4 times the filling one and pale, giving the light rim.
    cairo_set_line_width(cr, stroke * 1.4);
    setColor(cr, Rgb::hex(0xFFFBE8));
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {
        const double ang = -M_PI / 2 + i * 2 * M_PI / 5;
        strokeLine(cr, cx, cy, cx + std::cos(ang) * R * 0.8, cy + std::sin(ang) * R * 0.8, std::max(0.8, R * 0.04),
                   {1, 1, 1}, 0.55);
    }
    // A glint on the upper left arm.
    const double gx = cx - R * 0.32, gy = cy - R * 0.3, g = R * 0.34;
    polygon(cr, {{gx, gy - g}, {gx + g * 0.2, gy - g * 0.2}, {gx + g, gy}, {gx + g * 0.2, gy + g * 0.2},
                 {gx, gy + g}, {gx - g * 0.2, gy + g * 0.2}, {gx - g, gy}, {gx - g * 0.2, gy - g * 0.2}});
    setColor(cr, {1, 1, 1}, 0.95);
    cairo_fill(cr);
}

void artStarSlot(ArtContext& a) {
    cairo_t* cr = a.cr;
    double cx = a.w / 2, cy = a.h / 2, R = std::min(a.w, a.h) / 2 - 1;
    ellipsePath(cr, cx, cy, R, R);
    // The rim runs dark at the top and light at the bottom, so the slot reads as a hollow; the
    // disc 3 px smaller on top leaves a 3 px ring.
    fillLinear(cr, 0, 0, 0, a.h, {{0, kGoldDark}, {1, kGoldLight}});
    ellipsePath(cr, cx, cy, R - 3, R - 3);
    fillRadial(cr, cx, cy - R * 0.3, 1, R, {{0, Rgb::hex(0x120C08)}, {1, Rgb::hex(0x3A2A1C)}});
    // A faint star outline at 0.66 R, 1 px low, marks what the slot waits for.
    starPath(cr, cx, cy + 1, R * 0.66, 0.48);
    setColor(cr, Rgb::hex(0x6E5330), 0.45);
    cairo_fill(cr);
}

void artCoin(ArtContext& a) {
    cairo_t* cr = a.cr;
    double cx = a.w / 2, cy = a.h / 2, R = std::min(a.w, a.h) / 2 - 1.5;
    // A soft shadow 1 px right and 2 px down.
    softEllipse(cr, cx + 1, cy + 2, R, R, {0, 0, 0}, 0.35);
    ellipsePath(cr, cx, cy, R, R);
    fillLinear(cr, cx - R, cy - R, cx + R, cy + R, {{0, Rgb::hex(0xFFF0A8)}, {0.5, Rgb::hex(0xE8B435)}, {1, Rgb::hex(0x9A6410)}});
    // A raised inner ring at 0.78 R, its width 8% of R and at least 1 px.
    ellipsePath(cr, cx, cy, R * 0.78, R * 0.78);
    cairo_set_line_width(cr, std::max(1.0, R * 0.08));
    setColor(cr, Rgb::hex(0x9A6410), 0.8);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // Struck with the mark every price and every sum of money in the game reads in.
    Fonts::textPath(cr, "$", FontKind::SansBold, R * 1.2, cx, cy + R * 0.43, 0.5);
    setColor(cr, Rgb::hex(0x8A5508), 0.9);
    cairo_fill(cr);
}

// --- the flask ------------------------------------------------------------------------------

// The inside of the tube: a tall rounded shape the liquid and the glass share.
void tubePath(cairo_t* cr, double x, double y, double w, double h) {
    // Half the width as radius makes the bottom a full semicircle. The sides start 0.2 w below the
    // top, and the path closes with a straight line across.
    double r = w / 2;
    cairo_move_to(cr, x, y + r * 0.4);
    cairo_line_to(cr, x, y + h - r);
    // arc_negative from π to 0 passes π/2, which with cairo's downward y is the bottom of the
    // circle.
    cairo_arc_negative(cr, x + r, y + h - r, r, M_PI, 0);
    cairo_line_to(cr, x + w, y + r * 0.4);
    cairo_close_path(cr);
}

void artFlaskFill(ArtContext& a) {
    cairo_t* cr = a.cr;
    Rgb c = a.args.color("color", kReagent);
    tubePath(cr, 0, 0, a.w, a.h);
    // A horizontal ramp, dark at both sides and brightest at 30% of the width, shades the liquid
    // as a cylinder lit from the left.
    fillLinear(cr, 0, 0, a.w, 0, {{0, darken(c, 0.35)}, {0.3, lighten(c, 0.2)}, {0.55, c}, {1, darken(c, 0.45)}}, true);
    cairo_save(cr);
    cairo_clip(cr);
    // 26 bubbles in 20% white, kept 8 px from the sides and 10 px from top and bottom, clipped to
    // the tube.
    for (int i = 0; i < 26; ++i) {
        double bx = a.rng.range(8, a.w - 8), by = a.rng.range(10, a.h - 10), br = a.rng.range(1.5, 4.5);
        ellipsePath(cr, bx, by, br, br);
        setColor(cr, {1, 1, 1}, 0.25);
        cairo_fill(cr);
    }
    // A vertical highlight band from 18% to 30% of the width.
    cairo_rectangle(cr, a.w * 0.18, 0, a.w * 0.12, a.h);
    setColor(cr, {1, 1, 1}, 0.18);
    cairo_fill(cr);
    cairo_restore(cr);
}

void artFlaskFrame(ArtContext& a) {
    cairo_t* cr = a.cr;
    // The filler sits at (inset, top) .. (w - inset, top + fillH) of this frame.
    double inset = a.args.number("inset", 15);
    double top = a.args.number("top", 22);
    double fillH = a.args.number("fillHeight", 300);
    // The glass surrounds the filler: 4 px wider each side, 6 px above it and 4 px below. With the
    // defaults: tx = 11, tw = a.w - 22, ty = 16, th = 310, so the tube ends at y = 326.
    double tx = inset - 4, tw = a.w - 2 * inset + 8, ty = top - 6, th = fillH + 10;
    // Glass: faint tint, bright rim.
    tubePath(cr, tx, ty, tw, th);
    setColor(cr, Rgb::hex(0xCFEFF0), 0.12);
    // Three passes over one kept path: a faint tint, a wide pale rim, then a thin dark line on its
    // centre.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 5);
    setColor(cr, Rgb::hex(0xE8FAFF), 0.55);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, Rgb::hex(0x2B4A4E), 0.9);
    cairo_stroke(cr);
    // Reflections.
    cairo_rectangle(cr, tx + tw * 0.14, ty + 18, tw * 0.09, th - 50);
    setColor(cr, {1, 1, 1}, 0.5);
    cairo_fill(cr);
    cairo_rectangle(cr, tx + tw * 0.72, ty + 30, tw * 0.05, th - 90);
    setColor(cr, {1, 1, 1}, 0.28);
    cairo_fill(cr);
    // Graduation marks.
    for (int i = 1; i < 10; ++i) {
        // Nine marks spaced (th - 30) / 10 upward from 12 px above the tube's bottom; with th =
        // 310 they are 28 px apart. The fifth mark is longer and thicker.
        double yy = ty + th - 12 - i * (th - 30) / 10.0;
        double len = (i % 5 == 0) ? tw * 0.35 : tw * 0.2;
        strokeLine(cr, tx + tw - 4 - len, yy, tx + tw - 4, yy, i % 5 == 0 ? 2.0 : 1.2, Rgb::hex(0x254044), 0.75);
    }
    // Brass collar and stopper on top, brass foot ring at the bottom.
    double cw = tw + 14;
    // The collar spans from y = 2 down to the filler's top and is 14 px wider than the glass, so
    // it covers the tube's open top.
    roundedRect(cr, a.w / 2 - cw / 2, 2, cw, top - 2, 6);
    fillLinear(cr, a.w / 2 - cw / 2, 0, a.w / 2 + cw / 2, 0,
               {{0, kGoldDark}, {0.3, kGoldLight}, {0.6, kGold}, {1, kGoldDark}}, true);
    cairo_set_line_width(cr, 1);
    setColor(cr, darken(kGoldDark, 0.5));
    cairo_stroke(cr);
    // A groove line across the collar at 55% of the filler's top offset.
    strokeLine(cr, a.w / 2 - cw / 2 + 3, top * 0.55, a.w / 2 + cw / 2 - 3, top * 0.55, 1.5, darken(kGoldDark, 0.3), 0.8);
    // The foot ring starts 6 px above the tube's bottom, overlapping the glass, and runs to 2 px
    // above the image's bottom.
    double fy = ty + th - 6;
    roundedRect(cr, a.w / 2 - cw / 2 + 4, fy, cw - 8, a.h - fy - 2, 6);
    fillLinear(cr, a.w / 2 - cw / 2, 0, a.w / 2 + cw / 2, 0,
               {{0, kGoldDark}, {0.3, kGoldLight}, {0.6, kGold}, {1, kGoldDark}}, true);
    setColor(cr, darken(kGoldDark, 0.5));
    cairo_stroke(cr);
}

// --- speech bubbles and the tutorial arrow ---------------------------------------------------

void artBubble(ArtContext& a) {
    cairo_t* cr = a.cr;
    std::string tail = a.args.text("tail", "none");
    double r = a.args.number("radius", 34);
    double m = 8;
    // A left tail moves the body to x = 44; the tail then reaches x - 38, 6 px from the left edge.
    double left = (tail == "left") ? 44 : m;
    // The body is 4 px shorter than the margins allow, which leaves room for the shadow's 4 px
    // drop.
    double x = left, y = m, w = a.w - left - m, h = a.h - 2 * m - 4;
    // The path is built twice, once for the shadow and once for the bubble, so it lives in a
    // lambda.
    auto path = [&]() {
        roundedRect(cr, x, y, w, h, r);
        if (tail == "left") {
            // The tail points down-left towards the speaker.
            // Wound the same way as the rounded rectangle, so the union fills without a hole.
            cairo_move_to(cr, x + 30, y + h * 0.78);
            cairo_curve_to(cr, x + 14, y + h * 0.86, x - 10, y + h * 0.92, x - 38, y + h * 0.96);
            cairo_curve_to(cr, x - 28, y + h * 0.86, x - 12, y + h * 0.72, x + 4, y + h * 0.55);
            cairo_close_path(cr);
        }
    };
    // Shadow, then a wide rim under both shapes and the fill over it: the rim shows only
    // around the outside of their union, so bubble and tail read as one outline.
    cairo_save(cr);
    // Shadow: the same outline moved 2 px right and 4 px down, at 25% black.
    cairo_translate(cr, 2, 4);
    path();
    setColor(cr, {0, 0, 0}, 0.25);
    cairo_fill(cr);
    cairo_restore(cr);
    path();
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The 7 px dark stroke and the 5 px gold one share a centre line, and the fill covers their
    // inner halves. What shows outside is 1 px of dark beyond 2.5 px of gold.
    cairo_set_line_width(cr, 7);
    setColor(cr, kGoldDark);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 5);
    setColor(cr, kGold);
    cairo_stroke_preserve(cr);
    // The fill goes over the strokes' inner halves, so the rim only shows around the outside of
    // the union.
    fillLinear(cr, 0, y, 0, y + h, {{0, Rgb::hex(0xFFFCF3)}, {1, Rgb::hex(0xF1E4C8)}});
}

void artTutorialArrow(ArtContext& a) {
    cairo_t* cr = a.cr;
    // Points down-left; its tip is the bottom-left corner of the image.
    double s = std::min(a.w, a.h);
    cairo_save(cr);
    // The origin moves to the bottom-left corner, where the tip sits.
    cairo_translate(cr, 0, a.h);
    cairo_rotate(cr, -M_PI / 4);  // +x now runs up-right, away from the tip
    auto shape = [&]() {
        // Along the diagonal: a broad head at the tip, then a short shaft curving gently away. The
        // whole arrow stays inside the square of 0.7 of the image at its tip, which a tutorial keeps
        // free of text in every direction (the text begins 90 of 128 out on both axes); a longer
        // tail would run into the text.
        double head = s * 0.54, hw = s * 0.32, sw = s * 0.13, len = s * 0.88;
        cairo_move_to(cr, 3, 0);
        cairo_line_to(cr, head, -hw);
        cairo_line_to(cr, head * 0.92, -sw);
        // The upper edge of the shaft widens to 1.8 sw and the lower to 0.6 sw, so the shaft bends
        // gently to one side.
        cairo_curve_to(cr, len * 0.6, -sw * 1.1, len * 0.85, -sw * 1.5, len, -sw * 1.8);
        cairo_line_to(cr, len, sw * 0.6);
        cairo_curve_to(cr, len * 0.85, sw * 0.8, len * 0.6, sw * 1.0, head * 0.92, sw);
        cairo_line_to(cr, head, hw);
        cairo_close_path(cr);
    };
    cairo_save(cr);
    // Shadow offset (3, 3) in the rotated frame, at 30% black.
    cairo_translate(cr, 3, 3);
    shape();
    setColor(cr, {0, 0, 0}, 0.3);
    cairo_fill(cr);
    cairo_restore(cr);
    shape();
    // The gradient runs across the arrow's width, from -0.3 s to 0.3 s on the rotated y axis, not
    // along its length.
    fillLinear(cr, 0, -s * 0.3, 0, s * 0.3, {{0, Rgb::hex(0xFFF3B8)}, {0.5, Rgb::hex(0xF2B93A)}, {1, Rgb::hex(0xB5741A)}},
               true);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 3);
    setColor(cr, Rgb::hex(0x5A3508));
    cairo_stroke(cr);
    // Undoes the corner translation and rotation.
    cairo_restore(cr);
}

// --- cursors -----------------------------------------------------------------------------

void artCursor(ArtContext& a) {
    cairo_t* cr = a.cr;
    double s = std::min(a.w, a.h);
    // A pointer outline with its tip at (2, 2), the hot spot; the vertices scale with the shorter
    // side s.
    auto shape = [&]() {
        cairo_move_to(cr, 2, 2);
        cairo_line_to(cr, 2, s * 0.78);
        cairo_line_to(cr, s * 0.24, s * 0.6);
        cairo_line_to(cr, s * 0.38, s * 0.92);
        cairo_line_to(cr, s * 0.52, s * 0.85);
        cairo_line_to(cr, s * 0.39, s * 0.55);
        cairo_line_to(cr, s * 0.66, s * 0.55);
        cairo_close_path(cr);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_save(cr);
    // Shadow 2 px right and 2.5 px down, at 35% black.
    cairo_translate(cr, 2, 2.5);
    shape();
    setColor(cr, {0, 0, 0}, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    shape();
    // A diagonal ramp from the tip to the far corner, kept on the path for the ink outline.
    fillLinear(cr, 0, 0, s, s, {{0, Rgb::hex(0xFFF6D0)}, {0.5, kGoldLight}, {1, kGold}}, true);
    cairo_set_line_width(cr, 2);
    setColor(cr, kInk);
    cairo_stroke(cr);
}

void artToolCursor(ArtContext& a) {
    cairo_t* cr = a.cr;
    std::string tool = a.args.text("tool");
    if (!isToolKind(tool)) a.args.fail("unknown tool \"" + tool + "\"");
    // The tool length is 70% of the image diagonal: about 63 px for 64 x 64.
    double L = std::hypot(a.w, a.h) * 0.7;
    cairo_save(cr);
    // After the -45° rotation the tool runs from the hot spot up-right across the image.
    cairo_translate(cr, 2, a.h - 2);  // the hot spot: the bottom-left corner
    cairo_rotate(cr, -M_PI / 4);
    cairo_save(cr);
    // The shadow copy is offset (2, 3) in the rotated frame and painted as one group at 30%; the
    // restore that follows drops the offset again.
    cairo_translate(cr, 2, 3);
    cairo_push_group(cr);
    drawTool(cr, tool, L);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.3);
    cairo_restore(cr);
    drawTool(cr, tool, L);
    cairo_restore(cr);
}

void artPauseBadge(ArtContext& a) {
    cairo_t* cr = a.cr;
    // The radius is 6 px less than half the shorter side, leaving room for a shadow 6 px lower and
    // 4 px wider.
    double cx = a.w / 2, cy = a.h / 2, R = std::min(a.w, a.h) / 2 - 6;
    softEllipse(cr, cx, cy + 6, R + 4, R + 4, {0, 0, 0}, 0.5);
    ellipsePath(cr, cx, cy, R, R);
    fillLinear(cr, 0, cy - R, 0, cy + R, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDark}});
    ellipsePath(cr, cx, cy, R * 0.88, R * 0.88);
    // A teal face inside a gold ring 12% of R wide, lit from 0.3 R above the centre.
    fillRadial(cr, cx, cy - R * 0.3, R * 0.1, R, {{0, lighten(kTeal, 0.2)}, {1, darken(kTeal, 0.5)}});
    glyphWithShadow(cr, "pause", cx, cy, R * 1.1, kCream);
}

// --- level damage --------------------------------------------------------------------------

// A paint splat in light grey; the board tints it with its blot colour.
void artBlot(ArtContext& a) {
    cairo_t* cr = a.cr;
    // Body radius 34% of the shorter side. Random drops land up to 1.35 R out, so the whole splat
    // fits in the image.
    double cx = a.w / 2, cy = a.h / 2, R = std::min(a.w, a.h) * 0.34;
    blobPath(cr, cx, cy, R, R * a.rng.range(0.8, 1.0), 0.22, a.rng, 14);
    // A deeper body and a darker rim of thick paint, so the splat stands out on a pale blue sky too.
    fillRadial(cr, cx - R * 0.3, cy - R * 0.3, R * 0.1, R * 1.3,
               {{0, Rgb::hex(0xF4F6F8)}, {0.5, Rgb::hex(0xC8CED6)}, {0.85, Rgb::hex(0x929AA6)}, {1, Rgb::hex(0x6A7380)}});
    // Between 4 and 7 drops, as a.rng.irange gives them.
    int drops = a.rng.irange(4, 7);
    for (int i = 0; i < drops; ++i) {
        // Each drop lies 1.05–1.35 R from the centre, just off the body, with a radius of 8–20% of
        // R.
        double ang = a.rng.range(0, 2 * M_PI), d = R * a.rng.range(1.05, 1.35), rr = R * a.rng.range(0.08, 0.2);
        double dx = cx + std::cos(ang) * d, dy = cy + std::sin(ang) * d;
        // Clamping keeps each drop's circle 1 px inside the image. With w = 64, R = 21.8 and a
        // drop 29 px to the right of centre, dx = 61 is pulled back to at most 64 - rr - 1.
        dx = std::clamp(dx, rr + 1, a.w - rr - 1);
        dy = std::clamp(dy, rr + 1, a.h - rr - 1);
        ellipsePath(cr, dx, dy, rr, rr);
        fillRadial(cr, dx - rr * 0.3, dy - rr * 0.3, rr * 0.1, rr * 1.2, {{0, Rgb::hex(0xE2E6EA)}, {1, Rgb::hex(0x7A838E)}});
    }
    // A white gloss ellipse up-left of the centre, at 70%.
    ellipsePath(cr, cx - R * 0.35, cy - R * 0.4, R * 0.25, R * 0.14);
    setColor(cr, {1, 1, 1}, 0.7);
    cairo_fill(cr);
}

namespace {

// A scrape is paint worn down to bare ground in streaks along the stroke: dark grooves and pale
// worn bands side by side, about half and half, and wide enough to read at a glance. Whatever an
// item's colour, half of the scrape is far from it; and it has no hue of its own (dirt is olive,
// a blot blue).
const Rgb kScrapeGroove = Rgb::hex(0x3A393B);
// The two scrape colours carry no hue, so items of any colour show both.
const Rgb kScrapeBand = Rgb::hex(0xE8E6E0);

// Hermite ease between lo and hi, clamped to 0..1. smoothStep(0.8, 1.0, 0.9): t = 0.5, so the
// result is 0.25 * 2 = 0.5.
double smoothStep(double lo, double hi, double v) {
    double t = clamp01((v - lo) / (hi - lo));
    return t * t * (3 - 2 * t);
}

// The scrape's colours over a w x h area, row by row: streaks along x, each pale where the streak
// field is above its own mean over the 25 x 25 pixels around it, so every part of the area (items
// show the middle of the texture) is about half groove and half pale band.
std::vector<Rgb> scrapeShades(int w, int h, std::uint64_t seed) {
    // Noise stretched along x (x / 70 against y / 2.4) gives long horizontal streaks a few pixels
    // tall.
    std::vector<double> streak(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) streak[static_cast<std::size_t>(y) * w + x] = fbm(x / 70.0, y / 2.4, seed, 3);
    }
    // Summed-area table for the local means.
    std::vector<double> sums(static_cast<std::size_t>(w + 1) * (h + 1), 0.0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            sums[static_cast<std::size_t>(y + 1) * (w + 1) + x + 1] = streak[static_cast<std::size_t>(y) * w + x] +
                                                                      sums[static_cast<std::size_t>(y) * (w + 1) + x + 1] +
                                                                      sums[static_cast<std::size_t>(y + 1) * (w + 1) + x] -
                                                                      sums[static_cast<std::size_t>(y) * (w + 1) + x];
        }
    }
    auto sumTo = [&](int x, int y) { return sums[static_cast<std::size_t>(y) * (w + 1) + x]; };
    std::vector<Rgb> shades(streak.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // A 25 x 25 window, 12 px each side with exclusive upper bounds, cut at the edges. At
            // (0, 0) it covers 13 x 13 = 169 pixels, and the divisor below uses that real count.
            int x0 = std::max(0, x - 12), x1 = std::min(w, x + 13), y0 = std::max(0, y - 12), y1 = std::min(h, y + 13);
            // Four table lookups give the window total in constant time, whatever the window size.
            double mean = (sumTo(x1, y1) - sumTo(x0, y1) - sumTo(x1, y0) + sumTo(x0, y0)) / ((x1 - x0) * (y1 - y0));
            // Within ±0.04 of the local mean the pixel blends between the two colours; further
            // above it is fully pale and further below fully groove. Tying this to the local mean
            // keeps each region about half and half.
            double pale = smoothStep(mean - 0.04, mean + 0.04, streak[static_cast<std::size_t>(y) * w + x]);
            double wear = fbm(x / 20.0, y / 20.0, seed + 3, 2);
            // A second, coarser noise field scales the brightness by 0.92 + 0.16 * wear, so the
            // bands vary gently in tone.
            shades[static_cast<std::size_t>(y) * w + x] = scale(mix(kScrapeGroove, kScrapeBand, pale), 0.92 + 0.16 * wear);
        }
    }
    return shades;
}

// Fine scratches across the streaks, one for every `every` square pixels, in turn dark and pale.
void drawScratches(cairo_t* cr, double w, double h, double every, Rng& rng) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // One scratch per `every` square pixels: 81 on a 128 x 128 image with every = 200.
    int n = static_cast<int>(w * h / every);
    for (int i = 0; i < n; ++i) {
        double l = rng.range(12.0, 48.0);
        // The start may lie up to half a length left of the image, so scratches also enter from
        // the left edge.
        double x = rng.range(-l * 0.5, w - l * 0.5), y = rng.range(0, h);
        // Tilt is ±8% of the length, so scratches run nearly along the streaks.
        double tilt = rng.range(-0.08, 0.08) * l;
        // Even scratches take the groove colour and odd ones the pale band colour.
        strokeLine(cr, x, y, x + l, y + tilt, rng.range(0.7, 1.3), i % 2 == 0 ? kScrapeGroove : kScrapeBand,
                   rng.range(0.6, 0.9));
    }
}

}  // namespace

// A patch of scraped paint, soft at its rim.
void artScrape(ArtContext& a) {
    cairo_t* cr = a.cr;
    std::uint64_t seed = a.rng.next();
    // Pixels are written straight into the target image surface. The flush finishes cairo's
    // pending drawing first, and mark_dirty afterwards tells cairo the memory has changed before
    // the scratches are drawn over it.
    cairo_surface_t* s = cairo_get_target(cr);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    // Sizes are truncated to whole pixels; the shade table and both loops use these counts.
    int W = static_cast<int>(a.w), H = static_cast<int>(a.h);
    // The patch is an ellipse with radii 47% of the width and 44% of the height.
    double rx = a.w * 0.47, ry = a.h * 0.44;
    std::vector<Rgb> shades = scrapeShades(W, H, seed);
    for (int y = 0; y < H; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < W; ++x) {
            double dx = (x + 0.5 - a.w / 2) / rx, dy = (y + 0.5 - a.h / 2) / ry;
            // Alpha is 0.95 inside 0.8 of the ellipse radius and fades to 0 at the ellipse. At
            // normalized distance 0.9, smoothStep is 0.5, so alpha is 0.475.
            double alpha = 0.95 * (1.0 - smoothStep(0.8, 1.0, std::sqrt(dx * dx + dy * dy)));
            const Rgb& c = shades[static_cast<std::size_t>(y) * W + x];
            // Every pixel is overwritten, so whatever the surface held before does not show
            // through.
            row[x] = packPremultiplied(c.r, c.g, c.b, alpha);
        }
    }
    cairo_surface_mark_dirty(s);
    cairo_save(cr);
    // Scratches are clipped to 85% of the ellipse, just inside where the fade begins, so none
    // cross the soft rim.
    ellipsePath(cr, a.w / 2, a.h / 2, rx * 0.85, ry * 0.85);
    cairo_clip(cr);
    drawScratches(cr, a.w, a.h, 200.0, a.rng);
    cairo_restore(cr);
}

// A tear in the canvas with frayed threads.
void artCut(ArtContext& a) {
    cairo_t* cr = a.cr;
    double cy = a.h / 2;
    std::vector<Pt> top, bot;
    // 13 points from x = 8 to w - 8.
    int n = 12;
    for (int i = 0; i <= n; ++i) {
        double x = 8 + (a.w - 16) * i / n;
        // The opening follows a sine: zero at both ends and 22% of the height at the middle for
        // the top edge, 80% of that for the bottom. Each x shares one jitter on both edges.
        double open = std::sin(M_PI * i / n) * a.h * 0.22;
        double j = a.rng.range(-1.5, 1.5);
        top.push_back({x, cy - open + j});
        bot.push_back({x, cy + open * 0.8 + j});
    }
    // Frayed threads around the slit.
    for (int i = 0; i < 40; ++i) {
        double x = a.rng.range(10, a.w - 10);
        // The same sine opening at the thread's x, so threads start near the slit's edge: 0.9 of
        // the opening, on a random side.
        double open = std::sin(M_PI * (x - 8) / (a.w - 16)) * a.h * 0.22;
        double side = a.rng.chance(0.5) ? -1 : 1;
        double y0 = cy + side * open * 0.9;
        strokeLine(cr, x, y0, x + a.rng.range(-3, 3), y0 + side * a.rng.range(2, 7), 1.0, Rgb::hex(0xE8DCC2), 0.9);
    }
    // The top edge runs left to right and the bottom edge back right to left, making one closed
    // outline.
    cairo_move_to(cr, top[0].x, top[0].y);
    for (const Pt& p : top) cairo_line_to(cr, p.x, p.y);
    for (auto it = bot.rbegin(); it != bot.rend(); ++it) cairo_line_to(cr, it->x, it->y);
    cairo_close_path(cr);
    setColor(cr, Rgb::hex(0x1A120C));
    // The slit is filled dark and kept on the path for a pale 2 px edge line.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    setColor(cr, Rgb::hex(0xF0E6D0), 0.9);
    cairo_stroke(cr);
}

// Mask textures for revealed items, opaque; the board draws them in the item's shape, in place of
// its picture. blot: light, glossy paint with thicker, darker drops, tinted blue by the board;
// scrape: the streaks and scratches of the scrape frames.
void artDamageTexture(ArtContext& a) {
    cairo_t* cr = a.cr;
    std::string kind = a.args.text("kind");
    if (kind != "blot" && kind != "scrape") a.args.fail("damage texture kind must be \"blot\" or \"scrape\"");
    // One seed per texture; the blot noise uses seed and seed + 5, and the scrape shades use their
    // own.
    std::uint64_t seed = a.rng.next();
    cairo_surface_t* s = cairo_get_target(cr);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    int W = static_cast<int>(a.w), H = static_cast<int>(a.h);
    // Only the scrape needs the shade table; for a blot it stays empty and is never indexed.
    std::vector<Rgb> shades = kind == "scrape" ? scrapeShades(W, H, seed) : std::vector<Rgb>{};
    for (int y = 0; y < H; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < W; ++x) {
            Rgb c;
            if (kind == "blot") {
                double n = fbm(x / 28.0, y / 28.0, seed, 4);
                double drops = fbm(x / 12.0, y / 12.0, seed + 5, 3);
                // Base 0.84, lifted by up to 0.16 where the broad noise passes 0.35–0.65. It drops
                // by 0.22 where the finer noise crosses the narrow band 0.60–0.66, which gives
                // crisp-edged darker drops. v stays between 0.62 and 1.
                double v = 0.84 + 0.16 * smoothStep(0.35, 0.65, n) - 0.22 * smoothStep(0.60, 0.66, drops);
                c = {v, v, v};
            } else {
                c = shades[static_cast<std::size_t>(y) * W + x];
            }
            // Alpha is always 1: the texture is opaque and the board gives it the item's shape.
            row[x] = packPremultiplied(c.r, c.g, c.b, 1.0);
        }
    }
    cairo_surface_mark_dirty(s);
    // Scrape scratches are unclipped here and cover the whole texture, since there is no soft rim.
    if (kind == "scrape") drawScratches(cr, a.w, a.h, 200.0, a.rng);
}

// Where to sew: a soft ring of dashes with little stitches.
void artCutTutor(ArtContext& a) {
    cairo_t* cr = a.cr;
    // The ellipse sits 4 px inside the image, which keeps the 4 px stroke fully inside.
    ellipsePath(cr, a.w / 2, a.h / 2, a.w / 2 - 4, a.h / 2 - 4);
    double dashes[] = {10, 7};
    // Dashes of 10 px with gaps of 7 px.
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, 4);
    setColor(cr, kGoldLight, 0.95);
    cairo_stroke(cr);
    // Dashing stays in the cairo state, so it is turned off before the stitches are drawn.
    cairo_set_dash(cr, nullptr, 0, 0);
    for (int i = 0; i < 5; ++i) {
        // Five slanted stitches, 0.11 of the width apart, from 28% to 72% of the width across the
        // middle.
        double x = a.w * 0.28 + i * a.w * 0.11;
        strokeLine(cr, x - 5, a.h / 2 - 9, x + 5, a.h / 2 + 9, 2.5, Rgb::hex(0xC8323C), 0.9);
    }
}

void artDrop(ArtContext& a) {
    cairo_t* cr = a.cr;
    Rgb c = a.args.color("color", kReagent);
    double w = a.w, h = a.h;
    // The drop's point is at the top centre. Curves lead out to the sides at 68% of the height,
    // where a lower semicircle of radius w/2 - 1 closes the bottom, 1 px inside the image.
    cairo_move_to(cr, w / 2, 1);
    cairo_curve_to(cr, w * 0.55, h * 0.3, w - 1, h * 0.5, w - 1, h * 0.68);
    // cairo_arc from 0 to π passes π/2, the bottom in cairo's downward y.
    cairo_arc(cr, w / 2, h * 0.68, w / 2 - 1, 0, M_PI);
    cairo_curve_to(cr, 1, h * 0.5, w * 0.45, h * 0.3, w / 2, 1);
    cairo_close_path(cr);
    fillRadial(cr, w * 0.4, h * 0.62, 1, w * 0.7, {{0, lighten(c, 0.5)}, {0.6, c}, {1, darken(c, 0.4)}}, true);
    cairo_set_line_width(cr, 1);
    setColor(cr, darken(c, 0.55));
    cairo_stroke(cr);
    // A white highlight at 75%, left of centre in the round part.
    ellipsePath(cr, w * 0.38, h * 0.62, w * 0.12, h * 0.1);
    setColor(cr, {1, 1, 1}, 0.75);
    cairo_fill(cr);
}

// --- the picture border ----------------------------------------------------------------------

// The moulding's profile across its thickness: t = 0 at the outer edge, 1 at the picture.
Rgb mouldingAt(double t) {
    // Piecewise linear between nine stops. t = 0.2 lies between 0.12 and 0.28, so k = 0.5 and the
    // colour is halfway between those two stops.
    static const Stop stops[] = {{0.0, Rgb::hex(0x4A2E12)}, {0.12, Rgb::hex(0xB98A3A)}, {0.28, Rgb::hex(0xF4D88A)},
                                 {0.42, Rgb::hex(0xA57626)}, {0.55, Rgb::hex(0x6E4A18)}, {0.68, Rgb::hex(0xE0B860)},
                                 {0.82, Rgb::hex(0x8E6422)}, {0.92, Rgb::hex(0x3B2410)}, {1.0, Rgb::hex(0x2A190A)}};
    for (std::size_t i = 1; i < std::size(stops); ++i) {
        // Returns from the first stop at or past t; beyond the last stop, the last colour is used.
        if (t <= stops[i].at) {
            double k = (t - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
            return mix(stops[i - 1].color, stops[i].color, k);
        }
    }
    return stops[std::size(stops) - 1].color;
}

// Horizontal strip; its bottom edge meets the picture. Uniform along x, so it stretches cleanly.
void artMouldingSide(ArtContext& a) {
    cairo_surface_t* s = cairo_get_target(a.cr);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    int W = static_cast<int>(a.w), H = static_cast<int>(a.h);
    for (int y = 0; y < H; ++y) {
        // Each row samples the profile at its centre, (y + 0.5) / H, so the top row is near the
        // outer edge and the bottom row near the picture.
        Rgb c = mouldingAt((y + 0.5) / H);
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        // Every pixel in a row is the same, which is what lets the strip stretch along x.
        for (int x = 0; x < W; ++x) row[x] = packPremultiplied(c.r, c.g, c.b, 1.0);
    }
    cairo_surface_mark_dirty(s);
}

// The top-left corner: the same profile mitred along the diagonal; its bottom-right corner
// touches the picture's corner.
void artMouldingCorner(ArtContext& a) {
    cairo_surface_t* s = cairo_get_target(a.cr);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    int W = static_cast<int>(a.w), H = static_cast<int>(a.h);
    for (int y = 0; y < H; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < W; ++x) {
            double tx = (x + 0.5) / W, ty = (y + 0.5) / H;
            // min(tx, ty) mitres the corner: above the diagonal ty is smaller and the top strip's
            // profile is used, below it the left strip's. Both meet along the diagonal.
            Rgb c = mouldingAt(std::min(tx, ty));
            // The mitre line catches a little light.
            if (std::fabs(tx - ty) < 0.5 / W) c = lighten(c, 0.15);
            row[x] = packPremultiplied(c.r, c.g, c.b, 1.0);
        }
    }
    cairo_surface_mark_dirty(s);
}

void artLogo(ArtContext& a) {
    cairo_t* cr = a.cr;
    std::string text = a.args.text("text", "Kestrova");
    // Default size is 62% of the height.
    double size = a.args.number("size", a.h * 0.62);
    double fit = Fonts::textWidth(text, FontKind::SerifBold, size);
    // Text wider than the image minus 14 px is scaled down to fit. With a.w = 400 and a measured
    // width of 450, size is multiplied by 386 / 450.
    if (fit > a.w - 14) size *= (a.w - 14) / fit;
    double cx = a.w / 2, base = a.h * 0.7;
    // Shadow 2 px right and 3 px down, at 45% black.
    Fonts::textPath(cr, text, FontKind::SerifBold, size, cx + 2, base + 3, 0.5);
    setColor(cr, {0, 0, 0}, 0.45);
    cairo_fill(cr);
    Fonts::textPath(cr, text, FontKind::SerifBold, size, cx, base, 0.5);
    // The gradient spans one size above the baseline to the baseline, kept on the path for the
    // dark outline.
    fillLinear(cr, 0, base - size, 0, base, {{0, Rgb::hex(0xFFF4C4)}, {0.55, kGold}, {1, kGoldDark}}, true);
    // Outline 3.5% of the size, at least 1 px.
    cairo_set_line_width(cr, std::max(1.0, size * 0.035));
    setColor(cr, Rgb::hex(0x3B2408));
    cairo_stroke(cr);
    if (a.args.flag("flourish", true)) {
        // Measured again at the fitted size, so the underline matches the scaled text's width.
        double w = Fonts::textWidth(text, FontKind::SerifBold, size);
        // The underline sits 0.16 size below the baseline, with a dot of radius 0.08 size at its
        // centre.
        strokeLine(cr, cx - w / 2, base + size * 0.16, cx + w / 2, base + size * 0.16, std::max(1.0, size * 0.05), kGold, 0.9);
        ellipsePath(cr, cx, base + size * 0.16, size * 0.08, size * 0.08);
        setColor(cr, kGoldLight);
        cairo_fill(cr);
    }
}

// Brush images: their alpha is the strength, opaque in the middle.
void artSoftBrush(ArtContext& a) {
    // "core" is the fraction of the radius that stays fully opaque; past it, alpha falls to 0 at
    // the rim.
    double core = a.args.number("core", 0.55);
    double cx = a.w / 2, cy = a.h / 2, R = std::min(a.w, a.h) / 2;
    ellipsePath(a.cr, cx, cy, R, R);
    fillRadial(a.cr, cx, cy, 0, R, {{0, {1, 1, 1}, 1}, {core, {1, 1, 1}, 1}, {1, {1, 1, 1}, 0}});
}

void artParticle(ArtContext& a) {
    cairo_t* cr = a.cr;
    std::string kind = a.args.text("kind");
    double cx = a.w / 2, cy = a.h / 2, R = std::min(a.w, a.h) / 2;
    // "soft" is fully opaque at the centre, 80% at 0.35 R, and gone at R.
    if (kind == "soft") {
        ellipsePath(cr, cx, cy, R, R);
        fillRadial(cr, cx, cy, 0, R, {{0, {1, 1, 1}, 1}, {0.35, {1, 1, 1}, 0.8}, {1, {1, 1, 1}, 0}});
    } else if (kind == "star") {
        ellipsePath(cr, cx, cy, R, R);
        fillRadial(cr, cx, cy, 0, R, {{0, {1, 1, 1}, 0.9}, {0.3, {1, 0.95, 0.7}, 0.35}, {1, {1, 1, 1}, 0}});
        // A thinner star (notches at 0.35) over a faint warm halo.
        starPath(cr, cx, cy, R * 0.9, 0.35);
        setColor(cr, {1, 1, 0.92});
        cairo_fill(cr);
    } else if (kind == "coin") {
        // A coin disc at 0.8 R; the gradient runs over the full R square, so its ends fall outside
        // the disc.
        ellipsePath(cr, cx, cy, R * 0.8, R * 0.8);
        fillLinear(cr, cx - R, cy - R, cx + R, cy + R, {{0, Rgb::hex(0xFFF6C0)}, {0.6, Rgb::hex(0xF0BE3C)}, {1, Rgb::hex(0xA86E12)}});
        ellipsePath(cr, cx - R * 0.25, cy - R * 0.3, R * 0.25, R * 0.15);
        setColor(cr, {1, 1, 1}, 0.8);
        cairo_fill(cr);
    } else if (kind == "bubble") {
        ellipsePath(cr, cx, cy, R * 0.8, R * 0.8);
        // Nearly clear in the middle, brighter toward the edge, like the rim of a bubble.
        fillRadial(cr, cx, cy, R * 0.3, R * 0.8, {{0, {1, 1, 1}, 0.1}, {0.85, {1, 1, 1}, 0.45}, {1, {1, 1, 1}, 0.9}});
        ellipsePath(cr, cx - R * 0.3, cy - R * 0.3, R * 0.2, R * 0.14);
        setColor(cr, {1, 1, 1}, 0.9);
        cairo_fill(cr);
    } else if (kind == "spark") {
        // Four passes rotated 45° apart give eight rays: long ones (0.95 R) across and up-down,
        // short ones (0.55 R) on the diagonals.
        for (int i = 0; i < 4; ++i) {
            double ang = i * M_PI / 4;
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, ang);
            ellipsePath(cr, 0, 0, R * (i % 2 == 0 ? 0.95 : 0.55), R * 0.1);
            setColor(cr, {1, 1, 1}, 0.9);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        // A soft core of radius 0.4 R over the crossing of the rays.
        ellipsePath(cr, cx, cy, R * 0.4, R * 0.4);
        fillRadial(cr, cx, cy, 0, R * 0.4, {{0, {1, 1, 1}, 1}, {1, {1, 1, 1}, 0}});
    } else {
        a.args.fail("particle kind must be soft, star, coin, bubble or spark");
    }
}

}  // namespace

// Binds each art name to its drawing function through r.add; only this function is visible outside
// the file.
void registerUiArt(ArtRegistry& r) {
    r.add("panel", artPanel);
    r.add("plaque", artPlaque);
    r.add("button", artButton);
    r.add("medallion", artMedallion);
    r.add("glow", artGlow);
    r.add("badge", artBadge);
    r.add("field", artField);
    r.add("bar", artBar);
    r.add("star", artStar);
    r.add("star_slot", artStarSlot);
    r.add("hud_star", artHudStar);
    r.add("coin", artCoin);
    r.add("flask_fill", artFlaskFill);
    r.add("flask_frame", artFlaskFrame);
    r.add("bubble", artBubble);
    r.add("tutorial_arrow", artTutorialArrow);
    r.add("cursor", artCursor);
    r.add("tool_cursor", artToolCursor);
    r.add("pause_badge", artPauseBadge);
    r.add("blot", artBlot);
    r.add("scrape", artScrape);
    r.add("cut", artCut);
    r.add("damage_texture", artDamageTexture);
    r.add("cut_tutor", artCutTutor);
    r.add("drop", artDrop);
    r.add("moulding_side", artMouldingSide);
    r.add("moulding_corner", artMouldingCorner);
    r.add("logo", artLogo);
    r.add("soft_brush", artSoftBrush);
    r.add("particle", artParticle);
}

}  // namespace assetgen
