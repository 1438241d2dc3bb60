/*
 * Word-wraps text for message boxes. wrapLines() splits the text at its existing line breaks, and
 * wrapLine() fills each line greedily, word by word.
 */
#include "platform/MessageLines.h"

#include <string>

#include "engine/base/Utf8.h"

namespace cocos2d {
namespace {

void wrapLine(const std::string& line, size_t columns, std::string& out) {
    std::string current;
    size_t from = 0;
    // The loop runs once more with `space` at the end of the line, so the final word is taken.
    // Consecutive spaces yield empty words, which are kept as extra spaces.
    while (from <= line.size()) {
        size_t space = line.find(' ', from);
        if (space == std::string::npos) {
            space = line.size();
        }
        const std::string word = line.substr(from, space - from);
        // A word moves to a new line only when the current line is not empty, so a word longer
        // than `columns` stands alone. Example: with 10 columns, 'hello' plus 'world' makes 11 and
        // breaks.
        if (!current.empty() && utf8::count(current) + 1 + utf8::count(word) > columns) {
            out += current;
            out += '\n';
            current.clear();
        }
        if (!current.empty()) {
            current += ' ';
        }
        current += word;
        from = space + 1;
    }
    out += current;
}

}  // namespace

std::string wrapLines(const std::string& text, size_t columns) {
    std::string out;
    size_t from = 0;
    for (;;) {
        const size_t end = text.find('\n', from);
        // The last piece runs to npos, so it takes the rest of the text after the final break, or
        // the whole text when there is none.
        wrapLine(text.substr(from, end == std::string::npos ? std::string::npos : end - from), columns, out);
        if (end == std::string::npos) {
            break;
        }
        out += '\n';
        from = end + 1;
    }
    return out;
}

}  // namespace cocos2d
