/*
 * Tests the SDL-to-engine key table. fromSdl must give fixed engine codes for each SDL key, and
 * SDL keys the table has no entry for give 0. No emitted code may reach 283, and only the a–z keys
 * may give codes that the offset check below turns into lowercase letters. Modifier states fold
 * left and right into one bit and drop the lock keys. toSdl is checked only as far as mapping back
 * through fromSdl.
 */
#include <SDL_keyboard.h>
#include <SDL_keycode.h>

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/sdl/KeyTable.h"

namespace {

using cocos2d::keytable::fromSdl;
using cocos2d::keytable::modifiersFromSdl;
using cocos2d::keytable::toSdl;
using Key = cocos2d::EventKeyboard::KeyCode;

TEST(KeyTableTest, SdlKeysMapToTheEngineCodesTheGameDoesArithmeticOn) {
    struct Case {
        SDL_Keycode sdl;
        int code;
    };
    // Return and keypad Enter share code 35, while left and right Alt stay apart as 16 and 17.
    // Volume-up gives 0, the same as SDLK_UNKNOWN.
    const Case cases[] = {
        {SDLK_ESCAPE, 6},     {SDLK_BACKSPACE, 7},  {SDLK_TAB, 8},         {SDLK_LALT, 16},
        {SDLK_RALT, 17},      {SDLK_RETURN, 35},    {SDLK_KP_ENTER, 35},   {SDLK_F1, 47},
        {SDLK_F2, 48},        {SDLK_F3, 49},        {SDLK_F12, 58},        {SDLK_SPACE, 59},
        {SDLK_END, 23},       {SDLK_LEFT, 26},      {SDLK_DOWN, 29},       {SDLK_0, 68},
        {SDLK_9, 77},         {SDLK_a, 124},        {SDLK_k, 134},         {SDLK_z, 149},
        {SDLK_LEFTBRACKET, 119}, {SDLK_BACKSLASH, 120}, {SDLK_RIGHTBRACKET, 121}, {SDLK_KP_0, 36},
        {SDLK_LSHIFT, 12},    {SDLK_RCTRL, 15},     {SDLK_UNKNOWN, 0},     {SDLK_VOLUMEUP, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sdl));
        EXPECT_EQ(static_cast<int>(fromSdl(c.sdl)), c.code);
    }
}

TEST(KeyTableTest, EveryEmittedCodeStaysBelow283AndOnlyLettersLandOnLetterCharacters) {
    for (int sdl : {SDLK_ESCAPE, SDLK_F12, SDLK_LEFTBRACKET, SDLK_RIGHTBRACKET, SDLK_BACKSLASH, SDLK_BACKQUOTE,
                    SDLK_EQUALS, SDLK_KP_9, SDLK_PAUSE, SDLK_MENU, SDLK_a, SDLK_z, SDLK_SEMICOLON, SDLK_QUOTE}) {
        const int code = static_cast<int>(fromSdl(sdl));
        EXPECT_LT(code, 283);
        if (code >= 93) {
            // For codes from 93 up, the test subtracts 27 and keeps the low byte. SDLK_a gives 124
            // - 27 = 97 and SDLK_z gives 149 - 27 = 122, which are 'a' and 'z'. SDLK_LEFTBRACKET
            // gives 119 - 27 = 92, outside 'a'..'z', so it passes as a non-letter.
            const char c = static_cast<char>((code - 27) & 0xFF);
            const bool isLetterKey = sdl >= SDLK_a && sdl <= SDLK_z;
            EXPECT_EQ(c >= 'a' && c <= 'z', isLetterKey) << SDL_GetKeyName(sdl);
            EXPECT_FALSE(c >= 'A' && c <= 'Z') << "capitals are never emitted";
        }
    }
}

TEST(KeyTableTest, SdlModifierStatesMapToTheModifierBitsWithLeftAndRightAlike) {
    using M = cocos2d::EventKeyboard::Modifier;
    const auto bits = [](std::initializer_list<M> modifiers) {
        unsigned b = 0;
        for (M m : modifiers) {
            b |= static_cast<unsigned>(m);
        }
        return b;
    };
    struct Case {
        int sdl;
        unsigned modifiers;
    };
    const Case cases[] = {
        {KMOD_NONE, 0},
        {KMOD_LALT, bits({M::ALT})},
        {KMOD_RALT, bits({M::ALT})},
        {KMOD_LSHIFT, bits({M::SHIFT})},
        {KMOD_RCTRL, bits({M::CTRL})},
        {KMOD_RGUI, bits({M::SUPER})},
        {KMOD_LCTRL | KMOD_LALT | KMOD_RSHIFT, bits({M::CTRL, M::ALT, M::SHIFT})},
        // The lock keys and AltGr's mode switch are no held modifiers.
        {KMOD_NUM | KMOD_CAPS | KMOD_SCROLL | KMOD_MODE, 0},
        {KMOD_NUM | KMOD_LALT, bits({M::ALT})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modifiersFromSdl(c.sdl), c.modifiers) << "SDL state " << c.sdl;
    }
}

TEST(KeyTableTest, TheReverseTableRoundTrips) {
    // The round trip is checked from the engine side only. Return and keypad Enter both give 35,
    // so going from SDL to engine and back could not return both keys.
    for (Key k : {Key::KEY_ESCAPE, Key::KEY_KP_ENTER, Key::KEY_A, Key::KEY_Z, Key::KEY_F3, Key::KEY_ALT,
                  Key::KEY_RIGHT_ALT, Key::KEY_BACKSPACE, Key::KEY_END, Key::KEY_5}) {
        EXPECT_EQ(fromSdl(toSdl(k)), k);
    }
    EXPECT_EQ(toSdl(Key::KEY_CAPITAL_A), 0) << "never emitted, so no key produces it";
}

}  // namespace
