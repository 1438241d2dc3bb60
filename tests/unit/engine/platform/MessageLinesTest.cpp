/*
 * Tests wrapLines, which breaks lines longer than the column count at spaces and keeps the
 * newlines already in the text.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/MessageLines.h"

namespace {

TEST(MessageLinesTest, LongLinesBreakAtSpacesAndTheTextsOwnBreaksStay) {
    struct Case {
        const char* text;
        size_t columns;
        const char* lines;
    };
    // Traced: "three four" is 10 characters, one more than 9, so it breaks. A word longer than the
    // count stays whole on its own line.
    const Case cases[] = {
        {"short", 10, "short"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"exactly nine", 12, "exactly nine"},
        {"a\n\nb c d", 3, "a\n\nb c\nd"},
        {"unbreakable-word and more", 8, "unbreakable-word\nand more"},
        {"", 5, ""},
        // Characters, not bytes: five two-byte letters fit five columns.
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 x", 5, "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\nx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cocos2d::wrapLines(c.text, c.columns), c.lines);
    }
}

}  // namespace
