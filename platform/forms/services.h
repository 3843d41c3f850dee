// The services a window gets when it is constructed. The program wires in the
// Qt implementations (QtServices); tests wire in fakes (service_fakes.h).
#pragma once

#include "beep.h"
#include "common_dialog.h"
#include "engine_starter.h"
#include "help_viewer.h"
#include "message_boxes.h"
#include "modal_show.h"
#include "printer.h"
#include "system_queries.h"

namespace duxel::forms {

class ProgramControl {
public:
    virtual ~ProgramControl() = default;
    // Ends the program at once: no further procedure runs and every window
    // vanishes; a started engine is left running.
    virtual void end() = 0;
};

class QtProgramControl : public ProgramControl {
public:
    void end() override;
};

struct Services {
    MessageBoxes& messages;
    FileDialogs& dialogs;
    HelpViewer& help;
    EngineStarter& engine;
    ProgramControl& program;
    Printer& printer;
    const SystemQueries& system;
    Beeper& beeper;
    ModalShow& modal;
};

}  // namespace duxel::forms
