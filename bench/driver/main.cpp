// The driver's overhead per engine run. A Compute of a 64-sample case, from
// the click on Compute to the last kept file, beside the bare engine started
// and waited for on the same files; then a 20-case sweep the same way. The
// time of a Compute is broken down by what the driver does: checks and
// minimise, save, start, wait, handover, window-state changes. Last, the
// waveform window's write of an excitation waveform file of 16,384 samples.
//   driver_bench [RUNS]   (offscreen unless QT_QPA_PLATFORM says otherwise)
#include "default_waveform.h"
#include "engine_console.h"
#include "engine_runs.h"
#include "mainmenu.h"
#include "qt_engine_starter.h"
#include "service_fakes.h"
#include "waveform_generation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace duxel;

namespace {

QElapsedTimer clock_;
double now() { return double(clock_.nsecsElapsed()) / 1e6; }  // ms

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The moments of one engine run, in ms.
struct Moments {
    double click = 0, minimised = 0, startCalled = 0, started = 0, ended = 0, restored = 0, returned = 0;
};

// The program's starter, with the moments of the start and of the end noted.
class TimedStarter : public forms::EngineStarter {
public:
    explicit TimedStarter(Moments& m) : m_moments(m) {}
    forms::EngineProcess& start(const QString& pif, const QString& directory) override {
        m_moments.startCalled = now();
        forms::EngineProcess& p = m_starter.start(pif, directory);
        m_moments.started = now();
        log.push_back(m_moments);
        // Connected before the driver's own connections, so it hears the end first.
        QObject::connect(&p, &forms::EngineProcess::ended, [this] { m_moments.ended = log.back().ended = now(); });
        return p;
    }
    std::vector<Moments> log;  // of every start

private:
    forms::QtEngineStarter m_starter;
    Moments& m_moments;
};

// Notes when the main window's state changes (sent when the change is made).
class StateWatch : public QObject {
public:
    explicit StateWatch(Moments& m) : m_moments(m) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange) {
            auto* w = static_cast<QWidget*>(watched);
            // The first of each: a platform may confirm a change later, during the wait.
            if (w->isMinimized() && m_moments.minimised == 0) m_moments.minimised = now();
            if (!w->isMinimized() && m_moments.ended != 0 && m_moments.restored == 0) m_moments.restored = now();
        }
        return false;
    }

private:
    Moments& m_moments;
};

double bareEngine(const QString& directory) {
    const QByteArray program = QFile::encodeName(directory + QStringLiteral("/duxel"));
    const QByteArray dir = QFile::encodeName(directory);
    const double t0 = now();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    char* argv[] = {const_cast<char*>(program.constData()), nullptr};
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return now() - t0;
}

// The window-state changes a run makes, alone: minimise and restore the main
// window, show the console normal with the focus, close it.
double windowStateChanges(driver::Mainmenu& window, forms::EngineProcess& finished) {
    const double t0 = now();
    window.setWindowState(window.windowState() | Qt::WindowMinimized);
    window.openEngineConsole(true).attach(finished);
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.engineConsole()->close();
    const double t = now() - t0;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return t;
}

void row(const char* what, double ms) { std::printf("  %-44s %8.3f ms\n", what, ms); }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    clock_.start();

    QTemporaryDir dir;
    const QString engine = dir.filePath(QStringLiteral("duxel"));
    if (!QFile::copy(QStringLiteral(DUXEL_EXE), engine) ||
        !QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return 1;
    driver::WaveformDefinition wave = test::defaultSingleExponential();
    wave.countText = QStringLiteral("64");
    if (!driver::WriteExcitationWaveform(wave, dir.path()).written) return 1;

    Moments m;
    forms::FakeServices fakes;
    TimedStarter starter(m);
    driver::Mainmenu window(fakes.services(starter, fakes.program), dir.path());
    window.state().applyDefaultCase();
    window.show();
    StateWatch watch(m);
    window.installEventFilter(&watch);
    QPushButton* compute = window.findChild<QPushButton*>(QStringLiteral("Command3"));

    std::vector<double> total, kept, checks, save, start, wait, handover, after;
    for (int i = 0; i < runs; ++i) {
        m = {};
        m.click = now();
        compute->click();
        m.returned = now();
        total.push_back(m.returned - m.click);
        kept.push_back(m.restored - m.click);
        checks.push_back(m.minimised - m.click);
        save.push_back(m.startCalled - m.minimised);
        start.push_back(m.started - m.startCalled);
        wait.push_back(m.ended - m.started);
        handover.push_back(m.restored - m.ended);
        after.push_back(m.returned - m.restored);
    }
    if (!fakes.messages.calls.isEmpty()) {
        std::fprintf(stderr, "driver_bench: the run failed: %s\n", qPrintable(fakes.messages.calls[0].text));
        return 1;
    }
    std::vector<double> bare, states, handoverAlone;
    for (int i = 0; i < runs; ++i) {
        bare.push_back(bareEngine(dir.path()));
        const double t0 = now();
        driver::handOverResponseFiles(dir.path(), 0);
        handoverAlone.push_back(now() - t0);
    }
    forms::FakeEngineProcess finished;
    finished.finish();
    for (int i = 0; i < runs; ++i) states.push_back(windowStateChanges(window, finished));

    // A sweep of L over 20 cases.
    window.state().sweepIndex = 2;
    window.state().sweepRanges[2] = {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("20")};
    std::vector<double> sweep, sweepStart, sweepWait, sweepGap, sweepSave;
    for (int i = 0; i < std::max(1, runs / 10); ++i) {
        starter.log.clear();
        const double t0 = now();
        compute->click();
        sweep.push_back(now() - t0);
        for (std::size_t k = 0; k < starter.log.size(); ++k) {
            sweepStart.push_back(starter.log[k].started - starter.log[k].startCalled);
            sweepWait.push_back(starter.log[k].ended - starter.log[k].started);
            if (k + 1 < starter.log.size()) sweepGap.push_back(starter.log[k + 1].startCalled - starter.log[k].ended);
        }
        const double s0 = now();
        window.SaveCaseFile(QStringLiteral("duxel.dat"));
        sweepSave.push_back(now() - s0);
    }

    const double engineMs = median(bare);
    std::printf("driver_bench: %d runs, platform %s, medians\n", runs, qPrintable(QGuiApplication::platformName()));
    std::printf("Single run of a 64-sample case\n");
    row("bare engine (spawn, run, wait)", engineMs);
    row("Compute: click to last kept file", median(kept));
    row("Compute: click to return (console closed)", median(total));
    row("driver overhead per case (last kept - bare)", median(kept) - engineMs);
    std::printf("Breakdown of a Compute\n");
    row("checks, directory, minimise", median(checks));
    row("save duxel.dat", median(save));
    row("start (spawn, pipes, process handle)", median(start));
    row("wait: start to end noticed", median(wait));
    row("  start and wait beyond the bare engine", median(start) + median(wait) - engineMs);
    row("handover and restore", median(handover));
    row("  handover alone (six copies and deletes)", median(handoverAlone));
    row("after the last kept file (console closes)", median(after));
    row("window-state changes alone (4 changes)", median(states));
    std::printf("Sweep of 20 cases\n");
    row("Compute: click to return", median(sweep));
    row("per case", median(sweep) / 20);
    row("start", median(sweepStart));
    row("wait: start to end noticed", median(sweepWait));
    row("end to next start (handover, save)", median(sweepGap));
    row("  of which save duxel.dat", median(sweepSave));
    std::vector<double> bareAfter;
    for (int i = 0; i < runs; ++i) bareAfter.push_back(bareEngine(dir.path()));
    row("bare engine beside the sweep's kept files", median(bareAfter));
    row("driver overhead per case (per case - bare)", median(sweep) / 20 - median(bareAfter));

    // The most samples the engine takes, in a directory of its own.
    QTemporaryDir waveDir;
    wave.countText = QStringLiteral("16384");
    std::vector<double> waveform;
    for (int i = 0; i < runs; ++i) {
        const double t0 = now();
        if (!driver::WriteExcitationWaveform(wave, waveDir.path()).written) return 1;
        waveform.push_back(now() - t0);
    }
    std::printf("Excitation waveform file\n");
    row("einc.tim of 16,384 samples", median(waveform));
    return 0;
}
