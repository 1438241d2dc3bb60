/*
 * Checks, decodes, encodes and walks UTF-8 text. wellFormedLength() is the one validator: decode()
 * gives up at the first bad sequence, while sanitize() replaces each bad byte with U+FFFD and goes
 * on. The position helpers look only at continuation bytes and do not validate, so on broken text
 * they step and count by lead bytes.
 */
#include "engine/base/Utf8.h"

namespace cocos2d {
namespace utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

unsigned char byteAt(const std::string& text, size_t i) {
    return static_cast<unsigned char>(text[i]);
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed sequence at `pos`, or 0.
size_t wellFormedLength(const std::string& text, size_t pos) {
    const unsigned char lead = byteAt(text, pos);
    const size_t left = text.size() - pos;
    if (lead <= 0x7F) {
        return 1;
    }
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only encode overlong forms of ASCII, so two-byte leads start at C2. For E0,
    // F0, ED and F4, only the second byte's range is narrowed; later bytes just need to be
    // continuations.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0;  // no overlong forms
        } else if (lead == 0xED) {
            high = 0x9F;  // no surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;  // nothing past U+10FFFF
        }
    } else {
        return 0;
    }
    // Checked before any continuation is read, so a sequence cut off at the end of the text is
    // rejected, not read past.
    if (left < length) {
        return 0;
    }
    const unsigned char second = byteAt(text, pos + 1);
    if (second < low || second > high) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if (!isContinuation(byteAt(text, pos + i))) {
            return 0;
        }
    }
    return length;
}

// The code point of a well-formed sequence of `length` bytes at `pos`.
char32_t codePointAt(const std::string& text, size_t pos, size_t length) {
    // Indexed by length, these are the payload bits of the lead byte. Example: E2 82 AC gives 0x2,
    // then (0x2 << 6) | 0x02 = 0x82, then (0x82 << 6) | 0x2C = 0x20AC.
    static const unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = byteAt(text, pos) & kLeadBits[length];
    for (size_t i = 1; i < length; ++i) {
        c = (c << 6) | (byteAt(text, pos + i) & 0x3F);
    }
    return c;
}

}  // namespace

void append(std::string& out, char32_t c) {
    // Surrogates and values past U+10FFFF have no valid encoding, so they come out as U+FFFD, not
    // as bytes that wellFormedLength() would reject.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        c = kReplacement;
    }
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::optional<std::u32string> decode(const std::string& text) {
    std::u32string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t length = wellFormedLength(text, pos);
        if (length == 0) {
            return std::nullopt;
        }
        out.push_back(codePointAt(text, pos, length));
        pos += length;
    }
    return out;
}

std::string sanitize(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t length = wellFormedLength(text, pos);
        // A NUL byte is well formed but is replaced too, so the result never holds an embedded
        // NUL.
        if (length == 0 || text[pos] == '\0') {
            append(out, kReplacement);
            // Only one byte is skipped, so each byte of a broken sequence gets its own
            // replacement. Example: E2 82 41 gives FFFD FFFD followed by 'A'.
            ++pos;
        } else {
            out.append(text, pos, length);
            pos += length;
        }
    }
    return out;
}

size_t nextCharacter(const std::string& text, size_t pos) {
    // Steps over the byte at `pos` and any continuation bytes after it, without checking that they
    // form a valid sequence.
    ++pos;
    while (pos < text.size() && isContinuation(byteAt(text, pos))) {
        ++pos;
    }
    return pos < text.size() ? pos : text.size();
}

size_t prefixBytes(const std::string& text, size_t count) {
    if (count == 0) {
        return 0;
    }
    size_t pos = 0;
    while (pos < text.size() && isContinuation(byteAt(text, pos))) {
        ++pos;  // stray bytes before the first character belong to it
    }
    // Stops early at the end of the text, so a count larger than the number of characters gives
    // the text's size.
    for (size_t seen = 0; seen < count && pos < text.size(); ++seen) {
        pos = nextCharacter(text, pos);
    }
    return pos;
}

size_t count(const std::string& text) {
    size_t characters = 0;
    // Counts each byte that is not a continuation, so on valid text this is the number of code
    // points.
    for (size_t pos = 0; pos < text.size(); ++pos) {
        if (!isContinuation(byteAt(text, pos))) {
            ++characters;
        }
    }
    return characters;
}

size_t lastCharacter(const std::string& text) {
    if (text.empty()) {
        return 0;
    }
    size_t pos = text.size() - 1;
    // Walks back over continuation bytes to the last lead byte, stopping at 0 if there is none.
    while (pos > 0 && isContinuation(byteAt(text, pos))) {
        --pos;
    }
    return pos;
}

}  // namespace utf8
}  // namespace cocos2d
