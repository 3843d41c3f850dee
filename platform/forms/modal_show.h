// Showing a window modal: the one place where a dialog's event loop runs.
// Tests put their own action in its place, so a window that opens another
// modal window can be driven without an event loop that waits for a person.
#pragma once

#include <functional>

class QDialog;

namespace duxel::forms {

// Shows `window` modal and returns once it has closed.
void showModal(QDialog& window);

// Replaces what showModal does and returns the previous action; an empty
// function gives the dialog's own exec() back.
std::function<void(QDialog&)> replaceShowModal(std::function<void(QDialog&)> action);

}  // namespace duxel::forms
