#include "start_driver.h"

#include "instance_lock.h"
#include "mainmenu.h"
#include "qt_engine_starter.h"
#include "standard_descriptors.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <cstring>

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
    forms::QtBeeper beeper;
    forms::QtModalShow modal;
};

// The driver works only in its own directory, which the file-name rule must
// list; one it cannot open or lock it could not work in either, and running
// unguarded would let a second driver overwrite the first one's files.
void reportUnlockableDirectory(const QString& directory, int error) {
    std::fprintf(stderr,
                 "duxelwin: cannot lock its directory \"%s\" (%s): one driver per directory cannot be ensured.\n",
                 QFile::encodeName(directory).constData(), std::strerror(error));
}

}  // namespace

int runDriver(int argc, char** argv) {
    // First of all: a closed standard descriptor would be taken by the next one
    // opened (the lock, the display connection), and Qt's warnings to standard
    // error would then be written into that.
    platform::open_closed_standard_descriptors();
    // One driver per directory, under any program name: a second one ends at
    // once, nothing shown or read. The lock lives as long as the process: the
    // system drops it however the process ends.
    static forms::InstanceLock lock;
    const QString directory = forms::runningProgramDirectory();
    switch (lock.acquire(directory)) {
    case forms::InstanceLock::Acquired: break;
    case forms::InstanceLock::HeldByAnother: return 0;
    case forms::InstanceLock::Unavailable: reportUnlockableDirectory(directory, lock.error()); return 1;
    }

    QApplication app(argc, argv);
    // No display name: Qt would append it to every window's caption, and each
    // caption is the window's own. A box without a caption shows the program's title itself.
    QApplication::setApplicationName(QStringLiteral("duxelwin"));

    QtServices qt;
    forms::QtEngineStarter engine;
    const forms::Services services{qt.messages, qt.dialogs, qt.help,   engine,  qt.program,
                                   qt.printer,  qt.system,  qt.beeper, qt.modal};
    Mainmenu window(services, directory);  // the one locked
    qt.messages.setOwner(&window);
    window.StartDriver();
    window.show();
    return app.exec();
}

}  // namespace duxel::driver
