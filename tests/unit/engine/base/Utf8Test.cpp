/*
 * Tests the engine's UTF-8 helpers. append encodes one code point. decode accepts only well-formed
 * text and otherwise returns no value at all. sanitize puts the mark in place of each byte that
 * starts no character and each NUL. prefixBytes, nextCharacter, count and lastCharacter measure
 * text in characters. The last two tests tie the measures together: stepping with nextCharacter
 * meets the boundaries that prefixBytes reports, and lastCharacter equals prefixBytes of one
 * character fewer.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Utf8.h"

namespace {

namespace utf8 = cocos2d::utf8;

const std::string kMark = "\xEF\xBF\xBD";
const std::string kGrin = "\xF0\x9F\x98\x80";  // U+1F600, four bytes

// Appends to an empty string, so the result is exactly the bytes written for one code point.
std::string encoded(char32_t c) {
    std::string out;
    utf8::append(out, c);
    return out;
}

// Each code point at the edges of the 1-, 2-, 3- and 4-byte forms encodes as itself and decodes
// back; what is no character encodes as the mark, so the helper never writes invalid text.
TEST(Utf8Test, EncodingCoversEveryLengthAndNeverWritesInvalidText) {
    struct Case {
        char32_t codePoint;
        std::string bytes;
    };
    // The valid rows pair the last code point of each length with the first of the next, such as
    // 0x7F with 0x80. The rows for 0xD800, 0xDFFF, 0x110000 and 0xFFFFFFFF expect the mark.
    const Case cases[] = {
        {0x00, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xD7FF, "\xED\x9F\xBF"},
        {0xE000, "\xEE\x80\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, kGrin},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, kMark},
        {0xDFFF, kMark},
        {0x110000, kMark},
        {0xFFFFFFFF, kMark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned long>(c.codePoint));
        EXPECT_EQ(encoded(c.codePoint), c.bytes);
        // For the rows that encode as the mark, this decodes the mark itself, so a single code
        // point is expected in every row.
        const std::optional<std::u32string> back = utf8::decode(c.bytes);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->size(), 1u);
    }
    std::string several = "a";
    utf8::append(several, 0xE9);
    utf8::append(several, 0x1F600);
    EXPECT_EQ(several, "a\xC3\xA9" + kGrin);
}

TEST(Utf8Test, DecodingTakesWellFormedTextOnly) {
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::u32string> codePoints;
    };
    // A single bad part makes the whole result nullopt, not a shorter string, while empty text
    // gives an empty string with a value. The row cut short before "a" fails because 'a' cannot
    // continue the 4-byte form, even though bytes follow it.
    const Case cases[] = {
        {"empty", "", U""},
        {"mixed lengths", "a\xC3\xA9\xE2\x82\xAC" + kGrin, U"a\u00E9\u20AC\U0001F600"},
        {"NUL is a character", std::string("a\0b", 3), std::u32string{U'a', 0, U'b'}},
        {"a 2-byte form cut short", "a\xC3", std::nullopt},
        {"a 3-byte form cut short", "\xE2\x82", std::nullopt},
        {"a 4-byte form cut short", "\xF0\x9F\x98", std::nullopt},
        {"a 4-byte form cut short before more text", std::string("\xF0\x9F\x98") + "a", std::nullopt},
        {"a stray continuation byte", "a\x80", std::nullopt},
        {"an overlong 2-byte form", "\xC0\x80", std::nullopt},
        {"an overlong 3-byte form", "\xE0\x80\xAF", std::nullopt},
        {"an overlong 4-byte form", "\xF0\x80\x80\x80", std::nullopt},
        {"a surrogate", "\xED\xA0\x80", std::nullopt},
        {"past U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
        {"a byte that starts nothing", "\xFF", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::decode(c.text), c.codePoints) << c.what;
    }
}

TEST(Utf8Test, SanitizingMarksEachByteThatStartsNoCharacterAndEachNul) {
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    // Each bad byte gets its own mark: the cut-short 4-byte form gives three marks before "a", and
    // the surrogate gives three marks. NUL is marked here even though decode accepts it.
    const Case cases[] = {
        {"valid text", "Zo\xC3\xAB " + kGrin, "Zo\xC3\xAB " + kGrin},
        {"a NUL", std::string("a\0b", 3), "a" + kMark + "b"},
        {"a 2-byte form cut short at the end", "a\xC3", "a" + kMark},
        {"a 4-byte form cut short", std::string("\xF0\x9F\x98") + "a", kMark + kMark + kMark + "a"},
        {"a surrogate", "\xED\xA0\x80", kMark + kMark + kMark},
        {"bytes that start nothing", "ab\xFF\xFE", "ab" + kMark + kMark},
    };
    for (const Case& c : cases) {
        const std::string shown = utf8::sanitize(c.text);
        EXPECT_EQ(shown, c.shown) << c.what;
        // Decoding each result checks that sanitize's output holds no invalid sequence.
        EXPECT_TRUE(utf8::decode(shown).has_value()) << c.what;
    }
}

// Counting characters: a name field cuts a paste to the room left, a label breaks a long word.
TEST(Utf8Test, APrefixOfSomeCharactersEndsOnACharacterBoundary) {
    struct Case {
        const char* what;
        std::string text;
        size_t count;
        size_t bytes;
    };
    const std::string mixed = "a" + kGrin + "\xC3\xA9z";  // 1 + 4 + 2 + 1 bytes
    // Traced on mixed: a count of 2 takes 'a' and the 4-byte character, so 1 + 4 = 5 bytes. A
    // cut-short form counts as one character, so "a" plus its three bytes is 4. Leading stray
    // bytes join the first character, so "\x80\x80a" is 3.
    const Case cases[] = {
        {"nothing of empty text", "", 3, 0},
        {"no characters", "abc", 0, 0},
        {"ASCII", "abc", 2, 2},
        {"through a 4-byte character", mixed, 2, 5},
        {"through a 2-byte character", mixed, 3, 7},
        {"exactly the whole text", mixed, 4, mixed.size()},
        {"more characters than the text holds", mixed, 40, mixed.size()},
        {"a 4-byte form cut short counts as one character", std::string("a\xF0\x9F\x98") + "b", 2, 4},
        {"a 4-byte form cut short at the end", "a\xF0\x9F", 5, 3},
        {"stray bytes before the first character belong to it", std::string("\x80\x80") + "ab", 1, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::prefixBytes(c.text, c.count), c.bytes) << c.what;
    }
    // Stepping character by character visits the same boundaries.
    size_t pos = 0;
    std::vector<size_t> starts;
    while (pos < mixed.size()) {
        starts.push_back(pos);
        pos = utf8::nextCharacter(mixed, pos);
    }
    // The starts follow mixed's lengths 1, 4, 2 and 1, so 0, 1, 5 and 7, and the walk ends at 8,
    // the size.
    EXPECT_EQ(starts, (std::vector<size_t>{0, 1, 5, 7}));
    EXPECT_EQ(pos, mixed.size());
}

// A message box wraps at a count of characters; a backspace takes the last character whole.
TEST(Utf8Test, CountingAndTheLastCharacterAgreeWithThePrefixes) {
    struct Case {
        const char* what;
        std::string text;
        size_t count;
        size_t last;
    };
    const std::string mixed = "a" + kGrin + "\xC3\xA9z";
    const Case cases[] = {
        {"empty text", "", 0, 0},
        {"ASCII", "abc", 3, 2},
        {"ending in a 1-byte character after wide ones", mixed, 4, 7},
        {"ending in a 4-byte character", "a" + kGrin, 2, 1},
        {"one 4-byte character", kGrin, 1, 0},
        {"a 4-byte form cut short at the end", "a\xF0\x9F", 2, 1},
        {"stray continuation bytes only", "\x80\x80", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::count(c.text), c.count) << c.what;
        EXPECT_EQ(utf8::lastCharacter(c.text), c.last) << c.what;
        // Rows with a count of 0 are skipped, because count - 1 would wrap around in size_t.
        if (c.count > 0) {
            EXPECT_EQ(utf8::prefixBytes(c.text, c.count - 1), c.last) << c.what;
        }
    }
}

}  // namespace
