// The engine's console window with a fake engine: its line ends, chunk by
// chunk; what it shows; what a typed line sends; when it may be closed.
#include "engine_console.h"
#include "service_fakes.h"
#include "test_registry.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <csignal>
#include <cstring>

using namespace duxel;
using namespace duxel::driver;

// Drives a console window with a fake engine: say() hands it output bytes, finish() ends the
// engine, and its input member collects what the console sent. A test starts an engine, attaches
// the console to it, and then compares console->text() or the child widgets with what should stand
// there. Starter, beeper and console are shared members that init() sets up anew before each test
// and each data row. The declaration here lets QTest carry lists of byte chunks as a table column.
Q_DECLARE_METATYPE(QList<QByteArray>)

class EngineConsoleTest : public QObject {
    Q_OBJECT

    forms::FakeEngineStarter starter;
    std::unique_ptr<EngineConsole> console;
    forms::CountingBeeper beeper;

    // The reference points into the starter's engine. aNextEngineIsHeardInTheSameWindow still uses
    // the first one after a second start, so the starter has to keep earlier engines alive.
    forms::FakeEngineProcess& startEngine() {
        starter.start(QStringLiteral("duxel.PIF"), QString());
        return *starter.current();
    }
    // Finds the entry by its object name, so renaming it in the console makes this return null.
    QLineEdit* entry() const { return console->findChild<QLineEdit*>(QStringLiteral("ConsoleEntry")); }

    // The characters kept of one line, and the mark that ends a line cut there.
    static constexpr qsizetype bound = 20000;
    // cut("abc", 5) gives "abc[... 5 characters left out]". It adds no line end, so a row for a
    // finished line appends its own.
    static QString cut(const QString& kept, qsizetype leftOut) {
        return kept + QStringLiteral("[... %1 characters left out]").arg(leftOut);
    }

private slots:
    void init() {
        starter = {};
        beeper.beeps = 0;
        console = std::make_unique<EngineConsole>(beeper);
        // With the attribute set, closing the window would delete the widget, and the unique_ptr
        // would delete it a second time.
        console->setAttribute(Qt::WA_DeleteOnClose, false);  // the test owns it
    }
    // Drops the console while the beeper still exists: beeper is declared after console, so it is
    // destroyed first when the test object goes.
    void cleanup() { console.reset(); }

    // The same bytes in different chunks show the same text.
    void lineEndsAcrossChunks_data() {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CR LF") << QList<QByteArray>{"one\r\ntwo\r\n"} << "one\ntwo\n";
        // A CR at the end of a chunk cannot be judged yet: an LF next makes it a line end,
        // anything else an overwrite. The console has to remember it until the next chunk.
        QTest::newRow("CR LF split") << QList<QByteArray>{"one\r", "\ntwo\r", "\n"} << "one\ntwo\n";
        QTest::newRow("lone LF") << QList<QByteArray>{"one\ntwo"} << "one\ntwo";
        QTest::newRow("empty lines") << QList<QByteArray>{"\r\n\r\n", "x\r\n"} << "\n\nx\n";
        // The first CR sends 60% over 50%; the second meets its LF in the next chunk and ends the
        // line.
        QTest::newRow("lone CR overwrites") << QList<QByteArray>{"50%\r", "60%\r", "\n"} << "60%\n";
        // Overwriting replaces just as many characters as come: xy covers ab, and cdef stays.
        QTest::newRow("shorter overwrite") << QList<QByteArray>{"abcdef\rxy"} << "xycdef";
        QTest::newRow("longer overwrite") << QList<QByteArray>{"ab\rwxyz", "!\r\n"} << "wxyz!\n";
        // The first chunk ends inside a two-byte character, so decoding has to carry the odd byte
        // over to the next chunk.
        QTest::newRow("UTF-8 split") << QList<QByteArray>{"\xc3", "\xa9t\xc3\xa9\r\n"} << QString::fromUtf8("été\n");
    }
    void lineEndsAcrossChunks() {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QString, shown);
        forms::FakeEngineProcess& engine = startEngine();
        console->attach(engine);
        for (const QByteArray& chunk : chunks) engine.say(chunk);
        // No event loop has run since say(), so text() itself must take in output that is not yet
        // displayed.
        QCOMPARE(console->text(), shown);
    }

    // What the engine says shows by itself, unasked, soon after it came in.
    void outputShowsByItself() {
        forms::FakeEngineProcess& engine = startEngine();
        console->attach(engine);
        // Reads the widget and not console->text(), which would bring the output in by being
        // asked. QTRY_COMPARE runs the event loop until the display has caught up.
        const auto* text = console->findChild<QPlainTextEdit*>(QStringLiteral("ConsoleText"));
        engine.say("one\r\ntw");
        engine.say("o");
        QTRY_COMPARE(text->toPlainText(), QStringLiteral("one\ntwo"));
    }

    // A long line keeps its first characters up to the bound and says how many
    // it left out; a lone CR overwrites within it. However the bytes come, in
    // pieces and with the console looked at in between, it ends the same.
    void aLongLineIsCutAtTheBound_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        // 25000 characters, 5000 more than the bound.
        const QByteArray x(bound + 5000, 'x');
        const QString kept(bound, QLatin1Char('x'));
        QTest::newRow("cut, then lines as usual")
            << x + "\r\nnext\r\n\r\nlast" << cut(kept, 5000) + QStringLiteral("\nnext\n\nlast");
        QTest::newRow("at the bound: not cut") << QByteArray(bound, 'x') + "\n" << kept + QStringLiteral("\n");
        // The line has no end yet, and the count goes on growing with it: 25002 less 20000 is
        // 5002.
        QTest::newRow("still coming") << x + "yz" << cut(kept, 5002);
        QTest::newRow("lone CR: overwritten within the bound")
            << x + "\rabc\r\n"
            << cut(QStringLiteral("abc") + kept.sliced(3), 5000) + QStringLiteral("\n");
        // Of the 20010 characters after the CR, 20000 replace the kept ones and 10 fall on places
        // already left out. The line is still 25000 long, so the count stays 5000.
        QTest::newRow("lone CR: overwritten across the bound, nothing more left out")
            << x + "\r" + QByteArray(bound + 10, 'y') << cut(QString(bound, QLatin1Char('y')), 5000);
        // Here the overwrite reaches 26000, past the old end at 25000, so the count rises to 6000.
        QTest::newRow("lone CR: overwritten beyond its end")
            << x + "\r" + QByteArray(bound + 6000, 'y') + "\n"
            << cut(QString(bound, QLatin1Char('y')), 6000) + QStringLiteral("\n");
        QTest::newRow("lone CR in a line that grows past the bound")
            << "50%\r" + x + "\r60%" << cut(QStringLiteral("60%") + kept.sliced(3), 5000);
        QByteArray lines;  // more than is shown in one go
        // Each line is 79 characters plus CR LF, 81 bytes, so one block is 81000 bytes.
        for (int i = 0; i < 1000; ++i) lines += QByteArray::number(i).rightJustified(79, '.') + "\r\n";
        QString shownLines = QString::fromLatin1(lines).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QTest::newRow("many lines, a cut one among them")
            << lines + x + "\r\n" + lines << shownLines + cut(kept, 5000) + QStringLiteral("\n") + shownLines;
    }
    void aLongLineIsCutAtTheBound() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        for (const qsizetype size : {bytes.size(), qsizetype(4096), qsizetype(997)}) {
            // Asking for the text between pieces makes the console bring a half-received line up
            // to date, which must not change how the line ends up.
            for (const bool lookedAt : {false, true}) {
                const QString how =
                    QStringLiteral("pieces of %1, %2").arg(size).arg(lookedAt ? "looked at" : "not looked at");
                // All six combinations share one console, so the text of the one before has to go
                // first.
                console->clear();
                forms::FakeEngineProcess& engine = startEngine();
                console->attach(engine);
                for (qsizetype at = 0; at < bytes.size(); at += size) {
                    engine.say(bytes.mid(at, size));
                    if (lookedAt) console->text();
                }
                QVERIFY2(console->text() == shown, qPrintable(how));
            }
        }
    }

    // The mark stays in sight: the view follows the cut line as it wraps anew
    // when the scroll bar appears beside it.
    void theEndOfACutLineIsInSight() {
        forms::FakeEngineProcess& engine = startEngine();
        console->attach(engine);
        const auto* text = console->findChild<QPlainTextEdit*>(QStringLiteral("ConsoleText"));
        engine.say(QByteArray(bound + 1, 'x'));
        QTRY_VERIFY(text->toPlainText().endsWith(QStringLiteral("[... 1 characters left out]")));
        QTextCursor end(text->document());
        end.movePosition(QTextCursor::End);
        // cursorRect() is in viewport coordinates, so this holds once the end of the text is
        // scrolled into view. It is retried because layout and scrolling may settle in later
        // events.
        QTRY_VERIFY(text->viewport()->rect().contains(text->cursorRect(end)));
    }

    // The oldest lines go once all together hold more than the character bound.
    void longLinesAreKeptUpToTheCharacterBound() {
        forms::FakeEngineProcess& engine = startEngine();
        console->attach(engine);
        QStringList lines;
        for (int i = 0; i < 150; ++i) {
            lines.append(QString::number(i).rightJustified(bound, QLatin1Char('-')));
            engine.say(lines.last().toLatin1() + "\r\n");
        }
        const QString shown = console->text();
        QVERIFY(shown.size() <= 2'000'000);
        QVERIFY(shown.size() > 2'000'000 - bound - 1);  // no more than whole lines go
        const qsizetype kept = shown.count(QLatin1Char('\n'));
        // The lines kept must be the last ones, whole and in order.
        QCOMPARE(shown, lines.sliced(lines.size() - kept).join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    void itShowsNormalMonospacedWithTheFocusInItsEntry() {
        // Minimized first, so that the checks below show attach() bringing the window back to
        // normal size.
        console->showMinimized();
        console->attach(startEngine());
        QCOMPARE(console->windowTitle(), QStringLiteral("DUXEL"));
        QVERIFY(console->isVisible());
        QVERIFY(!console->isMinimized());
        // The font asked for is the system's fixed one, and it draws every character one width:
        // some monospaced faces (Noto Sans Mono) do not declare themselves so.
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The list type is spelled out because the two pointers differ in type, and a plain braced
        // list of them would not compile.
        for (const QWidget* part : std::initializer_list<const QWidget*>{
                 console->findChild<QWidget*>(QStringLiteral("ConsoleText")), entry()}) {
            QCOMPARE(part->font().family(), fixed.family());
            QCOMPARE(part->font().styleHint(), fixed.styleHint());
            const QFontMetrics metrics(part->font());
            QCOMPARE(metrics.horizontalAdvance(u'i'), metrics.horizontalAdvance(u'M'));
        }
        QVERIFY(entry()->isEnabled());
        // QApplication::focusWidget() is null while no window of the program is active, so
        // activation has to come first.
        QVERIFY(QTest::qWaitForWindowActive(console.get()));
        QCOMPARE(QApplication::focusWidget(), entry());
    }

    void aTypedLineGoesToTheEngineAndStands() {
        forms::FakeEngineProcess& engine = startEngine();
        console->attach(engine);
        engine.say("Trouble with m!  Enter to continue...\r\n");
        QTest::keyClicks(entry(), QStringLiteral("dir"));
        QTest::keyClick(entry(), Qt::Key_Return);
        QTest::keyClick(entry(), Qt::Key_Return);  // an empty line goes too
        QCOMPARE(engine.input, QByteArray("dir\n\n"));
        // The typed line is echoed into the text, the empty one as an empty line.
        QCOMPARE(console->text(), QStringLiteral("Trouble with m!  Enter to continue...\ndir\n\n"));
        QVERIFY(entry()->text().isEmpty());
        engine.finish();
        QVERIFY(!entry()->isEnabled());
        // The entry is disabled now, so these keys must neither change it nor reach the ended
        // engine.
        QTest::keyClicks(entry(), QStringLiteral("late"));
        QTest::keyClick(entry(), Qt::Key_Return);
        QCOMPARE(engine.input, QByteArray("dir\n\n"));
    }

    // The echo of a typed line after a cut line is not left out with its rest.
    void aTypedLineAfterACutLineStandsOnALineOfItsOwn() {
        forms::FakeEngineProcess& engine = startEngine();
        console->attach(engine);
        engine.say(QByteArray(bound + 1, 'x'));
        QTest::keyClicks(entry(), QStringLiteral("dir"));
        QTest::keyClick(entry(), Qt::Key_Return);
        engine.say("after\r\n");
        // The line end that sets the echo apart from the cut line belongs to the display; the
        // engine gets just what was typed.
        QCOMPARE(engine.input, QByteArray("dir\n"));
        QCOMPARE(console->text(), cut(QString(bound, QLatin1Char('x')), 1) + QStringLiteral("\ndir\nafter\n"));
    }

    void howAFailedEngineEndedIsNoted_data() {
        QTest::addColumn<QByteArray>("lastWords");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("shown");
        QTest::newRow("normal end: nothing added")
            << QByteArray("Stop - Program terminated.\r\n") << 0 << 0 << "Stop - Program terminated.\n";
        QTest::newRow("exit status") << QByteArray("duxel: read error\n") << 2 << 0
                                     << "duxel: read error\nThe engine ended with exit status 2.\n";
        // The last words have no line end, so the console adds one before its note. The signal's
        // name comes from strsignal(), as its wording depends on the system and locale.
        QTest::newRow("signal, mid-line") << QByteArray("COMPUTING") << 0 << 9
                                          << QStringLiteral("COMPUTING\nThe engine was ended by signal 9 (%1).\n")
                                                 .arg(QString::fromLocal8Bit(::strsignal(SIGKILL)));
    }
    void howAFailedEngineEndedIsNoted() {
        QFETCH(QByteArray, lastWords);
        QFETCH(int, status);
        QFETCH(int, signal);
        QFETCH(QString, shown);
        forms::FakeEngineProcess& engine = startEngine();
        console->attach(engine);
        engine.say(lastWords);
        engine.finish({status, signal});
        QCOMPARE(console->text(), shown);
    }

    void itIsPlacedBesideTheMainWindow_data() {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QPoint>("at");
        // Below would have room too (400 + 400 is within 1024), so this row also shows that the
        // right side is preferred.
        QTest::newRow("room on the right") << QRect(0, 0, 600, 400) << QPoint(600, 0);
        // At the main window's height the console would end at 700 + 400 = 1100, past 1024, so it
        // moves up to 1024 - 400 = 624.
        QTest::newRow("right, slid up into the screen") << QRect(0, 700, 600, 200) << QPoint(600, 624);
        QTest::newRow("room below only") << QRect(300, 0, 800, 300) << QPoint(300, 300);
        // The main window reaches the right edge and leaves 24 below; on the left, 700 - 600 gives
        // x = 100.
        QTest::newRow("room on the left only") << QRect(700, 300, 580, 700) << QPoint(100, 300);
        QTest::newRow("room above only") << QRect(0, 500, 1280, 524) << QPoint(0, 100);
        // The gaps are 340 left and right, 290 above and 304 below, all too small for 600 by 400.
        // The corner is 1280 - 600 and 1024 - 400.
        QTest::newRow("no room: the corner away from it") << QRect(340, 290, 600, 430) << QPoint(680, 624);
        QTest::newRow("no room, it stands bottom right") << QRect(500, 300, 780, 724) << QPoint(0, 0);
    }
    void itIsPlacedBesideTheMainWindow() {
        QFETCH(QRect, main);
        QFETCH(QPoint, at);
        QCOMPARE(besidePosition(main, QSize(600, 400), QRect(0, 0, 1280, 1024)), at);
    }

    void itClosesOnlyOnceTheEngineHasEnded() {
        forms::FakeEngineProcess& engine = startEngine();
        console->attach(engine);
        // close() returns false when the window refuses; the refusal must beep once and leave the
        // window standing.
        QVERIFY(!console->close());
        QVERIFY(console->isVisible());
        QCOMPARE(beeper.beeps, 1);
        engine.finish();
        QVERIFY(console->close());
        QVERIFY(!console->isVisible());
    }

    // A sweep's next case: the same window, the text kept, the new engine heard.
    void aNextEngineIsHeardInTheSameWindow() {
        forms::FakeEngineProcess& first = startEngine();
        console->attach(first);
        first.say("case 1\r");  // a CR left waiting when the engine ended
        first.finish();
        forms::FakeEngineProcess& second = startEngine();
        console->attach(second);
        // The first engine speaks after the second was attached: the console must no longer listen
        // to it.
        first.say("stray\r\n");
        // The LF meets the CR left from the first engine. Exactly one line end may come of it,
        // with no empty line between the cases.
        second.say("\ncase 2\r\n");
        QCOMPARE(console->text(), QStringLiteral("case 1\ncase 2\n"));
        QTest::keyClick(entry(), Qt::Key_Return);
        QCOMPARE(second.input, QByteArray("\n"));
        console->clear();
        QCOMPARE(console->text(), QString());
    }
};

DUXEL_REGISTER_TEST(EngineConsoleTest);
#include "engine_console_test.moc"
