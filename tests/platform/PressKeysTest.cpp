/*
 * Runs pressesControl over a table of key events and compares its answer with the one expected for
 * a given PressKeys choice. The rows cover the keys that press, held-down repeats, the shortcut
 * check that Qt sends ahead of a key press, and the two options, modifiers and Select. Keys such
 * as Escape and Tab must not press even under the most permissive choice in the table.
 */
#include "platform/PressKeys.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace kavri;

namespace {

// Every control's choice, one row for each key and modifier that differ between them.
TEST(PressKeys, ReturnEnterAndSpacePressWithTheEdgesEachControlChose) {
    // The defaults accept modifiers but not Select, as the Ctrl+Return and Select rows below show.
    const PressKeys anyModifiers{};
    const PressKeys plain{.withModifiers = false};
    // Only Select is changed, so modifiers still count here.
    const PressKeys withSelect{.select = true};
    const struct {
        const char* what;
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        PressKeys keys;
        bool presses;
    } rows[] = {
        {"Return", QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, false, plain, true},
        {"the keypad's Enter, its mark no modifier", QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier,
         false, plain, true},
        {"Space", QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, false, plain, true},
        {"Space held down, repeating", QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, true, plain, true},
        {"the shortcut check ahead of Return", QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier,
         false, plain, true},
        {"Ctrl+Return where only plain keys press", QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier,
         false, plain, false},
        {"Shift+Space where only plain keys press", QEvent::KeyPress, Qt::Key_Space, Qt::ShiftModifier, false,
         plain, false},
        {"Ctrl+Return where modifiers count", QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier, false,
         anyModifiers, true},
        {"Alt+Space where modifiers count", QEvent::KeyPress, Qt::Key_Space, Qt::AltModifier, false,
         anyModifiers, true},
        {"Select where it was not asked for", QEvent::KeyPress, Qt::Key_Select, Qt::NoModifier, false,
         anyModifiers, false},
        {"Select where it was asked for", QEvent::KeyPress, Qt::Key_Select, Qt::NoModifier, false, withSelect,
         true},
        {"Escape", QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, false, withSelect, false},
        {"Tab", QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, false, withSelect, false},
        {"a letter", QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, false, withSelect, false},
    };
    for (const auto& row : rows) {
        // The event carries no text, so the answer has to come from its type, key, modifiers and
        // repeat flag.
        const QKeyEvent key(row.type, row.key, row.modifiers, QString(), row.autoRepeat);
        // A mismatch prints the row's description and the loop goes on, so one run shows all the
        // failing rows.
        EXPECT_EQ(pressesControl(key, row.keys), row.presses) << row.what;
    }
}

} // namespace
