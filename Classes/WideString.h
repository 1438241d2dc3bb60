#pragma once

#include <string>

// Player names are 16-bit units. Narrow text becomes one unit per byte, zero-extended, so a byte
// above 127 survives a save and a reload; back again each unit keeps its low 8 bits. Names typed in
// the game are so stored one unit per byte of their UTF-8.
std::u16string widen(const std::string& text);
std::string narrow(const std::u16string& text);

// A player's name as UTF-8 text to show, for names of every kind a store may hold: one unit per byte
// of UTF-8 (as the game stores typed names), else UTF-16 (a store from another build). A unit that
// decodes to no character (a lone surrogate), and a control character, shows as the replacement
// mark U+FFFD, so no two different names read alike by losing a unit and no name shows blank.
std::string displayName(const std::u16string& name);
