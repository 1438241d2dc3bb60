/*
 * Converts between narrow text and 16-bit name units, and turns a stored name into UTF-8 for
 * display. `widen` and `narrow` map each byte to one unit, so `narrow(widen(s))` gives back `s`.
 * `displayName` first reads the units as the bytes of UTF-8 through `decodeUnitsAsUtf8`. Only when
 * that fails does it read them as UTF-16. Both paths send each character through `appendShown`,
 * which puts U+FFFD in place of control characters.
 */
#include "WideString.h"

#include <optional>

#include "engine/base/Utf8.h"

namespace {

constexpr char32_t kReplacementMark = 0xFFFD;

bool isControl(char32_t c) {
    // Covers the C0 controls below 0x20, plus DEL and the C1 range 0x7F to 0x9F. For example, 0x85
    // becomes U+FFFD, while 0xA0 shows as itself.
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

void appendShown(std::string& out, char32_t c) {
    cocos2d::utf8::append(out, isControl(c) ? kReplacementMark : c);
}

// The characters of units taken as bytes, when every unit is a byte and the bytes are well-formed UTF-8.
std::optional<std::u32string> decodeUnitsAsUtf8(const std::u16string& units) {
    for (const char16_t unit : units) {
        // This check must come before `narrow`, which keeps only the low 8 bits and would turn
        // such a unit into a wrong byte.
        if (unit > 0xFF) {
            return std::nullopt;
        }
    }
    return cocos2d::utf8::decode(narrow(units));
}

}  // namespace

std::u16string widen(const std::string& text) {
    std::u16string wide;
    wide.reserve(text.size());
    for (const char c : text) {
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return wide;
}

std::string narrow(const std::u16string& text) {
    std::string result;
    result.reserve(text.size());
    for (const char16_t unit : text) {
        result.push_back(static_cast<char>(static_cast<unsigned char>(unit & 0xFF)));
    }
    return result;
}

std::string displayName(const std::u16string& name) {
    std::string shown;
    if (const std::optional<std::u32string> characters = decodeUnitsAsUtf8(name)) {
        for (const char32_t c : *characters) {
            appendShown(shown, c);
        }
        return shown;
    }
    // UTF-16, where a unit up to 0xFF is the Latin-1 character of that number.
    for (size_t i = 0; i < name.size(); ++i) {
        const char32_t unit = name[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 &&
            name[i + 1] <= 0xDFFF) {
            // For example, 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600, and both units are used up.
            appendShown(shown, 0x10000 + ((unit - 0xD800) << 10) + (name[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A high surrogate with no low one after it, or a low surrogate on its own, shows as
            // one mark per unit.
            appendShown(shown, kReplacementMark);
        } else {
            appendShown(shown, unit);
        }
    }
    return shown;
}
