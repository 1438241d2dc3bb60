/*
 * Draws shared scenery pieces onto a cairo context: clouds, hills and ground outlines, water
 * ripples and reflections, ground shadows, upright cylinders, grass and trees. Each piece builds a
 * path with the drawing helpers and then fills or strokes it at once, so nothing is left pending
 * between calls. Random variation comes only from the caller's Rng, except in hills, which uses a
 * fixed seed. Shading takes its direction from a Look. ripples and grassTufts leave the line cap
 * set to round on the context.
 */
#include "art/SceneKit.h"

#include <cmath>

namespace assetgen {

void cloud(cairo_t* cr, double cx, double cy, double w, double h, const Rgb& lit, const Rgb& shade, Rng& rng,
           double alpha, int puffs) {
    for (int i = 0; i < puffs; ++i) {
        // Spreads the puffs evenly over the width. A single puff sits in the middle, which also
        // avoids dividing by zero. With puffs=9 and i=4, t=0.5 and bulge=1.
        double t = (puffs == 1) ? 0.5 : static_cast<double>(i) / (puffs - 1);
        double px = cx - w / 2 + w * t + rng.range(-w * 0.05, w * 0.05);
        double bulge = std::sin(t * M_PI);
        // Puffs are biggest in the middle. Before jitter, the radius is h*0.8 at t=0.5 and h*0.35
        // at either end.
        double pr = h * (0.35 + 0.45 * bulge) * rng.range(0.8, 1.15);
        // Middle puffs rise by 0.3 of their radius, so the row forms a dome.
        double py = cy - pr * 0.3 * bulge + rng.range(-h * 0.08, h * 0.08);
        ellipsePath(cr, px, py, pr * 1.25, pr);
        // Offsets the gradient centre up and left of the puff, so its lit side faces that way.
        fillRadial(cr, px - pr * 0.3, py - pr * 0.45, pr * 0.1, pr * 1.3,
                   {{0, lit, alpha}, {0.55, mix(lit, shade, 0.35), alpha}, {1, shade, alpha * 0.85}});
    }
}

void groundPath(cairo_t* cr, double x0, double x1, double step, double bottom,
                const std::function<double(double)>& edgeY) {
    cairo_move_to(cr, x0, bottom);
    double x = x0;
    // The loop stops short of x1, and the next line adds x1 exactly. For x0=0, x1=10 and step=4,
    // the edge points fall at 0, 4, 8 and then 10.
    for (; x < x1; x += step) {
        cairo_line_to(cr, x, edgeY(x));
    }
    cairo_line_to(cr, x1, edgeY(x1));
    cairo_line_to(cr, x1, bottom);
    cairo_close_path(cr);
}

void hills(cairo_t* cr, double x0, double x1, double y, double amplitude, double bottom, const Rgb& top,
           const Rgb& low, std::uint64_t seed, double scale) {
    // The edge sits at y where fbm returns 0.35. Larger fbm values raise the edge (smaller y) by
    // twice the amplitude per unit.
    groundPath(cr, x0, x1, 4, bottom,
               [&](double x) { return y - amplitude * (fbm(x / scale, 0.37, seed, 4) - 0.35) * 2.0; });
    fillLinear(cr, 0, y - amplitude, 0, bottom, {{0, top}, {1, low}});
}

void ripples(cairo_t* cr, double x0, double x1, double y0, double y1, const Rgb& light, const Rgb& dark, Rng& rng,
             double density) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    double y = y0 + 2;
    while (y < y1) {
        // t runs from 0 at y0 to nearly 1 at y1. The max keeps a zero or inverted span from
        // dividing by zero.
        double t = (y - y0) / std::max(1.0, y1 - y0);
        // Each row gets at least one dash. With a width of 400 and density 1, t=0 gives 10+1=11
        // dashes and t=1 gives 4+1=5.
        int n = static_cast<int>((x1 - x0) / (40 + 60 * t) * density) + 1;
        for (int i = 0; i < n; ++i) {
            double x = rng.range(x0, x1);
            double len = rng.range(10, 40) * (0.5 + 1.5 * t);
            bool isLight = rng.chance(0.5);
            strokeLine(cr, x, y, x + len, y + rng.range(-0.5, 0.5), 0.8 + 2.2 * t, isLight ? light : dark,
                       rng.range(0.25, 0.6));
        }
        // Row spacing grows with t squared. It is 1.2 near y0 and 8.2 near y1, plus up to 1.5 of
        // jitter.
        y += 1.2 + 7.0 * t * t + rng.range(0, 1.5);
    }
}

void reflection(cairo_t* cr, double x0, double x1, double y, double depth, const Rgb& c, Rng& rng, double alpha) {
    // Puts one streak every 3 px. Each one starts offset by wob and ends offset by -wob, so it
    // slants.
    for (double x = x0; x < x1; x += 3) {
        double d = depth * rng.range(0.5, 1.0);
        double wob = rng.range(-2, 2);
        strokeLine(cr, x + wob, y, x - wob, y + d, 3.2, c, alpha * rng.range(0.6, 1.0));
    }
    // Glints across the mirrored image only: over bare water (or the clear ground of an object's
    // own image) they would show as a pale scribble of their own.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    for (double yy = y + 3; yy < y + depth; yy += rng.range(4, 8)) {
        strokeLine(cr, x0 - 2, yy, x1 + 2, yy, 1.2, {1, 1, 1}, 0.12);
    }
    cairo_restore(cr);
}

void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry, const Look& look, double alpha) {
    // Moves the shadow against lightX by a quarter of rx. For lightX=1 and rx=40, that is 10 px to
    // the left.
    softEllipse(cr, cx - look.lightX * rx * 0.25, cy, rx, ry, look.shade, alpha);
}

void cylinder(cairo_t* cr, double cx, double y0, double y1, double r, double e, const Rgb& c, const Look& look) {
    double side = look.fromLeft();
    cairo_move_to(cr, cx - r, y0);
    cairo_line_to(cr, cx - r, y1);
    // Control points at 1.33*e make the bottom rim bulge about e below y1, like the lower half of
    // an ellipse.
    cairo_curve_to(cr, cx - r, y1 + e * 1.33, cx + r, y1 + e * 1.33, cx + r, y1);
    cairo_line_to(cr, cx + r, y0);
    cairo_close_path(cr);
    Rgb litC = look.lit(c, 0.35), darkC = look.dark(c, 0.55), mid = look.tone(c);
    // Places the highlight on the lit side of the cylinder: at 25% of the width when side>0,
    // otherwise at 75%.
    if (side > 0) fillLinear(cr, cx - r, 0, cx + r, 0, {{0, mid}, {0.25, litC}, {0.6, mid}, {1, darkC}});
    else fillLinear(cr, cx - r, 0, cx + r, 0, {{0, darkC}, {0.4, mid}, {0.75, litC}, {1, mid}});
    // Drawn after the body, so the top rim covers the body's flat top edge.
    ellipsePath(cr, cx, y0, r, e);
    setColor(cr, look.lit(c, 0.15));
    cairo_fill(cr);
}

void grassTufts(cairo_t* cr, double x0, double x1, double y, double height, const Rgb& c, Rng& rng, double density) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Makes about 0.6 blades per pixel times density. Truncation can give zero blades for a narrow
    // span.
    int n = static_cast<int>((x1 - x0) * 0.6 * density);
    for (int i = 0; i < n; ++i) {
        double x = rng.range(x0, x1);
        double hgt = height * rng.range(0.4, 1.0);
        double lean = rng.range(-0.5, 0.5) * hgt;
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x, y - hgt * 0.5, x + lean * 0.5, y - hgt * 0.8, x + lean, y - hgt);
        cairo_set_line_width(cr, rng.range(0.8, 1.8));
        setColor(cr, shift(c, rng.range(-8, 8), 0, rng.range(-0.08, 0.08)), 0.9);
        cairo_stroke(cr);
    }
}

void tree(cairo_t* cr, double cx, double baseY, double height, const Rgb& leaf, const Rgb& trunk, const Look& look,
          Rng& rng) {
    // The trunk's half-width is 7% of the height and narrows to 30% of that at 55% of the height.
    double tw = height * 0.07;
    cairo_move_to(cr, cx - tw, baseY);
    cairo_curve_to(cr, cx - tw * 0.6, baseY - height * 0.3, cx - tw * 0.4, baseY - height * 0.45, cx - tw * 0.3, baseY - height * 0.55);
    cairo_line_to(cr, cx + tw * 0.3, baseY - height * 0.55);
    cairo_curve_to(cr, cx + tw * 0.4, baseY - height * 0.45, cx + tw * 0.6, baseY - height * 0.3, cx + tw, baseY);
    cairo_close_path(cr);
    fillLinear(cr, cx - tw, 0, cx + tw, 0, {{0, look.lit(trunk, 0.2)}, {1, look.dark(trunk, 0.5)}});
    // The crown centre sits 62% of the height above the base, with a radius of 36% of the height.
    double crownY = baseY - height * 0.62, crownR = height * 0.36;
    // Branches into the crown, then clusters of leaves: shaded ones first, lit ones on top.
    for (int i = 0; i < 4; ++i) {
        double ang = -M_PI / 2 + rng.range(-0.9, 0.9);
        strokeLine(cr, cx, baseY - height * 0.5, cx + std::cos(ang) * crownR * 0.7, crownY + std::sin(ang) * crownR * 0.5,
                   tw * 0.5, look.dark(trunk, 0.3));
    }
    // Pass 0 lays 16 dark clusters, then passes 1 and 2 lay 12 mid-tone and 12 lit ones on top.
    // The lit clusters stay nearer the centre (0.55 against 0.75 of crownR).
    for (int pass = 0; pass < 3; ++pass) {
        int n = pass == 0 ? 16 : 12;
        for (int i = 0; i < n; ++i) {
            double ang = rng.range(0, 2 * M_PI), d = rng.range(0, crownR * (pass == 2 ? 0.55 : 0.75));
            // Scaling by 1.1 across and 0.85 down makes the crown an oval that is wider than it is
            // tall.
            double px = cx + std::cos(ang) * d * 1.1, py = crownY + std::sin(ang) * d * 0.85;
            // Lit clusters sit towards the light.
            if (pass == 2) {
                px -= look.lightX * crownR * 0.25;
                py -= look.lightY * crownR * 0.2;
            }
            double pr = crownR * rng.range(0.22, 0.38);
            Rgb c = pass == 0 ? look.dark(leaf, 0.4) : pass == 1 ? look.tone(leaf) : look.lit(leaf, 0.3);
            blobPath(cr, px, py, pr, pr * 0.85, 0.25, rng, 9);
            setColor(cr, shift(c, rng.range(-6, 6), 0, rng.range(-0.04, 0.04)));
            cairo_fill(cr);
        }
    }
}

}  // namespace assetgen

namespace assetgen {

// Lays five jittered ellipses around the centre. Each fades to full transparency at its rim, so
// they merge into one streak.
void cloudStreak(cairo_t* cr, double cx, double cy, double w, double h, const Rgb& lit, const Rgb& shade, Rng& rng,
                 double alpha) {
    for (int i = 0; i < 5; ++i) {
        double ox = rng.range(-w * 0.2, w * 0.2), oy = rng.range(-h * 0.4, h * 0.4);
        double ww = w * rng.range(0.35, 0.6), hh = h * rng.range(0.35, 0.6);
        cairo_save(cr);
        cairo_translate(cr, cx + ox, cy + oy);
        // Scales a unit circle into a ww by hh ellipse. The gradient below is given in those unit
        // coordinates, and the restore undoes the transform.
        cairo_scale(cr, ww, hh);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        fillRadial(cr, 0, 0.35, 0, 1, {{0, lit, alpha}, {0.55, mix(lit, shade, 0.5), alpha * 0.6}, {1, shade, 0}});
        cairo_restore(cr);
    }
}

}  // namespace assetgen
