/*
 * Formats printf-style arguments into a std::string in two passes, one to measure the result and
 * one to write it.
 */
#include "engine/base/StringUtils.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace cocos2d {
namespace StringUtils {

std::string format(const char* format, ...) {
    if (format == nullptr) {
        return {};
    }
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up a va_list, so it gets its own copy and `args` stays usable for
    // the second pass.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string result;
    // A zero or negative count, such as from an encoding error, gives an empty string.
    if (needed > 0) {
        std::vector<char> buffer(static_cast<size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        result.assign(buffer.data(), static_cast<size_t>(needed));
    }
    va_end(args);
    return result;
}

}  // namespace StringUtils
}  // namespace cocos2d
