// The driver's overhead per engine run. A Compute of a 64-sample case, from
// the click on Compute to the last kept file, beside the bare engine started
// and waited for on the same files; then a 20-case sweep the same way. The
// time of a Compute is broken down by what the driver does: checks and
// minimise, save, start, wait, handover, window-state changes. Last, the
// waveform window's write of an excitation waveform file of 16,384 samples;
// engine console: the engine's usual output, bulk output in short lines, and
// one long line without line ends (what a command typed at a pause may print),
// each from the bytes arriving to shown.
//   driver_bench [RUNS [LONG_LINE_KB]]   (offscreen unless QT_QPA_PLATFORM says otherwise)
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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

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

// The engine's console output of one run, in the pieces its pipe delivered.
QList<QByteArray> engineOutput(const QString& directory) {
    forms::QtEngineStarter starter;
    forms::EngineProcess& engine = starter.start(QStringLiteral("duxel.PIF"), directory);
    QList<QByteArray> pieces;
    QObject::connect(&engine, &forms::EngineProcess::output, [&](const QByteArray& bytes) { pieces.append(bytes); });
    engine.waitForEnd();
    return pieces;
}

// `bytes` cut in pieces of `size` bytes.
QList<QByteArray> piecesOf(const QByteArray& bytes, qsizetype size) {
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < bytes.size(); at += size) pieces.append(bytes.mid(at, size));
    return pieces;
}

// From the first piece arriving to the console repainted with the last: each
// piece in an event of its own, as the engine's pipe delivers them, with the
// events that follow it (a repaint among them) processed before the next. With
// `engineEnds` the engine ends after the last piece, as a run does; else it
// goes on (a command's output at a pause), and the clock runs until the
// console shows `shown` (its length and last line, which are cheap to look at).
// Also the longest a piece held the events up, its repaint included.
struct Shown {
    double total = 0, longest = 0;  // ms
};
Shown showInConsole(const QList<QByteArray>& pieces, bool engineEnds, const QString& shown) {
    const qsizetype shownLength = shown.size() + 1;  // the document counts its last paragraph's end
    const QString shownLast = shown.sliced(shown.lastIndexOf(QLatin1Char('\n')) + 1);
    forms::FakeEngineProcess engine;
    forms::CountingBeeper beeper;
    driver::EngineConsole console(beeper);
    console.setAttribute(Qt::WA_DeleteOnClose, false);
    console.attach(engine);
    const QTextDocument* document = console.findChild<QPlainTextEdit*>(QStringLiteral("ConsoleText"))->document();
    QCoreApplication::processEvents();
    Shown times;
    const double t0 = now();
    for (const QByteArray& piece : pieces) {
        const double p0 = now();
        engine.say(piece);
        QCoreApplication::processEvents();
        times.longest = std::max(times.longest, now() - p0);
    }
    if (engineEnds) {
        const double p0 = now();
        engine.finish();
        QCoreApplication::processEvents();
        times.longest = std::max(times.longest, now() - p0);
    }
    while (document->characterCount() != shownLength || document->lastBlock().text() != shownLast) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double p0 = now();
        QCoreApplication::processEvents();  // what the wait woke for, timed alone
        times.longest = std::max(times.longest, now() - p0);
    }
    console.repaint();
    times.total = now() - t0;
    engine.finish();
    return times;
}

// What the console shows at the end, and the medians of the times to show it.
Shown medianShown(const QList<QByteArray>& pieces, bool engineEnds, int runs) {
    QString shown;
    {
        forms::FakeEngineProcess engine;
        forms::CountingBeeper beeper;
        driver::EngineConsole console(beeper);
        console.setAttribute(Qt::WA_DeleteOnClose, false);
        console.attach(engine);
        for (const QByteArray& piece : pieces) engine.say(piece);
        if (engineEnds) engine.finish();
        shown = console.text();
    }
    std::vector<double> total, longest;
    for (int i = 0; i < runs; ++i) {
        const Shown times = showInConsole(pieces, engineEnds, shown);
        total.push_back(times.total);
        longest.push_back(times.longest);
    }
    return {median(total), median(longest)};
}

void row(const QString& what, const Shown& times) {
    std::printf("  %-44s %8.3f ms, longest event %7.3f ms\n", qPrintable(what), times.total, times.longest);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    const qsizetype longLineKb = argc > 2 ? std::max(1, atoi(argv[2])) : 2048;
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

    const QList<QByteArray> usual = engineOutput(dir.path());
    QByteArray shortLines;
    while (shortLines.size() < 2 * 1024 * 1024) shortLines += QByteArray(78, 'x') + "\r\n";
    const QByteArray longLine(longLineKb * 1024, 'x');
    const int consoleRuns = std::max(1, runs / 10);
    qsizetype usualBytes = 0;
    for (const QByteArray& piece : usual) usualBytes += piece.size();
    std::printf("Engine console: bytes arriving to shown\n");
    row(QStringLiteral("the engine's usual run (%1 bytes, %2 pieces)").arg(usualBytes).arg(usual.size()),
        medianShown(usual, true, runs));
    row(QStringLiteral("2 MB in 80-column lines, 4 KB pieces"),
        medianShown(piecesOf(shortLines, 4096), false, consoleRuns));
    row(QStringLiteral("2 MB in 80-column lines, 256 KB pieces"),
        medianShown(piecesOf(shortLines, 256 * 1024), false, consoleRuns));
    const QString longLineText = QStringLiteral("%1 KB in one line").arg(longLineKb);
    row(longLineText + QStringLiteral(", one piece"), medianShown({longLine}, false, consoleRuns));
    row(longLineText + QStringLiteral(", 4 KB pieces"), medianShown(piecesOf(longLine, 4096), false, consoleRuns));
    return 0;
}
