// The waveform window driven through real key and mouse events on a shown,
// non-modal window: its defaults, the six buttons, the checks of OK with their
// messages, the key rules, the file OK writes, Cancel, and the modal showing
// from the main window.
#include "waveform_window.h"
#include "file_names.h"
#include "mainmenu.h"
#include "number_text.h"
#include "service_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cerrno>
#include <cstring>
#include <functional>

using namespace duxel;
using namespace duxel::driver;
using duxel::test::focusName;

namespace {

// A file that cannot be opened gives an empty list, the same as an empty file. The last newline
// adds no item, because empty parts are skipped: a header and two samples give three lines.
QStringList linesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The numbers of a sample line "t f".
std::pair<double, double> sampleOf(const QString& line) {
    // Runs of blanks count as one separator. value() returns an empty string past the end, so a
    // line that is too short does not index out of range here.
    const QStringList items = line.split(u' ', Qt::SkipEmptyParts);
    return {forms::textToNumber(items.value(0)), forms::textToNumber(items.value(1))};
}

// The caption shared by the refusals of t0, of the count and of values that give no waveform. A
// missing type, a bad time window and a failed write each have a caption of their own.
const char* const errorCaption = "Waveform Parameter Error";

}  // namespace

// Holds one window under test together with everything it works on. Members are destroyed in
// reverse order of declaration, so the window goes before the directory, the state and the fakes.
// Keep it declared last.
class WaveformWindowTest : public QObject {
    Q_OBJECT

    forms::FakeServices fakes;
    // The window is given this at construction and changes its case title on a successful OK, so
    // the tests read the result here. It has to outlive the window.
    DriverState state;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<WaveformWindow> window;

    template <class T = QWidget> T* control(const QString& name) { return test::control<T>(window.get(), name); }
    QLineEdit* box(const QString& name) { return test::box(window.get(), name); }
    QComboBox* count() { return control<QComboBox>(QStringLiteral("Combo1")); }
    void click(const QString& name) { test::click(window.get(), name); }
    // The numbers 1 to 6 are both the suffix of the button's name and the value of WaveformType,
    // which eachButtonSetsItsShape confirms for each button.
    void choose(int type) { click(QStringLiteral("MhCommand%1").arg(type)); }
    void ok() { click(QStringLiteral("Command1")); }
    QString waveformFile() const { return dir->filePath(QStringLiteral("einc.tim")); }

    // A newly loaded, shown window, as each showing gets one.
    void reopen() {
        // Only the messages start anew here, so message counts hold for one showing. The beep
        // count, the case title and a file already in the directory carry over; a test that loops
        // over reopen() resets those itself where they matter.
        fakes.messages.calls.clear();
        // The new window is built before the assignment destroys the previous one. It has no
        // parent, so the unique_ptr is its sole owner. The last argument is the directory in which
        // the tests then find einc.tim.
        window = std::make_unique<WaveformWindow>(fakes.services(), state, nullptr, dir->path());
        window->load();
        window->show();
        // Focus checks and key events need an active window, and activation arrives asynchronously
        // from the window system, hence the wait.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void type(const QString& name, const QString& keys) {
        // Replaces the content of a box by typed keys. The old text is cleared by program, which
        // sends no key events, so what remains afterwards is just what the box let through. The
        // keys are sent to this widget even if one of them moves the focus elsewhere.
        QWidget* target = control(name);
        target->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(target)) edit->clear();
        if (auto* combo = qobject_cast<QComboBox*>(target)) combo->clearEditText();
        QTest::keyClicks(target, keys);
    }
    // Lets the tables of cases name the count box like the line edits, although its text comes
    // from a combo box.
    QString text(const QString& name) {
        if (name == QLatin1String("Combo1")) return count()->currentText();
        return box(name)->text();
    }

private slots:
    void init() {
        // Runs before each test function. The state is filled before reopen(), because the window
        // receives it at construction. The title is a marker: a test that still finds it knows
        // that no waveform was accepted.
        fakes = {};
        state = {};
        state.caseTitle = QStringLiteral("Case as read");
        // A new directory for each test, so no einc.tim of an earlier test can satisfy or upset a
        // check. Replacing the old object removes its directory with the files in it.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        reopen();
    }
    void cleanup() {
        // Qt Test calls this after a failed test too. A simulated write failure left on by a test
        // that stopped early would otherwise make the following tests fail.
        platform::set_write_failure(0);
        window.reset();
    }

    void loadingSetsTheDefaults() {
        QCOMPARE(window->windowTitle(), QStringLiteral("Define Transient Waveform ..."));
        QCOMPARE(window->objectName(), QStringLiteral("waveform"));
        QStringList counts;
        for (int i = 0; i < count()->count(); ++i) counts << count()->itemText(i);
        QCOMPARE(counts, QStringList({"16384", "8192", "4096", "2048", "1024", "512", "256", "128", "64", "32"}));
        QCOMPARE(count()->currentText(), QStringLiteral("2048"));
        QCOMPARE(box("Text1")->text(), QStringLiteral("0"));
        QCOMPARE(box("Text2")->text(), QStringLiteral("1000"));
        // Before a button is pressed the boxes are hidden, but their captions are visible with
        // empty text. The two halves of a parameter row therefore differ here, while after a press
        // they are shown or hidden together.
        for (int i = 4; i <= 7; ++i) QVERIFY(!box(QStringLiteral("Text%1").arg(i))->isVisible());
        for (int i = 5; i <= 8; ++i) {
            QLabel* caption = control<QLabel>(QStringLiteral("Label%1").arg(i));
            QVERIFY(caption->isVisible());
            QCOMPARE(caption->text(), QString());
        }
        for (int i = 1; i <= 6; ++i) QVERIFY(!control(QStringLiteral("Image%1").arg(i))->isVisible());
        QCOMPARE(window->waveformType(), WaveformType::None);
        QCOMPARE(state.caseTitle, QStringLiteral("Case as read"));  // changed only by a written waveform
    }

    void controlsCarryTheirCaptions() {
        const std::pair<const char*, const char*> captions[] = {{"Label1", "Select Desired Waveform"},
                                                                {"Label11", "Equation"},
                                                                {"Label9", "  Time Window Parameters  "},
                                                                {"Label10", "  Waveform Parameters  "},
                                                                {"Label2", "Minimum Time (in ns)"},
                                                                {"Label3", "Maximum Time (in ns)"},
                                                                {"Label4", "No. of Points"},
                                                                {"MhCommand1", "Delta Function"},
                                                                {"MhCommand2", "Pulse Function"},
                                                                {"MhCommand3", "Single Exponential"},
                                                                {"MhCommand4", "Double Exponential"},
                                                                {"MhCommand5", "Damped Sine"},
                                                                {"MhCommand6", "Damped Cosine"},
                                                                {"Command1", "OK"},
                                                                {"Command2", "Cancel"}};
        // Whatever is not a label is cast to QAbstractButton without a check, which covers push
        // buttons and tool buttons alike. A name added to the table must therefore be a label or a
        // button.
        for (auto [name, caption] : captions) {
            QWidget* c = control(QLatin1String(name));
            const QString shown = qobject_cast<QLabel*>(c) ? static_cast<QLabel*>(c)->text()
                                                           : static_cast<QAbstractButton*>(c)->text();
            QCOMPARE(shown, QLatin1String(caption));
        }
        QFrame* panel = control<QFrame>(QStringLiteral("MhThreed1"));
        for (const char* inside : {"Label1", "MhCommand1", "MhCommand6", "Label11", "Image1", "Image6"})
            QCOMPARE(control(QLatin1String(inside))->parentWidget(), panel);
    }

    void layoutFollowsTheForm() {
        // geometry() is relative to the parent widget. The buttons, Label1, Label11 and the images
        // share the panel as parent, so they may be compared with each other, but not with
        // controls that lie directly in the window.
        auto at = [this](const char* name) { return control(QLatin1String(name))->geometry(); };
        // Three rows of two: Delta and Pulse, the exponentials, the damped shapes.
        for (int row = 0; row < 3; ++row) {
            // Row 0 compares buttons 1 and 2, row 1 buttons 3 and 4, row 2 buttons 5 and 6. The
            // temporary string behind qPrintable lives until the end of the statement, which is
            // long enough for the lookup.
            const QRect left = at(qPrintable(QStringLiteral("MhCommand%1").arg(2 * row + 1)));
            const QRect right = at(qPrintable(QStringLiteral("MhCommand%1").arg(2 * row + 2)));
            QCOMPARE(left.top(), right.top());
            // right() and bottom() of a QRect name the last pixel inside it. The strict comparison
            // thus allows neighbours that touch but none that share a pixel column.
            QVERIFY(left.right() < right.left());
            QVERIFY(at("Label1").bottom() < left.top());
            QVERIFY(left.bottom() < at("Label11").top());
        }
        QVERIFY(at("MhCommand2").bottom() < at("MhCommand3").top());
        QVERIFY(at("Label11").bottom() < at("Image1").top());
        // The right part: the time group above the parameter group, captions left of their boxes.
        const char* rows[][2] = {{"Label2", "Text1"}, {"Label3", "Text2"}, {"Label4", "Combo1"}, {"Label5", "Text4"},
                                 {"Label6", "Text5"}, {"Label7", "Text6"}, {"Label8", "Text7"}};
        // Carries the lower edge of the last control down the column, so each entry is checked
        // against the one above it and not only against its group's heading.
        int lastBottom = at("Label9").bottom();
        for (auto [caption, entry] : rows) {
            // Label5 is the first row of the parameter group, so the group's heading has to fit
            // between it and the row before. The string_view makes this a comparison of
            // characters; two plain char pointers would be compared by address.
            if (caption == std::string_view("Label5")) {
                QVERIFY(lastBottom < at("Label10").top());
                lastBottom = at("Label10").bottom();
            }
            QVERIFY(at(caption).right() < at(entry).left());
            QVERIFY(lastBottom < at(entry).top());
            QVERIFY(at("MhThreed1").right() < at(caption).left());
            lastBottom = at(entry).bottom();
        }
        QVERIFY(lastBottom < at("Command2").top());
        QCOMPARE(at("Command2").top(), at("Command1").top());
        QVERIFY(at("Command2").right() < at("Command1").left());
        // No two controls of the window overlap, and each lies inside it.
        const QList<QWidget*> children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Hidden controls are included, since they have a geometry too, and could collide once a
        // waveform button shows them. Unnamed children are exempt from the overlap check but must
        // still lie inside the window.
        for (QWidget* a : children) {
            QVERIFY2(window->rect().contains(a->geometry()), qPrintable(a->objectName()));
            for (QWidget* b : children)
                if (a != b && !a->objectName().isEmpty() && !b->objectName().isEmpty())
                    QVERIFY2(!a->geometry().intersects(b->geometry()), qPrintable(a->objectName() + b->objectName()));
        }
    }

    void eachButtonSetsItsShape() {
        struct Case {
            int type;
            const char* title;
            std::array<const char*, 4> captions;  // nullptr: box and caption hidden
            // Rows with fewer than four values leave the rest as nullptr. These are not read,
            // because the loop skips a position whose caption is nullptr first.
            std::array<const char*, 4> values;
        };
        const Case cases[] = {
            {1, "Delta function", {"Time (t0)  (in ns)", "Weight A", nullptr, nullptr}, {"0", "1"}},
            {2, "Step function", {"Time (t0)  (in ns)", "Time (t1)  (in ns)", "Peak A", nullptr}, {"0", "10", "1"}},
            {3,
             "Single exponential",
             {"Time (t0)  (in ns)", "Peak A", "Parameter a (in 1/ns)", nullptr},
             {"0", "1", ".1"}},
            {4,
             "Double exponential",
             {"Time (t0)  (in ns)", "Peak A", "Parameter a (in 1/ns)", "Parameter b (in 1/ns)"},
             {"0", "1", ".075", "1"}},
            {5,
             "Damped sine",
             {"Time (t0)  (in ns)", "Peak A", "Parameter a (in 1/ns)", "F (GHz)"},
             {"0", "1", ".1", ".1"}},
            {6,
             "Damped cosine",
             {"Time (t0)  (in ns)", "Peak A ", "Parameter a (in 1/ns)", "F (GHz)"},
             {"0", "1", ".1", ".1"}},
        };
        // One window, the buttons in turn: each hides what the one before showed.
        for (int round = 0; round < 2; ++round) {
            // The second round puts type 1 directly after type 6, so going from four boxes back to
            // two is tested as well as the growing order within a round.
            for (const Case& c : cases) {
                const QString trace = QStringLiteral("type %1").arg(c.type);
                // Edits before a press are overwritten by the type's defaults.
                for (int i = 4; i <= 7; ++i) box(QStringLiteral("Text%1").arg(i))->setText(QStringLiteral("7"));
                choose(c.type);
                QCOMPARE(window->waveformType(), static_cast<WaveformType>(c.type));
                QCOMPARE(window->chosenTitle(), QLatin1String(c.title));
                for (int i = 0; i < 4; ++i) {
                    QLabel* caption = control<QLabel>(QStringLiteral("Label%1").arg(i + 5));
                    QLineEdit* entry = box(QStringLiteral("Text%1").arg(i + 4));
                    QVERIFY2(entry->isVisible() == (c.captions[i] != nullptr), qPrintable(trace));
                    QVERIFY2(caption->isVisible() == (c.captions[i] != nullptr), qPrintable(trace));
                    if (!c.captions[i]) continue;
                    // The comparison is exact, blanks included: the damped cosine's "Peak A " ends
                    // in a blank that the other types do not have.
                    QCOMPARE(caption->text(), QLatin1String(c.captions[i]));
                    QCOMPARE(entry->text(), QLatin1String(c.values[i]));
                }
                // Exactly one picture is visible after a press, the one with the number of the
                // type.
                for (int i = 1; i <= 6; ++i)
                    QVERIFY2(control(QStringLiteral("Image%1").arg(i))->isVisible() == (i == c.type),
                             qPrintable(trace));
                // A press hands the focus to OK, so that Enter can accept the defaults at once.
                // enterMovesTheFocusOn relies on this step.
                QCOMPARE(focusName(), QStringLiteral("Command1"));
            }
        }
        // After twelve presses the time window, the count and the case title are as loaded:
        // choosing a shape touches only the parameter group.
        QCOMPARE(box("Text1")->text(), QStringLiteral("0"));
        QCOMPARE(box("Text2")->text(), QStringLiteral("1000"));
        QCOMPARE(count()->currentText(), QStringLiteral("2048"));
        QCOMPARE(state.caseTitle, QStringLiteral("Case as read"));
    }

    void okRefusesWithTheFirstFailingCheck() {
        struct Case {
            int type;  // 0: no button pressed
            const char *minimum, *maximum, *t0, *count;
            const char *message, *caption, *focus;  // focus "": where it was
        };
        // The checks run in the order type, time window, t0, count, and stop at the first failure.
        // The second case breaks all four rules and still gets only the message about the type;
        // the fourth has a bad window, t0 outside it and too few points, and gets only the one
        // about the window.
        const char* const noType = "There is no waveform type selected.  Please enter the desired waveform";
        const char* const timeWindow =
            "The minimum time cannot be greater than or equal to the maximum time.  Change the value.";
        const char* const outside =
            "The waveform time t0 must lie between the set minimum and maximum times of the "
            "time window.  Change the value.";
        const char* const two = "The minimum number of points in the waveform is two.  Change the value.";
        const Case cases[] = {
            {0, "0", "1000", "0", "2048", noType, "Waveform Selection Error", ""},
            {0, "5", "1", "9", "0", noType, "Waveform Selection Error", ""},  // nothing else is checked
            {3, "1000", "1000", "0", "2048", timeWindow, "Time Window Parameter Error", "Text1"},
            {3, "10", "2", "0", "1", timeWindow, "Time Window Parameter Error", "Text1"},
            {3, "abc", "", "0", "2048", timeWindow, "Time Window Parameter Error", "Text1"},  // no number counts as 0
            {4, "0", "1000", "1000.5", "2048", outside, errorCaption, "Text4"},
            {4, "-10", "1000", "-10.5", "2048", outside, errorCaption, "Text4"},
            {1, "0", "1000", "0", "1", two, errorCaption, "Combo1"},
            {1, "0", "1000", "0", "", two, errorCaption, "Combo1"},
            {1, "0", "1000", "0", "-64", two, errorCaption, "Combo1"},
        };
        for (const Case& c : cases) {
            const QString trace = QStringLiteral("%1 %2 %3 %4 %5").arg(c.type).arg(c.minimum, c.maximum, c.t0, c.count);
            reopen();
            if (c.type) choose(c.type);
            box("Text1")->setText(QLatin1String(c.minimum));
            box("Text2")->setText(QLatin1String(c.maximum));
            // Setting the text by program bypasses the key rules. That is how "-10.5" gets into
            // t0, whose box refuses a typed minus sign.
            box("Text4")->setText(QLatin1String(c.t0));
            count()->setEditText(QLatin1String(c.count));
            // The focus starts in a box that no case expects, so finding it in Text1, Text4 or
            // Combo1 afterwards proves that the refusal moved it there.
            box("Text2")->setFocus();
            ok();
            // Exactly one message, even for the cases that break several rules.
            QVERIFY2(fakes.messages.calls.size() == 1, qPrintable(trace));
            const auto& shown = fakes.messages.calls.first();
            QCOMPARE(shown.text, QLatin1String(c.message));
            QCOMPARE(shown.caption, QLatin1String(c.caption));
            QCOMPARE(shown.style, 48);
            // A mouse click on OK gives OK the focus; "unchanged" keeps it there.
            QCOMPARE(focusName(), *c.focus ? QLatin1String(c.focus) : QLatin1String("Command1"));
            QVERIFY2(window->isVisible(), qPrintable(trace));
            QCOMPARE(box("Text1")->text(), QLatin1String(c.minimum));  // every entry is kept
            QCOMPARE(count()->currentText(), QLatin1String(c.count));
            QVERIFY(!QFile::exists(waveformFile()));
        }
    }

    void boundariesPassTheChecks() {
        struct Case {
            const char *minimum, *maximum, *t0, *count;
            int lines;
        };
        const Case cases[] = {
            {"0", "1000", "0", "2", 2},                          // t0 at the minimum, the fewest points
            {"0", "1000", "1000", "16384", waveformCountLimit},  // t0 at the maximum, the most points
            {"-20", "-10", "-15", "32", 32},                     // a window of negative times
        };
        // Each case must be accepted without a message. For 2 points the file has 3 lines, for
        // 16384 points 16385: the header and one line for each sample.
        for (const Case& c : cases) {
            reopen();
            // reopen() keeps the directory, so the file of the case before has to go; otherwise it
            // could be taken for the output of this one.
            QFile::remove(waveformFile());
            choose(3);
            box("Text1")->setText(QLatin1String(c.minimum));
            box("Text2")->setText(QLatin1String(c.maximum));
            box("Text4")->setText(QLatin1String(c.t0));
            count()->setEditText(QLatin1String(c.count));
            ok();
            // value(0) gives a default message when the list is empty, which is the passing case;
            // indexing would then be out of range.
            QVERIFY2(fakes.messages.calls.isEmpty(), qPrintable(fakes.messages.calls.value(0).text));
            QCOMPARE(window->result(), int(QDialog::Accepted));
            QVERIFY(!window->isVisible());
            QCOMPARE(linesOf(waveformFile()).size(), c.lines + 1);
        }
    }

    void aCountAboveTheLimitIsCappedForTheNextOk() {
        choose(4);
        // The first OK reports the excess, puts the limit in the box and stops without writing.
        // The second OK, with nothing edited in between, finds 16384 and writes the file.
        count()->setEditText(QStringLiteral("20000"));
        ok();
        QCOMPARE(fakes.messages.calls.size(), 1);
        QCOMPARE(fakes.messages.calls[0].text,
                 QStringLiteral(
                     "The maximum number of points in the waveform is 16384.  The program continues with this value."));
        QCOMPARE(fakes.messages.calls[0].caption, QLatin1String(errorCaption));
        QCOMPARE(fakes.messages.calls[0].style, 48);
        // The text set by the window begins with a blank. It must still be read as a number, as
        // the next OK shows.
        QCOMPARE(count()->currentText(), QStringLiteral(" 16384"));
        QCOMPARE(focusName(), QStringLiteral("Combo1"));
        QVERIFY(window->isVisible());
        QVERIFY(!QFile::exists(waveformFile()));

        ok();
        // The list was not cleared, so a count of 1 still means that the second OK added no
        // message.
        QCOMPARE(fakes.messages.calls.size(), 1);
        const QStringList lines = linesOf(waveformFile());
        QCOMPARE(lines.size(), 1 + waveformCountLimit);
        // Two blanks stand before the count here, where the header for the default 2048 has one;
        // this matches the leading blank in the count box.
        QVERIFY2(lines[0].startsWith(QStringLiteral("Double exponential  16384 ")), qPrintable(lines[0]));
        QCOMPARE(state.caseTitle, QStringLiteral("Double exponential"));
    }

    void okWritesTheWaveformAndSetsTheCaseTitle() {
        choose(3);
        ok();
        QVERIFY(fakes.messages.calls.isEmpty());
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QVERIFY(!window->isVisible());
        QCOMPARE(state.caseTitle, QStringLiteral("Single exponential"));
        const QStringList lines = linesOf(waveformFile());
        QCOMPARE(lines.size(), 1 + 2048);
        QVERIFY2(lines[0].startsWith(QStringLiteral("Single exponential 2048 ")), qPrintable(lines[0]));
        // "Single exponential 2048 " is 18 + 1 + 4 + 1 = 24 characters long, so the number starts
        // at index 24. The maximum time of 1000 ns appears in the file in seconds, as 1e-6.
        QCOMPARE(forms::textToNumber(lines[0].mid(24)), 1e-6);
        QCOMPARE(sampleOf(lines[1]), std::make_pair(0.0, 1.0));
        QCOMPARE(sampleOf(lines[2048]).first, 1e-6);
        // With a = .1 per ns and 1000 ns the exponent is -100, and exp(-100) is about 3.7e-44. A
        // tolerance of 1e-50 therefore still asks for about six correct digits; a usual tolerance
        // such as 1e-12 would accept zero.
        QVERIFY(std::abs(sampleOf(lines[2048]).second - std::exp(-100.0)) < 1e-50);
    }

    void aWaveformThatCannotBeWrittenKeepsTheWindowOpen() {
        // An older file is in place first, so the test also shows that a refused OK neither
        // empties nor replaces it.
        test::writeFile(waveformFile(), "old waveform\n");
        struct Case {
            int type;
            const char* box;
            const char* value;
        };
        // In the third case the exponent reaches 1000 * 1000 = 1e6 at the end of the window, while
        // a double overflows just above exp(709). The last case writes Text5's own default back;
        // what is refused there is the count 100.5 set below.
        const Case cases[] = {
            {4, "Text6", "0"},      // double exponential with a = 0: undefined
            {4, "Text7", ".075"},   // b = a: undefined
            {3, "Text6", "-1000"},  // a growth beyond the range of doubles over the window
            {1, "Text5", "1"},      // a count that is no whole number (below)
        };
        for (const Case& c : cases) {
            reopen();
            choose(c.type);
            box(QLatin1String(c.box))->setText(QLatin1String(c.value));
            if (c.type == 1) count()->setEditText(QStringLiteral("100.5"));
            QString expected;
            // The expected text comes from the same function and the window's own definition, so
            // the wording is not repeated here. If it reports nothing, the values pass that step
            // and fail only when the samples are computed, which has a message of its own.
            deriveWaveformSampling(window->definition(), expected);
            if (expected.isEmpty()) expected = QStringLiteral("The waveform's value");  // found while sampling
            ok();
            QCOMPARE(fakes.messages.calls.size(), 1);
            QVERIFY2(fakes.messages.calls[0].text.startsWith(expected), qPrintable(fakes.messages.calls[0].text));
            QCOMPARE(fakes.messages.calls[0].style, 48);
            QCOMPARE(fakes.messages.calls[0].caption, QLatin1String(errorCaption));
            QVERIFY(window->isVisible());
            QCOMPARE(state.caseTitle, QStringLiteral("Case as read"));
            QCOMPARE(linesOf(waveformFile()), QStringList{QStringLiteral("old waveform")});
        }
    }

    // A full disk is the file's problem, not the values': its own caption, the
    // stop icon of a failed write, and the system's reason.
    void aFileThatCannotBeWrittenIsReportedWithTheSystemsReason() {
        test::writeFile(waveformFile(), "old waveform\n");
        choose(3);
        // Switched on only once the old file is in place, and off again right after OK, so that
        // the second OK below can succeed.
        platform::set_write_failure(ENOSPC);
        ok();
        platform::set_write_failure(0);
        QCOMPARE(fakes.messages.calls.size(), 1);
        QCOMPARE(fakes.messages.calls[0].text,
                 QStringLiteral("The excitation waveform file einc.tim cannot be written: ") +
                     QString::fromLocal8Bit(std::strerror(ENOSPC)));
        // A failed write is shown with style 16, while refused values use 48.
        QCOMPARE(fakes.messages.calls[0].style, 16);
        QCOMPARE(fakes.messages.calls[0].caption, QStringLiteral("Waveform File Error"));
        QVERIFY(window->isVisible());
        QCOMPARE(state.caseTitle, QStringLiteral("Case as read"));
        QCOMPARE(linesOf(waveformFile()), QStringList{QStringLiteral("old waveform")});
        // Once the disk has room, the same OK writes the file.
        fakes.messages.calls.clear();
        ok();
        QVERIFY(fakes.messages.calls.isEmpty());
        // The header and 2048 samples have taken the place of the single old line.
        QCOMPARE(linesOf(waveformFile()).size(), 2049);
    }

    void cancelWritesNothingAndKeepsTheCaseTitle() {
        // Escape (in the minimum time, which has no key rule) and the window's
        // close box leave as Cancel does.
        for (int type : {0, 5, -2, -3}) {
            // The sign selects the way out and the absolute value the button pressed before: 0 is
            // Cancel with nothing chosen, 5 Cancel after the damped sine, -2 Escape after the
            // pulse, -3 the close box after the single exponential.
            reopen();
            if (type) choose(std::abs(type));
            if (type == -2) QTest::keyClick(control(QStringLiteral("Text1")), Qt::Key_Escape);
            else if (type == -3) window->close();
            else click(QStringLiteral("Command2"));
            QCOMPARE(window->result(), int(QDialog::Rejected));
            QVERIFY(!window->isVisible());
            QVERIFY(!QFile::exists(waveformFile()));
            QCOMPARE(state.caseTitle, QStringLiteral("Case as read"));
            QVERIFY(fakes.messages.calls.isEmpty());
        }
    }

    void keysFollowTheRulesOfEachBox() {
        struct Case {
            const char* box;
            const char* keys;
            const char* kept;
            int beeps;
        };
        // Each refused key beeps once and leaves the text alone. In "-12a.5." the minus and the
        // letter are refused, leaving "12.5." and two beeps. In "1-+ " the minus is kept although
        // it is not in front, while the plus and the blank are refused.
        const Case cases[] = {
            {"Text1", "-1.5e3x", "-1.5e3x", 0},  // the minimum time takes every key
            {"Text2", "-12a.5.", "12.5.", 2},    // a second point is not refused
            {"Text4", "-3", "3", 1},
            {"Text5", "-2.5", "-2.5", 0},
            {"Text6", "-0.1e", "-0.1", 1},
            {"Text7", "1-+ ", "1-", 2},
        };
        // The double exponential shows all four parameter boxes; a hidden box could not take the
        // focus that is checked below.
        choose(4);
        for (const Case& c : cases) {
            fakes.beeper.beeps = 0;
            type(QLatin1String(c.box), QLatin1String(c.keys));
            QCOMPARE(text(QLatin1String(c.box)), QLatin1String(c.kept));
            QVERIFY2(fakes.beeper.beeps == c.beeps, c.box);
            QCOMPARE(focusName(), QLatin1String(c.box));
        }
        // Backspace passes the key rule. The box still holds "-2.5" from the loop, with the cursor
        // at its end, so one character goes.
        QTest::keyClick(box("Text5"), Qt::Key_Backspace);
        QCOMPARE(box("Text5")->text(), QStringLiteral("-2."));
        fakes.beeper.beeps = 0;
        // The same key in the minimum time box closes the window as Cancel does. Here the box's
        // rule consumes it, so the window stays open.
        QTest::keyClick(box("Text2"), Qt::Key_Escape);  // a control character, refused like the others
        QCOMPARE(fakes.beeper.beeps, 1);
        QVERIFY(window->isVisible());
    }

    // Each key typed into the count box moves the focus to t0 and still goes
    // into the count box; with no waveform chosen, t0 is hidden and the focus stays.
    void aKeyInTheCountMovesTheFocusToT0AndIsKept() {
        struct Case {
            int type;
            Qt::Key key;
            const char* count;
            const char* focus;
        };
        const Case cases[] = {
            {4, Qt::Key_4, "4", "Text4"},           {4, Qt::Key_Minus, "-", "Text4"},     {4, Qt::Key_X, "x", "Text4"},
            {4, Qt::Key_Backspace, "204", "Text4"}, {1, Qt::Key_Return, "2048", "Text4"}, {0, Qt::Key_4, "4", "Combo1"},
        };
        for (const Case& c : cases) {
            reopen();
            if (c.type) choose(c.type);
            fakes.beeper.beeps = 0;
            count()->setFocus();
            // Backspace and Return act at the end of the unselected text, turning 2048 into 204 or
            // leaving it as it is. For the other keys everything is selected, so the typed
            // character replaces the whole count.
            if (c.key == Qt::Key_Backspace || c.key == Qt::Key_Return) count()->lineEdit()->end(false);
            else count()->lineEdit()->selectAll();
            QTest::keyClick(count(), c.key);
            QCOMPARE(count()->currentText(), QLatin1String(c.count));
            QCOMPARE(focusName(), QLatin1String(c.focus));
            // The focus is in t0 by now, but its text is still the type's default: the key has
            // reached the count box only. Without a type the hidden box is empty.
            QCOMPARE(box("Text4")->text(), QLatin1String(c.type ? "0" : ""));
            QCOMPARE(fakes.beeper.beeps, 0);
            QVERIFY(window->isVisible() && fakes.messages.calls.isEmpty());
        }
        // With no waveform chosen the count takes what is typed, as OK reads it.
        type(QStringLiteral("Combo1"), QStringLiteral("-5x12"));
        // The last case above left a window without a waveform, so all five characters land in the
        // count box, the letter included.
        QCOMPARE(count()->currentText(), QStringLiteral("-5x12"));
        QCOMPARE(fakes.beeper.beeps, 0);
    }

    void enterMovesTheFocusOn() {
        struct Case {
            int type;
            const char* box;
            const char* next;
        };
        // Enter follows the boxes that the type shows. From Text5 it goes to OK for the delta
        // function, which has two parameters, but to Text6 for the pulse, which has three. Only
        // types 4 to 6 lead from Text6 to Text7.
        const Case cases[] = {
            {0, "Text1", "Text1"},  // the minimum time has no key rule: Enter moves nothing
            {4, "Text1", "Text1"},    {0, "Text2", "Combo1"}, {1, "Combo1", "Text4"},   {1, "Text4", "Text5"},
            {1, "Text5", "Command1"}, {2, "Text5", "Text6"},  {2, "Text6", "Command1"}, {3, "Text6", "Command1"},
            {4, "Text6", "Text7"},    {5, "Text6", "Text7"},  {6, "Text6", "Text7"},    {6, "Text7", "Command1"},
        };
        for (const Case& c : cases) {
            reopen();
            if (c.type) choose(c.type);
            fakes.beeper.beeps = 0;
            control(QLatin1String(c.box))->setFocus();
            QTest::keyClick(control(QLatin1String(c.box)), Qt::Key_Return);
            QCOMPARE(focusName(), QLatin1String(c.next));
            // Return is a control character too, but it counts as navigation and is not refused
            // with a beep as Escape is.
            QCOMPARE(fakes.beeper.beeps, 0);
            QVERIFY2(window->isVisible() && fakes.messages.calls.isEmpty(), c.box);  // Enter in a box is no OK
        }
        // Enter on the focused button presses it: after a waveform button that is OK.
        reopen();
        control(QStringLiteral("MhCommand2"))->setFocus();
        QTest::keyClick(control(QStringLiteral("MhCommand2")), Qt::Key_Return);
        QCOMPARE(window->waveformType(), WaveformType::Pulse);
        // The press of the waveform button has moved the focus to OK, so a user gets from the
        // choice to the written file with two Enters.
        QTest::keyClick(control(QStringLiteral("Command1")), Qt::Key_Return);
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QVERIFY(linesOf(waveformFile()).value(0).startsWith(QStringLiteral("Step function 2048 ")));
    }

    void theButtonsShowDistinctPictures() {
        QList<QImage> pictures;
        for (int type = 1; type <= 6; ++type) {
            const QImage picture = waveformPicture(static_cast<WaveformType>(type), QSize(80, 32)).toImage();
            QVERIFY(picture != QImage(QSize(80, 32), picture.format()));
            // Each picture is compared with all earlier ones, so the six types give 15 pairs and
            // no two buttons can look the same.
            for (const QImage& other : pictures) QVERIFY(picture != other);
            pictures << picture;
            auto* button = control<QToolButton>(QStringLiteral("MhCommand%1").arg(type));
            QVERIFY(!button->icon().isNull());
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width() - 8,
                     qPrintable(button->text()));  // the caption is not cut short
        }
        // Saves the window with two of its shapes to the build directory for viewing. Only the
        // saving is checked, not the content. DUXEL_BUILD_DIR must be a string literal, since it
        // is joined to the file name at compile time.
        for (int type : {4, 5}) {
            choose(type);
            const QString png = QStringLiteral(DUXEL_BUILD_DIR "/waveform_window_%1.png").arg(type);
            QVERIFY(window->grab().save(png));
        }
    }

    // The main window's command and hot-spot: a modal window, loaded anew each time.
    void theMainWindowShowsItModalAndAnewEachTime() {
        // The main window is given no directory for the waveform, and einc.tim is expected in the
        // current one. That setting belongs to the whole process, so the old value is kept and put
        // back at the end.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir->path()));
        Mainmenu main(fakes.services(), QString());
        main.SetDefaultCase();
        main.state().caseTitle = QStringLiteral("Case as read");
        main.show();
        int shown = 0;
        // Schedules an action for the next waveform window. It has to be called before the window
        // is opened, because the call that opens it returns only after the modal window has
        // closed. The timer keeps firing inside the modal loop and acts from there.
        auto whenShown = [&](std::function<void(WaveformWindow&)> act) {
            auto* timer = new QTimer(&main);
            // The timer and the action are captured by value, because whenShown has returned by
            // the time they are used. The counter is captured by reference and outlives the timer,
            // which is stopped after one use.
            connect(timer, &QTimer::timeout, [timer, act, &shown] {
                auto* w = qobject_cast<WaveformWindow*>(QApplication::activeModalWidget());
                // Until the waveform window is the active modal one, the cast gives null and the
                // timer tries again 10 ms later.
                if (!w) return;
                // Stopped before the action runs, so events handled during the clicks cannot start
                // it a second time. deleteLater postpones the deletion, since the timer is still
                // delivering the signal that runs this code.
                timer->stop();
                timer->deleteLater();
                ++shown;
                act(*w);
                if (w->isVisible()) w->reject();  // never leave the test in a modal loop
            });
            timer->start(10);
        };
        // The first showing chooses the damped cosine and accepts it, which must reach the main
        // window's own state and write the file.
        whenShown([](WaveformWindow& w) {
            QVERIFY(w.isModal());
            QCOMPARE(w.waveformType(), WaveformType::None);
            QTest::mouseClick(w.findChild<QWidget*>(QStringLiteral("MhCommand6")), Qt::LeftButton);
            QTest::mouseClick(w.findChild<QWidget*>(QStringLiteral("Command1")), Qt::LeftButton);
        });
        main.findChild<QAction*>(QStringLiteral("wvfrm"))->trigger();
        QCOMPARE(shown, 1);
        QCOMPARE(main.state().caseTitle, QStringLiteral("Damped cosine"));
        QVERIFY(QFile::exists(waveformFile()));
        QVERIFY(main.findChildren<WaveformWindow*>().isEmpty());  // unloaded when it closed

        // The second showing must start from the defaults again. It chooses the delta function and
        // cancels, so a title of "Delta function" afterwards would mean that Cancel had stored
        // something.
        whenShown([](WaveformWindow& w) {
            QCOMPARE(w.waveformType(), WaveformType::None);  // no memory of the last definition
            QVERIFY(!w.findChild<QWidget*>(QStringLiteral("Text4"))->isVisible());
            QCOMPARE(w.findChild<QComboBox*>(QStringLiteral("Combo1"))->currentText(), QStringLiteral("2048"));
            QTest::mouseClick(w.findChild<QWidget*>(QStringLiteral("MhCommand1")), Qt::LeftButton);
            QTest::mouseClick(w.findChild<QWidget*>(QStringLiteral("Command2")), Qt::LeftButton);
        });
        main.HotSpotClick(7);
        // The counter runs on over both showings, so 2 shows that the hot-spot opened a window of
        // its own.
        QCOMPARE(shown, 2);
        QCOMPARE(main.state().caseTitle, QStringLiteral("Damped cosine"));
        QVERIFY(QDir::setCurrent(previous));
    }
};

// The class with Q_OBJECT is defined in a source file, so the moc output is included after it,
// where the complete class is known.
DUXEL_REGISTER_TEST(WaveformWindowTest);
#include "waveform_window_test.moc"
