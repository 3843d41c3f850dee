// Case parameter editing driven through real key and mouse events on a shown
// main window: the default case, the one-value edit, the data tabs, the key
// rules, and the stores on focus-out and before commands.
#include "case_editing.h"
#include "mainmenu.h"
#include "service_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOption>
#include <QTabWidget>
#include <QTest>

using namespace duxel;
using namespace duxel::driver;
using duxel::test::focusName;

namespace {

// Records the hooks that belong to other windows, and the case a run would see.
class EditedMainmenu : public Mainmenu {
public:
    using Mainmenu::Mainmenu;
    // Only counted, so a test can tell that the waveform hot-spot called it without opening
    // another window.
    void DefineWaveforms() override { ++waveformWindows; }
    // Copies the case at the moment the run is called. A store that came after the call would
    // therefore be missing from runSaw, which is how the tests prove the order of store and run.
    void RunComputation() override { runSaw = state().caseParameters; }
    int waveformWindows = 0;
    // Empty until a run is called, so a test checks it before reading the values.
    std::optional<std::array<CaseValue, caseParameterCount>> runSaw;
};

CaseValue num(double x) { return CaseValue::number(x); }

// Taken from a fresh DriverState rather than from literals, so comparisons against it follow
// applyDefaultCase if the default case changes.
const std::array<CaseValue, caseParameterCount> defaultCase() {
    DriverState s;
    s.applyDefaultCase();
    return s.caseParameters;
}

}  // namespace

// Every test function, and every data row of one, gets its own window and fakes through init and
// cleanup. No test may rely on values, focus or beeps left by another.
class CaseEditingTest : public QObject {
    Q_OBJECT

    forms::FakeServices fakes;
    // Declared after fakes, so it is also destroyed first: the window is built on services that
    // the fakes hand out.
    std::unique_ptr<EditedMainmenu> window;

    template <class T = QWidget> T* control(const QString& name) { return test::control<T>(window.get(), name); }
    QLineEdit* box(const QString& name) { return test::box(window.get(), name); }
    CaseValue& parameter(CaseParameter p) { return window->state().parameter(p); }
    // The number completes the control name, so clickHotSpot(6) clicks Image6.
    void clickHotSpot(int n) { test::click(window.get(), QStringLiteral("Image%1").arg(n)); }
    void defineData() { control<QAction>(QStringLiteral("define"))->trigger(); }

private slots:
    // The default case is set before the window is shown, so each test starts from known values.
    // The wait matters because focus widgets and focus-out events need an active window. If it
    // fails, Qt Test skips the test function and goes on to cleanup.
    void init() {
        fakes = {};
        window = std::make_unique<EditedMainmenu>(fakes.services(), QString());
        window->SetDefaultCase();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // Drops the window before the next init replaces the fakes it was built on.
    void cleanup() { window.reset(); }

    // Parameter 0 is first spoiled with the text 12, so the 5 seen in Text3 can only come from
    // Command5 restoring the default case.
    void defaultCaseShownInTheTabs() {
        window->state().caseParameters[0] = CaseValue::text(QStringLiteral("12"));
        QTest::mouseClick(control<QPushButton>(QStringLiteral("Command5")), Qt::LeftButton);
        defineData();
        // Sigma stands in Text41 as 1000000, while the one-value box shows the same default as
        // 1.00e+06. The pattern belongs to Text1 and not to the tabs.
        const std::pair<const char*, const char*> shown[] = {
            {"Text3", "5"},   {"Text5", ".8"},       {"Text7", ".15"}, {"Text9", "20"},
            {"Text11", "20"}, {"Text41", "1000000"}, {"Text42", "1"},  {"Text18", "45"},
            {"Text20", "0"},  {"Text13", "0"},       {"Text15", ".8"}};  // the run time's number text: no 0 before the
                                                                         // point
        for (auto [name, text] : shown) QCOMPARE(box(name)->text(), QLatin1String(text));
        QVERIFY(window->caseTabs().isVisible());
        QVERIFY(control(QStringLiteral("Command6"))->isVisible());
        QCOMPARE(window->caseTabs().currentIndex(), 0);
        QCOMPARE(focusName(), QStringLiteral("Text3"));
        QCOMPARE(box("Text3")->selectedText(), QStringLiteral("5"));
    }

    // Checks the layout without opening the tabs by Define Data: each box must be a child of its
    // page, with its label ending left of it.
    void boxesStandOnTheirPagesWithTheirLabels() {
        struct Row {
            const char* box;
            int page;
            const char* label;
            const char16_t* letter;
        };
        // The page is the zero-based tab index. A null letter means that no separate Letter label
        // is checked for that box.
        const Row rows[] = {
            {"Text3", 0, "Line length  L  (in m) -->", nullptr},
            {"Text5", 0, "Line height  h  (in m) -->", nullptr},
            {"Text7", 0, "Line radius  a  (in cm) -->", nullptr},
            {"Text9", 1, "Load resistance R1 (in Ohms) -->", nullptr},
            {"Text11", 1, "Load resistance R2 (in Ohms) -->", nullptr},
            {"Text41", 2, "Earth conductivity (in S/m ) -->", nullptr},
            {"Text42", 2, "Relative dielectric constant  -->", u"\u03b5"},
            {"Text18", 3, "Vertical angle     -->", u"\u03c8"},
            {"Text20", 3, "Azimuthal angle     -->", u"\u03c6"},
            {"Text13", 3, "Polarization angle     -->", u"\u03b1"},
            {"Text15", 4, "zo  -->", nullptr},
        };
        for (const Row& r : rows) {
            const QString name = QLatin1String(r.box);
            QCOMPARE(box(name)->parentWidget(), window->caseTabs().widget(r.page));
            auto* label = control<QLabel>(name + QStringLiteral("Label"));
            QCOMPARE(label->text(), QLatin1String(r.label));
            // Both positions are relative to the parent widget, so they compare directly for a
            // label and a box on the same page. The box name is printed on failure, since the loop
            // has no data rows.
            QVERIFY2(label->geometry().right() < box(name)->x(), r.box);
            if (r.letter)
                QCOMPARE(control<QLabel>(name + QStringLiteral("Letter"))->text(), QString::fromUtf16(r.letter));
        }
        QCOMPARE(control<QLabel>(QStringLiteral("Page1Note"))->parentWidget(), window->caseTabs().widget(1));
        QCOMPARE(control<QLabel>(QStringLiteral("Page1Note"))->text(),
                 QStringLiteral("For a matched load impedance, set the load resistance to a negative value."));
        QCOMPARE(control<QLabel>(QStringLiteral("Page4Note"))->text(),
                 QStringLiteral("Location of observation point along the vertical duxel at load #2"));
    }

    void everyHotSpotOpensItsParameter() {
        struct Row {
            int image;
            const char* key;
            const char* caption;
            const char* shown;
        };
        // Image7 is left out because it opens the waveform window and no parameter. Images 2 and 8
        // both lead to h.
        const Row rows[] = {
            {1, "r2", "Load resistance R2 (in Ohms):", "20"},
            {2, "h", "Line height h (in m):", ".8"},
            {3, "xl", "Line length L (in m):", "5"},
            {4, "zo", "Observation location Zo ( in m):", ".8"},
            {5, "r1", "Load resistance R1 (in Ohms):", "20"},
            {6, "sigma", "Earth conductivity (in S/m):", "1.00e+06"},
            {8, "h", "Line height h (in m):", ".8"},
            {9, "eps", "Relative dielectric constant:", "1"},
            {10, "psi", "Elevation angle of incidence (in deg.):", "45"},
            {11, "phi", "Aximuthal angle of incidence (in deg.):", "0"},
            {12, "a", "Conductor radius (in cm):", ".15"},
            {13, "alpha", "Polarization angle (in deg.):", "0"},
        };
        for (const Row& r : rows) {
            // From the second row on, the click arrives while the previous edit is still open, so
            // this loop also covers moving straight from one parameter to the next.
            clickHotSpot(r.image);
            QCOMPARE(window->selectedParameter(), QLatin1String(r.key));
            QCOMPARE(box("Text1")->text(), QLatin1String(r.shown));
            QCOMPARE(box("Text1")->selectedText(), QLatin1String(r.shown));
            QCOMPARE(focusName(), QStringLiteral("Text1"));
            QVERIFY(box("Text1")->isVisible());
            QVERIFY(control(QStringLiteral("Label1"))->isVisible());
            QCOMPARE(control<QLabel>(QStringLiteral("Label1"))->text(), QLatin1String(r.caption));
        }
        // Sigma is the delicate one: it was displayed as 1.00e+06 and still has to compare equal
        // to the default 1000000 after its edit has ended.
        QCOMPARE(window->state().caseParameters, defaultCase());  // nothing typed, nothing changed
        QCOMPARE(fakes.beeper.beeps, 0);
    }

    // Each row gives the hot-spot, the keys typed, the index of the parameter that must change,
    // its new number and the count of refused keys.
    void oneValueEditStoresOnEnter_data() {
        QTest::addColumn<int>("image");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("beeps");
        // The column holds an int, which the test uses directly as an index into caseParameters.
        const auto p = [](CaseParameter c) { return static_cast<int>(c); };
        QTest::newRow("Image6 sigma") << 6 << "2000000" << p(CaseParameter::sigma) << 2e6 << 0;
        QTest::newRow("Image2 h") << 2 << "1.25" << p(CaseParameter::h) << 1.25 << 0;
        QTest::newRow("Image8 h") << 8 << "3" << p(CaseParameter::h) << 3.0 << 0;
        QTest::newRow("Image1 r2 negative") << 1 << "-50" << p(CaseParameter::R2) << -50.0 << 0;
        QTest::newRow("Image5 r1 negative") << 5 << "-1" << p(CaseParameter::R1) << -1.0 << 0;
        QTest::newRow("Image11 phi negative") << 11 << "-30" << p(CaseParameter::phi) << -30.0 << 0;
        QTest::newRow("Image13 alpha negative") << 13 << "-90" << p(CaseParameter::alpha) << -90.0 << 0;
        // The minus is refused with one beep and the digits after it still pass, so -30 leaves 30
        // in the box and stores 30.
        QTest::newRow("Image10 psi refuses minus") << 10 << "-30" << p(CaseParameter::psi) << 30.0 << 1;
        QTest::newRow("Image4 zo refuses minus") << 4 << "-.5" << p(CaseParameter::zo) << 0.5 << 1;
        // Only the e is dropped: 1e3 becomes the text 13 and stores 13, not 1000.
        QTest::newRow("Image6 sigma refuses e") << 6 << "1e3" << p(CaseParameter::sigma) << 13.0 << 1;
        QTest::newRow("Image3 empty stores 0") << 3 << "" << p(CaseParameter::L) << 0.0 << 0;
        // Both points are accepted without a beep. The conversion then reads the text up to the
        // second point, so 1.2.3 stores 1.2.
        QTest::newRow("Image12 two points") << 12 << "1.2.3" << p(CaseParameter::a) << 1.2 << 0;
    }
    void oneValueEditStoresOnEnter() {
        QFETCH(int, image);
        QFETCH(QString, typed);
        QFETCH(int, parameter);
        QFETCH(double, stored);
        QFETCH(int, beeps);
        clickHotSpot(image);
        // For the row with nothing typed, this key alone empties the box. Without it the old value
        // would still be there when Enter is pressed.
        QTest::keyClick(box("Text1"), Qt::Key_Backspace);  // the selected text goes
        QTest::keyClicks(box("Text1"), typed);
        QTest::keyClick(box("Text1"), Qt::Key_Return);
        QCOMPARE(window->state().caseParameters[parameter], num(stored));
        QCOMPARE(fakes.beeper.beeps, beeps);
        QCOMPARE(focusName(), QStringLiteral("Picture1"));
        QVERIFY(!box("Text1")->isVisible());
        QVERIFY(!control(QStringLiteral("Label1"))->isVisible());
        QCOMPARE(window->selectedParameter(), QString());
    }

    // No Backspace is sent here: the hot-spot click selected the old text, so the first digit has
    // to replace it.
    void typingReplacesTheSelectedText() {
        clickHotSpot(6);
        QTest::keyClicks(box("Text1"), QStringLiteral("2000000"));
        QCOMPARE(box("Text1")->text(), QStringLiteral("2000000"));
        QTest::keyClick(box("Text1"), Qt::Key_Enter);  // the keypad's Enter as well
        QCOMPARE(parameter(CaseParameter::sigma), num(2e6));
    }

    // Only Text20 and Text13 take a minus in the tabs. The load resistances differ by place: Text1
    // accepts a minus for r1 and r2, while their tab boxes Text9 and Text11 refuse it.
    void minusAcceptedOnlyWherePermitted_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        for (const ParameterBox& b : parameterBoxes()) {
            const bool accepted = QLatin1String(b.name) == QLatin1String("Text20") ||
                                  QLatin1String(b.name) == QLatin1String("Text13");
            QTest::newRow(b.name) << QString::fromLatin1(b.name) << accepted;
        }
    }
    void minusAcceptedOnlyWherePermitted() {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        defineData();
        const ParameterBox* row = parameterBox(name);
        // The page has to be in front before setFocus, since a widget on a hidden page cannot take
        // the focus.
        window->caseTabs().setCurrentIndex(row->page);
        box(name)->setFocus();
        box(name)->clear();
        QTest::keyClicks(box(name), QStringLiteral("-7"));
        QCOMPARE(box(name)->text(), accepted ? QStringLiteral("-7") : QStringLiteral("7"));
        QCOMPARE(fakes.beeper.beeps, accepted ? 0 : 1);
        QTest::keyClick(box(name), Qt::Key_Tab);  // leaving the box stores it at once
        // With the minus refused, the 7 alone is stored, so the expected number follows the same
        // flag as the text.
        QCOMPARE(parameter(row->parameter), num(accepted ? -7 : 7));
    }

    void exponentSignAndCommaRefusedEverywhere() {
        // Text1 first: the pages, once shown, lie over most hot-spots.
        clickHotSpot(1);  // r2: "-" would pass, these not
        QStringList names{QStringLiteral("Text1")};
        for (const ParameterBox& b : parameterBoxes()) names << QLatin1String(b.name);
        for (const QString& name : names) {
            if (name != QLatin1String("Text1")) {
                // Needed once, on the first tab box; afterwards the tabs stay open and only the
                // page changes.
                if (!window->caseTabs().isVisible()) defineData();
                window->caseTabs().setCurrentIndex(parameterBox(name)->page);
                box(name)->setFocus();
            }
            // setText bypasses the key rules, so the starting text causes no beep. The cursor then
            // goes to the end with nothing selected, so a key wrongly let through would append to
            // 12 instead of replacing it.
            box(name)->setText(QStringLiteral("12"));
            box(name)->end(false);
            fakes.beeper.beeps = 0;
            // Six refused keys must give exactly six beeps, which is why the count is set back to
            // 0 for each box.
            for (const char* key : {"e", "E", "+", ",", " ", "a"}) QTest::keyClicks(box(name), QLatin1String(key));
            QCOMPARE(box(name)->text(), QStringLiteral("12"));
            QVERIFY2(fakes.beeper.beeps == 6, qPrintable(name));
        }
    }

    // The key rules look at what is typed, not at what the box already holds. The e from the sigma
    // pattern stays, and the added 0 turns the exponent 06 into 060, so 1e60 is stored.
    void textWithExponentKeepsIt() {
        clickHotSpot(6);  // shows 1.00e+06
        QTest::keyClick(box("Text1"), Qt::Key_End);
        QTest::keyClicks(box("Text1"), QStringLiteral("0"));  // 1.00e+060
        QTest::keyClick(box("Text1"), Qt::Key_Return);
        QCOMPARE(parameter(CaseParameter::sigma), num(1e60));
        QCOMPARE(fakes.beeper.beeps, 0);
    }

    // Starts on Text3, where Define Data puts the focus, and notes the focused control and the
    // page after each Enter. The step from Text7/0 to Text9/1 shows that the page turns along with
    // the focus.
    void enterMovesThroughThePages() {
        defineData();
        QStringList path;
        for (int i = 0; i < parameterBoxCount; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            path << QStringLiteral("%1/%2").arg(focusName()).arg(window->caseTabs().currentIndex());
        }
        const QStringList expected{"Text5/0",  "Text7/0",  "Text9/1",  "Text11/1", "Text41/2",  "Text42/2",
                                   "Text18/3", "Text20/3", "Text13/3", "Text15/4", "Command6/4"};
        QCOMPARE(path, expected);
        QCOMPARE(fakes.beeper.beeps, 0);
        QVERIFY(window->caseTabs().isVisible());  // Enter on the last box moves to Finished without accepting
        // Enter took the focus out of every box on the way, so each was stored again and must
        // still equal its default.
        QCOMPARE(window->state().caseParameters, defaultCase());
        // The focus is drawn on Finished, and Enter there presses it.
        QStyleOptionButton look;
        // initFrom reads the button's present state. Both flags are checked because many styles
        // draw the focus frame only when the keyboard-focus flag is set too.
        look.initFrom(control(QStringLiteral("Command6")));
        QVERIFY(look.state & QStyle::State_HasFocus && look.state & QStyle::State_KeyboardFocusChange);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!window->caseTabs().isVisible());
        QVERIFY(!control(QStringLiteral("Command6"))->isVisible());
    }

    // Covers a text longer than ten characters, one of exactly ten, a shorter one and an empty
    // one. Text3 gets its focus from Define Data, Text42 by Tab.
    void focusSelectsTheFirstTenCharacters() {
        const std::pair<const char*, const char*> cases[] = {
            {"123456789012345", "1234567890"}, {"1234567890", "1234567890"}, {"42", "42"}, {"", ""}};
        for (auto [held, selected] : cases) {
            // Held as text, so the box shows it unchanged: 123456789012345 appears in full and
            // only 1234567890 is selected.
            parameter(CaseParameter::L) = CaseValue::text(QLatin1String(held));
            defineData();
            QCOMPARE(box("Text3")->text(), QLatin1String(held));
            QCOMPARE(box("Text3")->selectedText(), QLatin1String(selected));
            // QLineEdit reports -1 when nothing is selected, which is the case for the empty text.
            QCOMPARE(box("Text3")->selectionStart(), *held ? 0 : -1);
            // Tab into a box selects all by Qt's own rule; the first 10 characters win.
            box("Text42")->setText(QLatin1String(held));
            window->caseTabs().setCurrentIndex(2);
            box("Text41")->setFocus();
            QTest::keyClick(box("Text41"), Qt::Key_Tab);
            QCOMPARE(focusName(), QStringLiteral("Text42"));
            QCOMPARE(box("Text42")->selectedText(), QLatin1String(selected));
        }
    }

    void eachBoxStoresWhenItLosesTheFocus() {
        defineData();
        window->caseTabs().setCurrentIndex(1);
        box("Text9")->setFocus();
        QTest::keyClicks(box("Text9"), QStringLiteral("35"));
        QCOMPARE(parameter(CaseParameter::R1), num(20));  // not yet
        // A real click on the neighbouring box moves the focus, and that focus-out stores the 35.
        QTest::mouseClick(box("Text11"), Qt::LeftButton);
        QCOMPARE(parameter(CaseParameter::R1), num(35));
        // An emptied box stores 0.
        box("Text11")->selectAll();
        QTest::keyClick(box("Text11"), Qt::Key_Backspace);
        QTest::keyClick(box("Text11"), Qt::Key_Return);
        QCOMPARE(parameter(CaseParameter::R2), num(0));
        QCOMPARE(fakes.beeper.beeps, 0);
        // A Ctrl letter types a control character: refused with a beep, so no
        // paste can put a letter into a box.
        QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
        // Enter has already moved the focus on from Text11. The key still reaches it, because
        // QTest sends the event to the widget it is given.
        QTest::keyClick(box("Text11"), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box("Text11")->text(), QString());
        QCOMPARE(fakes.beeper.beeps, 1);
    }

    // Finished works on all the boxes, not only on those visited: Text3 alone had the focus here,
    // yet all the held texts become numbers.
    void finishedConvertsEveryBoxToANumber() {
        // As a case file read leaves them: texts, one of them no number, one empty.
        const char* held[caseParameterCount] = {"5.0", "abc", "",  " 7",       "1.5e3", "-20",
                                                "45",  "1E2", "0", "1.00e+06", "2x"};
        for (int i = 0; i < caseParameterCount; ++i)
            window->state().caseParameters[i] = CaseValue::text(QLatin1String(held[i]));
        defineData();
        QCOMPARE(box("Text3")->text(), QStringLiteral("5.0"));
        QTest::mouseClick(control<QPushButton>(QStringLiteral("Command6")), Qt::LeftButton);
        // The number at the start of a text counts and the rest is dropped: 2x gives 2, a leading
        // blank is skipped, 1.5e3 gives 1500, and abc and the empty text give 0.
        const std::array<CaseValue, caseParameterCount> expected{
            num(5), num(0), num(0), num(7), num(1500), num(-20), num(45), num(100), num(0), num(1e6), num(2)};
        QCOMPARE(window->state().caseParameters, expected);
        QVERIFY(!window->caseTabs().isVisible());
        QVERIFY(!control(QStringLiteral("Command6"))->isVisible());
    }

    void defaultRestoresTheDefaultState_data() {
        QTest::addColumn<QString>("from");
        QTest::newRow("Command5") << "Command5";
        QTest::newRow("menu item default") << "default";
        QTest::newRow("called by a failed start-up read") << "call";
    }
    // Leaves as much unfinished as possible before the reset: an open tab set, a changed box, a
    // sweep index and an open one-value edit. All three ways of calling it must end in the same
    // state.
    void defaultRestoresTheDefaultState() {
        QFETCH(QString, from);
        defineData();
        QTest::keyClicks(box("Text3"), QStringLiteral("9"));  // typed, not yet stored
        window->state().sweepIndex = 7;
        clickHotSpot(6);
        QTest::keyClicks(box("Text1"), QStringLiteral("123"));  // an open edit
        // Triggering the action or calling the method moves no focus by itself, so the open 123
        // must be discarded by the reset and not stored over the default case.
        if (from == QLatin1String("default")) control<QAction>(from)->trigger();
        else if (from == QLatin1String("Command5")) QTest::mouseClick(control<QPushButton>(from), Qt::LeftButton);
        else window->SetDefaultCase();
        QCOMPARE(window->state().caseParameters, defaultCase());
        QCOMPARE(window->state().sweepIndex, sweepNone);
        QCOMPARE(box("Text1")->text(), QString());
        QVERIFY(!box("Text1")->isVisible());
        QVERIFY(!control(QStringLiteral("Label1"))->isVisible());
        QCOMPARE(window->selectedParameter(), QString());
        QVERIFY(!window->caseTabs().isVisible());
        QVERIFY(!control(QStringLiteral("Command6"))->isVisible());  // no Finished over the default case
        // Losing the focus later changes nothing.
        QTest::mouseClick(control(QStringLiteral("Picture1")), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(window->state().caseParameters, defaultCase());
    }

    // trigger() causes no focus change of its own, so the command has to store the open edit
    // itself before it acts.
    void menuCommandStoresTheOpenEditFirst() {
        clickHotSpot(3);
        QTest::keyClicks(box("Text1"), QStringLiteral("12"));
        control<QAction>(QStringLiteral("run"))->trigger();
        QVERIFY(window->runSaw);
        QCOMPARE((*window->runSaw)[0], num(12));
        QVERIFY(!box("Text1")->isVisible());
        QCOMPARE(window->selectedParameter(), QString());
        // Define Data shows what was typed in the one-value box.
        clickHotSpot(9);
        QTest::keyClicks(box("Text1"), QStringLiteral("4"));
        // The edit must be stored before the boxes are filled; in the other order Text42 would
        // still show the default 1.
        defineData();
        QCOMPARE(box("Text42")->text(), QStringLiteral("4"));
        // A parameter box being typed in is stored before the run as well.
        window->caseTabs().setCurrentIndex(3);
        box("Text18")->setFocus();
        QTest::keyClicks(box("Text18"), QStringLiteral("60"));
        control<QAction>(QStringLiteral("run"))->trigger();
        QCOMPARE((*window->runSaw)[static_cast<int>(CaseParameter::psi)], num(60));
    }

    // The order matters: the typed value has to go to the old parameter before the new one is
    // selected, or the 7 meant for L would end up in h.
    void hotSpotClickDuringAnEditKeepsTheTypedValue() {
        clickHotSpot(3);
        QTest::keyClicks(box("Text1"), QStringLiteral("7"));
        clickHotSpot(2);
        QCOMPARE(parameter(CaseParameter::L), num(7));
        QCOMPARE(window->selectedParameter(), QStringLiteral("h"));
        QCOMPARE(box("Text1")->text(), QStringLiteral(".8"));
        QCOMPARE(control<QLabel>(QStringLiteral("Label1"))->text(), QStringLiteral("Line height h (in m):"));
        // The same when the click comes without a focus change (called directly).
        QTest::keyClicks(box("Text1"), QStringLiteral("2"));
        // No mouse event and no focus-out take place here, so HotSpotClick has to store the open 2
        // into h by itself.
        window->HotSpotClick(12);
        QCOMPARE(parameter(CaseParameter::h), num(2));
        QCOMPARE(window->selectedParameter(), QStringLiteral("a"));
    }

    // Image7 ends the open edit with a store like any other hot-spot, but selects no parameter.
    // Label1 is therefore hidden with the old sigma caption still in it.
    void waveformHotSpotOpensTheWaveformWindowOnly() {
        clickHotSpot(6);
        QTest::keyClicks(box("Text1"), QStringLiteral("5"));
        clickHotSpot(7);
        QCOMPARE(window->waveformWindows, 1);
        QCOMPARE(parameter(CaseParameter::sigma), num(5));
        QVERIFY(!box("Text1")->isVisible());
        QCOMPARE(window->selectedParameter(), QString());
        QCOMPARE(control<QLabel>(QStringLiteral("Label1"))->text(), QStringLiteral("Earth conductivity (in S/m):"));
    }

    void windowLevelFocusChangesKeepTheEditOpen() {
        clickHotSpot(3);
        QTest::keyClicks(box("Text1"), QStringLiteral("8"));
        // Qt gives these reasons when a popup such as a menu takes the focus and when the window
        // becomes inactive. The user has not left the box in either case, so L must stay 5 and the
        // edit open.
        for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
            QFocusEvent out(QEvent::FocusOut, reason);
            QApplication::sendEvent(box("Text1"), &out);
            QCOMPARE(window->selectedParameter(), QStringLiteral("xl"));
            QCOMPARE(parameter(CaseParameter::L), num(5));
        }
        // This click takes the focus away for real, so the 8 is stored now. The point near the
        // corner opens no parameter, as the empty selection shows.
        QTest::mouseClick(control(QStringLiteral("Picture1")), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(parameter(CaseParameter::L), num(8));
        QCOMPARE(window->selectedParameter(), QString());
    }

    // A text that reads as a number is put into the pattern, so 2E6 shows as 2.00e+06; abc does
    // not and is shown as it is.
    void sigmaHeldAsTextShowsInThePattern() {
        const std::pair<const char*, const char*> cases[] = {
            {"2E6", "2.00e+06"}, {" 1000", "1.00e+03"}, {"abc", "abc"}};
        for (auto [held, shown] : cases) {
            parameter(CaseParameter::sigma) = CaseValue::text(QLatin1String(held));
            clickHotSpot(6);
            QCOMPARE(box("Text1")->text(), QLatin1String(shown));
            // Closes the edit before the next pass. Left open, it would be stored at the next
            // hot-spot click, over the text just put into sigma.
            QTest::keyClick(box("Text1"), Qt::Key_Return);
        }
        // Other parameters held as text show exactly as held.
        parameter(CaseParameter::h) = CaseValue::text(QStringLiteral("0.80"));
        clickHotSpot(2);
        QCOMPARE(box("Text1")->text(), QStringLiteral("0.80"));
    }
};

DUXEL_REGISTER_TEST(CaseEditingTest);

#include "case_editing_test.moc"
