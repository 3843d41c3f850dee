// stop_during_run DIRECTORY TEXT: the driver with DIRECTORY as its application
// directory computes the default case there and presses Stop as soon as the
// engine's console shows TEXT. Stop ends it with status 0; 3 means the
// computation ended before the text was seen.
#include "engine_console.h"
#include "mainmenu.h"
#include "qt_engine_starter.h"
#include "service_fakes.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

using namespace duxel;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) return 2;
    forms::FakeServices fakes;
    forms::QtEngineStarter engine;
    forms::QtProgramControl program;
    driver::Mainmenu window(fakes.services(engine, program), QString::fromLocal8Bit(argv[1]));
    window.state().applyDefaultCase();
    window.show();
    const QString text = QString::fromLocal8Bit(argv[2]);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const driver::EngineConsole* console = window.engineConsole();
        if (console && console->text().contains(text))
            window.findChild<QPushButton*>(QStringLiteral("Command4"))->click();
    });
    watch.start(5);
    QTimer::singleShot(0, [&] {
        window.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        app.exit(3);
    });
    return app.exec();
}
