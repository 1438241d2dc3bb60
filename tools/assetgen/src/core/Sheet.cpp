/*
 * Packs named images into one power-of-two sheet image and writes a matching XML frame list.
 * packSheet orders the entries by size, then tries shelf packing at each power-of-two width from
 * 64 up to maxSize. It keeps the layout with the smallest area, draws each image at its place and
 * fills each frame's padding with copies of its edge pixels. frameListXml then turns the resulting
 * frames, which follow the caller's entry order, into the property-list text.
 */
#include "core/Sheet.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <sstream>

#include "core/Error.h"

namespace assetgen {

namespace {

// Each frame gets this margin on every side, so two neighbouring frames end up 4 px apart.
constexpr int kPadding = 2;

struct Placement {
    int x, y;
};

// Shelf packing in the given width: entries sorted tallest first; returns the used height or
// -1 when some entry is wider than the sheet.
int shelfPack(const std::vector<SheetEntry>& entries, const std::vector<std::size_t>& order, int width,
              std::vector<Placement>& out) {
    // Results are stored by original entry index rather than packing order, so callers see
    // positions in entry order.
    out.assign(entries.size(), {0, 0});
    int x = 0, y = 0, shelfHeight = 0;
    for (std::size_t idx : order) {
        int w = entries[idx].image.width() + 2 * kPadding;
        int h = entries[idx].image.height() + 2 * kPadding;
        if (w > width) return -1;
        // When the next frame would overflow the row, a new shelf starts below the tallest frame
        // so far. Example: at width 64, two 30x20 images take 34 px each; the second starts a
        // shelf at y=24 and is placed at (2,26).
        if (x + w > width) {
            y += shelfHeight;
            x = 0;
            shelfHeight = 0;
        }
        out[idx] = {x + kPadding, y + kPadding};
        x += w;
        shelfHeight = std::max(shelfHeight, h);
    }
    // The height also counts the last, still open shelf.
    return y + shelfHeight;
}

// Fills each frame's padding with copies of its own edge pixels. A frame drawn smaller or larger than
// its pixels, or off the pixel grid, samples a little beyond its edge; it then finds its own edge there
// rather than transparency, so frames laid edge to edge (a picture frame's sides and corners) meet
// without a light seam between them.
void extrudeEdges(PackedSheet& sheet) {
    Image& image = sheet.image;
    image.flush();
    for (const SheetFrame& f : sheet.frames) {
        if (f.w <= 0 || f.h <= 0) continue;
        for (int y = f.y - kPadding; y < f.y + f.h + kPadding; ++y) {
            if (y < 0 || y >= image.height()) continue;
            // The source row is clamped to the frame, so padding rows copy the nearest edge row
            // and corners copy the corner pixel. Example: a frame at y=10 with h=5 fills row 8
            // from row 10 and row 16 from row 14.
            const int from = std::clamp(y, f.y, f.y + f.h - 1);
            for (int x = f.x - kPadding; x < f.x + f.w + kPadding; ++x) {
                if (x < 0 || x >= image.width()) continue;
                const bool inside = y >= f.y && y < f.y + f.h && x >= f.x && x < f.x + f.w;
                if (!inside) image.row(y)[x] = image.row(from)[std::clamp(x, f.x, f.x + f.w - 1)];
            }
        }
    }
    image.markDirty();
}

// Returns 1 for any v of 1 or less.
int nextPow2(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

}  // namespace

PackedSheet packSheet(std::vector<SheetEntry> entries, int maxSize, const std::string& sheetName) {
    if (entries.empty()) throw GenError(sheetName + ": a sheet needs at least one frame");
    std::set<std::string> names;
    for (const auto& e : entries) {
        // Names must be unique because the frame list is keyed by name.
        if (!names.insert(e.name).second) throw GenError(sheetName + ": frame '" + e.name + "' appears twice");
    }
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    // The final name tie-break makes the order independent of input order; equal names cannot
    // reach it after the check above.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Image& ia = entries[a].image;
        const Image& ib = entries[b].image;
        if (ia.height() != ib.height()) return ia.height() > ib.height();
        if (ia.width() != ib.width()) return ia.width() > ib.width();
        return entries[a].name < entries[b].name;
    });

    int bestW = 0, bestH = 0;
    long bestArea = 0;
    std::vector<Placement> best, trial;
    // If maxSize is below 64 no width is tried, and the function throws below.
    for (int w = 64; w <= maxSize; w *= 2) {
        int used = shelfPack(entries, order, w, trial);
        if (used < 0) continue;
        // Example: a used height of 70 becomes 128, so width 64 gives an area of 8192; any used
        // height up to 16 becomes 16.
        int h = nextPow2(std::max(used, 16));
        if (h > maxSize) continue;
        long area = static_cast<long>(w) * h;
        // Prefer the smaller area, then the squarer sheet.
        if (best.empty() || area < bestArea || (area == bestArea && std::abs(w - h) < std::abs(bestW - bestH))) {
            best = trial;
            bestW = w;
            bestH = h;
            bestArea = area;
        }
    }
    if (best.empty()) throw GenError(sheetName + ": frames do not fit a " + std::to_string(maxSize) + " px sheet");

    PackedSheet out;
    out.image = Image(bestW, bestH);
    Pen cr(out.image);
    // SOURCE copies each pixel's alpha exactly instead of blending it onto the empty sheet.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Image& img = entries[i].image;
        cairo_set_source_surface(cr, img.surface(), best[i].x, best[i].y);
        // The fill is limited to the image's own rectangle, leaving the padding for extrudeEdges.
        cairo_rectangle(cr, best[i].x, best[i].y, img.width(), img.height());
        cairo_fill(cr);
        out.frames.push_back({entries[i].name, best[i].x, best[i].y, img.width(), img.height()});
    }
    // Extrusion runs after every frame is drawn, because it reads the frames' edge pixels from the
    // sheet.
    extrudeEdges(out);
    return out;
}

std::string frameListXml(const std::vector<SheetFrame>& frames, int sheetWidth, int sheetHeight,
                         const std::string& textureFileName) {
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (const SheetFrame& f : frames) {
        // Frames are written untrimmed, so offset is zero and sourceColorRect covers the whole
        // frame.
        s << "    <key>" << f.name << "</key>\n    <dict>\n"
          << "      <key>frame</key><string>{{" << f.x << "," << f.y << "},{" << f.w << "," << f.h
          << "}}</string>\n"
          << "      <key>offset</key><string>{0,0}</string>\n"
          << "      <key>rotated</key><false/>\n"
          << "      <key>sourceColorRect</key><string>{{0,0},{" << f.w << "," << f.h << "}}</string>\n"
          << "      <key>sourceSize</key><string>{" << f.w << "," << f.h << "}</string>\n"
          << "    </dict>\n";
    }
    s << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
      << "    <key>format</key><integer>2</integer>\n"
      << "    <key>size</key><string>{" << sheetWidth << "," << sheetHeight << "}</string>\n"
      << "    <key>textureFileName</key><string>" << textureFileName << "</string>\n"
      << "  </dict>\n</dict>\n</plist>\n";
    return s.str();
}

}  // namespace assetgen
