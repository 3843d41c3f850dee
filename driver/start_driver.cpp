#include "start_driver.h"

#include "directory.h"
#include "instance_lock.h"
#include "keyboard_use.h"
#include "mainmenu.h"
#include "qt_engine_starter.h"

#include <QApplication>

namespace duxel::driver {

namespace {

// The Qt implementations of the window services.
struct QtServices {
    forms::QtMessageBoxes messages;
    forms::QtFileDialogs dialogs;
    forms::QtHelpViewer help;
    forms::QtProgramControl program;
    forms::QtPrinter printer;
    forms::HostSystemQueries system;
};

}  // namespace

int runDriver(int argc, char** argv) {
    // The lock lives as long as the process: the system drops it however the process ends.
    static forms::InstanceLock lock;
    if (!lock.acquire(forms::runningProgramFile())) return 0;

    QApplication app(argc, argv);
    // No display name: Qt would append it to every window's caption, and each
    // caption is the window's own. A box without a caption shows the program's title itself.
    QApplication::setApplicationName(QStringLiteral("duxelwin"));
    forms::installKeyboardUse(app);

    QtServices qt;
    forms::QtEngineStarter engine;
    const forms::Services services{qt.messages, qt.dialogs, qt.help, engine, qt.program, qt.printer, qt.system};
    Mainmenu window(services, forms::programDirectory());
    qt.messages.setOwner(&window);
    window.StartDriver();
    window.show();
    return app.exec();
}

}  // namespace duxel::driver
