#pragma once

#include <cstddef>
#include <string>

namespace cocos2d {

// The text with every line longer than `columns` characters broken at spaces into lines that are not
// (a single word longer than that stands on a line of its own). Line breaks already there stay; UTF-8
// characters count as one. For message boxes, which show each line as it comes, however wide.
std::string wrapLines(const std::string& text, size_t columns);

}  // namespace cocos2d
