#include <gtest/gtest.h>

#include <string>

#include "WideString.h"

namespace {

TEST(WideStringTest, WideningZeroExtendsEveryByteAndNarrowingKeepsTheLowByte) {
    const std::string bytes("A\xC3\xAB\xFF\x00z", 6);
    const std::u16string wide = widen(bytes);
    EXPECT_EQ(wide, (std::u16string{u'A', 0x00C3, 0x00AB, 0x00FF, 0x0000, u'z'}));
    EXPECT_EQ(narrow(wide), bytes);
    EXPECT_EQ(narrow(std::u16string{0x0141, 0xFF41}), "AA");
    EXPECT_EQ(widen(""), u"");
    EXPECT_EQ(narrow(u""), "");
}

// Every name a store may hold reads as itself or with a replacement mark where a unit means
// nothing, never blank and never as another name: narrowing made U+D841 "lice" read "Alice" and
// U+D800 "lice" read as nothing at all.
TEST(WideStringTest, ANameShowsDecodedWithAMarkForWhatDecodesToNothing) {
    const std::string mark = "\xEF\xBF\xBD";
    struct Case {
        const char* what;
        std::u16string name;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", u"Alice", "Alice"},
        {"typed in the game: one unit per UTF-8 byte", widen("Zo\xC3\xAB"), "Zo\xC3\xAB"},
        {"typed in the game, beyond the first plane", widen("\xF0\x9F\x8E\xA8 Art"), "\xF0\x9F\x8E\xA8 Art"},
        {"UTF-16 from another build", u"Zo\u00EB \u0141\u00F3d\u017A",
         "Zo\xC3\xAB \xC5\x81\xC3\xB3"
         "d\xC5\xBA"},
        {"Latin-1 bytes that are not UTF-8", std::u16string{u'Z', u'o', 0x00EB}, "Zo\xC3\xAB"},
        {"a surrogate pair", std::u16string{0xD83C, 0xDFA8}, "\xF0\x9F\x8E\xA8"},
        {"a lone high surrogate", std::u16string{0xD841} + u"lice", mark + "lice"},
        {"the first high surrogate", std::u16string{0xD800} + u"lice", mark + "lice"},
        {"a lone low surrogate at the end", std::u16string{u'A', 0xDC00}, "A" + mark},
        {"a control character", std::u16string{u'A', 0x0000, u'B'}, "A" + mark + "B"},
        {"UTF-8 bytes of a surrogate, read as Latin-1", widen("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0" + mark},
        {"empty", u"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(displayName(c.name), c.shown) << c.what;
    }
}

}  // namespace
