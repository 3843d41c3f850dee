// The Compute command with the fake engine: the checks and their messages,
// the handover of a single run and of a sweep, a failed handover, an engine
// that failed, the engine's console through a computation, and a Compute or a
// modal window during a run. The fake "runs" until the test's engine stand-in
// has written the engine's files and told it to end.
#include "engine_runs.h"
#include "failure.h"
#include "engine_console.h"
#include "mainmenu.h"
#include "number_text.h"
#include "service_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <functional>

using namespace duxel;
using namespace duxel::driver;
using duxel::test::readFile;
using duxel::test::writeFile;

namespace {

// The engine's seven files, spelled as the engine spells them.
const QStringList engineFiles = {"CURLOAD.TIM", "VOLOAD.TIM", "CUDUXEL.TIM", "EINC.FRQ",
                                 "curload.FRQ", "voload.FRQ", "cuduxel.FRQ"};
// The handover order. This list and the two below are read with one index: entry 2 says that
// CUDUXEL.TIM becomes ir.tim, entry 3 that curload.FRQ becomes il.frq. EINC.FRQ is left out
// because it is not handed over.
const QStringList responseOrder = {"CURLOAD.TIM", "VOLOAD.TIM", "CUDUXEL.TIM",
                                   "curload.FRQ", "voload.FRQ", "cuduxel.FRQ"};
const QStringList keptOrder = {"il", "vl", "ir", "il", "vl", "ir"};
const QStringList keptExtensions = {".tim", ".tim", ".tim", ".frq", ".frq", ".frq"};

}  // namespace

// RunComputation starts the fake engine and waits with the event loop running. Meanwhile
// engineWatch ticks and calls engineAtWork, which records what the engine would see, writes the
// files and ends the fake. A test therefore sets omitted, duringWait or engineEnd first, calls
// RunComputation once, and reads runs, the messages and the directory afterwards.
class EngineRunsTest : public QObject {
    Q_OBJECT

    forms::FakeServices fakes;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Mainmenu> window;
    QString startDir;
    // Lives as long as the test object, not just for one test, which is why init() has to take
    // care when connecting it.
    QTimer engineWatch;

    // What each engine run saw, and what the stand-in leaves out.
    struct Seen {
        QString title;
        // Read while the engine runs, because a sweep rewrites duxel.dat for each case and only
        // the last one would be left afterwards.
        QByteArray caseFile;
        bool minimised;
        // For comparing identities only: after a good computation the console is destroyed, so
        // this pointer must not be followed later.
        EngineConsole* console;
        bool consoleShownNormal;
        QString consoleText;  // once the engine has said its line
    };
    // One entry per engine run. The entry is appended before the files are written, so runs.size()
    // is the number of the current run, counted from 1.
    QList<Seen> runs;
    QStringList omitted;               // engine files the stand-in does not write
    int omitFromRun = 1;               // ... from this run on
    std::function<void()> duringWait;  // runs once per engine run, while it "runs"
    // An exit status and a signal; the default value stands for a good end.
    forms::EngineEnd engineEnd;        // how the stand-in ends
    // duringWait may run a nested event loop, such as a dialog's, in which engineWatch goes on
    // ticking. Without this flag the same engine run would be recorded again from inside itself.
    bool atWork = false;

    QString path(const QString& name) const { return dir->filePath(name); }
    QString firstLine(const QByteArray& text) const { return QString::fromLatin1(text.left(text.indexOf('\r'))); }
    QStringList messageTexts() const {
        QStringList texts;
        for (const auto& c : fakes.messages.calls) texts << c.text;
        return texts;
    }

    // The engine at work: says a line, writes its files, each holding the case title, and ends.
    void engineAtWork() {
        // Most ticks end here, since the fake is running only between its start by RunComputation
        // and finish().
        if (!fakes.engine.running() || atWork) return;
        atWork = true;
        EngineConsole* console = window->engineConsole();
        runs.append({window->state().caseTitle,
                     readFile(path("duxel.dat")),
                     window->isMinimized(),
                     console,
                     console && console->isVisible() && !console->isMinimized(),
                     {}});
        // The line is sent with CR LF, while the console text that the tests expect has a plain
        // line feed.
        fakes.engine.current()->say("run " + QByteArray::number(runs.size()) + "\r\n");
        if (console) runs.last().consoleText = console->text();
        // A test may destroy the window here, so nothing after this line uses it: the files take
        // their title from runs.last(), not from window->state().
        if (duringWait) duringWait();
        writeEngineFiles();
        fakes.engine.finish(engineEnd);
        atWork = false;
    }
    void writeEngineFiles() {
        for (const QString& name : engineFiles) {
            // With omitFromRun = 2, run 1 writes all seven files and the omitted ones are left out
            // from run 2 on.
            if (runs.size() >= omitFromRun && omitted.contains(name)) continue;
            // The content is the engine's own file name and the case title, such as "CURLOAD.TIM
            // (Single calculation)", so a kept file shows both which file and which case it came
            // from.
            writeFile(path(name), name.toLatin1() + ' ' + runs.last().title.toLatin1() + "\r\n");
        }
    }

private slots:
    void init() {
        // Replaced while no window exists, since cleanup() has destroyed the previous one, which
        // held services made from these fakes.
        fakes = {};
        runs.clear();
        omitted.clear();
        omitFromRun = 1;
        duringWait = nullptr;
        engineEnd = {};
        startDir = QDir::currentPath();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        window = std::make_unique<Mainmenu>(fakes.services(), dir->path());
        window->state().applyDefaultCase();
        // A header without samples is enough: the fake engine reads no waveform, and the program
        // only needs to find the file.
        writeFile(path("einc.tim"), "Single exponential 2048 1.0E-06\r\n");
        engineWatch.setInterval(1);
        // init() runs before each test and each data row, but the timer stays the same. Without
        // UniqueConnection the connections would add up and every tick would call engineAtWork
        // several times.
        connect(&engineWatch, &QTimer::timeout, this, &EngineRunsTest::engineAtWork, Qt::UniqueConnection);
        engineWatch.start();
    }
    void cleanup() {
        // Stopped first, because engineAtWork uses the window that is destroyed next.
        engineWatch.stop();
        window.reset();
        QDir::setCurrent(startDir);
        dir.reset();
    }

    void checksComeFirst_data() {
        QTest::addColumn<QStringList>("values");  // zo, h, psi as read from a file
        QTest::addColumn<bool>("waveform");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        const QString failure = runFailureMessage, checks = admissibilityCaption;
        QTest::newRow("no waveform file") << QStringList{".8", ".8", "45"} << false << failure << runFailureCaption;
        // As texts "10" sorts before "5" and would pass; as numbers 10 is above 5 and is refused.
        QTest::newRow("zo above h, compared as numbers")
            << QStringList{"10", "5", "45"} << true << zoTooLargeMessage(5) << checks;
        // -1 is above -2, so the rule holds for negative values too, and the message quotes the
        // limit as it is.
        QTest::newRow("negative h") << QStringList{"-1", "-2", "45"} << true << zoTooLargeMessage(-2) << checks;
        QTest::newRow("psi above 90") << QStringList{".8", ".8", "90.5"} << true << psiTooLargeMessage << checks;
        QTest::newRow("zo not a number") << QStringList{"zo", ".8", "45"} << true << failure << runFailureCaption;
        QTest::newRow("psi not a number") << QStringList{".8", ".8", "4x5"} << true << failure << runFailureCaption;
        // Both limits are inclusive: 5 against 5 and exactly 90 still run.
        QTest::newRow("zo equal to h, psi 90") << QStringList{"5", "5", "90"} << true << ""
                                               << "";
        // Only upper limits are checked, so values below zero go through to the engine.
        QTest::newRow("negative zo and psi") << QStringList{"-3", "5", "-10"} << true << ""
                                             << "";
    }
    void checksComeFirst() {
        QFETCH(QStringList, values);
        QFETCH(bool, waveform);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        if (!waveform) QVERIFY(QFile::remove(path("einc.tim")));
        DriverState& s = window->state();
        s.parameter(CaseParameter::zo) = CaseValue::text(values[0]);
        s.parameter(CaseParameter::h) = CaseValue::text(values[1]);
        s.parameter(CaseParameter::psi) = CaseValue::text(values[2]);
        window->RunComputation();
        // Holds for both outcomes: a refused case never minimises the window, and a good run
        // restores it.
        QVERIFY(!window->isMinimized());
        if (message.isEmpty()) {
            QVERIFY2(fakes.messages.calls.isEmpty(), qPrintable(messageTexts().join('|')));
            QCOMPARE(runs.size(), 1);
            return;
        }
        QCOMPARE(messageTexts(), QStringList{message});
        QCOMPARE(fakes.messages.calls[0].caption, caption);
        QCOMPARE(fakes.messages.calls[0].style, 48);
        QVERIFY(fakes.engine.started.isEmpty());
        // The checks come before any writing, so a refused case leaves no case file behind.
        QVERIFY(!QFile::exists(path("duxel.dat")));
    }

    void messagesStandAsWritten() {
        // The number text has no zero before the point and starts with a blank where a minus sign
        // would stand, hence the two spaces before .8.
        QCOMPARE(zoTooLargeMessage(0.8), QStringLiteral("The observation location, zo, is set too large.  "
                                                        "It must line between 0 and  .8 meters."));
        QCOMPARE(runFailureMessage, QStringLiteral("A transient waveform file has not been defined!  Please "
                                                   "generate this waveform before calculating any responses."));
    }

    void aSingleRunKeepsTheSixResponseFiles() {
        writeFile(path("il_1.tim"), "an earlier sweep's file");
        // Moved elsewhere first, so that the check of the current directory further down can only
        // pass if the computation changed it.
        QDir::setCurrent(QDir::tempPath());  // the application directory becomes current
        // The click returns only after the whole computation, since the waiting happens inside the
        // button's handler.
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Command3")), Qt::LeftButton);
        QVERIFY2(fakes.messages.calls.isEmpty(), qPrintable(messageTexts().join('|')));
        QCOMPARE(fakes.engine.started.size(), 1);
        QCOMPARE(fakes.engine.started[0].first, QStringLiteral("duxel.PIF"));
        QCOMPARE(fakes.engine.started[0].second, dir->path());
        // The canonical path is needed because the temporary directory may lie behind a symbolic
        // link, which currentPath() reports resolved.
        QCOMPARE(QDir::currentPath(), QDir(dir->path()).canonicalPath());
        QCOMPARE(runs.size(), 1);
        QVERIFY(runs[0].minimised);
        QVERIFY(!window->isMinimized());
        QCOMPARE(runs[0].title, singleRunDescription);
        QCOMPARE(firstLine(runs[0].caseFile), singleRunDescription);
        QCOMPARE(window->state().caseTitle, singleRunDescription);
        for (int i = 0; i < 6; ++i) {
            const QString kept = keptOrder[i] + keptExtensions[i];
            QCOMPARE(readFile(path(kept)), responseOrder[i].toLatin1() + " (Single calculation)\r\n");
            // The engine's file must be gone as well: the handover moves it.
            QVERIFY2(!QFile::exists(path(responseOrder[i])), qPrintable(responseOrder[i]));
        }
        QVERIFY(QFile::exists(path("EINC.FRQ")));  // not handed over
        QCOMPARE(readFile(path("il_1.tim")), QByteArray("an earlier sweep's file"));
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files).size(),
                 10);  // einc.tim, duxel.dat, EINC.FRQ, six kept, il_1.tim
    }

    void aSweepRunsEachCase_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("ranges");  // minimum, maximum, count
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("length, 3 cases") << 2 << QStringList{"1", "2", "3"} << QList<double>{1, 1.5, 2};
        // The step is (3 - 0) / (2.5 - 1) = 2. Cases 1 and 2 give 0 and 2; a case 3 would exceed
        // the count of 2.5.
        QTest::newRow("fractional count") << 7 << QStringList{"0", "3", "2.5"} << QList<double>{0, 2};
        // With one case no step is needed, so the maximum is not read as a number and "junk" does
        // no harm.
        QTest::newRow("count 1: the minimum") << 11 << QStringList{"-5", "junk", "1"} << QList<double>{-5};
        // A step of 0 still runs the full count, twice with the same value.
        QTest::newRow("equal ends") << 13 << QStringList{"10", "10", "2"} << QList<double>{10, 10};
        // The limit that stops a single run is not applied to the values of a sweep.
        QTest::newRow("zo above h is not checked") << 5 << QStringList{"0.5", "7", "2"} << QList<double>{0.5, 7};
        // Not even the first case fits into the count, so nothing runs and no message appears.
        QTest::newRow("count below 1") << 3 << QStringList{"1", "2", "0.5"} << QList<double>{};
        const double step = (2e-8 - 1e-8) / 3;  // values whose number texts pass 19 characters
        QTest::newRow("long values") << 3 << QStringList{".00000001", ".00000002", "4"}
                                     << QList<double>{1e-8, 1e-8 + step, 1e-8 + 2 * step, 1e-8 + 3 * step};
    }
    void aSweepRunsEachCase() {
        QFETCH(int, index);
        QFETCH(QStringList, ranges);
        QFETCH(QList<double>, values);
        const SweptParameter& swept = *sweptParameter(index);
        DriverState& s = window->state();
        s.sweepIndex = index;
        s.sweepRanges[index] = {ranges[0], ranges[1], ranges[2]};
        const CaseValue before = s.parameter(swept.parameter);
        // A leftover from a longer sweep. Shorter sweeps must not touch it, and the row with four
        // cases overwrites it.
        writeFile(path("il_4.tim"), "case 4 of a longer sweep");
        window->findChild<QAction*>(QStringLiteral("run"))->trigger();
        QVERIFY2(fakes.messages.calls.isEmpty(), qPrintable(messageTexts().join('|')));
        QCOMPARE(runs.size(), values.size());
        QVERIFY(!window->isMinimized());
        for (int n = 1; n <= values.size(); ++n) {
            // The prefix lacks the closing bracket; the number text brings its own leading blank,
            // as in "(Sweep over length with L= 1)".
            const QString title = QLatin1String(swept.prefix) + forms::numberText(values[n - 1]) + u')';
            QCOMPARE(runs[n - 1].title, title);
            QVERIFY(runs[n - 1].minimised);
            const QString caseFile = QString::fromLatin1(runs[n - 1].caseFile);
            QCOMPARE(caseFile.section(QStringLiteral("\r\n"), 0, 0), title);
            const QString line = caseFile.section(QStringLiteral("\r\n"), 1 + int(swept.parameter),
                                                  1 + int(swept.parameter));
            // The value stands in the first 20 characters of its line, with its text limited to
            // 19. Trimming both sides leaves the alignment out of the comparison.
            QCOMPARE(line.left(20).trimmed(), forms::numberTextIn(values[n - 1], 19).trimmed());
            for (int i = 0; i < 6; ++i) {
                const QString kept = keptOrder[i] + u'_' + QString::number(n) + keptExtensions[i];
                QCOMPARE(readFile(path(kept)), responseOrder[i].toLatin1() + ' ' + title.toLatin1() + "\r\n");
            }
        }
        for (const QString& name : responseOrder) QVERIFY(!QFile::exists(path(name)));
        QVERIFY(!QFile::exists(path("il.tim")));
        if (values.size() < 4) QCOMPARE(readFile(path("il_4.tim")), QByteArray("case 4 of a longer sweep"));
        // A sweep works on the parameter itself and does not restore it. Without any case the
        // value stays as it was, still text if it was text.
        const CaseValue after = values.isEmpty() ? before : CaseValue::number(values.last());
        QCOMPARE(s.parameter(swept.parameter), after);  // the last case's value, as a number
        QCOMPARE(s.sweepIndex, index);
        QCOMPARE(s.sweepRanges[index], (SweepRangeTexts{ranges[0], ranges[1], ranges[2]}));
    }

    void sweepRangesNeverStoredRunNoCase() {
        // No ranges are stored for this index. That counts as a sweep without cases, not as a
        // failure, in contrast to the next test.
        window->state().sweepIndex = 6;
        window->RunComputation();
        QVERIFY(fakes.messages.calls.isEmpty());
        QVERIFY(fakes.engine.started.isEmpty());
        QVERIFY(!window->isMinimized());
    }

    void aSweepRangeTextThatIsNoNumberFails() {
        window->state().sweepIndex = 2;
        // With a count of 3 the step needs the maximum, so a maximum that cannot be read fails the
        // computation, unlike "junk" in the row with count 1.
        window->state().sweepRanges[2] = {QStringLiteral("1"), QString(), QStringLiteral("3")};
        window->RunComputation();
        QCOMPARE(messageTexts(), QStringList{runFailureMessage});
        QVERIFY(fakes.engine.started.isEmpty());
    }

    // The mended fault: the engine's files of an earlier run (here in other
    // spellings) are gone before the engine starts, and a run whose engine
    // leaves out a response file hands over none: the earlier kept files stay
    // as they were, the console says which file is missing, the sweep ends there.
    void aRunMissingAFileHandsNothingOver() {
        DriverState& s = window->state();
        s.sweepIndex = 2;
        s.sweepRanges[2] = {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("3")};
        const QStringList stale = {"curload.tim", "VOLOAD.TIM", "cuduxel.tim", "einc.frq",
                                   "CURLOAD.FRQ", "voload.frq", "Cuduxel.Frq"};
        for (const QString& name : stale) writeFile(path(name), "an earlier run's " + name.toLatin1());
        const QStringList earlier = {"il_2.tim", "vl_2.tim", "ir_2.tim", "il_2.frq",
                                     "vl_2.frq", "ir_2.frq", "il_3.tim"};
        for (const QString& name : earlier) writeFile(path(name), "kept earlier as " + name.toLatin1());
        omitted = {QStringLiteral("voload.FRQ")};
        // Case 1 is complete and must be kept; case 2 lacks one file and must end the sweep before
        // case 3.
        omitFromRun = 2;
        window->RunComputation();
        QCOMPARE(messageTexts(), QStringList{runFailureMessage});
        QCOMPARE(fakes.messages.calls[0].caption, runFailureCaption);
        QCOMPARE(fakes.engine.started.size(), 2);
        // A later failure does not take back the cases already handed over.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(readFile(path(keptOrder[i] + "_1" + keptExtensions[i])),
                     responseOrder[i].toLatin1() + " (Sweep over length with L= 1)\r\n");
        for (const QString& name : earlier) QCOMPARE(readFile(path(name)), "kept earlier as " + name.toLatin1());
        QStringList names = QDir(dir->path()).entryList(QDir::Files);
        names.sort(Qt::CaseInsensitive);
        // None of the other spellings is left, so the earlier files were removed without regard to
        // case. The engine files listed are those of run 2, less the omitted one, and il_3.tim is
        // only the planted one.
        QCOMPARE(names,
                 (QStringList{"cuduxel.FRQ", "CUDUXEL.TIM", "curload.FRQ", "CURLOAD.TIM", "duxel.dat", "EINC.FRQ",
                              "einc.tim",    "il_1.frq",    "il_1.tim",    "il_2.frq",    "il_2.tim",  "il_3.tim",
                              "ir_1.frq",    "ir_1.tim",    "ir_2.frq",    "ir_2.tim",    "vl_1.frq",  "vl_1.tim",
                              "vl_2.frq",    "vl_2.tim",    "VOLOAD.TIM"}));
        QCOMPARE(readFile(path("CURLOAD.TIM")), "CURLOAD.TIM (Sweep over length with L= 2)\r\n");
        // The state stays at the case that failed; neither the title nor the swept value goes back
        // to what it was before the sweep.
        QCOMPARE(s.caseTitle, QStringLiteral("(Sweep over length with L= 2)"));
        QCOMPARE(s.parameter(CaseParameter::L), CaseValue::number(2));
        QVERIFY(window->isMinimized());  // until the user restores it
        EngineConsole* console = window->engineConsole();
        QVERIFY(console && console->isVisible());
        // The console gathers the output of both runs, and the note about the missing file comes
        // last.
        QCOMPARE(console->text(), QStringLiteral("run 1\nrun 2\nThe engine did not write \"voload.FRQ\".\n"));
    }

    void theEngineWritingNothingHandsNothingOver() {
        for (const QString& name : engineFiles) writeFile(path(name), "an earlier run's file");
        for (const char* name : {"il.tim", "ir.frq"}) writeFile(path(name), "kept earlier");
        omitted = engineFiles;
        window->RunComputation();
        QCOMPARE(messageTexts(), QStringList{runFailureMessage});
        // The planted EINC.FRQ is gone too, although the console note names only the six response
        // files.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), (QStringList{"duxel.dat", "einc.tim", "il.tim", "ir.frq"}));
        QCOMPARE(readFile(path("il.tim")), "kept earlier");
        QCOMPARE(readFile(path("ir.frq")), "kept earlier");
        QCOMPARE(window->engineConsole()->text(),
                 QStringLiteral("run 1\nThe engine did not write \"CURLOAD.TIM\", \"VOLOAD.TIM\", \"CUDUXEL.TIM\", "
                                "\"curload.FRQ\", \"voload.FRQ\" and \"cuduxel.FRQ\".\n"));
    }

    // The handover finds all six before its first copy: with one missing,
    // no kept file is replaced and the engine's files stay where they are.
    void aHandoverWithAFileMissingCopiesNothing() {
        // The absent file is the last in the handover order. A handover that checked each file
        // just before copying it would already have replaced il.tim when it reached the gap.
        for (const QString& name : responseOrder)
            if (name != QLatin1String("cuduxel.FRQ")) writeFile(path(name), name.toLatin1() + " of this run");
        writeFile(path("il.tim"), "kept earlier");
        try {
            handOverResponseFiles(dir->path(), 0);
            QFAIL("no failure");
        } catch (const forms::Failure& f) {
            QCOMPARE(f.number(), int(forms::FileNotFound));
        }
        QCOMPARE(readFile(path("il.tim")), "kept earlier");
        for (const char* kept : {"vl.tim", "ir.tim", "il.frq", "vl.frq", "ir.frq"}) QVERIFY(!QFile::exists(path(kept)));
        QCOMPARE(readFile(path("CURLOAD.TIM")), "CURLOAD.TIM of this run");
    }

    // An earlier engine file that cannot be removed fails the run before the
    // engine starts; the console says why, since the one message cannot.
    void anEngineFileThatCannotGoFailsBeforeTheStart() {
        // A directory in the place of the engine's file cannot be removed as a file on any
        // account, which gives a repeatable error (EISDIR). The console still names the file in
        // the engine's spelling.
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("cuduxel.tim")));
        writeFile(path("il.tim"), "kept earlier");
        writeFile(path("CURLOAD.TIM"), "an earlier run's file");
        window->state().sweepIndex = 2;
        window->state().sweepRanges[2] = {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("3")};
        window->RunComputation();
        QCOMPARE(messageTexts(), QStringList{runFailureMessage});
        QVERIFY(fakes.engine.started.isEmpty());
        // The failure comes after the window was minimised, unlike the failures of the checks,
        // which leave it as it is.
        QVERIFY(window->isMinimized());
        QCOMPARE(readFile(path("il.tim")), "kept earlier");
        QVERIFY(!QFile::exists(path("il_1.tim")));
        EngineConsole* console = window->engineConsole();
        QVERIFY(console && console->isVisible());
        QCOMPARE(console->text(), QStringLiteral("The file \"CUDUXEL.TIM\" of an earlier run cannot be removed (") +
                                      QString::fromLocal8Bit(std::strerror(EISDIR)) +
                                      QStringLiteral("): the engine was not started.\n"));
    }

    // Both ways to Compute say why nothing starts; other commands act as
    // usual, but the computation keeps its own sweep.
    void aComputeDuringARunStartsNothing() {
        window->state().sweepIndex = 2;
        window->state().sweepRanges[2] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2")};
        duringWait = [this] {
            QVERIFY(window->computing());
            // Minimised first, so that the check below shows that a refused Compute brings the
            // console back.
            window->engineConsole()->showMinimized();
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Command3")), Qt::LeftButton);
            window->findChild<QAction*>(QStringLiteral("run"))->trigger();
            QVERIFY(!window->engineConsole()->isMinimized());  // brought to the front, to be seen
            window->SetDefaultCase();
            // The running sweep must have its own copy of the ranges: with these ones read again,
            // the second case would not have the value 2, and the count would be 5.
            window->state().sweepRanges[2] = {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("5")};
        };
        window->RunComputation();
        // The hook runs in both cases, and each time the button and the menu command are refused
        // once: 2 x 2 = 4.
        QCOMPARE(messageTexts(), QStringList(4, computationBusyMessage));  // two ways, in each of two cases
        for (const auto& call : fakes.messages.calls) {
            QCOMPARE(call.caption, computationBusyCaption);
            QCOMPARE(call.style, 64);
        }
        QCOMPARE(fakes.engine.started.size(), 2);
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runs[1].title, QStringLiteral("(Sweep over length with L= 2)"));
        QVERIFY(QFile::exists(path("ir_2.frq")));
        QVERIFY(!window->computing());

        duringWait = nullptr;
        fakes.messages.calls.clear();
        window->RunComputation();  // over: the next Compute runs
        QVERIFY(fakes.messages.calls.isEmpty());
        // One further start, and il.tim without a case number, show that this was a single run:
        // SetDefaultCase had switched the sweep off during the wait.
        QCOMPARE(fakes.engine.started.size(), 3);
        QVERIFY(QFile::exists(path("il.tim")));
    }

    // The engine ends while a modal window is open: the handover waits for it to close.
    void aModalWindowHoldsTheHandover() {
        // Both start with the value that fails the test, so a timer that never fires cannot let it
        // pass.
        bool endedWhileOpen = false, keptWhileOpen = true;
        duringWait = [&] {
            QDialog dialog(window.get());
            // Ends the engine from inside the dialog's event loop. The second timer looks 50 ms
            // later, which leaves the computation time to notice the end and, wrongly, to hand
            // over.
            QTimer::singleShot(0, &dialog, [&] {
                writeEngineFiles();
                fakes.engine.finish();
            });
            QTimer::singleShot(50, &dialog, [&] {
                endedWhileOpen = !fakes.engine.running();
                keptWhileOpen = QFile::exists(path("il.tim"));
                dialog.accept();
            });
            // The dialog runs inside engineAtWork; atWork keeps engineWatch from starting that
            // function again until the dialog is closed.
            dialog.exec();
        };
        window->RunComputation();
        QVERIFY(endedWhileOpen);
        QVERIFY(!keptWhileOpen);
        QVERIFY(QFile::exists(path("ir.frq")));
        QVERIFY(fakes.messages.calls.isEmpty());
    }

    // One console for the whole computation: shown normal for every case, with
    // what each engine said; it closes once all went well.
    void theConsoleServesEachCaseOfASweep() {
        window->state().sweepIndex = 2;
        window->state().sweepRanges[2] = {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("3")};
        duringWait = [&] {
            // Minimised in case 1 only, so the record of case 2 shows whether the program brings
            // the console back for the next engine.
            if (runs.size() == 1) window->engineConsole()->showMinimized();  // the user puts it away
        };
        window->RunComputation();
        QCOMPARE(runs.size(), 3);
        for (const Seen& run : runs) {
            QVERIFY(run.console);
            // The same object in each run, so the text gathers instead of starting again with
            // every case.
            QCOMPARE(run.console, runs[0].console);
            QVERIFY(run.consoleShownNormal);
        }
        QCOMPARE(runs[2].consoleText, QStringLiteral("run 1\nrun 2\nrun 3\n"));
        QVERIFY(fakes.messages.calls.isEmpty());
        QTRY_VERIFY(!window->engineConsole());  // closed, and unloaded with it
    }

    // The mended fault: an engine that failed hands nothing over, even with all
    // its files there (the last may be cut short). The console stays open with
    // the engine's last words beside the one message; a new computation starts it afresh.
    void aFailedEngineHandsNothingOver_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("signal");
        QTest::newRow("exit status 3") << 3 << 0;
        QTest::newRow("killed") << 0 << 9;
    }
    void aFailedEngineHandsNothingOver() {
        QFETCH(int, status);
        QFETCH(int, signal);
        window->state().sweepIndex = 2;
        window->state().sweepRanges[2] = {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("3")};
        engineEnd = {status, signal};
        window->RunComputation();
        QCOMPARE(messageTexts(), QStringList{runFailureMessage});
        QCOMPARE(fakes.messages.calls[0].caption, runFailureCaption);
        // Three cases were asked for; the failure of the first stops the sweep.
        QCOMPARE(runs.size(), 1);
        QStringList names = QDir(dir->path()).entryList(QDir::Files);
        names.sort(Qt::CaseInsensitive);
        // Seven engine files, the case file and the waveform: nothing was kept, and the engine's
        // files were not cleared away.
        QCOMPARE(names, (QStringList{"cuduxel.FRQ", "CUDUXEL.TIM", "curload.FRQ", "CURLOAD.TIM", "duxel.dat",
                                     "EINC.FRQ", "einc.tim", "voload.FRQ", "VOLOAD.TIM"}));
        QVERIFY(!window->computing());
        EngineConsole* console = window->engineConsole();
        QVERIFY(console && console->isVisible());
        QCOMPARE(console->text(), QStringLiteral("run 1\n") + forms::engineEndText(engineEnd) + u'\n');

        engineEnd = {};
        fakes.messages.calls.clear();
        runs.clear();
        window->RunComputation();
        QVERIFY(fakes.messages.calls.isEmpty());
        QCOMPARE(runs.size(), 3);
        // The console left open by the failure is used again, but its old text is gone: it holds
        // just this computation's first line.
        QCOMPARE(runs[0].console, console);
        QCOMPARE(runs[0].consoleText, QStringLiteral("run 1\n"));
    }

    // The main window destroyed while its engine runs: nothing more is done,
    // and its console goes with it.
    void theWindowGoneDuringAWaitEndsTheComputation() {
        duringWait = [this] { window.reset(); };
        // Good for this one call only: the object no longer exists when RunComputation returns.
        Mainmenu* computing = window.get();
        computing->RunComputation();
        QVERIFY(fakes.messages.calls.isEmpty());
        QVERIFY(!QFile::exists(path("il.tim")));
        QVERIFY(QFile::exists(path("CURLOAD.TIM")));
        // The console is a top-level window of its own, so it would show up in this list if it had
        // outlived the main window.
        for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<EngineConsole*>(w));
    }
};

DUXEL_REGISTER_TEST(EngineRunsTest);
#include "engine_runs_test.moc"
