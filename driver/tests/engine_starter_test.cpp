// The program's engine starter: how the started program finds itself (no
// arguments, the application directory, no console input), and a whole
// Compute with the real engine copied into a temporary application directory.
#include "default_waveform.h"
#include "test_registry.h"
#include "engine_runs.h"
#include "failure.h"
#include "mainmenu.h"
#include "qt_engine_starter.h"
#include "service_fakes.h"
#include "waveform_generation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace duxel;
using namespace duxel::driver;

namespace {

QStringList lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing>")};
    QStringList result = QString::fromLatin1(f.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    if (!result.isEmpty() && result.last().isEmpty()) result.removeLast();
    return result;
}

bool install(const QString& from, const QString& to, const QByteArray& script = {}) {
    if (script.isEmpty()) {
        if (!QFile::copy(from, to)) return false;
    } else {
        QFile f(to);
        if (!f.open(QIODevice::WriteOnly) || f.write(script) != script.size()) return false;
    }
    return QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

class EngineStarterTest : public QObject {
    Q_OBJECT

    QString startDir;

private slots:
    void init() { startDir = QDir::currentPath(); }
    void cleanup() { QDir::setCurrent(startDir); }

    void theProgramStartsBareInItsDirectory() {
        QTemporaryDir dir;
        // Named as the file-name rule allows; it waits for a console line as the engine's pause does.
        QVERIFY(install({}, dir.filePath(QStringLiteral("DUXEL")),
                        "#!/bin/sh\npwd > started.txt\necho \"$#\" >> started.txt\n"
                        "read reply\necho \"read $?\" >> started.txt\nsleep 1\n"));
        forms::QtEngineStarter starter;
        const int instance = starter.start(QStringLiteral("duxel.PIF"), dir.path());
        QVERIFY(instance > 0);
        QCOMPARE(starter.usage(instance), 1);  // still in its pause
        QElapsedTimer clock;
        clock.start();
        while (starter.usage(instance) > 0 && clock.elapsed() < 20000) QTest::qWait(10);
        QCOMPARE(starter.usage(instance), 0);
        QCOMPARE(lines(dir.filePath(QStringLiteral("started.txt"))),
                 (QStringList{QDir(dir.path()).canonicalPath(), "0", "read 1"}));  // end of input at once
    }

    void aMissingProgramIsAStartFailure() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("duxel")));  // a directory is no program
        forms::QtEngineStarter starter;
        for (const QString& directory : {dir.path(), dir.filePath(QStringLiteral("nowhere"))}) {
            try {
                starter.start(QStringLiteral("duxel.PIF"), directory);
                QFAIL("started");
            } catch (const forms::Failure& failure) {
                QCOMPARE(failure.number(), int(forms::FileNotFound));
            }
        }
        QCOMPARE(starter.usage(1), 0);
    }

    void computeRunsTheRealEngine_data() {
        QTest::addColumn<bool>("engineThere");
        QTest::newRow("engine in the application directory") << true;
        QTest::newRow("no engine") << false;
    }
    void computeRunsTheRealEngine() {
        QFETCH(bool, engineThere);
        QTemporaryDir dir;
        if (engineThere) QVERIFY(install(QStringLiteral(DUXEL_EXE), dir.filePath(QStringLiteral("duxel"))));
        QDir::setCurrent(dir.path());
        const WaveformDefinition wave = duxel::test::defaultSingleExponential();
        QVERIFY(WriteExcitationWaveform(wave).written);
        QDir::setCurrent(startDir);

        forms::FakeServices fakes;
        forms::QtEngineStarter starter;
        const forms::Services services{fakes.messages, fakes.dialogs, fakes.help, starter, fakes.program, fakes.printer, fakes.system};
        Mainmenu window(services, dir.path());
        window.state().applyDefaultCase();
        window.RunComputation();
        QVERIFY(!window.isMinimized());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("duxel.dat"))));
        if (!engineThere) {
            QCOMPARE(fakes.messages.calls.size(), 1);
            QCOMPARE(fakes.messages.calls[0].text, runFailureMessage);
            return;
        }
        QVERIFY(fakes.messages.calls.isEmpty());
        for (const char* kept : {"il.tim", "vl.tim", "ir.tim"}) QCOMPARE(lines(dir.filePath(kept)).size(), 2049);
        for (const char* kept : {"il.frq", "vl.frq", "ir.frq"}) QCOMPARE(lines(dir.filePath(kept)).size(), 1025);
        QCOMPARE(lines(dir.filePath(QStringLiteral("ir.tim")))[0],
                 QStringLiteral(" Time domain duxel#2 current at zo =  .80 (Single calculation)") + QString(40, u' '));
        QStringList names = QDir(dir.path()).entryList(QDir::Files);
        names.sort();
        QCOMPARE(names,
                 (QStringList{"EINC.FRQ", "duxel", "duxel.dat", "einc.tim", "il.frq", "il.tim", "ir.frq", "ir.tim",
                              "vl.frq", "vl.tim"}));
    }
};

DUXEL_REGISTER_TEST(EngineStarterTest);
#include "engine_starter_test.moc"
