#include "platform/MessageLines.h"

#include <string>

namespace cocos2d {
namespace {

size_t characters(const std::string& text) {
    size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

void wrapLine(const std::string& line, size_t columns, std::string& out) {
    std::string current;
    size_t from = 0;
    while (from <= line.size()) {
        size_t space = line.find(' ', from);
        if (space == std::string::npos) {
            space = line.size();
        }
        const std::string word = line.substr(from, space - from);
        if (!current.empty() && characters(current) + 1 + characters(word) > columns) {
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
