/*
 * Lays out and draws text set in a TrueType font. Text is normalised into _shown, and layout()
 * splits it at '\n' into paragraphs, wraps each to the dimension width and places every line by
 * the alignments, marking the textures stale. renderIfNeeded turns the lines into a fill bitmap,
 * plus an outline bitmap when an outline font is loaded, only on the next draw or getTextTexture.
 * draw then adds up to three quads (shadow, outline, fill), coloured with premultiplied colours.
 * Colour setters touch only those vertex colours, so they never cause a new layout or render.
 */
#include "engine/2d/Label.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "platform/sdl/TrueTypeFont.h"

namespace cocos2d {
namespace {

// loadFonts refuses sizes above kMaxPixelSize and clamps outline sizes to kMaxOutline.
constexpr int kMaxPixelSize = 1000;
constexpr int kMaxOutline = 64;
// Larger glyph bitmaps are cut to this size rather than failing the upload.
constexpr int kMaxBitmapSide = 8192;

// "\r\n" and a lone "\r" end a line like "\n".
std::string normaliseLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

// Integer arithmetic truncates: r=200, a=128 gives 200*128/255 = 100.
Color4B premultiply(int r, int g, int b, int a) {
    return Color4B(static_cast<GLubyte>(r * a / 255), static_cast<GLubyte>(g * a / 255),
                   static_cast<GLubyte>(b * a / 255), static_cast<GLubyte>(a));
}

}  // namespace

Label::Label() = default;

Label::~Label() = default;

Label* Label::createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // Only a label whose init succeeded is autoreleased and returned; otherwise it is deleted
    // (delete of null is harmless) and null returned.
    auto* label = new (std::nothrow) Label();
    if (label && label->initWithTTF(text, fontFilePath, fontSize, dimensions, hAlignment, vAlignment)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

Label* Label::createWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth) {
    // A negative maxLineWidth becomes 0, which wrapParagraph treats as no wrapping; height 0 lets
    // layout take the height from the lines.
    Label* label = createWithTTF(text, ttfConfig.fontFilePath, ttfConfig.fontSize,
                                 Size(static_cast<float>(std::max(0, maxLineWidth)), 0.0f), hAlignment,
                                 TextVAlignment::TOP);
    // initWithTTF opened the font without outline, so this opens the fonts again with the outline,
    // using the label's current outline colour.
    if (label && ttfConfig.outlineSize > 0) {
        label->enableOutline(label->_outlineColor, ttfConfig.outlineSize);
    }
    return label;
}

// Always null with a warning; every other argument is ignored.
Label* Label::createWithBMFont(const std::string& bmfontFilePath, const std::string&, TextHAlignment, int,
                               const Vec2&) {
    logAt(LogLevel::Warning, "Label: bitmap fonts are not supported [%s]", bmfontFilePath.c_str());
    return nullptr;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // Node must be initialised before fonts; a false return makes createWithTTF delete the label.
    if (!Node::init()) {
        return false;
    }
    if (!loadFonts(TTFConfig(fontFilePath, fontSize, 0), true)) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Negative sizes become 0, and 0 in either axis means layout derives it from the text.
    _dimensions = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    _text = text;
    // _text keeps the caller's string so setString can detect no change; _shown is what gets
    // wrapped and rendered.
    _shown = utf8::sanitize(normaliseLineEnds(text));
    layout();
    return true;
}

bool Label::loadFonts(const TTFConfig& config, bool log) {
    // An empty full path means the font was not found along the search paths.
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(config.fontFilePath);
    if (fullPath.empty()) {
        if (log) {
            logAt(LogLevel::Warning, "Label: font [%s] not found", config.fontFilePath.c_str());
        }
        return false;
    }
    // NaN fails isfinite. Accepted sizes are rounded: 12.4 gives 12, and 0.5 gives 1 because
    // lround rounds halves away from zero.
    if (!std::isfinite(config.fontSize) || config.fontSize < 0.5f || config.fontSize > kMaxPixelSize) {
        if (log) {
            logAt(LogLevel::Warning, "Label: font size %g of [%s] is not usable",
                  static_cast<double>(config.fontSize), config.fontFilePath.c_str());
        }
        return false;
    }
    const int pixelSize = static_cast<int>(std::lround(config.fontSize));
    const int outline = std::clamp(config.outlineSize, 0, kMaxOutline);
    std::string error;
    std::shared_ptr<ttf::Font> font = ttf::openFont(fullPath, pixelSize, 0, error);
    std::shared_ptr<ttf::Font> outlineFont;
    if (font && outline > 0) {
        outlineFont = ttf::openFont(fullPath, pixelSize, outline, error);
    }
    // Nothing of the label changes until both fonts opened, so a failure leaves the previous fonts
    // and config in use.
    if (!font || (outline > 0 && !outlineFont)) {
        if (log) {
            logAt(LogLevel::Warning, "Label: cannot load font [%s] at size %d: %s",
                  config.fontFilePath.c_str(), pixelSize, error.c_str());
        }
        return false;
    }
    _font = std::move(font);
    _outlineFont = std::move(outlineFont);
    _ttfConfig = config;
    // The stored outline is the clamped one, e.g. a requested 100 becomes 64.
    _ttfConfig.outlineSize = outline;
    _outlineEnabled = outline > 0;
    return true;
}

void Label::setString(const std::string& text) {
    // Identical raw text skips the relayout and re-render.
    if (text == _text) {
        return;
    }
    _text = text;
    _shown = utf8::sanitize(normaliseLineEnds(text));
    layout();
}

bool Label::setTTFConfig(const TTFConfig& ttfConfig) {
    // On failure the old font stays and no layout runs.
    if (!loadFonts(ttfConfig, true)) {
        return false;
    }
    layout();
    return true;
}

void Label::setDimensions(float width, float height) {
    const Size dimensions(std::max(0.0f, width), std::max(0.0f, height));
    // Compared after clamping, so setting -5 when the width is already 0 does nothing.
    if (dimensions != _dimensions) {
        _dimensions = dimensions;
        layout();
    }
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment != _hAlignment || vAlignment != _vAlignment) {
        _hAlignment = hAlignment;
        _vAlignment = vAlignment;
        layout();
    }
}

float Label::getLineHeight() const {
    // An explicit height wins over the font's lineSkip; with no font loaded the height is 0.
    if (_lineHeightSet) {
        return _lineHeight;
    }
    return _font ? static_cast<float>(ttf::metrics(*_font).lineSkip) : 0.0f;
}

void Label::setLineHeight(float height) {
    // NaN, infinite or negative heights are ignored without a log line.
    if (!std::isfinite(height) || height < 0.0f) {
        return;
    }
    _lineHeight = height;
    _lineHeightSet = true;
    layout();
}

void Label::setTextColor(const Color4B& color) {
    _textColor = color;
}

// The last parameter is ignored; the shadow is an offset copy of the shape, with no blur.
void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int) {
    _shadowEnabled = true;
    _shadowColor = shadowColor;
    _shadowOffset = offset;
}

void Label::disableShadow() {
    _shadowEnabled = false;
}

void Label::enableOutline(const Color4B& outlineColor, int outlineSize) {
    _outlineColor = outlineColor;
    TTFConfig config = _ttfConfig;
    // An outline size below 1 becomes 1. Fonts reload only when the size changes or the outline
    // was off; the colour is stored even when the reload fails.
    config.outlineSize = std::max(1, outlineSize);
    if (config.outlineSize != _ttfConfig.outlineSize || !_outlineEnabled) {
        if (loadFonts(config, true)) {
            _textureDirty = true;
        }
    }
}

void Label::disableOutline() {
    if (_outlineEnabled) {
        _outlineEnabled = false;
        // Only the outline font goes; the fill font and layout are kept.
        _outlineFont.reset();
        _ttfConfig.outlineSize = 0;
        _textureDirty = true;
    }
}

void Label::wrapParagraph(const std::string& paragraph, float maxWidth, std::vector<std::string>& out) const {
    // A width of 0 means no wrapping, and a paragraph that fits is kept whole, trailing spaces
    // included.
    if (maxWidth <= 0.0f || ttf::textWidth(*_font, paragraph) <= maxWidth) {
        out.push_back(paragraph);
        return;
    }
    // Runs of spaces and runs of other characters, in order.
    std::vector<std::string> tokens;
    // Example: "ab  cd" gives "ab", "  ", "cd".
    for (size_t i = 0; i < paragraph.size();) {
        const bool space = paragraph[i] == ' ';
        size_t j = i;
        while (j < paragraph.size() && (paragraph[j] == ' ') == space) {
            ++j;
        }
        tokens.push_back(paragraph.substr(i, j - i));
        i = j;
    }
    const auto fits = [&](const std::string& s) { return ttf::textWidth(*_font, s) <= maxWidth; };
    const auto trimmed = [](std::string s) {
        while (!s.empty() && s.back() == ' ') {
            s.pop_back();
        }
        return s;
    };
    std::string line;
    for (const std::string& token : tokens) {
        if (token[0] == ' ') {
            // Spaces open a line only at the paragraph's start (indentation); at a break they go.
            if (!line.empty() || &token == &tokens.front()) {
                line += token;
            }
            continue;
        }
        // With one unit per character and width 10, "aaaa bbbbbb cc" gives "aaaa" (since "aaaa
        // bbbbbb" is 11) and then "bbbbbb cc".
        if (fits(line + token)) {
            line += token;
            continue;
        }
        if (!trimmed(line).empty()) {
            out.push_back(trimmed(line));
            line.clear();
        }
        if (fits(token)) {
            line = token;
            continue;
        }
        // The word alone is too wide: cut it into the longest pieces that fit, one character at least.
        // The last piece starts the next line.
        std::string rest = token;
        while (true) {
            // cut starts after the first character, so a piece always holds at least one character
            // even if that alone is too wide.
            size_t cut = utf8::nextCharacter(rest, 0);
            while (cut < rest.size()) {
                const size_t next = utf8::nextCharacter(rest, cut);
                if (!fits(rest.substr(0, next))) {
                    break;
                }
                cut = next;
            }
            if (cut >= rest.size()) {
                break;
            }
            out.push_back(rest.substr(0, cut));
            rest.erase(0, cut);
        }
        line = rest;
    }
    // Trailing spaces are trimmed. A line of only spaces is dropped unless out is still empty, and
    // out is shared by every paragraph of the label.
    if (!trimmed(line).empty() || out.empty()) {
        out.push_back(trimmed(line));
    }
}

void Label::layout() {
    // Every layout marks the textures stale; without a font there are no lines and the content
    // size is just the dimensions.
    _lines.clear();
    _textureDirty = true;
    if (!_font) {
        setContentSize(_dimensions);
        return;
    }
    std::vector<std::string> texts;
    if (!_shown.empty()) {
        size_t start = 0;
        while (true) {
            // A trailing '\n' yields a final empty paragraph, so it adds an empty line.
            const size_t end = _shown.find('\n', start);
            wrapParagraph(_shown.substr(start, end == std::string::npos ? std::string::npos : end - start),
                          _dimensions.width, texts);
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
    }
    const float lineHeight = getLineHeight();
    float widest = 0.0f;
    for (const std::string& text : texts) {
        Line line;
        line.text = text;
        line.width = ttf::textWidth(*_font, text);
        widest = std::max(widest, static_cast<float>(line.width));
        _lines.push_back(std::move(line));
    }
    // Coordinates grow upward, with the box's top at height. Example: height 100 and two lines of
    // 20 give a block of 40, whose top is 100 for TOP, 70 for CENTER, 40 for BOTTOM.
    const float blockHeight = lineHeight * static_cast<float>(_lines.size());
    const float width = _dimensions.width > 0.0f ? _dimensions.width : widest;
    const float height = _dimensions.height > 0.0f ? _dimensions.height : blockHeight;
    float blockTop = height;
    if (_vAlignment == TextVAlignment::CENTER) {
        blockTop = height - (height - blockHeight) / 2.0f;
    } else if (_vAlignment == TextVAlignment::BOTTOM) {
        blockTop = blockHeight;
    }
    for (size_t i = 0; i < _lines.size(); ++i) {
        Line& line = _lines[i];
        float x = 0.0f;
        if (_hAlignment == TextHAlignment::CENTER) {
            x = (width - static_cast<float>(line.width)) / 2.0f;
        } else if (_hAlignment == TextHAlignment::RIGHT) {
            x = width - static_cast<float>(line.width);
        }
        line.x = static_cast<int>(std::lround(x));
        line.top = static_cast<int>(std::lround(blockTop - lineHeight * static_cast<float>(i)));
    }
    setContentSize(Size(width, height));
}

// grow moves each line's origin left and up by the outline width, so the larger outline glyphs
// surround the fill. The bitmap covers the union of all rendered lines.
Label::Bitmap Label::renderBitmap(const ttf::Font& font, int grow) const {
    struct Rendered {
        std::vector<unsigned char> coverage;
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
    };
    std::vector<Rendered> rendered;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool any = false;
    for (const Line& line : _lines) {
        Rendered r;
        std::string error;
        if (!ttf::renderLine(font, line.text, r.coverage, r.width, r.height, error)) {
            logAt(LogLevel::Warning, "Label: cannot render a line with [%s]: %s",
                  _ttfConfig.fontFilePath.c_str(), error.c_str());
            continue;
        }
        // Lines that fail or render empty are skipped and add nothing to the bounds.
        if (r.width <= 0 || r.height <= 0) {
            continue;
        }
        r.left = line.x - grow;
        r.top = line.top + grow;
        if (!any) {
            minX = r.left;
            maxX = r.left + r.width;
            // top is the line's upper edge, so its lower edge is top minus its height.
            minY = r.top - r.height;
            maxY = r.top;
            any = true;
        } else {
            minX = std::min(minX, r.left);
            maxX = std::max(maxX, r.left + r.width);
            minY = std::min(minY, r.top - r.height);
            maxY = std::max(maxY, r.top);
        }
        rendered.push_back(std::move(r));
    }
    Bitmap bitmap;
    if (!any) {
        return bitmap;
    }
    // Clamped sides keep the top-left part; the bounds checks below skip the rows and columns past
    // them.
    const int width = std::min(maxX - minX, kMaxBitmapSide);
    const int height = std::min(maxY - minY, kMaxBitmapSide);
    // Premultiplied white: every channel is the coverage.
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    for (const Rendered& r : rendered) {
        const int dx = r.left - minX;
        // Converts the upward y of layout into rows counted from the bitmap's top.
        const int dy = maxY - r.top;  // rows from the bitmap's top
        for (int y = 0; y < r.height; ++y) {
            const int ty = dy + y;
            if (ty < 0 || ty >= height) {
                continue;
            }
            const unsigned char* src =
                r.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(r.width);
            unsigned char* dst = rgba.data() + static_cast<size_t>(ty) * static_cast<size_t>(width) * 4;
            for (int x = 0; x < r.width; ++x) {
                const int tx = dx + x;
                if (tx < 0 || tx >= width) {
                    continue;
                }
                unsigned char* p = dst + static_cast<size_t>(tx) * 4;
                // Overlapping lines take the larger coverage, so overlaps never exceed 255.
                const unsigned char c = std::max(p[3], src[x]);
                p[0] = p[1] = p[2] = p[3] = c;
            }
        }
    }
    Texture2D* texture = Texture2D::create();
    if (!texture || !texture->initWithData(rgba.data(), width, height)) {
        logAt(LogLevel::Warning, "Label: cannot make the %dx%d texture of a text in [%s]", width, height,
              _ttfConfig.fontFilePath.c_str());
        return bitmap;
    }
    texture->setPath("label:" + _ttfConfig.fontFilePath);
    bitmap.texture = texture;
    // The rect's bottom is maxY - height, which is minY unless the height was clamped. Example:
    // maxY 50 and minY -9000 give a bottom at 50-8192.
    bitmap.rect = Rect(static_cast<float>(minX), static_cast<float>(maxY - height), static_cast<float>(width),
                       static_cast<float>(height));
    return bitmap;
}

void Label::renderIfNeeded() {
    if (!_textureDirty) {
        return;
    }
    // Cleared before rendering, so a failed render is not retried every frame; only the next
    // change marks it again.
    _textureDirty = false;
    _fill = Bitmap();
    _outline = Bitmap();
    if (!_font || _lines.empty()) {
        return;
    }
    _fill = renderBitmap(*_font, 0);
    if (_outlineEnabled && _outlineFont) {
        // The outline bitmap is grown by the outline font's own outline width, to line up over the
        // fill.
        _outline = renderBitmap(*_outlineFont, ttf::outlineOf(*_outlineFont));
    }
}

Texture2D* Label::getTextTexture() {
    // May render right away when the text or fonts changed since the last render.
    renderIfNeeded();
    return _fill.texture.get();
}

void Label::addQuad(Renderer* renderer, const Mat4& transform, const Bitmap& bitmap, const Vec2& offset,
                    const Color4B& premultiplied) {
    // A missing texture or zero alpha adds no quad.
    if (!bitmap.texture || premultiplied.a == 0) {
        return;
    }
    const float x0 = bitmap.rect.getMinX() + offset.x;
    const float y0 = bitmap.rect.getMinY() + offset.y;
    const float x1 = bitmap.rect.getMaxX() + offset.x;
    const float y1 = bitmap.rect.getMaxY() + offset.y;
    V2F_C4B_T2F_Quad quad;
    quad.bl.vertices = transform.transformPoint(Vec2(x0, y0));
    quad.br.vertices = transform.transformPoint(Vec2(x1, y0));
    quad.tl.vertices = transform.transformPoint(Vec2(x0, y1));
    quad.tr.vertices = transform.transformPoint(Vec2(x1, y1));
    // Texel row 0 is the bitmap's top row.
    quad.bl.texCoords = Tex2F{0.0f, 1.0f};
    quad.br.texCoords = Tex2F{1.0f, 1.0f};
    quad.tl.texCoords = Tex2F{0.0f, 0.0f};
    quad.tr.texCoords = Tex2F{1.0f, 0.0f};
    quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = premultiplied;
    renderer->addQuad(quad, bitmap.texture.get(), _blendFunc, _glProgramState, _globalZOrder);
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    renderIfNeeded();
    if (!_fill.texture) {
        return;
    }
    const int opacity = _displayedOpacity;
    if (_shadowEnabled) {
        // The shadow takes the outline's shape when one exists, else the fill's.
        const Bitmap& shape = _outline.texture ? _outline : _fill;
        addQuad(renderer, transform, shape, Vec2(_shadowOffset.width, _shadowOffset.height),
                premultiply(_shadowColor.r, _shadowColor.g, _shadowColor.b, _shadowColor.a * opacity / 255));
    }
    if (_outline.texture) {
        addQuad(
            renderer, transform, _outline, Vec2::ZERO,
            premultiply(_outlineColor.r, _outlineColor.g, _outlineColor.b, _outlineColor.a * opacity / 255));
    }
    // The text colour is tinted by the node's displayed colour, e.g. 200 tinted by 128 gives 100.
    addQuad(renderer, transform, _fill, Vec2::ZERO,
            premultiply(_textColor.r * _displayedColor.r / 255, _textColor.g * _displayedColor.g / 255,
                        _textColor.b * _displayedColor.b / 255, _textColor.a * opacity / 255));
}

}  // namespace cocos2d
