// The real duxelwin started as processes from a copy in a temporary directory:
// one copy at a time, the lock dropped when a copy dies, and the program's
// own directory made current whatever directory it was started from.
#include "test_registry.h"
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

QString processDirectory(qint64 pid) {
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(pid));
}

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
};

DUXEL_REGISTER_TEST(DriverProcessTest);

#include "driver_process_test.moc"
