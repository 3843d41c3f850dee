#include "engine_runs.h"

#include "directory.h"
#include "engine_console.h"
#include "failure.h"
#include "file_channel.h"
#include "file_names.h"
#include "mainmenu.h"
#include "number_text.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QScopeGuard>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace duxel::driver {

namespace {

using P = CaseParameter;

constexpr std::array<ResponseFile, 6> files{{
    {"CURLOAD.TIM", "il", ".tim"},
    {"VOLOAD.TIM", "vl", ".tim"},
    {"CUDUXEL.TIM", "ir", ".tim"},
    {"curload.FRQ", "il", ".frq"},
    {"voload.FRQ", "vl", ".frq"},
    {"cuduxel.FRQ", "ir", ".frq"},
}};
// Written by the engine beside the response files, and not handed over.
constexpr const char* excitationSpectrumFile = "EINC.FRQ";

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

double storedNumber(const std::optional<QString>& text) { return text ? strictNumber(*text) : 0.0; }

// The main window was destroyed during an engine wait: nothing more is done.
struct WindowGone {};

// The engine ended with a status other than 0 or by a signal (its files may be
// incomplete), left out a response file, or could not start on clean ground:
// nothing is handed over, and the console tells which.
struct EngineFailed {};

// Waits for the engine's end with the windows alive. Commands started
// meanwhile run inside this wait, so a modal window opened now holds the
// handover until it closes.
void waitForEngine(forms::EngineProcess& engine) {
    QEventLoop loop;
    QObject::connect(&engine, &forms::EngineProcess::ended, &loop, &QEventLoop::quit);
    // While the application quits, event loops return at once: wait without them.
    while (engine.running())
        if (loop.exec() < 0) engine.waitForEnd();
}

// Files of the computation are closed already; a file another command has
// open stays open. The main window stays minimised until the user restores
// it; the console, if one was opened, stays with the engine's last lines.
void reportRunFailure(Mainmenu& window) {
    window.services().messages.show(runFailureMessage, forms::WarningIcon, runFailureCaption);
}

// The engine's files left by an earlier run (a failed one, or one that Stop
// left to finish) go before the engine starts, so that the handover finds only
// what this run's engine wrote. The note for the console when one cannot go.
QString removeEngineFiles(const QString& directory) {
    std::vector<std::string_view> names{excitationSpectrumFile};
    for (const ResponseFile& f : files) names.push_back(f.engineName);
    std::size_t failed = 0;
    if (platform::remove_every_spelling(QFile::encodeName(directory).toStdString(), names, failed)) return {};
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    if (failed == names.size())
        return QStringLiteral("The directory \"%1\" cannot be read (%2): the engine was not started.")
            .arg(directory, why);
    return QStringLiteral("The file \"%1\" of an earlier run cannot be removed (%2): the engine was not started.")
        .arg(QLatin1String(names[failed]), why);
}

// What the console says of response files the engine did not write, or nothing.
QString missingFilesNote(const QStringList& missing) {
    if (missing.isEmpty()) return {};
    QStringList quoted;
    for (const QString& name : missing) quoted << u'"' + name + u'"';
    const QString last = quoted.takeLast();
    const QString list = quoted.isEmpty() ? last : quoted.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    return QStringLiteral("The engine did not write %1.").arg(list);
}

// Why a run failed, in the console in front, beside the one message; `fresh`
// as for a console opened for an engine.
void noteRunFailure(Mainmenu& window, bool fresh, const QString& note) {
    EngineConsole& console = window.openEngineConsole(fresh);
    console.showNote(note);
    console.bringToFront();
}

// Opening the excitation waveform file is the test that it exists and can be read.
void testExcitationFile() {
    forms::fileChannel().open(excitationFileName, forms::FileChannel::Input);
    forms::fileChannel().close();
}

// The engine's file under the file-name rule, as its own name: the copy and
// the delete then need not look for it again. FileNotFound when it is missing.
QString engineFile(const QDir& dir, const char* name) {
    const std::filesystem::path found = platform::find_existing(dir.filePath(QLatin1String(name) + u' ').toStdString());
    if (found.empty()) throw forms::Failure(forms::FileNotFound, QStringLiteral("File not found"));
    return QString::fromStdString(found.string());
}

// One engine run on the case as it stands: case data file, start, wait, handover.
void runEngineOnce(Mainmenu& window, qint64 sweepCase) {
    const QString directory = window.state().applicationDirectory;
    // A command run during an earlier wait may have left another directory current.
    forms::setCurrentDirectory(directory);
    window.SaveCaseFile(startupFileName);
    if (const QString note = removeEngineFiles(directory); !note.isEmpty()) {
        noteRunFailure(window, sweepCase <= 1, note);
        throw EngineFailed{};
    }
    forms::EngineProcess& engine = window.services().engine.start(programInformationFile, directory);
    window.openEngineConsole(sweepCase <= 1).attach(engine);
    const QPointer<Mainmenu> alive(&window);
    waitForEngine(engine);
    if (!alive) throw WindowGone{};
    if (!engine.end().normal()) throw EngineFailed{};
    // A normal end is no result without all six files: the engine stops so on
    // a waveform beyond its capacity, having said why in its console.
    if (const QString note = missingFilesNote(missingResponseFiles(directory)); !note.isEmpty()) {
        noteRunFailure(window, false, note);
        throw EngineFailed{};
    }
    handOverResponseFiles(directory, sweepCase);
}

// A single run, or a sweep's runs. The sweep index and its ranges are taken
// now: a change during an engine wait belongs to the next computation.
void runCases(Mainmenu& window) {
    DriverState& state = window.state();
    const int sweepIndex = state.sweepIndex;
    if (sweepIndex == sweepNone) {
        state.caseTitle = singleRunDescription;
        runEngineOnce(window, 0);
        return;
    }
    const SweptParameter* s = sweptParameter(sweepIndex);
    if (!s) throw forms::Failure(forms::TypeMismatch, QStringLiteral("Type mismatch"));
    const SweepPlan plan = sweepPlan(state.sweepRanges.at(sweepIndex));
    for (qint64 n = 1; n <= plan.caseCount; ++n) {
        const double value = plan.value(n);
        state.parameter(s->parameter) = CaseValue::number(value);
        state.caseTitle = sweepDescription(*s, value);
        runEngineOnce(window, n);
    }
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

QStringList missingResponseFiles(const QString& directory) {
    const QDir dir(directory);
    QStringList missing;
    for (const ResponseFile& f : files)
        if (platform::find_existing(dir.filePath(QLatin1String(f.engineName)).toStdString()).empty())
            missing << QLatin1String(f.engineName);
    return missing;
}

void handOverResponseFiles(const QString& directory, qint64 sweepCase) {
    // All six found before the first copy: a result set never mixes this run's
    // files with older kept ones.
    const QDir dir(directory);
    std::array<QString, files.size()> sources;
    for (std::size_t i = 0; i < files.size(); ++i) sources[i] = engineFile(dir, files[i].engineName);
    for (std::size_t i = 0; i < files.size(); ++i) {
        forms::copyFile(sources[i], dir.filePath(keptName(files[i], sweepCase)));
        forms::deleteFile(sources[i]);
    }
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

// ---- the Compute command ----

void Mainmenu::RunComputation() {
    // One computation at a time: the exchange files have fixed names in one directory.
    if (m_computing) {
        m_services.messages.show(computationBusyMessage, forms::InformationIcon, computationBusyCaption);
        // Then the user is where the engine may be waiting for a line.
        if (m_console) m_console->bringToFront();
        return;
    }
    m_computing = true;
    const QPointer<Mainmenu> alive(this);
    const auto over = qScopeGuard([&] {
        if (alive) m_computing = false;
    });
    try {
        forms::setCurrentDirectory(m_state.applicationDirectory);
        testExcitationFile();
        if (const std::optional<QString> problem = admissibilityProblem(m_state)) {
            m_services.messages.show(*problem, forms::WarningIcon, admissibilityCaption);
            return;
        }
        setWindowState(windowState() | Qt::WindowMinimized);
        runCases(*this);
        setWindowState(windowState() & ~Qt::WindowMinimized);
        // All went well: the console has nothing more to say.
        if (m_console) m_console->close();
    } catch (const WindowGone&) {
        return;
    } catch (const forms::Failure&) {
        reportRunFailure(*this);
    } catch (const EngineFailed&) {
        reportRunFailure(*this);
    }
}

}  // namespace duxel::driver
