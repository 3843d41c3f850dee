// descriptor_report FILE: duxelwin as it starts (runDriver, in the directory
// of this program), which writes into FILE what its descriptors 0, 1 and 2
// lead to, one line each, as soon as its first event loop runs (a welcome
// message's included), and ends with status 0.
#include "start_driver.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <unistd.h>

namespace {

const char* reportFile = nullptr;

void report() {
    QByteArray text;
    for (int fd = 0; fd <= 2; ++fd)
        text += QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd))) + '\n';
    QFile f(QFile::decodeName(reportFile));
    const bool written = f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    f.close();
    ::_exit(written ? 0 : 4);  // at once: nothing more of the driver runs
}

// Called when runDriver makes its application object.
void scheduleReport() { QTimer::singleShot(0, report); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(scheduleReport)

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    reportFile = argv[1];
    int programOnly = 1;
    return duxel::driver::runDriver(programOnly, argv);
}
