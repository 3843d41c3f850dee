// Showing a window modal: the one place where a dialog's event loop runs.
// Tests put a scripted action in its place (ScriptedModalShow in
// service_fakes.h), so a window that opens another modal window can be driven
// without an event loop that waits for a person.
#pragma once

class QDialog;

namespace duxel::forms {

class ModalShow {
public:
    virtual ~ModalShow() = default;
    // Shows `window` modal and returns once it has closed.
    virtual void show(QDialog& window) = 0;
};

class QtModalShow : public ModalShow {
public:
    void show(QDialog& window) override;
};

}  // namespace duxel::forms
