#include "WideString.h"

namespace {

constexpr char32_t kReplacementMark = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) {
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

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

void appendShown(std::string& out, char32_t c) {
    appendUtf8(out, isControl(c) ? kReplacementMark : c);
}

// The characters of units taken as bytes when they are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing past U+10FFFF); false otherwise.
bool decodeUtf8(const std::u16string& units, std::u32string& out) {
    size_t i = 0;
    while (i < units.size()) {
        const char32_t lead = units[i];
        int extra = 0;
        char32_t c = 0;
        char32_t lowest = 0;
        if (lead < 0x80) {
            c = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            c = lead & 0x1F;
            lowest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            c = lead & 0x0F;
            lowest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            c = lead & 0x07;
            lowest = 0x10000;
        } else {
            return false;
        }
        if (i + static_cast<size_t>(extra) >= units.size() && extra > 0) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const char32_t next = units[i + static_cast<size_t>(k)];
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            c = (c << 6) | (next & 0x3F);
        }
        if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return false;
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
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
    bool bytesOnly = true;
    for (const char16_t unit : name) {
        bytesOnly = bytesOnly && unit <= 0xFF;
    }
    std::u32string characters;
    if (bytesOnly && decodeUtf8(name, characters)) {
        for (const char32_t c : characters) {
            appendShown(shown, c);
        }
        return shown;
    }
    // UTF-16, where a unit up to 0xFF is the Latin-1 character of that number.
    for (size_t i = 0; i < name.size(); ++i) {
        const char32_t unit = name[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 &&
            name[i + 1] <= 0xDFFF) {
            appendShown(shown, 0x10000 + ((unit - 0xD800) << 10) + (name[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendShown(shown, kReplacementMark);
        } else {
            appendShown(shown, unit);
        }
    }
    return shown;
}
