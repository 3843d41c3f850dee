// Compute with the program's engine starter: the real engine copied into a
// temporary application directory (a whole run, a pause answered in its
// console, a case it refuses), and shell stand-ins for an engine that fails
// after or while writing its files.
#include "default_waveform.h"
#include "engine_console.h"
#include "engine_runs.h"
#include "file_lines.h"
#include "mainmenu.h"
#include "qt_engine_starter.h"
#include "service_fakes.h"
#include "test_registry.h"
#include "waveform_generation.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstring>
#include <functional>

using namespace duxel;
using namespace duxel::driver;

namespace {

// With an empty script this copies `from`; otherwise it writes the script's bytes and never looks
// at `from`, which is why such callers pass {} for it. QFile::copy does not overwrite, so the
// copying branch returns false when `to` already exists, while the writing branch replaces the old
// content.
bool install(const QString& from, const QString& to, const QByteArray& script = {}) {
    if (script.isEmpty()) {
        if (!QFile::copy(from, to)) return false;
    } else {
        QFile f(to);
        if (!f.open(QIODevice::WriteOnly) || f.write(script) != script.size()) return false;
    }
    return QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A stand-in that writes the engine's seven files (the last cut short), then `ending`.
QByteArray failingStandIn(const QByteArray& ending) {
    // The doubled backslashes reach the shell as \r and \n, so its printf makes the CR LF line
    // ends. The seventh file stops inside a number with no line end, and the last words go to
    // standard error, so a test can check that the console shows both streams.
    return "#!/bin/sh\necho 'Program Duxel - Version 2.1'\n"
           "for f in EINC.FRQ curload.FRQ voload.FRQ cuduxel.FRQ CURLOAD.TIM VOLOAD.TIM; do\n"
           "  printf ' header\\r\\n    0.000000E+00    1.000000\\r\\n' > $f\ndone\n"
           "printf ' header\\r\\n    0.0000' > CUDUXEL.TIM\necho 'last words' >&2\n" +
           ending + "\n";
}

// Each name is two letters and an extension. The sweep names below are built by cutting after the
// second character, so a longer stem here would break them.
const QStringList keptNames = {"il.tim", "vl.tim", "ir.tim", "il.frq", "vl.frq", "ir.frq"};

// A waveform of 32768 samples, a file of the user's own: twice the engine's capacity.
bool writeLongWaveform(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // The header agrees with the samples: 32768 steps of 1e-10 end at 3.2768E-06.
    QByteArray text = "Long waveform 32768 3.2768E-06\r\n";
    for (int i = 1; i <= 32768; ++i) text += QByteArray::number(i * 1e-10, 'E', 6) + " 1.0\r\n";
    return f.write(text) == text.size();
}

}  // namespace

// Each test gets a fresh directory, fakes, starter and window from init(). It then installs an
// engine and a waveform, calls compute(), and inspects the messages, the console and the
// directory. Only the engine starter is real; message boxes are still recorded by the fakes.
class EngineProgramsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<forms::FakeServices> fakes;
    std::unique_ptr<forms::QtEngineStarter> starter;
    // Kept as a member so that timers can reach the console while compute() is still running, and
    // so that tests can inspect the window afterwards.
    std::unique_ptr<Mainmenu> window;
    QString startDir;

    QString path(const QString& name) const { return dir->filePath(name); }
    bool installEngine() { return install(QStringLiteral(DUXEL_EXE), path(QStringLiteral("duxel"))); }
    // Only the sample count differs from the default waveform. The directory is passed explicitly,
    // so this does not depend on the current directory.
    bool writeWaveform(const QString& count) {
        WaveformDefinition wave = duxel::test::defaultSingleExponential();
        wave.countText = count;
        return WriteExcitationWaveform(wave, dir->path()).written;
    }
    void compute() {
        // The window is assigned before the run starts, because the typist timers look for
        // window->engineConsole() while RunComputation is waiting. RunComputation comes back only
        // when the computation is over, so callers can check the results at once.
        window = std::make_unique<Mainmenu>(fakes->services(*starter, fakes->program), dir->path());
        window->state().applyDefaultCase();
        // Applied after the default case, so what a test sets here wins over the defaults.
        if (setUp) setUp(window->state());
        window->RunComputation();
    }
    QStringList messageTexts() const {
        QStringList texts;
        for (const auto& c : fakes->messages.calls) texts << c.text;
        return texts;
    }
    // Cleared by init(), since a test may store a lambda that captures its locals by reference;
    // left over, it would be called after those locals are gone.
    std::function<void(DriverState&)> setUp;

private slots:
    void init() {
        startDir = QDir::currentPath();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        fakes = std::make_unique<forms::FakeServices>();
        starter = std::make_unique<forms::QtEngineStarter>();
        setUp = nullptr;
    }
    void cleanup() {
        // The window goes before the starter it was given. The current directory is restored
        // before the temporary one is removed, so that the process is not left standing in a
        // deleted directory.
        window.reset();
        starter.reset();
        QDir::setCurrent(startDir);
        dir.reset();
    }

    void computeRunsTheRealEngine_data() {
        QTest::addColumn<bool>("engineThere");
        QTest::newRow("engine in the application directory") << true;
        QTest::newRow("no engine") << false;
    }
    void computeRunsTheRealEngine() {
        QFETCH(bool, engineThere);
        if (engineThere) QVERIFY(installEngine());
        QVERIFY(writeWaveform(QStringLiteral("2048")));
        compute();
        QCOMPARE(window->isMinimized(), !engineThere);  // a failure leaves it minimised
        // The case file is there in both rows: it is written before the engine is started, so a
        // failed start does not prevent it.
        QVERIFY(QFile::exists(path(QStringLiteral("duxel.dat"))));
        if (!engineThere) {
            QCOMPARE(messageTexts(), QStringList{runFailureMessage});
            QVERIFY(!window->engineConsole());  // no engine, nothing to show
            return;
        }
        QVERIFY(fakes->messages.calls.isEmpty());
        // One header line and 2048 samples make 2049 lines; the spectra have half as many values,
        // 1024, and so 1025 lines.
        for (const char* kept : {"il.tim", "vl.tim", "ir.tim"}) QCOMPARE(test::fileLines(path(kept)).size(), 2049);
        for (const char* kept : {"il.frq", "vl.frq", "ir.frq"}) QCOMPARE(test::fileLines(path(kept)).size(), 1025);
        QCOMPARE(test::fileLines(path(QStringLiteral("ir.tim")))[0],
                 QStringLiteral(" Time domain duxel#2 current at zo =  .80 (Single calculation)") + QString(40, u' '));
        // The exact list also shows that the six response files were moved, not copied, and that
        // EINC.FRQ stays. QDir sorts without regard to case by default, so the names are sorted
        // again to put capitals first, as in the expected list.
        QStringList names = QDir(dir->path()).entryList(QDir::Files);
        names.sort();
        QCOMPARE(names, (QStringList{"EINC.FRQ", "duxel", "duxel.dat", "einc.tim", "il.frq", "il.tim", "ir.frq",
                                     "ir.tim", "vl.frq", "vl.tim"}));
        // The console closes through the event loop some time after compute() returns, hence the
        // polling.
        QTRY_VERIFY(!window->engineConsole());  // a good run: the console has closed
    }

    // 3000 samples are no power of two: the engine asks, and waits for the
    // user's line in its console; then it goes on with 2048 samples.
    void thePauseWaitsForTheReply_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("written");  // what the reply, run as a command, wrote
        QTest::newRow("Enter") << QString() << QStringList{"<missing>"};
        QTest::newRow("a command") << QStringLiteral("echo reply seen > reply.txt") << QStringList{"reply seen"};
    }
    void thePauseWaitsForTheReply() {
        QFETCH(QString, reply);
        QFETCH(QStringList, written);
        QVERIFY(installEngine());
        QVERIFY(writeWaveform(QStringLiteral("3000")));
        const QString prompt = QStringLiteral("Trouble with m!  Enter to continue...\n");
        bool waitedForTheUser = false;
        QTimer typist;
        connect(&typist, &QTimer::timeout, this, [&] {
            EngineConsole* console = window ? window->engineConsole() : nullptr;
            if (!console || !console->text().endsWith(prompt)) return;
            // Stopped before qWait, which runs the event loop: a timer still ticking would enter
            // this handler again and type the reply twice.
            typist.stop();
            QTest::qWait(200);  // the engine would have gone on by now if it did not wait
            // Stays false if the prompt was never seen, or if the engine went on without a reply,
            // so the check after compute() covers both.
            waitedForTheUser = console->text().endsWith(prompt) && window->isMinimized() && console->isVisible();
            QLineEdit* entry = console->findChild<QLineEdit*>(QStringLiteral("ConsoleEntry"));
            QTest::keyClicks(entry, reply);
            QTest::keyClick(entry, Qt::Key_Return);
        });
        typist.start(5);
        compute();
        QVERIFY(waitedForTheUser);
        QVERIFY2(fakes->messages.calls.isEmpty(), qPrintable(messageTexts().join(u'|')));
        const QStringList il = test::fileLines(path(QStringLiteral("il.tim")));
        // 2048 is the largest power of two within the 3000 samples, so the kept file has 2048
        // lines after its header.
        QCOMPARE(il.size(), 2049);
        QCOMPARE(test::fileLines(path(QStringLiteral("reply.txt"))), written);
    }

    // The engine's own report of a case it cannot compute stays readable in
    // its console, beside the one failure message.
    void theEnginesReportStaysInItsConsole() {
        QVERIFY(installEngine());
        QVERIFY(writeWaveform(QStringLiteral("64")));
        setUp = [](DriverState& s) { s.parameter(CaseParameter::a) = CaseValue::number(100); };
        compute();
        QCOMPARE(messageTexts(), QStringList{runFailureMessage});
        EngineConsole* console = window->engineConsole();
        QVERIFY(console && console->isVisible());
        QVERIFY2(console->text().contains(QStringLiteral("duxel: run-time error")), qPrintable(console->text()));
        // The exit note must be the last text, after the engine's own report; the line break in
        // front shows that it starts a line of its own.
        QVERIFY(console->text().endsWith(QStringLiteral("\nThe engine ended with exit status 2.\n")));
        for (const QString& kept : keptNames) QVERIFY2(!QFile::exists(path(kept)), qPrintable(kept));
    }

    // The mended fault: an engine that ends normally without writing its
    // response files hands nothing over, though an earlier run's engine files
    // lie there; the kept files stay as they were, the console names the
    // missing files, and a sweep runs no later case.
    void aNormalEndWithoutResultsHandsNothingOver_data() {
        QTest::addColumn<bool>("realEngine");
        QTest::addColumn<bool>("sweep");
        // Two engines, each with a single run and a sweep, give four rows.
        for (const bool sweep : {false, true}) {
            const char* run = sweep ? ", a sweep" : ", a single run";
            QTest::addRow("the engine with 32768 samples%s", run) << true << sweep;
            QTest::addRow("a stand-in that writes nothing%s", run) << false << sweep;
        }
    }
    void aNormalEndWithoutResultsHandsNothingOver() {
        QFETCH(bool, realEngine);
        QFETCH(bool, sweep);
        if (realEngine) QVERIFY(installEngine());
        else QVERIFY(install({}, path(QStringLiteral("duxel")), "#!/bin/sh\necho 'Program Duxel - Version 2.1'\n"));
        QVERIFY(writeLongWaveform(path(QStringLiteral("einc.tim"))));
        const QStringList engineFiles = {"EINC.FRQ",    "curload.FRQ", "voload.FRQ", "cuduxel.FRQ",
                                         "CURLOAD.TIM", "VOLOAD.TIM",  "cuduxel.tim"};
        // install() serves as a plain file writer here. The last name is in lower case, unlike the
        // engine's CUDUXEL.TIM, so the removal has to find it whatever its spelling.
        for (const QString& name : engineFiles)
            QVERIFY(install({}, path(name), " an earlier case's " + name.toLatin1() + "\r\n"));
        QStringList kept;
        // Both forms are planted, for example il.tim for a single run and il_1.tim for the first
        // case of a sweep, so that neither kind of run can replace one unnoticed.
        for (const QString& name : keptNames) kept << name << name.left(2) + "_1" + name.mid(2);
        for (const QString& name : kept) QVERIFY(install({}, path(name), " kept as " + name.toLatin1() + "\r\n"));
        const QStringList before = QDir(dir->path()).entryList(QDir::Files);

        const QString prompt = QStringLiteral("Pause - Please enter a blank line (to continue) or a DOS command.\n");
        QTimer typist;
        connect(&typist, &QTimer::timeout, this, [&] {
            EngineConsole* console = window ? window->engineConsole() : nullptr;
            if (!console || !console->text().endsWith(prompt)) return;
            QTest::keyClick(console->findChild<QLineEdit*>(QStringLiteral("ConsoleEntry")), Qt::Key_Return);
        });
        typist.start(5);
        setUp = [&](DriverState& s) {
            if (!sweep) return;
            s.sweepIndex = 2;
            // Minimum 1, maximum 2, count 2: a second case would follow if the first one did not
            // fail.
            s.sweepRanges[2] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2")};
        };
        compute();

        QCOMPARE(messageTexts(), QStringList{runFailureMessage});
        for (const QString& name : kept) QCOMPARE(test::fileLines(path(name)), QStringList{" kept as " + name});
        // The directory gains only the case file and loses all seven earlier engine files,
        // EINC.FRQ included, although the console note below lists just the six response files.
        QStringList after = before + QStringList{QStringLiteral("duxel.dat")};
        for (const QString& name : engineFiles) after.removeOne(name);
        after.sort();
        QStringList names = QDir(dir->path()).entryList(QDir::Files);
        names.sort();
        QCOMPARE(names, after);
        const QString title = sweep ? QStringLiteral("(Sweep over length with L= 1)") : singleRunDescription;
        QCOMPARE(test::fileLines(path(QStringLiteral("duxel.dat")))[0], title);  // no later case
        const QString text = window->engineConsole()->text();
        // The banner appears once, so the engine was started once, in the sweep as well.
        QCOMPARE(text.count(QStringLiteral("Program Duxel - Version 2.1")), 1);
        if (realEngine)
            QVERIFY2(text.contains(QStringLiteral("\nMAXIMUM VALUE OF M IS 14.  RUN TERMINATED.\n")), qPrintable(text));
        QVERIFY2(
            text.endsWith(QStringLiteral("\nThe engine did not write \"CURLOAD.TIM\", \"VOLOAD.TIM\", "
                                         "\"CUDUXEL.TIM\", \"curload.FRQ\", \"voload.FRQ\" and \"cuduxel.FRQ\".\n")),
            qPrintable(text));
        QVERIFY(window->engineConsole()->isVisible());
        QVERIFY(window->isMinimized());
    }

    // The mended fault: every response file there, the last one cut short, and
    // an engine that did not end well: nothing becomes a result.
    void aStandInThatFailsHandsNothingOver_data() {
        QTest::addColumn<QByteArray>("ending");
        QTest::addColumn<QString>("note");
        QTest::newRow("exit 3 after every file")
            << QByteArray("exit 3") << QStringLiteral("The engine ended with exit status 3.");
        QTest::newRow("killed while writing") << QByteArray("kill -KILL $$")
                                              << QStringLiteral("The engine was ended by signal 9 (%1).")
                                                     .arg(QString::fromLocal8Bit(::strsignal(SIGKILL)));
    }
    void aStandInThatFailsHandsNothingOver() {
        QFETCH(QByteArray, ending);
        QFETCH(QString, note);
        QVERIFY(install({}, path(QStringLiteral("duxel")), failingStandIn(ending)));
        QVERIFY(writeWaveform(QStringLiteral("64")));
        compute();
        QCOMPARE(messageTexts(), QStringList{runFailureMessage});
        for (const QString& kept : keptNames) QVERIFY2(!QFile::exists(path(kept)), qPrintable(kept));
        // The engine's files stay where they are after a failure, with the last line still cut
        // short.
        QCOMPARE(test::fileLines(path(QStringLiteral("CUDUXEL.TIM"))), (QStringList{" header", "    0.0000"}));
        QCOMPARE(window->engineConsole()->text(),
                 QStringLiteral("Program Duxel - Version 2.1\nlast words\n") + note + u'\n');
    }
};

// The class is declared in a source file, so the .moc include below has to follow it; without it
// the Q_OBJECT members would not be defined.
DUXEL_REGISTER_TEST(EngineProgramsTest);
#include "engine_programs_test.moc"
