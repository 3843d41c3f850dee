// The writer of the program's fixed names on real temporary files: nothing
// under a name but the old file until commit, nothing left by a writer killed
// while writing, links of any spelling replaced, and the system's reason when
// a write fails.
#include "replacing_file.h"
#include "file_names.h"
#include "test_helpers.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

using namespace duxel;
using duxel::test::readFile;
using duxel::test::writeFile;
using duxel::forms::ReplacingFile;

namespace {

namespace fs = std::filesystem;

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// More than the writer's buffer, so that part of it is on the disk while written.
const QByteArray bigText(200'000, 'x');

// Runs `body` in a child process that tells the parent one line through a pipe
// and then waits; the parent has the line while the child still has its files
// open, checks with `whileOpen`, then kills the child (SIGKILL).
QByteArray inKilledChild(const std::function<QByteArray()>& body, const std::function<void()>& whileOpen) {
    int told[2];
    if (::pipe(told) != 0) return "<no pipe>";
    const pid_t child = ::fork();
    if (child < 0) return "<no child>";
    if (child == 0) {
        const QByteArray line = body() + '\n';
        if (::write(told[1], line.constData(), size_t(line.size())) != line.size()) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(told[1]);
    QByteArray line;
    char c;
    while (::read(told[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(told[0]);
    whileOpen();
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return line;
}

bool hasUnnamedFiles(const QString& dir) {
    const int fd = ::open(QFile::encodeName(dir).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    return fd >= 0;
}

}  // namespace

class ReplacingFileTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    QString at(const char* name) const { return dir->filePath(QLatin1String(name)); }
    QStringList entries() const {
        return QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        writeFile(at("einc.tim"), "old\n");
    }
    void cleanup() {
        platform::set_unnamed_temporaries(true);
        platform::set_write_failure(0);
    }

    void theNameHoldsTheOldFileUntilCommit() {
        if (!hasUnnamedFiles(dir->path())) QSKIP("the file system has no unnamed files");
        ReplacingFile file(at("EINC.TIM "));
        QVERIFY(file.open());
        QVERIFY(file.write(bigText));
        QCOMPARE(entries(), QStringList{"einc.tim"});
        QCOMPARE(readFile(at("einc.tim")), QByteArray("old\n"));
        QVERIFY(file.commit());
        QCOMPARE(entries(), QStringList{"einc.tim"});
        QCOMPARE(readFile(at("einc.tim")), bigText);
    }

    void aWriterKilledWhileWritingLeavesNothingBehind() {
        if (!hasUnnamedFiles(dir->path())) QSKIP("the file system has no unnamed files");
        QStringList whileOpen;
        const QByteArray told = inKilledChild(
            [&] {
                static ReplacingFile file(at("einc.tim"));  // still open when the child is killed
                return file.open() && file.write(bigText) ? QByteArray("written") : file.errorString().toLocal8Bit();
            },
            [&] { whileOpen = entries(); });
        QCOMPARE(told, QByteArray("written"));
        QCOMPARE(whileOpen, QStringList{"einc.tim"});
        QCOMPARE(entries(), QStringList{"einc.tim"});
        QCOMPARE(readFile(at("einc.tim")), QByteArray("old\n"));
    }

    // Where the file system has no unnamed files: a temporary name beside the
    // old file while written, gone on commit and on cancel.
    void withoutUnnamedFilesATemporaryNameStandsBeside() {
        platform::set_unnamed_temporaries(false);
        for (const bool keep : {false, true}) {
            ReplacingFile file(at("einc.tim"));
            QVERIFY(file.open());
            QVERIFY(file.write(bigText));
            const QStringList whileOpen = entries();
            QCOMPARE(whileOpen.size(), 2);
            QVERIFY2(whileOpen[1].startsWith("einc.tim.tmp"), qPrintable(whileOpen.join(u' ')));
            if (keep) QVERIFY(file.commit());
            else file.cancelWriting();
            QCOMPARE(entries(), QStringList{"einc.tim"});
            QCOMPARE(readFile(at("einc.tim")), keep ? bigText : QByteArray("old\n"));
        }
    }

    void replacesWhatStandsUnderAnySpelling_data() {
        QTest::addColumn<bool>("unnamed");
        QTest::addColumn<QString>("link");  // to elsewhere/wave.tim, beside the old einc.tim
        for (const bool unnamed : {true, false}) {
            const char* how = unnamed ? "unnamed" : "named";
            QTest::addRow("%s, link under the name", how) << unnamed << "einc.tim";
            QTest::addRow("%s, link in another letter case", how) << unnamed << "EINC.TIM";
            QTest::addRow("%s, link with a trailing blank", how) << unnamed << "Einc.tim ";
        }
    }
    void replacesWhatStandsUnderAnySpelling() {
        QFETCH(bool, unnamed);
        QFETCH(QString, link);
        platform::set_unnamed_temporaries(unnamed);
        const fs::path base = dir->path().toStdString();
        fs::create_directory(base / "elsewhere");
        writeFile(at("elsewhere/wave.tim"), "not the driver's\n");
        if (link == QLatin1String("einc.tim")) fs::remove(base / "einc.tim");
        fs::create_symlink("elsewhere/wave.tim", base / link.toStdString());
        ReplacingFile file(at("einc.tim"));
        QVERIFY(file.open());
        QVERIFY(file.write("new\n"));
        QVERIFY(file.commit());
        QCOMPARE(readFile(at("elsewhere/wave.tim")), QByteArray("not the driver's\n"));
        QCOMPARE(entries(), (QStringList{"einc.tim", "elsewhere"}));
        QVERIFY(!fs::is_symlink(base / "einc.tim"));
        QCOMPARE(readFile(at("einc.tim")), QByteArray("new\n"));
    }

    // A full disk, as the write seam gives it, at the write or at the commit.
    void aFailedWriteNamesTheSystemsReason() {
        for (const bool big : {true, false}) {
            ReplacingFile file(at("einc.tim"));
            QVERIFY(file.open());
            platform::set_write_failure(ENOSPC);
            QCOMPARE(file.write(big ? bigText : QByteArray("new\n")), !big);
            QVERIFY(!file.commit());
            platform::set_write_failure(0);
            QCOMPARE(file.errorString(), systemError(ENOSPC));
            QCOMPARE(entries(), QStringList{"einc.tim"});
            QCOMPARE(readFile(at("einc.tim")), QByteArray("old\n"));
        }
        ReplacingFile nowhere(at("missing/einc.tim"));
        QVERIFY(!nowhere.open());
        QCOMPARE(nowhere.errorString(), systemError(ENOENT));
    }

    // A real write that the system refuses: past the file size limit (EFBIG),
    // in a child process so that the limit binds nothing else.
    void aWriteThatTheSystemRefusesNamesItsReason() {
        const QByteArray told = inKilledChild(
            [&] {
                ::signal(SIGXFSZ, SIG_IGN);
                rlimit limit;
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = 4096;
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return QByteArray("<no limit>");
                ReplacingFile file(at("einc.tim"));
                if (!file.open()) return QByteArray("<not opened>");
                file.write(bigText);
                return file.commit() ? QByteArray("<committed>") : file.errorString().toLocal8Bit();
            },
            [] {});
        QCOMPARE(QString::fromLocal8Bit(told), systemError(EFBIG));
        QCOMPARE(entries(), QStringList{"einc.tim"});
        QCOMPARE(readFile(at("einc.tim")), QByteArray("old\n"));
    }
};

DUXEL_REGISTER_TEST(ReplacingFileTest);

#include "replacing_file_test.moc"
