/*
 * Lays out its elements as lines of child nodes. Pushing an element, setting the content size or
 * changing the size-adapt flag marks the layout dirty, and the next visit runs formatText before
 * drawing. formatText takes off the old children and walks the elements in order, filling lines:
 * custom nodes are placed as they are, text becomes Label pieces split at '\n' and at spaces so
 * that each piece fits the width left on its line, and newline elements end the line. Widths are
 * measured with one cached Label per font file and size from measurer. Finally the lines are
 * stacked top down, each item is positioned and attached, and each line's height is recorded in
 * _lineHeights.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <unordered_set>

#include "engine/2d/Label.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace cocos2d {
namespace ui {
namespace {

// A piece fits when its width exceeds the room left by at most this much, so rounding in measured
// widths does not push an exactly fitting piece onto the next line.
constexpr float kFitTolerance = 0.01f;

// A placed node with the width and height it takes in the layout; for custom nodes this is the
// size after scaling.
struct Item {
    Node* node;
    float width;
    float height;
};

// width is the sum of its items' widths; height is the tallest item, or the blank height breakLine
// gives an empty line.
struct Line {
    std::vector<Item> items;
    float width = 0.0f;
    float height = 0.0f;
};

}  // namespace

RichText* RichText::create() {
    auto* text = new (std::nothrow) RichText();
    if (text && text->init()) {
        text->autorelease();
        return text;
    }
    delete text;
    return nullptr;
}

bool RichText::init() {
    return Widget::init();
}

void RichText::pushBackElement(RichElement* element) {
    if (element) {
        _elements.pushBack(element);
        _formatDirty = true;
    }
}

void RichText::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    _formatDirty = true;
}

void RichText::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    _formatDirty = true;
}

void RichText::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (_formatDirty) {
        formatText();
    }
    Widget::visit(renderer, parentTransform, parentFlags);
}

// Returns the cached label for this font file and size, creating it on first use. A pair that
// failed to load once is remembered in _failedFonts, so later layouts return nullptr without
// trying, and logging, again.
Label* RichText::measurer(const std::string& fontFile, float fontSize) {
    const auto key = std::make_pair(fontFile, fontSize);
    auto it = _measurers.find(key);
    if (it != _measurers.end()) {
        return it->second.get();
    }
    if (_failedFonts.count(key)) {
        return nullptr;
    }
    Label* label = Label::createWithTTF("", fontFile, fontSize);  // logs a font it cannot load
    if (!label) {
        _failedFonts.insert(key);
        return nullptr;
    }
    _measurers.emplace(key, label);
    return label;
}

void RichText::formatText() {
    // Cleared first; the Node::setContentSize call further down does not set it again.
    _formatDirty = false;
    // The game's nodes keep their actions while they are moved between lines.
    removeAllProtectedChildrenWithCleanup(false);
    _lineHeights.clear();

    // Without wrapping, maxWidth is infinite, so room() never runs out and every element goes on
    // one line until a newline.
    const bool wraps = !_ignoreSize && _customSize.width > 0.0f;
    const float maxWidth = wraps ? _customSize.width : std::numeric_limits<float>::infinity();
    std::vector<Line> lines(1);
    // The width left on the current line.
    const auto room = [&] { return maxWidth - lines.back().width; };
    const auto add = [&](Node* node, float width, float height) {
        Line& line = lines.back();
        line.items.push_back(Item{node, width, height});
        line.width += width;
        line.height = std::max(line.height, height);
    };
    // Ends the current line; an empty one becomes a blank line of the given height.
    const auto breakLine = [&](float blankHeight) {
        if (lines.back().items.empty()) {
            lines.back().height = std::max(lines.back().height, blankHeight);
        }
        lines.emplace_back();
    };
    // Falls back to the font size as the line height when the font cannot be loaded.
    const auto lineHeightOf = [&](const std::string& fontFile, float fontSize) {
        Label* label = measurer(fontFile, fontSize);
        return label ? label->getLineHeight() : fontSize;
    };

    // A node shared by several elements is placed once, at its first element.
    std::unordered_set<Node*> placed;
    for (RichElement* element : _elements) {
        switch (element->getType()) {
            case RichElement::Type::NEWLINE: {
                auto* text = static_cast<RichElementText*>(element);
                breakLine(lineHeightOf(text->getFontFile(), text->getFontSize()));
                break;
            }
            case RichElement::Type::CUSTOM: {
                Node* node = static_cast<RichElementCustomNode*>(element)->getCustomNode();
                if (!node || placed.count(node)) {
                    break;
                }
                // A node held by another parent is skipped with a warning. One already parented to
                // this RichText is accepted.
                if (node->getParent() && node->getParent() != this) {
                    logAt(LogLevel::Warning, "RichText: the node of element %d already has a parent",
                          element->getTag());
                    break;
                }
                placed.insert(node);
                node->setColor(element->getColor());
                node->setOpacity(element->getOpacity());
                const Size& size = node->getContentSize();
                // fabs gives a flipped node, which has a negative scale, a positive width.
                const float width = size.width * std::fabs(node->getScaleX());
                const float height = size.height * std::fabs(node->getScaleY());
                // A node wider than the room goes to a new line, unless the current line is empty;
                // there it stays and overflows.
                if (!lines.back().items.empty() && width > room() + kFitTolerance) {
                    lines.emplace_back();
                }
                add(node, width, height);
                break;
            }
            case RichElement::Type::TEXT: {
                auto* text = static_cast<RichElementText*>(element);
                // Text in a font that cannot be loaded is dropped whole.
                Label* measure = measurer(text->getFontFile(), text->getFontSize());
                if (!measure) {
                    break;
                }
                // Measures by setting the shared measuring label's string, so no label is created
                // per trial width.
                const auto widthOf = [measure](const std::string& s) {
                    measure->setString(s);
                    return measure->getContentSize().width;
                };
                // Creates the label that is shown for one piece. If creation fails, the piece is
                // lost, but splitting goes on.
                const auto emit = [&](const std::string& piece) {
                    Label* label = Label::createWithTTF(piece, text->getFontFile(), text->getFontSize());
                    if (!label) {
                        return;
                    }
                    label->setAnchorPoint(Vec2::ZERO);
                    label->setColor(text->getColor());
                    label->setOpacity(text->getOpacity());
                    add(label, label->getContentSize().width, label->getContentSize().height);
                };
                const std::string& all = text->getText();
                size_t paragraphStart = 0;
                while (true) {
                    // Each '\n' in the text starts a new paragraph; a trailing '\n' leaves an
                    // empty last paragraph that emits nothing.
                    const size_t paragraphEnd = all.find('\n', paragraphStart);
                    std::string rest = all.substr(paragraphStart, paragraphEnd == std::string::npos
                                                                      ? std::string::npos
                                                                      : paragraphEnd - paragraphStart);
                    while (!rest.empty()) {
                        if (widthOf(rest) <= room() + kFitTolerance) {
                            emit(rest);
                            break;
                        }
                        // The longest run of whole words that fits what is left of the line.
                        size_t cut = 0;
                        // Candidate cuts are at the first space of each run of spaces, so the cut
                        // piece carries no trailing spaces. For "ab  cd ef" they are 2 and 6.
                        // Widths only grow with i, so the first candidate that does not fit ends
                        // the search.
                        for (size_t i = 1; i < rest.size(); ++i) {
                            if (rest[i] == ' ' && rest[i - 1] != ' ') {
                                if (widthOf(rest.substr(0, i)) > room() + kFitTolerance) {
                                    break;
                                }
                                cut = i;
                            }
                        }
                        // Nothing fits after the items already on this line, so the loop retries
                        // the same rest with the full width.
                        if (cut == 0 && !lines.back().items.empty()) {
                            lines.emplace_back();  // nothing fits here: try a fresh line
                            continue;
                        }
                        if (cut == 0) {
                            // A word too long for a whole line breaks inside, after at least one character.
                            cut = utf8::nextCharacter(rest, 0);
                            // Steps one UTF-8 character at a time, so a multibyte character is
                            // never split; cut grows while the prefix through the next character
                            // still fits.
                            for (size_t i = cut; i < rest.size(); i = utf8::nextCharacter(rest, i)) {
                                const size_t through = utf8::nextCharacter(rest, i);
                                if (widthOf(rest.substr(0, through)) > room() + kFitTolerance) {
                                    break;
                                }
                                cut = through;
                            }
                        }
                        emit(rest.substr(0, cut));
                        rest.erase(0, cut);
                        // Leading spaces of the remainder are dropped, so the next line does not
                        // start with them; if only spaces remain, rest becomes empty and no new
                        // line is opened.
                        const size_t next = rest.find_first_not_of(' ');
                        rest.erase(0, next == std::string::npos ? rest.size() : next);
                        if (!rest.empty()) {
                            lines.emplace_back();
                        }
                    }
                    if (paragraphEnd == std::string::npos) {
                        break;
                    }
                    // For "a\n\nb", the first break ends the line holding "a", the empty middle
                    // paragraph leaves a line empty, and the second break gives it this line
                    // height, so three lines result.
                    breakLine(measure->getLineHeight());
                    paragraphStart = paragraphEnd + 1;
                }
                break;
            }
            case RichElement::Type::IMAGE:
                break;
        }
    }
    // A final line that nothing started adds nothing.
    if (lines.back().items.empty() && lines.back().height == 0.0f) {
        // Still needed after a break that left a fresh, empty line behind it.
        lines.pop_back();
    }

    float total = 0.0f;
    float widest = 0.0f;
    for (const Line& line : lines) {
        total += line.height;
        widest = std::max(widest, line.width);
    }
    // Only when the size is ignored does the content size follow the layout, as widest by total.
    // Node's own setter is used so the layout is not marked dirty again.
    if (_ignoreSize) {
        Node::setContentSize(Size(widest, total));
    }
    // The first line is the topmost. With a fixed size, lines taller than the box run below zero.
    float bottom = _ignoreSize ? total : _contentSize.height;
    for (const Line& line : lines) {
        bottom -= line.height;
        _lineHeights.push_back(line.height);
        float x = 0.0f;
        for (const Item& item : line.items) {
            // The item's box starts at (x, bottom), whatever its anchor.
            Vec2 at(x, bottom);
            if (!item.node->isIgnoreAnchorPointForPosition()) {
                const Vec2& anchor = item.node->getAnchorPoint();
                // For example, anchor (0.5, 0.5) on a 40 by 20 item at x 10, bottom 30 gives the
                // position (30, 40).
                at += Vec2(anchor.x * item.width, anchor.y * item.height);
            }
            item.node->setPosition(at);
            // Attached as protected children, which the next formatText removes again without
            // cleanup.
            addProtectedChild(item.node);
            x += item.width;
        }
    }
}

}  // namespace ui
}  // namespace cocos2d
