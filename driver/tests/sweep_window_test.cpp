// The sweep window driven through its controls: layout, loading, the two
// checks with their messages, what is stored, the key rules of the three
// boxes, and its modal opening from the main window.
#include "sweep_window.h"
#include "mainmenu.h"
#include "service_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"
#include "twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace duxel;
using namespace duxel::driver;
using duxel::test::focusName;

// Each test runs against fresh fakes and a default case: init() resets them, the test adjusts
// state, open() builds the window over it, and the checks then read the window, state and the
// recorded messages and beeps. The menu test at the end is the exception, since it works on a main
// window with a state of its own.
class SweepWindowTest : public QObject {
    Q_OBJECT

    forms::FakeServices fakes;
    // Shared with the open window, which writes its results here, so a test must set it up before
    // open() and can read it after a click.
    DriverState state;
    // Declared last so that it is destroyed first, before the state and the fakes it was built on.
    std::unique_ptr<SweepWindow> window;

    template <class T = QWidget> T* control(const QString& name) { return test::control<T>(window.get(), name); }
    QLineEdit* box(const QString& name) { return test::box(window.get(), name); }
    QStringList boxes() { return {box("Text1")->text(), box("Text2")->text(), box("Text3")->text()}; }
    void click(const QString& name) { test::click(window.get(), name); }
    // Tests that look at a second opening call this again, which replaces the earlier window. The
    // values are loaded before the window is shown, and the wait for activation is needed because
    // the focus and key tests depend on the window having the keyboard.
    void open() {
        window = std::make_unique<SweepWindow>(state, fakes.services());
        window->load();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // setText() sends no key events, so the key rules of the boxes are bypassed and the checks
    // behind Finished are tested on their own.
    void fill(const QString& minimum, const QString& maximum, const QString& count) {
        box("Text1")->setText(minimum);
        box("Text2")->setText(maximum);
        box("Text3")->setText(count);
    }

private slots:
    // The default case supplies the current values that the tests expect in the boxes, such as 5
    // for Option2, .8 for Option5 and 45 for Option10.
    void init() {
        fakes = {};
        state = {};
        state.applyDefaultCase();
    }
    // Runs after a failed test too, so no window outlives the state that the next init()
    // overwrites.
    void cleanup() { window.reset(); }

    // The expected places are in twips and go through forms::twipsRect before they are compared
    // with the pixel geometry.
    void controlsStandInTheirPlaces() {
        open();
        QCOMPARE(window->windowTitle(), QStringLiteral("Set Sweep Parameters"));
        QCOMPARE(window->size(), forms::twipsRect(0, 0, 6708, 4704).size());
        struct Row {
            const char* name;
            const char* caption;
            QRect twips;
        };
        // The option names skip 8 and 9, and the number in the name is also the sweep index and
        // the place in sweepRanges. Option10 and Option11 carry the same caption; the Greek
        // letters in Label4 and Label5 tell them apart. The boxes and the two unit labels are
        // empty here because the default case has no sweep selected.
        const Row rows[] = {
            {"Label1", "Select parameter to sweep ...", {1680, 240, 3030, 285}},
            {"Option1", "None", {600, 600, 2700, 315}},
            {"Option2", "Line Length L", {600, 960, 2700, 315}},
            {"Option3", "Line Height h", {600, 1320, 2700, 315}},
            {"Option4", "Line Radius a", {600, 1680, 2700, 315}},
            {"Option5", "Duxel Observation Point zo", {600, 2040, 2700, 315}},
            {"Option6", "Load #1 Resistance R1", {600, 2400, 2700, 315}},
            {"Option7", "Load #2 Resistance R2", {3360, 600, 2700, 312}},
            {"Option10", "Angle of Incidence", {3360, 960, 2700, 312}},
            {"Option11", "Angle of Incidence", {3360, 1320, 2700, 312}},
            {"Option12", "Polarization Angle", {3360, 1680, 2700, 312}},
            {"Option13", "Earth Conductivity", {3360, 2040, 2700, 312}},
            {"Option14", "Rel. Earth Dielectric Constant", {3360, 2340, 2700, 480}},
            {"Label4", "\u03c8", {6120, 960, 252, 252}},
            {"Label5", "\u03c6", {6120, 1320, 252, 252}},
            {"Label6", "\u03b1", {6120, 1680, 252, 252}},
            {"Label7", "\u03c3", {6120, 2040, 252, 252}},
            {"Label8", "\u03b5", {6108, 2352, 252, 252}},
            {"Label9", "Minimum value", {600, 2880, 1548, 240}},
            {"Label10", "Maximum value", {2520, 2880, 1608, 240}},
            {"Label11", "No. of points", {4560, 2880, 1320, 240}},
            {"Text1", "", {840, 3216, 1095, 285}},
            {"Text2", "", {2760, 3240, 1095, 285}},
            {"Text3", "", {4668, 3252, 1095, 285}},
            {"Label12", "", {840, 3600, 696, 192}},
            {"Label13", "", {2880, 3600, 696, 192}},
            {"Command1", "Cancel", {3180, 3972, 1068, 360}},
            {"Finished", "Finished", {4680, 3960, 1080, 360}},
        };
        for (const Row& r : rows) {
            QWidget* w = control(QLatin1String(r.name));
            QVERIFY2(w, r.name);
            QCOMPARE(w->geometry(), forms::twipsRect(r.twips.x(), r.twips.y(), r.twips.width(), r.twips.height()));
            QString caption;
            // QAbstractButton covers both the radio buttons and the push buttons. The last branch
            // takes whatever remains to be a line edit, so a row for another kind of control needs
            // a branch of its own.
            if (auto* b = qobject_cast<QAbstractButton*>(w)) caption = b->text();
            else if (auto* l = qobject_cast<QLabel*>(w)) caption = l->text();
            else caption = qobject_cast<QLineEdit*>(w)->text();
            QCOMPARE(caption, QString::fromUtf8(r.caption));
        }
        // Counts the real radio buttons, so an option added to the window without a change of
        // sweepOptionCount shows up here.
        QCOMPARE(window->findChildren<QRadioButton*>().size(), sweepOptionCount);
    }

    void loadingShowsTheSweepIndexsValues_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("unit");
        QTest::newRow("none") << 1 << "Option1" << QStringList{"", "", ""} << "";
        // With nothing stored, the current value fills both the minimum and the maximum, and the
        // count is 1.
        QTest::newRow("L, nothing stored") << 2 << "Option2" << QStringList{"5", "5", "1"} << "(meters)";
        QTest::newRow("zo, nothing stored") << 5 << "Option5" << QStringList{".8", ".8", "1"} << "(meters)";
        QTest::newRow("sigma, nothing stored") << 13 << "Option13" << QStringList{"1000000", "1000000", "1"} << "(S/m)";
        QTest::newRow("eps, nothing stored") << 14 << "Option14" << QStringList{"1", "1", "1"} << "(rel.)";
        QTest::newRow("R1, stored as typed") << 6 << "Option6" << QStringList{"1.50", "20", "3"} << "(Ohms)";
        // The stored range is -5, empty and 2, yet 0, 0 and 1 are shown: an empty maximum makes
        // the whole entry count as not stored.
        QTest::newRow("phi, maximum stored empty") << 11 << "Option11" << QStringList{"0", "0", "1"} << "(deg)";
        QTest::newRow("h, a text read from a file")
            << 3 << "Option3" << QStringList{"2.0E0", "2.0E0", "1"} << "(meters)";
    }
    void loadingShowsTheSweepIndexsValues() {
        QFETCH(int, index);
        QFETCH(QString, selected);
        QFETCH(QStringList, shown);
        QFETCH(QString, unit);
        state.sweepIndex = index;
        // These two ranges and the text for h are set for every row, but only the rows with index
        // 6, 11 and 3 show them. They must be in place before open(), which loads them.
        state.sweepRanges[6] = {QStringLiteral("1.50"), QStringLiteral("20"), QStringLiteral("3")};
        state.sweepRanges[11] = {QStringLiteral("-5"), QString(), QStringLiteral("2")};
        state.parameter(CaseParameter::h) = CaseValue::text(QStringLiteral("2.0E0"));
        open();
        QVERIFY(control<QRadioButton>(selected)->isChecked());
        QCOMPARE(window->selectedSweepIndex(), index);
        QCOMPARE(boxes(), shown);
        QCOMPARE(control<QLabel>("Label12")->text(), unit);
        QCOMPARE(control<QLabel>("Label13")->text(), unit);
    }

    void clickingAnOptionShowsItsOwnValues() {
        state.sweepRanges[7] = {QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("4")};
        open();
        click("Option7");
        QCOMPARE(boxes(), (QStringList{"10", "100", "4"}));
        QTest::keyClicks(box("Text3"), QStringLiteral("9"));  // typed, not accepted
        click("Option10");
        QCOMPARE(boxes(), (QStringList{"45", "45", "1"}));
        QCOMPARE(control<QLabel>("Label12")->text(), QStringLiteral("(deg)"));
        // Going back to Option7 shows the stored 4 and not the typed 9, because an option fills
        // the boxes from the state and leaving it does not save what was typed.
        click("Option7");
        QCOMPARE(boxes(), (QStringList{"10", "100", "4"}));
        click("Option1");
        QCOMPARE(boxes(), (QStringList{"", "", ""}));
        QCOMPARE(control<QLabel>("Label13")->text(), QString());
        // Changing the option runs no checks, even with half-edited boxes.
        QVERIFY(fakes.messages.calls.isEmpty());
    }

    void finishedChecksThenStores_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("message");  // empty: stored and unloaded
        const QString range = sweepRangeMessage, count = sweepCountMessage;
        // The range check refuses only a maximum below the minimum, so equal ends pass.
        QTest::newRow("equal ends") << "Option2" << QStringList{"5", "5", "3"} << "";
        QTest::newRow("maximum below minimum") << "Option2" << QStringList{"5", "4", "3"} << range;
        // The count need not be whole: 0.5 passes, while 00 and an empty text, which both amount
        // to zero, are refused.
        QTest::newRow("fractional count") << "Option6" << QStringList{"1", "2", "0.5"} << "";
        QTest::newRow("count typed 00") << "Option6" << QStringList{"1", "2", "00"} << count;
        QTest::newRow("empty count") << "Option6" << QStringList{"1", "2", ""} << count;
        QTest::newRow("both wrong: the range first") << "Option6" << QStringList{"3", "2", ""} << range;
        QTest::newRow("empty maximum, empty minimum") << "Option3" << QStringList{"", "", "2"} << "";
        // An empty box is compared as 0. With a minimum of -1 the empty maximum is therefore the
        // larger and passes; with a minimum of 1 in the next row it is the smaller and fails.
        QTest::newRow("empty maximum, negative minimum") << "Option11" << QStringList{"-1", "", "2"} << "";
        QTest::newRow("empty maximum, positive minimum") << "Option3" << QStringList{"1", "", "2"} << range;
        // Two empty ends compare as 0 and 0, so the range passes and it is the empty count that
        // gets the message.
        QTest::newRow("None with empty boxes") << "Option1" << QStringList{"", "", ""} << count;
        QTest::newRow("texts kept as typed") << "Option12" << QStringList{"-1.50", "2.", "3.0"} << "";
    }
    void finishedChecksThenStores() {
        QFETCH(QString, option);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        const SweepRangeTexts earlier{QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")};
        // Every entry starts with a recognisable range, so an entry left alone after a failed
        // check can be told from one that was overwritten or cleared.
        for (SweepRangeTexts& r : state.sweepRanges) r = earlier;
        open();
        control<QRadioButton>(option)->click();
        fill(typed[0], typed[1], typed[2]);
        click("Finished");
        const int index = window->selectedSweepIndex();
        QCOMPARE(state.sweepIndex, index);  // in force whatever the checks found
        if (message.isEmpty()) {
            QVERIFY(fakes.messages.calls.isEmpty());
            QCOMPARE(state.sweepRanges[index], (SweepRangeTexts{typed[0], typed[1], typed[2]}));
            QVERIFY(!window->isVisible());
            QCOMPARE(window->result(), int(QDialog::Accepted));
        } else {
            // One message even when both checks would fail, as in the row with 3, 2 and an empty
            // count: the range is reported and the count is not.
            QCOMPARE(fakes.messages.calls.size(), 1);
            QCOMPARE(fakes.messages.calls[0].text, message);
            QCOMPARE(fakes.messages.calls[0].caption, QStringLiteral("Sweep Parameter Error"));
            QCOMPARE(fakes.messages.calls[0].style, 48);
            QCOMPARE(state.sweepRanges[index], earlier);
            QVERIFY(window->isVisible());
            click("Command1");  // Cancel after a failed check keeps the index
            QVERIFY(!window->isVisible());
            QCOMPARE(state.sweepIndex, index);
        }
    }

    void cancelStoresNothing() {
        state.sweepIndex = 4;
        open();
        click("Option7");
        fill(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"));
        click("Command1");
        QVERIFY(!window->isVisible());
        QCOMPARE(window->result(), int(QDialog::Rejected));
        // Clicking Option7 changed only the window's own selection. The index reaches the state
        // through Finished, so Cancel without it leaves 4.
        QCOMPARE(state.sweepIndex, 4);
        QCOMPARE(state.sweepRanges[7], SweepRangeTexts{});
    }

    void anEmptyMaximumReopensWithTheCurrentValue() {
        open();
        click("Option2");
        fill(QString(), QString(), QStringLiteral("4"));
        click("Finished");
        // The empty texts pass the checks as 0 and 0 and are stored as they are, together with the
        // count of 4.
        QCOMPARE(state.sweepRanges[2], (SweepRangeTexts{QString(), QString(), QStringLiteral("4")}));
        open();
        // Finished has set the sweep index to 2, so the new window starts on Option2. The empty
        // maximum makes it ignore the stored entry, count included, and show the current value
        // with a count of 1.
        QCOMPARE(boxes(), (QStringList{"5", "5", "1"}));
    }

    void minusOnlyForPhiAndAlphaAndNeverInTheCount() {
        open();
        // Which options take a minus comes from sweepOptions() itself, so this checks that the
        // boxes obey that table, not that the table is right.
        for (const SweepOption& o : sweepOptions()) {
            control<QRadioButton>(QLatin1String(o.name))->click();
            for (const char* name : {"Text1", "Text2", "Text3"}) {
                box(name)->clear();
                fakes.beeper.beeps = 0;
                // A refused minus costs one beep and leaves just the 2; an accepted one gives -2
                // without a beep.
                QTest::keyClicks(box(name), QStringLiteral("-2"));
                const bool accepted = o.minusAccepted && QByteArray(name) != "Text3";
                QVERIFY2(box(name)->text() == (accepted ? "-2" : "2"), qPrintable(QLatin1String(o.name) + name));
                QCOMPARE(fakes.beeper.beeps, accepted ? 0 : 1);
            }
        }
    }

    void keysOutsideTheRulesAreRefusedWithABeep() {
        open();
        click("Option12");
        for (const char* name : {"Text1", "Text2", "Text3"}) {
            box(name)->setText(QStringLiteral("12"));
            box(name)->setFocus();
            fakes.beeper.beeps = 0;
            // Six characters here, three Ctrl combinations and Escape make the ten beeps expected
            // below. Copy, paste and cut count as refused keys too.
            for (const char* key : {"e", "E", "+", ",", " ", "a"}) QTest::keyClicks(box(name), QLatin1String(key));
            for (Qt::Key key : {Qt::Key_C, Qt::Key_V, Qt::Key_X}) QTest::keyClick(box(name), key, Qt::ControlModifier);
            QTest::keyClick(box(name), Qt::Key_Escape);
            QCOMPARE(fakes.beeper.beeps, 10);
            // The box selects its text on taking the focus, so End first drops the selection;
            // otherwise Backspace would clear the box. From 12 this leaves 1, and .5 then makes
            // 1.5, which also proves that the refused keys changed nothing.
            QTest::keyClick(box(name), Qt::Key_End);
            QTest::keyClick(box(name), Qt::Key_Backspace);
            QTest::keyClicks(box(name), QStringLiteral(".5"));
            QCOMPARE(box(name)->text(), QStringLiteral("1.5"));
            QCOMPARE(fakes.beeper.beeps, 10);
        }
        // Escape normally closes a dialog, so a window still visible shows that the boxes kept the
        // key to themselves.
        QVERIFY(window->isVisible());
    }

    // Enter in a dialog normally presses its default button. The boxes must take the key first,
    // and both Return and the keypad's Enter are tried.
    void enterMovesTheFocusOnWithoutPressingFinished() {
        open();
        click("Option2");
        box("Text1")->setFocus();
        QTest::keyClick(box("Text1"), Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("Text2"));
        QTest::keyClick(box("Text2"), Qt::Key_Enter);
        QCOMPARE(focusName(), QStringLiteral("Text3"));
        QTest::keyClick(box("Text3"), Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("Finished"));
        QCOMPARE(fakes.beeper.beeps, 0);
        QVERIFY(window->isVisible());
        // Nothing stored and the window still open: the Enter in Text3 gave the focus to Finished
        // without pressing it.
        QCOMPARE(state.sweepRanges[2], SweepRangeTexts{});
        QCOMPARE(boxes(), (QStringList{"5", "5", "1"}));
        // Enter on Finished presses it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QCOMPARE(state.sweepRanges[2],
                 (SweepRangeTexts{QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("1")}));
        QVERIFY(fakes.messages.calls.isEmpty());
    }

    void aBoxSelectsItsFirstTenCharacters() {
        state.sweepIndex = 2;
        // Twelve characters, two more than are selected, so the limit can be seen; the 1 in the
        // third box shows that a shorter text is selected whole.
        state.sweepRanges[2] = {QStringLiteral("123456789012"), QStringLiteral("123456789012"), QStringLiteral("1")};
        open();
        box("Text2")->setFocus(Qt::MouseFocusReason);
        QCOMPARE(box("Text2")->selectionStart(), 0);
        QCOMPARE(box("Text2")->selectedText(), QStringLiteral("1234567890"));
        QTest::keyClick(box("Text2"), Qt::Key_Return);
        QCOMPARE(box("Text3")->selectedText(), QStringLiteral("1"));
    }

    void menuItemOpensTheWindowModalAndUnloadsIt() {
        Mainmenu main(fakes.services(), QString());
        main.state().applyDefaultCase();
        main.state().sweepIndex = 10;
        QString seen;
        int windowsDuring = 0;
        // Must be scheduled before trigger(), which does not return until the modal window closes.
        // The timer fires inside that window's event loop and presses Finished there; without it
        // the test would wait for ever.
        QTimer::singleShot(0, this, [&] {
            auto* sweep = qobject_cast<SweepWindow*>(QApplication::activeModalWidget());
            if (!sweep) return;
            windowsDuring = int(main.findChildren<SweepWindow*>().size());
            seen = sweep->findChild<QLineEdit*>(QStringLiteral("Text1"))->text();
            sweep->findChild<QLineEdit*>(QStringLiteral("Text3"))->setText(QStringLiteral("2"));
            sweep->findChild<QPushButton*>(QStringLiteral("Finished"))->click();
        });
        main.findChild<QAction*>(QStringLiteral("sweepdat"))->trigger();
        // Stays 0 if the lambda found no sweep window, so this line also proves that the lambda
        // did its work.
        QCOMPARE(windowsDuring, 1);
        QCOMPARE(seen, QStringLiteral("45"));
        // The result lands in the main window's state, not in the fixture's: 45 twice as loaded
        // and the count of 2 set by the lambda.
        QCOMPARE(main.state().sweepRanges[10], (SweepRangeTexts{"45", "45", "2"}));
        QVERIFY(main.findChildren<SweepWindow*>().isEmpty());  // unloaded
    }
};

DUXEL_REGISTER_TEST(SweepWindowTest);
#include "sweep_window_test.moc"
