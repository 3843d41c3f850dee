// The real duxelwin started as processes from a copy in a temporary directory:
// one copy at a time, the lock dropped when a copy dies, and the program's
// own directory made current whatever directory it was started from. Then a
// driver process that presses Stop while its engine runs.
#include "default_waveform.h"
#include "test_registry.h"
#include "waveform_generation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// True while some process holds the program file's lock.
bool lockHeld(const QString& program) {
    const int fd = ::open(QFile::encodeName(program).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

QString processDirectory(qint64 pid) { return QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(pid)); }

int lineCount(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : -1;
}

// Waits in its pause like the engine, then talks to a console that is gone
// and writes the engine's seven files; "finished" says it got to its end.
const QByteArray standIn =
    "#!/bin/sh\necho working\nread reply\nseq 1 1000\necho gone >&2\n"
    "for f in EINC.FRQ curload.FRQ voload.FRQ cuduxel.FRQ CURLOAD.TIM VOLOAD.TIM CUDUXEL.TIM; do\n"
    "  printf ' header\\r\\n' > $f\ndone\necho \"[$reply]\" > finished\n";

}  // namespace

class DriverProcessTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    QString program;

    void startRunning(QProcess& p, const QString& directory) {
        p.setWorkingDirectory(directory);
        p.start(program, {});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(lockHeld(program), 10000);
        QVERIFY(p.state() == QProcess::Running);
    }
    void stop(QProcess& p) {
        p.kill();
        p.waitForFinished();
    }

private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        program = home.filePath(QStringLiteral("duxelwin"));
        QVERIFY(QFile::copy(QStringLiteral(DUXELWIN_EXE), program));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void aSecondCopyEndsAtOnce() {
        QProcess first;
        startRunning(first, home.path());
        QProcess second;
        second.setWorkingDirectory(home.path());
        second.start(program, {});
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardError(), QByteArray());
        QVERIFY(first.state() == QProcess::Running);
        stop(first);
    }

    void theLockGoesWithACrashedCopy() {
        QProcess crashed;
        startRunning(crashed, home.path());
        stop(crashed);  // SIGKILL: nothing of the program's own runs
        QVERIFY(!lockHeld(program));
        QProcess next;
        startRunning(next, home.path());
        stop(next);
    }

    void startedFromAnotherDirectoryItWorksInItsOwn() {
        QTemporaryDir elsewhere;
        QProcess p;
        startRunning(p, elsewhere.path());
        QTRY_COMPARE(QFileInfo(processDirectory(p.processId())).canonicalFilePath(),
                     QFileInfo(home.path()).canonicalFilePath());
        stop(p);
    }

    // Stop ends the driver at once; the engine reads the end of its input, runs
    // on to its end without a console (no SIGPIPE) and keeps its files under
    // its own names: nothing is handed over.
    void stopDuringARunLeavesTheEngineToFinish_data() {
        QTest::addColumn<bool>("realEngine");
        QTest::newRow("the engine in its pause") << true;
        QTest::newRow("a stand-in") << false;
    }
    void stopDuringARunLeavesTheEngineToFinish() {
        QFETCH(bool, realEngine);
        QTemporaryDir dir;
        const QString engine = dir.filePath(QStringLiteral("duxel"));
        if (realEngine) {
            QVERIFY(QFile::copy(QStringLiteral(DUXEL_EXE), engine));
        } else {
            QFile f(engine);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(standIn) == standIn.size());
        }
        QVERIFY(QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        duxel::driver::WaveformDefinition wave = duxel::test::defaultSingleExponential();
        wave.countText = QStringLiteral("3000");  // no power of two: the engine pauses
        QVERIFY(duxel::driver::WriteExcitationWaveform(wave, dir.path()).written);

        QProcess driver;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        driver.setProcessEnvironment(environment);
        driver.start(QStringLiteral(STOP_DURING_RUN_EXE),
                     {dir.path(), realEngine ? QStringLiteral("Trouble with m!") : QStringLiteral("working")});
        QVERIFY(driver.waitForFinished(30000));
        QCOMPARE(driver.exitStatus(), QProcess::NormalExit);
        QCOMPARE(driver.exitCode(), 0);  // through Stop

        const QString last = dir.filePath(realEngine ? QStringLiteral("CUDUXEL.TIM") : QStringLiteral("finished"));
        QTRY_COMPARE_WITH_TIMEOUT(lineCount(last), realEngine ? 2049 : 1, 30000);
        QStringList names = QDir(dir.path()).entryList(QDir::Files);
        names.sort(Qt::CaseInsensitive);
        QStringList expected{"cuduxel.FRQ", "CUDUXEL.TIM", "curload.FRQ", "CURLOAD.TIM", "duxel",
                             "duxel.dat",   "EINC.FRQ",    "einc.tim",    "voload.FRQ",  "VOLOAD.TIM"};
        if (!realEngine) expected.insert(8, QStringLiteral("finished"));
        QCOMPARE(names, expected);
        if (!realEngine) {
            QFile finished(last);
            QVERIFY(finished.open(QIODevice::ReadOnly));
            QCOMPARE(finished.readAll(), QByteArray("[]\n"));  // the pause read the end of its input
        }
    }
};

DUXEL_REGISTER_TEST(DriverProcessTest);

#include "driver_process_test.moc"
