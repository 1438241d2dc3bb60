#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace cocos2d {
namespace utf8 {

// Appends the UTF-8 of a code point. A surrogate or a value past U+10FFFF, which no valid text
// holds, appends U+FFFD instead.
void append(std::string& out, char32_t codePoint);

// The code points of well-formed UTF-8 (NUL is one); none when any byte is not part of a
// well-formed sequence (overlong forms, surrogates and values past U+10FFFF included).
std::optional<std::u32string> decode(const std::string& text);

// The text as valid UTF-8 that a C string can carry: every byte that does not start a well-formed
// sequence, and every NUL, becomes U+FFFD.
std::string sanitize(const std::string& text);

// Characters start at the bytes that are not continuation bytes (10xxxxxx): a stray continuation
// byte joins the character before it, and each character of valid text counts once.

// The start of the character after the one at `pos`; the text's size after the last one.
size_t nextCharacter(const std::string& text, size_t pos);

// The byte length of the first `count` characters: the start of the next one, or the whole text
// when it holds no more.
size_t prefixBytes(const std::string& text, size_t count);

// How many characters the text holds.
size_t count(const std::string& text);

// The start of the last character (0 for empty text): what a backspace takes away.
size_t lastCharacter(const std::string& text);

}  // namespace utf8
}  // namespace cocos2d
