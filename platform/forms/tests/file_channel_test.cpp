// The single file channel and the directory services on real temporary files.
#include "file_channel.h"
#include "directory.h"
#include "failure.h"
#include "test_helpers.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace duxel::forms;
using duxel::test::readFile;
using duxel::test::writeFile;

namespace {

// Drives one FileChannel and the directory functions against real files in a temporary directory,
// comparing bytes on disk and failure numbers. failureOf turns a thrown Failure into its number
// and lets other exceptions through. Qt Test runs all slots on one object, so they share the
// channel and the directory; init makes that directory current, which lets the tests use bare file
// names, and cleanup abandons the channel and empties the directory so that nothing carries over.
int failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Failure& e) {
        return e.number();
    }
    // Reached only when `f` threw no Failure.
    return 0;
}

}  // namespace

class FileChannelTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString startDir;
    FileChannel channel;

    QString at(const char* name) { return dir.filePath(QLatin1String(name)); }

private slots:
    void init() {
        startDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void cleanup() {
        // A slot may end with the channel open, by design or after a failed check; without this
        // the next open would fail with FileAlreadyOpen. It comes before the files are removed, so
        // that none is still in use.
        channel.abandon();
        QDir::setCurrent(startDir);
        // entryList returns bare names, and the current directory has just been changed back, so
        // each name needs the full path.
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(dir.filePath(f));
    }

    void readsLinesThenNumbersToTheEnd() {
        writeFile(at("curload.tim"), " header line\r\n 0.000000E+00  -3.250000\r\n 1.0E-09,2.5\r\n");
        // The name differs from the file's in case and has a trailing blank, yet must find
        // "curload.tim".
        channel.open(QStringLiteral("CURLOAD.TIM "), FileChannel::Input);
        QCOMPARE(channel.lineInput(), QStringLiteral(" header line"));
        QVERIFY(!channel.atEnd());
        QCOMPARE(channel.inputNumber(), 0.0);
        QCOMPARE(channel.inputNumber(), -3.25);
        // Numbers are read across line ends: after -3.25 the next one comes from the third line,
        // where a comma separates the two values.
        QVERIFY(!channel.atEnd());
        QCOMPARE(channel.inputNumber(), 1e-9);
        QCOMPARE(channel.inputNumber(), 2.5);
        QVERIFY(channel.atEnd());  // the last record and its line end are read
        QCOMPARE(failureOf([&] { channel.inputNumber(); }), int(InputPastEnd));
        QCOMPARE(failureOf([&] { channel.lineInput(); }), int(InputPastEnd));
        channel.close();
    }

    void numbersMayBeSplitOverLinesAndFollowedByBlankLines() {
        // The first line is taken whole by lineInput. A comma with blanks around it counts as one
        // separator, so "2 , 3" gives two numbers and no empty one between. The blank line and the
        // 0x1A byte after the 3 hold no number, and atEnd must already be true before them.
        writeFile(at("einc.tim"), "name 2048 1E-06\n1\n2 , 3\n\n\x1a");
        channel.open(QStringLiteral("einc.tim"), FileChannel::Input);
        channel.lineInput();
        QCOMPARE(channel.inputNumber(), 1.0);
        QCOMPARE(channel.inputNumber(), 2.0);
        QCOMPARE(channel.inputNumber(), 3.0);
        QVERIFY(channel.atEnd());
        channel.close();
    }

    void aFileWithLinesButNoNumbersIsAtItsEnd() {
        writeFile(at("il.tim"), "header only\r\n");
        channel.open(QStringLiteral("il.tim"), FileChannel::Input);
        QVERIFY(!channel.atEnd());
        channel.lineInput();
        QVERIFY(channel.atEnd());
        // The channel is left open here; cleanup abandons it.
        QCOMPARE(failureOf([&] { channel.inputNumber(); }), int(InputPastEnd));
    }

    void openFailures() {
        QCOMPARE(failureOf([&] { channel.open(QStringLiteral("missing.dat"), FileChannel::Input); }),
                 int(FileNotFound));
        QVERIFY(!channel.isOpen());
        // A name of blanks only is refused as a bad name, not looked up as a missing file.
        QCOMPARE(failureOf([&] { channel.open(QStringLiteral("  "), FileChannel::Input); }), int(BadFileName));
        channel.open(QStringLiteral("new.dat"), FileChannel::Output);
        QCOMPARE(failureOf([&] { channel.open(QStringLiteral("other.dat"), FileChannel::Output); }),
                 int(FileAlreadyOpen));
        // The path is bad as well, but the open channel is reported first; the same call after
        // close gives PathFileAccessError.
        QCOMPARE(failureOf([&] { channel.open(at("no/such/dir/x.dat"), FileChannel::Output); }), int(FileAlreadyOpen));
        channel.close();
        QCOMPARE(failureOf([&] { channel.open(at("no/such/dir/x.dat"), FileChannel::Output); }),
                 int(PathFileAccessError));
    }

    void writesPrintItemsAndReplacesTheFileWhole() {
        writeFile(at("DUXEL.DAT"), "an old and longer content\r\nline 2\r\n");
        channel.open(QStringLiteral("duxel.dat"), FileChannel::Output);
        // Items are joined by one blank, and a number brings its own: a blank or minus in front
        // and a blank behind. So "2048", given as text, and 1e-6 become "2048  1E-06 " with two
        // blanks between. An empty list writes just the line end.
        channel.printLine({QStringLiteral("Delta function"), QStringLiteral("2048"), 1e-6});
        channel.printLine({0.0, -3.25});
        channel.printLine({});
        // Printed lines do not reach the named file until close, so the old content is still
        // complete here.
        QCOMPARE(readFile(at("DUXEL.DAT")), QByteArray("an old and longer content\r\nline 2\r\n"));  // not yet
        channel.close();
        // The lower-case name replaced the existing file and kept its upper-case name, with no
        // second file left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("DUXEL.DAT")});
        QCOMPARE(readFile(at("DUXEL.DAT")), QByteArray("Delta function 2048  1E-06 \r\n 0  -3.25 \r\n\r\n"));
    }

    void anAbandonedWriteKeepsTheOldFile() {
        writeFile(at("case.dat"), "old\r\n");
        channel.open(QStringLiteral("case.dat"), FileChannel::Output);
        channel.printLine({QStringLiteral("half")});
        channel.abandon();
        QVERIFY(!channel.isOpen());
        QCOMPARE(readFile(at("case.dat")), QByteArray("old\r\n"));
    }

    void directoryServicesFollowTheFileNameRule() {
        writeFile(at("CURLOAD.TIM"), "new result\r\n");
        writeFile(at("IL.TIM"), "old kept result\r\n");
        // The target exists and is overwritten under its own upper-case name; source and target
        // both follow the channel's rule on case, and the source also on trailing blanks.
        copyFile(QStringLiteral("curload.tim "), QStringLiteral("il.tim"));
        QCOMPARE(readFile(at("IL.TIM")), QByteArray("new result\r\n"));
        deleteFile(QStringLiteral("curload.tim"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("IL.TIM")});
        QCOMPARE(failureOf([] { copyFile(QStringLiteral("voload.tim "), QStringLiteral("vl.tim")); }),
                 int(FileNotFound));
        QCOMPARE(failureOf([] { deleteFile(QStringLiteral("voload.tim")); }), int(FileNotFound));
    }

    void currentAndProgramDirectory() {
        QTemporaryDir other;
        setCurrentDirectory(other.path());
        // Canonical paths are compared because a temporary directory may be reached through a
        // symbolic link, which would make equal directories differ as text.
        QCOMPARE(QFileInfo(currentDirectory()).canonicalFilePath(), QFileInfo(other.path()).canonicalFilePath());
        QCOMPARE(failureOf([&] { setCurrentDirectory(other.filePath(QStringLiteral("none"))); }), int(PathNotFound));
        // Checked after the current directory has changed, which must not affect the program's
        // directory.
        QCOMPARE(programDirectory(), QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    }
};

DUXEL_REGISTER_TEST(FileChannelTest);

#include "file_channel_test.moc"
