/*
 * Runs the installed action, or the system's bell when none is set; the action is a function-local
 * static, built on first use.
 */
#include "beep.h"

#include <QApplication>

namespace duxel::forms {

namespace {
std::function<void()>& beepAction() {
    static std::function<void()> action;
    return action;
}
}  // namespace

void beep() {
    if (beepAction()) beepAction()();
    else QApplication::beep();
}

std::function<void()> replaceBeep(std::function<void()> action) {
    return std::exchange(beepAction(), std::move(action));
}

}  // namespace duxel::forms
