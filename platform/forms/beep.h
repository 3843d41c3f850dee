// The beep of a refused key. The program sounds the system's bell; tests put
// a counter in its place to see that a key was refused.
#pragma once

#include <functional>

namespace duxel::forms {

void beep();

// Replaces what beep() does and returns the previous action; an empty
// function gives the system's bell back.
std::function<void()> replaceBeep(std::function<void()> action);

}  // namespace duxel::forms
