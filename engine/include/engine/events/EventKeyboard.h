#pragma once

#include "engine/events/Event.h"

namespace cocos2d {

class EventKeyboard : public Event {
public:
    // The numbers are fixed: the game does arithmetic on them (a code of 93 or more is a character,
    // code - 27). Letters are reported as KEY_A..KEY_Z whether or not Shift is held; the capital and
    // brace codes exist for that arithmetic and are never emitted.
    enum class KeyCode : int {
        KEY_NONE = 0,
        KEY_PAUSE = 1,
        KEY_SCROLL_LOCK = 2,
        KEY_PRINT = 3,
        KEY_CAPS_LOCK = 4,
        KEY_NUM_LOCK = 5,
        KEY_ESCAPE = 6,
        KEY_BACKSPACE = 7,
        KEY_TAB = 8,
        KEY_SHIFT = 12,
        KEY_RIGHT_SHIFT = 13,
        KEY_CTRL = 14,
        KEY_RIGHT_CTRL = 15,
        KEY_ALT = 16,
        KEY_RIGHT_ALT = 17,
        KEY_SUPER = 18,
        KEY_MENU = 19,
        KEY_INSERT = 20,
        KEY_DELETE = 21,
        KEY_HOME = 22,
        KEY_END = 23,
        KEY_PG_UP = 24,
        KEY_PG_DOWN = 25,
        KEY_LEFT_ARROW = 26,
        KEY_RIGHT_ARROW = 27,
        KEY_UP_ARROW = 28,
        KEY_DOWN_ARROW = 29,
        KEY_KP_PLUS = 30,
        KEY_KP_MINUS = 31,
        KEY_KP_MULTIPLY = 32,
        KEY_KP_DIVIDE = 33,
        KEY_KP_PERIOD = 34,
        KEY_KP_ENTER = 35,  // both Enter keys
        KEY_KP_0 = 36,
        KEY_KP_1 = 37,
        KEY_KP_2 = 38,
        KEY_KP_3 = 39,
        KEY_KP_4 = 40,
        KEY_KP_5 = 41,
        KEY_KP_6 = 42,
        KEY_KP_7 = 43,
        KEY_KP_8 = 44,
        KEY_KP_9 = 45,
        KEY_F1 = 47,
        KEY_F2 = 48,
        KEY_F3 = 49,
        KEY_F4 = 50,
        KEY_F5 = 51,
        KEY_F6 = 52,
        KEY_F7 = 53,
        KEY_F8 = 54,
        KEY_F9 = 55,
        KEY_F10 = 56,
        KEY_F11 = 57,
        KEY_F12 = 58,
        KEY_SPACE = 59,
        KEY_APOSTROPHE = 60,
        KEY_COMMA = 61,
        KEY_MINUS = 62,
        KEY_PERIOD = 63,
        KEY_SLASH = 64,
        KEY_SEMICOLON = 65,
        KEY_EQUAL = 66,
        KEY_GRAVE = 67,
        KEY_0 = 68,
        KEY_1 = 69,
        KEY_2 = 70,
        KEY_3 = 71,
        KEY_4 = 72,
        KEY_5 = 73,
        KEY_6 = 74,
        KEY_7 = 75,
        KEY_8 = 76,
        KEY_9 = 77,
        KEY_CAPITAL_A = 93,
        KEY_CAPITAL_B,
        KEY_CAPITAL_C,
        KEY_CAPITAL_D,
        KEY_CAPITAL_E,
        KEY_CAPITAL_F,
        KEY_CAPITAL_G,
        KEY_CAPITAL_H,
        KEY_CAPITAL_I,
        KEY_CAPITAL_J,
        KEY_CAPITAL_K,
        KEY_CAPITAL_L,
        KEY_CAPITAL_M,
        KEY_CAPITAL_N,
        KEY_CAPITAL_O,
        KEY_CAPITAL_P,
        KEY_CAPITAL_Q,
        KEY_CAPITAL_R,
        KEY_CAPITAL_S,
        KEY_CAPITAL_T,
        KEY_CAPITAL_U,
        KEY_CAPITAL_V,
        KEY_CAPITAL_W,
        KEY_CAPITAL_X,
        KEY_CAPITAL_Y,
        KEY_CAPITAL_Z,  // 118
        KEY_LEFT_BRACKET = 119,
        KEY_BACKSLASH = 120,
        KEY_RIGHT_BRACKET = 121,
        KEY_A = 124,
        KEY_B,
        KEY_C,
        KEY_D,
        KEY_E,
        KEY_F,
        KEY_G,
        KEY_H,
        KEY_I,
        KEY_J,
        KEY_K,
        KEY_L,
        KEY_M,
        KEY_N,
        KEY_O,
        KEY_P,
        KEY_Q,
        KEY_R,
        KEY_S,
        KEY_T,
        KEY_U,
        KEY_V,
        KEY_W,
        KEY_X,
        KEY_Y,
        KEY_Z,  // 149
        KEY_LEFT_BRACE = 150,
        KEY_BAR = 151,
        KEY_RIGHT_BRACE = 152,
        KEY_TILDE = 153,
    };

    // Modifier keys as bits of a set; the left and the right key of a kind count alike.
    enum class Modifier : unsigned {
        SHIFT = 1u << 0,
        CTRL = 1u << 1,
        ALT = 1u << 2,
        SUPER = 1u << 3,
    };

    // `modifiers`: the Modifier bits held when the key went down, as the platform knew them then; a
    // release carries those of its press, so Alt let go before Enter still marks that Enter.
    EventKeyboard(KeyCode keyCode, bool isPressed, unsigned modifiers = 0)
        : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed), _modifiers(modifiers) {}

    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }
    unsigned getModifiers() const { return _modifiers; }
    bool hasModifier(Modifier modifier) const { return (_modifiers & static_cast<unsigned>(modifier)) != 0; }

private:
    KeyCode _keyCode;
    bool _isPressed;
    unsigned _modifiers;
};

}  // namespace cocos2d
