// The key and focus rules of the driver's entry boxes: one event filter that
// each window installs on its boxes, with the options in which boxes differ.
#pragma once

#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

namespace duxel::forms {

class Beeper;

enum class KeyOutcome {
    Pass,          // the key goes into the box
    Enter,         // dropped without a beep; the focus moves on
    DropWithBeep,  // dropped with a beep
};

constexpr int backspaceCode = 8;
constexpr int enterCode = 13;

// The number rule of an entry box, in its order: backspace passes, "-" where
// the box accepts it, "." passes, Enter moves on, digits pass, and any other
// code is refused. Neither the place nor the count of "-" and "." is checked.
KeyOutcome filterKey(int code, bool minusAccepted);

// The character code a key types, or nothing for keys that type none (arrows,
// Home, Delete, Tab). A Ctrl letter types its control character, which the
// number rule refuses with a beep.
std::optional<int> typedCode(const QKeyEvent& event);

struct EntryBoxRules {
    enum class Keys {
        Numbers,  // filterKey decides each typed key
        Any,      // every key passes
    };
    Keys keys = Keys::Numbers;
    // Numbers: asked at each "-", as it may hang on what the window shows; none: never.
    std::function<bool()> minusAccepted;
    // Numbers: moves the focus on once Enter is dropped.
    std::function<void()> enter;
    // Any: runs after the box has taken each key that types a character.
    std::function<void()> typed;
    // Getting the focus selects the text from position 0 with a length of 10.
    bool selectFirstTen = false;
    // Runs when the box loses the focus to another control of its window.
    std::function<void()> focusOut;
};

// Puts `rules` on `box`, a line edit or an editable combo box; the filter
// belongs to the box and sounds `beeper` for each refused key. A box under the
// number rule has no context menu, whose Paste would pass by the rule.
void installEntryRules(QWidget* box, EntryBoxRules rules, Beeper& beeper);

}  // namespace duxel::forms
