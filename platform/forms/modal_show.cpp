/*
 * Runs a dialog through a replaceable action held in one function-local variable, falling back to
 * the dialog's own event loop while that action is empty.
 */
#include "modal_show.h"

#include <QDialog>

namespace duxel::forms {

namespace {
std::function<void(QDialog&)>& modalAction() {
    static std::function<void(QDialog&)> action;
    return action;
}
}  // namespace

void showModal(QDialog& window) {
    if (modalAction()) modalAction()(window);
    else window.exec();
}

std::function<void(QDialog&)> replaceShowModal(std::function<void(QDialog&)> action) {
    return std::exchange(modalAction(), std::move(action));
}

}  // namespace duxel::forms
