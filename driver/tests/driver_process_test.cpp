// The real duxelwin started as processes from a copy in a temporary directory:
// one driver per directory whatever its program file, the lock dropped when a
// driver dies, and the program's own directory made current whatever
// directory it was started from. Then a driver process that presses Stop
// while its engine runs, and one started with its standard descriptors closed.
#include "default_waveform.h"
#include "file_lines.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "waveform_generation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// True while process `pid` holds the lock on `directory`, as the system's list
// of locks tells; looking there takes no lock that a starting driver could meet.
bool holdsLock(qint64 pid, const QString& directory) {
    struct stat info {};
    if (::stat(QFile::encodeName(directory).constData(), &info) != 0) return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return false;
    // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"
    const QByteArray inode = ':' + QByteArray::number(quint64(info.st_ino));
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() >= 6 && f[1] == "FLOCK" && f[4].toLongLong() == pid && f[5].endsWith(inode)) return true;
    }
    return false;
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

    // Starts `file` (the program unless told) from `directory` and waits until it holds its own directory.
    void startRunning(QProcess& p, const QString& directory, QString file = {}) {
        if (file.isEmpty()) file = program;
        p.setWorkingDirectory(directory);
        p.start(file, {});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(holdsLock(p.processId(), QFileInfo(file).path()), 10000);
        QVERIFY(p.state() == QProcess::Running);
    }
    static bool copyProgram(const QString& to, QFile::Permissions permissions) {
        return QFile::copy(QStringLiteral(DUXELWIN_EXE), to) && QFile::setPermissions(to, permissions);
    }
    void stop(QProcess& p) {
        p.kill();
        p.waitForFinished();
    }

private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        program = home.filePath(QStringLiteral("duxelwin"));
        QVERIFY(copyProgram(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // The mended fault: the lock was on the program file, so each of these ran
    // beside the first and wrote the same files.
    void aSecondDriverInTheDirectoryEndsAtOnce_data() {
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("replaced");  // the program file replaced while the first runs
        QTest::newRow("the same program") << "duxelwin" << false;
        QTest::newRow("a copy under another name") << "DUXELWIN-2" << false;
        QTest::newRow("the program file replaced") << "duxelwin" << true;
        QTest::newRow("an execute-only copy") << "duxelwin-x" << false;
    }
    void aSecondDriverInTheDirectoryEndsAtOnce() {
        QFETCH(QString, second);
        QFETCH(bool, replaced);
        const QString file = home.filePath(second);
        if (file != program) {
            const bool executeOnly = second.endsWith(QStringLiteral("-x"));
            QFile::remove(file);
            QVERIFY(copyProgram(file, executeOnly ? QFile::ExeOwner : QFile::ReadOwner | QFile::ExeOwner));
        }
        QProcess first;
        startRunning(first, home.path());
        if (replaced) {
            QVERIFY(QFile::remove(program));
            QVERIFY(copyProgram(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        QProcess p;
        p.setWorkingDirectory(home.path());
        p.start(file, {});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardError(), QByteArray());
        QVERIFY(first.state() == QProcess::Running);
        QVERIFY(holdsLock(first.processId(), home.path()));
        stop(first);
        if (file != program) QVERIFY(QFile::remove(file));
    }

    // One driver per directory, not one in all: a copy elsewhere works there.
    void aCopyInAnotherDirectoryRuns() {
        QProcess first;
        startRunning(first, home.path());
        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath(QStringLiteral("duxelwin"));
        QVERIFY(copyProgram(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcess other;
        startRunning(other, elsewhere.path(), copy);
        QVERIFY(first.state() == QProcess::Running);
        stop(other);
        stop(first);
    }

    void theLockGoesWithACrashedCopy() {
        QProcess crashed;
        startRunning(crashed, home.path());
        const qint64 pid = crashed.processId();
        stop(crashed);  // SIGKILL: nothing of the program's own runs
        QVERIFY(!holdsLock(pid, home.path()));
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
            duxel::test::writeFile(engine, standIn);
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

    // Started with its standard descriptors closed (as some launchers start
    // programs), the driver puts /dev/null on each before it opens anything:
    // else the lock or the display connection would take their place.
    void closedStandardDescriptorsGetTheNullDevice() {
        QTemporaryDir dir;
        const QString driver = dir.filePath(QStringLiteral("duxelwin"));
        QVERIFY(QFile::copy(QStringLiteral(DESCRIPTOR_REPORT_EXE), driver));
        QProcess p;
        p.setChildProcessModifier([] {
            for (int fd = 0; fd <= 2; ++fd) ::close(fd);
        });
        p.start(driver, {dir.filePath(QStringLiteral("report"))});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(duxel::test::fileLines(dir.filePath(QStringLiteral("report"))),
                 QStringList(3, QStringLiteral("/dev/null")));
    }
};

DUXEL_REGISTER_TEST(DriverProcessTest);

#include "driver_process_test.moc"
