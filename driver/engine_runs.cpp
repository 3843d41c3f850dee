#include "engine_runs.h"

#include "directory.h"
#include "failure.h"
#include "file_channel.h"
#include "mainmenu.h"
#include "number_text.h"

#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <set>

namespace duxel::driver {

namespace {

using P = CaseParameter;

constexpr std::array<ResponseFile, 6> files{{
    {"curload.tim", "il", ".tim"},
    {"voload.tim", "vl", ".tim"},
    {"cuduxel.tim", "ir", ".tim"},
    {"curload.frq", "il", ".frq"},
    {"voload.frq", "vl", ".frq"},
    {"cuduxel.frq", "ir", ".frq"},
}};

constexpr SweptParameter swept[] = {
    {2, P::L, "(Sweep over length with L="},
    {3, P::h, "(Sweep over height with h="},
    {4, P::a, "(Sweep over radius with a="},
    {5, P::zo, "(Sweep over obs. pt. with zo="},
    {6, P::R1, "(Sweep over Load#1 with R1="},
    {7, P::R2, "(Sweep over Load#2 with R2="},
    {10, P::psi, "(Sweep over elev. angle with Psi="},
    {11, P::phi, "(Sweep over azimuthal ang. with Phi="},
    {12, P::alpha, "(Sweep over polarization with Alpha="},
    {13, P::sigma, "(Sweep over conductivity with Sigma="},
    {14, P::eps, "(Sweep over diel. const. with Eps="},
};

// Time between two looks at the engine; window events are processed meanwhile.
constexpr int pollMilliseconds = 20;

double storedNumber(const std::optional<QString>& text) { return text ? strictNumber(*text) : 0.0; }

// The windows whose Compute is in progress; a window is in it for the
// computation's whole length, whatever runs during its engine waits.
std::set<const Mainmenu*>& computingWindows() {
    static std::set<const Mainmenu*> windows;
    return windows;
}

class ComputationInProgress {
public:
    explicit ComputationInProgress(const Mainmenu* window) : m_window(window) { computingWindows().insert(window); }
    ~ComputationInProgress() { computingWindows().erase(m_window); }
    ComputationInProgress(const ComputationInProgress&) = delete;
    ComputationInProgress& operator=(const ComputationInProgress&) = delete;

private:
    const Mainmenu* m_window;
};

// The main window was destroyed during an engine wait: nothing more is done.
struct WindowGone {};

// Processes window events for one poll interval. Commands started meanwhile
// run inside it, so a modal window opened now holds the wait until it closes.
void waitOnePoll() {
    QEventLoop loop;
    QTimer::singleShot(pollMilliseconds, &loop, &QEventLoop::quit);
    // While the application quits, event loops return at once: pause instead of spinning.
    if (loop.exec() < 0) QThread::msleep(pollMilliseconds);
}

// Opening the excitation waveform file is the test that it exists and can be read.
void testExcitationFile() {
    forms::fileChannel().open(excitationFileName, forms::FileChannel::Input);
    forms::fileChannel().close();
}

// Copies each response file to its kept name, then deletes the engine's file,
// one file after the other; the first missing file ends the handover.
void handOver(const QString& directory, qint64 sweepCase) {
    const QDir dir(directory);
    for (const ResponseFile& f : files) {
        const QString engineName = QLatin1String(f.engineName);
        forms::copyFile(dir.filePath(engineName + u' '), dir.filePath(keptName(f, sweepCase)));
        forms::deleteFile(dir.filePath(engineName));
    }
}

// One engine run on the case as it stands: case data file, start, wait, handover.
void runEngineOnce(Mainmenu& window, qint64 sweepCase) {
    const QString directory = window.state().applicationDirectory;
    // A command run during an earlier wait may have left another directory current.
    forms::setCurrentDirectory(directory);
    window.SaveCaseFile(startupFileName);
    forms::EngineStarter& engine = window.services().engine;
    const int instance = engine.start(programInformationFile, directory);
    const QPointer<Mainmenu> alive(&window);
    while (engine.usage(instance) > 0) waitOnePoll();
    if (!alive) throw WindowGone{};
    handOver(directory, sweepCase);
}

}  // namespace

// Kept letter for letter, "must line between" included.
QString zoTooLargeMessage(double h) {
    return QStringLiteral("The observation location, zo, is set too large.  It must line between 0 and ") +
           forms::numberText(h) + QStringLiteral(" meters.");
}

std::optional<QString> admissibilityProblem(const DriverState& state) {
    const double h = state.parameter(P::h).toNumber();
    if (state.parameter(P::zo).toNumber() > h) return zoTooLargeMessage(h);
    if (state.parameter(P::psi).toNumber() > 90) return psiTooLargeMessage;
    return std::nullopt;
}

const std::array<ResponseFile, 6>& responseFiles() { return files; }

QString keptName(const ResponseFile& file, qint64 sweepCase) {
    const QString number = sweepCase > 0 ? u'_' + QString::number(sweepCase) : QString();
    return QLatin1String(file.keptStem) + number + QLatin1String(file.extension);
}

const SweptParameter* sweptParameter(int sweepIndex) {
    for (const SweptParameter& s : swept)
        if (s.sweepIndex == sweepIndex) return &s;
    return nullptr;
}

QString sweepDescription(const SweptParameter& s, double value) {
    return QLatin1String(s.prefix) + forms::numberText(value) + u')';
}

SweepPlan sweepPlan(const SweepRangeTexts& texts) {
    SweepPlan plan;
    const double count = storedNumber(texts.count);
    // A fractional count runs up to its integer part; below 1 (or NaN) no case runs.
    if (!(count >= 1)) return plan;
    plan.caseCount = count < 9e18 ? qint64(std::floor(count)) : std::numeric_limits<qint64>::max();
    if (count > 1) {
        const double maximum = storedNumber(texts.maximum);
        plan.minimum = storedNumber(texts.minimum);
        plan.step = (maximum - plan.minimum) / (count - 1);
    } else {
        plan.minimum = storedNumber(texts.minimum);
    }
    return plan;
}

bool computationInProgress(const Mainmenu& window) { return computingWindows().count(&window) > 0; }

// ---- the Compute command ----

void Mainmenu::RunComputation() {
    // One computation at a time: the exchange files have fixed names in one directory.
    if (computationInProgress(*this)) return;
    const ComputationInProgress inProgress(this);
    try {
        forms::setCurrentDirectory(m_state.applicationDirectory);
        testExcitationFile();
        if (const std::optional<QString> problem = admissibilityProblem(m_state)) {
            m_services.messages.show(*problem, forms::WarningIcon, admissibilityCaption);
            return;
        }
        setWindowState(windowState() | Qt::WindowMinimized);
        // The sweep index and its ranges are taken now: a change during an engine wait
        // belongs to the next computation.
        const int sweepIndex = m_state.sweepIndex;
        if (sweepIndex == sweepNone) {
            m_state.caseTitle = singleRunDescription;
            runEngineOnce(*this, 0);
        } else {
            const SweptParameter* s = sweptParameter(sweepIndex);
            if (!s) throw forms::Failure(forms::TypeMismatch, QStringLiteral("Type mismatch"));
            const SweepPlan plan = sweepPlan(m_state.sweepRanges.at(sweepIndex));
            for (qint64 n = 1; n <= plan.caseCount; ++n) {
                const double value = plan.value(n);
                m_state.parameter(s->parameter) = CaseValue::number(value);
                m_state.caseTitle = sweepDescription(*s, value);
                runEngineOnce(*this, n);
            }
        }
        setWindowState(windowState() & ~Qt::WindowMinimized);
    } catch (const WindowGone&) {
        return;
    } catch (const forms::Failure&) {
        // Files of this computation are closed already; a file another command has
        // open stays open. The window comes back so the message is seen with it.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        m_services.messages.show(runFailureMessage, forms::WarningIcon, runFailureCaption);
    }
}

}  // namespace duxel::driver
