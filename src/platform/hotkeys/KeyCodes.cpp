/*
 * Translates stored key codes to X key symbols, portal key names and Qt keys, Qt keys back to
 * codes, and modifier bits both ways. One table of keys and one of modifiers serve both
 * directions, so a row added there is known to every lookup that reads the table. A key without a
 * row gives an empty result, while a modifier without a pair is dropped.
 */
#include "platform/hotkeys/KeyCodes.h"

#include "platform/hotkeys/KeyCombination.h"

#include <X11/keysym.h>

#include <utility>

namespace kavri::KeyCodes {

namespace {

// One key in each form the lookups give. Each lookup reads its own column, so a wrong column shows
// only in that one.
struct KeyEntry {
    int carbonKeyCode;
    // Letters use the lower-case symbol, as Shift is kept apart in the modifiers: code 0x00 has
    // XK_a beside Key_A.
    unsigned int keysym;
    // The key symbol's name without its prefix, as the desktop portal's key notation writes it.
    const char* keysymName;
    Qt::Key qtKey;
};

// Takes the symbol once for both its value and its name: KAVRI_KEY(0x74, Prior, Key_PageUp)
// becomes { 0x74, XK_Prior, "Prior", Qt::Key_PageUp }. The middle argument must thus be X's name
// for the key, not Qt's.
#define KAVRI_KEY(code, symbol, qtKey)                                                                       \
    { code, XK_##symbol, #symbol, Qt::qtKey }

// The stored codes are positions on the ANSI keyboard; the X key symbols and Qt keys are what
// a US layout puts there. The key marked Help on that keyboard is Insert on a PC keyboard.
constexpr KeyEntry table[] = {
    KAVRI_KEY(0x00, a, Key_A),
    KAVRI_KEY(0x01, s, Key_S),
    KAVRI_KEY(0x02, d, Key_D),
    KAVRI_KEY(0x03, f, Key_F),
    KAVRI_KEY(0x04, h, Key_H),
    KAVRI_KEY(0x05, g, Key_G),
    KAVRI_KEY(0x06, z, Key_Z),
    KAVRI_KEY(0x07, x, Key_X),
    KAVRI_KEY(0x08, c, Key_C),
    KAVRI_KEY(0x09, v, Key_V),
    KAVRI_KEY(0x0B, b, Key_B),
    KAVRI_KEY(0x0C, q, Key_Q),
    KAVRI_KEY(0x0D, w, Key_W),
    KAVRI_KEY(0x0E, e, Key_E),
    KAVRI_KEY(0x0F, r, Key_R),
    KAVRI_KEY(0x10, y, Key_Y),
    KAVRI_KEY(0x11, t, Key_T),
    KAVRI_KEY(0x12, 1, Key_1),
    KAVRI_KEY(0x13, 2, Key_2),
    KAVRI_KEY(0x14, 3, Key_3),
    KAVRI_KEY(0x15, 4, Key_4),
    KAVRI_KEY(0x16, 6, Key_6),
    KAVRI_KEY(0x17, 5, Key_5),
    KAVRI_KEY(0x18, equal, Key_Equal),
    KAVRI_KEY(0x19, 9, Key_9),
    KAVRI_KEY(0x1A, 7, Key_7),
    KAVRI_KEY(0x1B, minus, Key_Minus),
    KAVRI_KEY(0x1C, 8, Key_8),
    KAVRI_KEY(0x1D, 0, Key_0),
    KAVRI_KEY(0x1E, bracketright, Key_BracketRight),
    KAVRI_KEY(0x1F, o, Key_O),
    KAVRI_KEY(0x20, u, Key_U),
    KAVRI_KEY(0x21, bracketleft, Key_BracketLeft),
    KAVRI_KEY(0x22, i, Key_I),
    KAVRI_KEY(0x23, p, Key_P),
    KAVRI_KEY(0x24, Return, Key_Return),
    KAVRI_KEY(0x25, l, Key_L),
    KAVRI_KEY(0x26, j, Key_J),
    KAVRI_KEY(0x27, apostrophe, Key_Apostrophe),
    KAVRI_KEY(0x28, k, Key_K),
    KAVRI_KEY(0x29, semicolon, Key_Semicolon),
    KAVRI_KEY(0x2A, backslash, Key_Backslash),
    KAVRI_KEY(0x2B, comma, Key_Comma),
    KAVRI_KEY(0x2C, slash, Key_Slash),
    KAVRI_KEY(0x2D, n, Key_N),
    KAVRI_KEY(0x2E, m, Key_M),
    KAVRI_KEY(0x2F, period, Key_Period),
    KAVRI_KEY(0x30, Tab, Key_Tab),
    KAVRI_KEY(0x31, space, Key_Space),
    KAVRI_KEY(0x32, grave, Key_QuoteLeft),
    KAVRI_KEY(0x33, BackSpace, Key_Backspace),
    KAVRI_KEY(0x35, Escape, Key_Escape),
    KAVRI_KEY(0x40, F17, Key_F17),
    KAVRI_KEY(0x4F, F18, Key_F18),
    KAVRI_KEY(0x50, F19, Key_F19),
    KAVRI_KEY(0x5A, F20, Key_F20),
    KAVRI_KEY(0x60, F5, Key_F5),
    KAVRI_KEY(0x61, F6, Key_F6),
    KAVRI_KEY(0x62, F7, Key_F7),
    KAVRI_KEY(0x63, F3, Key_F3),
    KAVRI_KEY(0x64, F8, Key_F8),
    KAVRI_KEY(0x65, F9, Key_F9),
    KAVRI_KEY(0x67, F11, Key_F11),
    KAVRI_KEY(0x69, F13, Key_F13),
    KAVRI_KEY(0x6A, F16, Key_F16),
    KAVRI_KEY(0x6B, F14, Key_F14),
    KAVRI_KEY(0x6D, F10, Key_F10),
    KAVRI_KEY(0x6F, F12, Key_F12),
    KAVRI_KEY(0x71, F15, Key_F15),
    KAVRI_KEY(0x72, Insert, Key_Insert),
    KAVRI_KEY(0x73, Home, Key_Home),
    KAVRI_KEY(0x74, Prior, Key_PageUp),
    KAVRI_KEY(0x75, Delete, Key_Delete),
    KAVRI_KEY(0x76, F4, Key_F4),
    KAVRI_KEY(0x77, End, Key_End),
    KAVRI_KEY(0x78, F2, Key_F2),
    KAVRI_KEY(0x79, Next, Key_PageDown),
    KAVRI_KEY(0x7A, F1, Key_F1),
    KAVRI_KEY(0x7B, Left, Key_Left),
    KAVRI_KEY(0x7C, Right, Key_Right),
    KAVRI_KEY(0x7D, Down, Key_Down),
    KAVRI_KEY(0x7E, Up, Key_Up),
};

#undef KAVRI_KEY

// Gives the first row with the code, or null. The pointer leads into the constant table, so it
// stays valid and must not be freed.
const KeyEntry* entryForCode(int carbonKeyCode) {
    for (const auto& e : table)
        if (e.carbonKeyCode == carbonKeyCode)
            return &e;
    return nullptr;
}

} // namespace

std::optional<unsigned int> keysymFor(int carbonKeyCode) {
    if (const auto* e = entryForCode(carbonKeyCode))
        return e->keysym;
    return std::nullopt;
}

// The name is X's, so 0x79 gives "Next" and not "PageDown".
std::optional<QString> keysymNameFor(int carbonKeyCode) {
    if (const auto* e = entryForCode(carbonKeyCode))
        return QString::fromLatin1(e->keysymName);
    return std::nullopt;
}

std::optional<Qt::Key> qtKeyFor(int carbonKeyCode) {
    if (const auto* e = entryForCode(carbonKeyCode))
        return e->qtKey;
    return std::nullopt;
}

// The first row with the Qt key wins, so a key must not stand in two rows with different codes.
// Key_Return gives 0x24, but the keypad's Key_Enter has no row and gives nothing. A missing key
// cannot be told by 0, since 0 is the code of A.
std::optional<int> carbonKeyCodeFor(Qt::Key key) {
    for (const auto& e : table)
        if (e.qtKey == key)
            return e.carbonKeyCode;
    return std::nullopt;
}

namespace {
// Each modifier stands in one pair only, so a set of these turned one way and back comes out the
// same.
constexpr std::pair<int, Qt::KeyboardModifier> modifierPairs[] = {
    {CarbonModifiers::control, Qt::ControlModifier},
    {CarbonModifiers::option, Qt::AltModifier},
    {CarbonModifiers::shift, Qt::ShiftModifier},
    {CarbonModifiers::command, Qt::MetaModifier},
};
} // namespace

// Each bit is tested alone, so shift and command together give ShiftModifier | MetaModifier.
Qt::KeyboardModifiers qtModifiersFor(int carbonModifiers) {
    Qt::KeyboardModifiers result;
    for (const auto& [carbon, qt] : modifierPairs)
        if (carbonModifiers & carbon)
            result |= qt;
    return result;
}

// Flags without a pair, such as KeypadModifier, are left out: Shift with a keypad key gives shift
// alone.
int carbonModifiersFor(Qt::KeyboardModifiers modifiers) {
    int result = 0;
    for (const auto& [carbon, qt] : modifierPairs)
        if (modifiers & qt)
            result |= carbon;
    return result;
}

} // namespace kavri::KeyCodes
