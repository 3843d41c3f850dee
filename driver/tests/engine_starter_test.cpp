// The program's engine starter, with small shell stand-ins for the engine: how
// the started program finds itself (no arguments, the application directory,
// nothing of the driver's open, its lock included), its console streams both ways, and how its
// end is told (status, signal).
#include "failure.h"
#include "file_lines.h"
#include "instance_lock.h"
#include "qt_engine_starter.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>

using namespace duxel;

namespace {

bool installScript(const QString& path, const QByteArray& script) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(script) != script.size()) return false;
    f.close();
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Collects an engine's console output and its end.
struct Watch {
    QByteArray output;
    int ends = 0;
    QByteArray outputAtEnd;
    explicit Watch(forms::EngineProcess& engine) {
        QObject::connect(&engine, &forms::EngineProcess::output, [this](const QByteArray& b) { output += b; });
        QObject::connect(&engine, &forms::EngineProcess::ended, [this] {
            ++ends;
            outputAtEnd = output;
        });
    }
};

}  // namespace

class EngineStarterTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString path(const QString& name) const { return dir->filePath(name); }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }
    void cleanup() { dir.reset(); }

    // Named as the file-name rule allows; it waits for a console line as the
    // engine's pause does, and answers on both of its outputs in turn.
    void theProgramStartsBareWithItsConsoleOnPipes() {
        QVERIFY(installScript(
            path(QStringLiteral("DUXEL")),
            "#!/bin/sh\npwd > started.txt\necho \"$#\" >> started.txt\n"
            "for fd in 3 4 5 6 7 8 9; do [ -e /proc/$$/fd/$fd ] && echo \"open $fd\" >> started.txt; done\n"
            "printf 'ready\\r\\n'\nread reply\n"
            "echo \"out $reply\"\necho \"err $reply\" >&2\necho last\n"));
        forms::QtEngineStarter starter;
        forms::EngineProcess& engine = starter.start(QStringLiteral("duxel.PIF"), dir->path());
        Watch watch(engine);
        QTRY_COMPARE(watch.output, QByteArray("ready\r\n"));
        QVERIFY(engine.running());  // in its pause
        engine.write("a reply\n");
        QTRY_COMPARE_WITH_TIMEOUT(watch.ends, 1, 20000);
        QVERIFY(!engine.running());
        QVERIFY(engine.end().normal());
        QCOMPARE(watch.outputAtEnd, QByteArray("ready\r\nout a reply\nerr a reply\nlast\n"));
        // pwd prints the directory's bytes; the lines are read as Latin-1 ones.
        const QString directory = QString::fromLatin1(QFile::encodeName(QDir(dir->path()).canonicalPath()));
        QCOMPARE(test::fileLines(path(QStringLiteral("started.txt"))), (QStringList{directory, "0"}));
        engine.write("too late\n");  // nobody reads it any more: dropped, no SIGPIPE
    }

    // The driver's lock on its directory stays the driver's: an engine still
    // running when the driver ends holds none of it, so the next driver starts.
    void theEngineHoldsNoneOfTheDriversLock() {
        forms::InstanceLock driver;
        QCOMPARE(driver.acquire(dir->path()), forms::InstanceLock::Acquired);
        QVERIFY(installScript(path(QStringLiteral("duxel")), "#!/bin/sh\nprintf 'ready\\r\\n'\nread reply\n"));
        forms::QtEngineStarter starter;
        forms::EngineProcess& engine = starter.start(QStringLiteral("duxel.PIF"), dir->path());
        Watch watch(engine);
        QTRY_COMPARE(watch.output, QByteArray("ready\r\n"));
        driver.release();
        forms::InstanceLock next;
        QCOMPARE(next.acquire(dir->path()), forms::InstanceLock::Acquired);
        QVERIFY(engine.running());
        engine.write("\n");
        QTRY_COMPARE_WITH_TIMEOUT(watch.ends, 1, 20000);
    }

    void itsEndIsTold_data() {
        QTest::addColumn<QByteArray>("ending");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("signal");
        QTest::newRow("exit 0") << QByteArray("exit 0") << 0 << 0;
        QTest::newRow("exit 3") << QByteArray("exit 3") << 3 << 0;
        QTest::newRow("killed") << QByteArray("kill -KILL $$") << 0 << 9;
        QTest::newRow("terminated") << QByteArray("kill -TERM $$") << 0 << 15;
    }
    void itsEndIsTold() {
        QFETCH(QByteArray, ending);
        QFETCH(int, status);
        QFETCH(int, signal);
        // A program it leaves behind keeps the pipe open: the end is the engine's own.
        QVERIFY(installScript(path(QStringLiteral("duxel")),
                              "#!/bin/sh\nsleep 30 &\nseq 1 20000\nprintf 'last words\\r\\n'\n" + ending + "\n"));
        forms::QtEngineStarter starter;
        forms::EngineProcess& engine = starter.start(QStringLiteral("duxel.PIF"), dir->path());
        Watch watch(engine);
        QTRY_COMPARE_WITH_TIMEOUT(watch.ends, 1, 20000);
        QCOMPARE(engine.end().exitStatus, status);
        QCOMPARE(engine.end().signal, signal);
        QCOMPARE(engine.end().normal(), status == 0 && signal == 0);
        QVERIFY(watch.outputAtEnd.endsWith("20000\nlast words\r\n"));  // all of it, before the end
        QCOMPARE(watch.outputAtEnd.count('\n'), 20001);
        QTest::qWait(20);
        QCOMPARE(watch.ends, 1);
    }

    void endTexts() {
        QCOMPARE(forms::engineEndText({3, 0}), QStringLiteral("The engine ended with exit status 3."));
        // The signal's own name in the user's language ("Killed" in English).
        QCOMPARE(
            forms::engineEndText({0, 9}),
            QStringLiteral("The engine was ended by signal 9 (%1).").arg(QString::fromLocal8Bit(::strsignal(SIGKILL))));
        QCOMPARE(forms::engineEndText({forms::EngineEnd::unknown, 0}),
                 QStringLiteral("How the engine ended is not known."));
        QVERIFY(!(forms::EngineEnd{forms::EngineEnd::unknown, 0}.normal()));
    }

    // When window events no longer run: the input is closed, so a pause goes on.
    void waitingWithoutEventsEndsAPause() {
        QVERIFY(installScript(path(QStringLiteral("duxel")),
                              "#!/bin/sh\necho before\nread reply\necho \"after [$reply] $?\"\nexit 3\n"));
        forms::QtEngineStarter starter;
        forms::EngineProcess& engine = starter.start(QStringLiteral("duxel.PIF"), dir->path());
        Watch watch(engine);
        engine.waitForEnd();
        QCOMPARE(watch.ends, 1);
        QCOMPARE(watch.outputAtEnd, QByteArray("before\nafter [] 1\n"));
        QCOMPARE(engine.end().exitStatus, 3);
    }

    void aMissingProgramIsAStartFailure() {
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("duxel")));  // a directory is no program
        forms::QtEngineStarter starter;
        for (const QString& directory : {dir->path(), dir->filePath(QStringLiteral("nowhere"))}) {
            try {
                starter.start(QStringLiteral("duxel.PIF"), directory);
                QFAIL("started");
            } catch (const forms::Failure& failure) {
                QCOMPARE(failure.number(), int(forms::FileNotFound));
            }
        }
    }
};

DUXEL_REGISTER_TEST(EngineStarterTest);
#include "engine_starter_test.moc"
