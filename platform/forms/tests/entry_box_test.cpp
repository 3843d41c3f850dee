// The entry boxes' key and focus rules: the number rule as a table of codes,
// then the filter on real boxes with each of its options.
#include "entry_box.h"
#include "service_fakes.h"
#include "test_helpers.h"
#include "test_registry.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace duxel::forms;
using duxel::test::focusName;

// Checks filterKey directly on character codes, then hands an EntryBoxRules to installEntryRules
// and sends key events to a shown window, reading back the text, the beep count and the focus. Qt
// Test calls init before each test slot and cleanup after it, so each slot starts with a new
// window, two empty boxes and a count of 0. The slots that move the focus first wait for the
// window to be active, because focus events reach only widgets of the active window.
class EntryBoxTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    // Both boxes are children of `window` and are deleted with it, so these pointers are valid
    // only between init and cleanup.
    QLineEdit* box = nullptr;
    QLineEdit* other = nullptr;
    CountingBeeper beeper;


private slots:
    void init() {
        beeper.beeps = 0;
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        box = new QLineEdit(window.get());
        box->setObjectName(QStringLiteral("box"));
        other = new QLineEdit(window.get());
        other->setObjectName(QStringLiteral("other"));
        layout->addWidget(box);
        layout->addWidget(other);
    }
    // Destroys the boxes while `beeper`, on which the installed rules count, still exists.
    void cleanup() { window.reset(); }

    void numberRuleDecidesEachCode() {
        struct Case {
            int code;
            bool minusAccepted;
            KeyOutcome outcome;
        };
        // '/' and ':' are codes 47 and 58, the neighbours of '0' (48) and '9' (57), so they catch
        // a digit range that is one too wide. Code 45, the minus, appears with both flags because
        // its outcome depends on the flag; 'e', '+' and ',' are dropped even when a minus is
        // accepted.
        const Case cases[] = {
            {8, false, KeyOutcome::Pass},           {46, false, KeyOutcome::Pass},
            {13, false, KeyOutcome::Enter},         {45, true, KeyOutcome::Pass},
            {45, false, KeyOutcome::DropWithBeep},  {'0', false, KeyOutcome::Pass},
            {'9', false, KeyOutcome::Pass},         {'/', false, KeyOutcome::DropWithBeep},
            {':', false, KeyOutcome::DropWithBeep}, {'e', true, KeyOutcome::DropWithBeep},
            {'+', true, KeyOutcome::DropWithBeep},  {',', true, KeyOutcome::DropWithBeep},
            {' ', false, KeyOutcome::DropWithBeep}, {27, false, KeyOutcome::DropWithBeep},
        };
        for (const Case& c : cases) {
            QVERIFY2(filterKey(c.code, c.minusAccepted) == c.outcome, qPrintable(QString::number(c.code)));
        }
    }

    // Typed keys on a box under the number rule; "-" is asked for at each key.
    void numberRuleOnABox() {
        bool minus = false;
        int enters = 0;
        EntryBoxRules rules;
        rules.minusAccepted = [&] { return minus; };
        rules.enter = [&] {
            ++enters;
            other->setFocus();
        };
        installEntryRules(box, rules, beeper);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        box->setFocus();
        // The minus, "a" and "e" are dropped with a beep each, which leaves "1.5" and a count of
        // 3.
        QTest::keyClicks(box, QStringLiteral("-1a.5e"));
        QCOMPARE(box->text(), QStringLiteral("1.5"));
        QCOMPARE(beeper.beeps, 3);
        // The lambda reads this variable at every key, so the change takes effect without
        // installing the rules again. The minus is then accepted even at the end of the text: the
        // rule judges the key, not the number it makes.
        minus = true;
        QTest::keyClicks(box, QStringLiteral("-"));
        QCOMPARE(box->text(), QStringLiteral("1.5-"));
        // Ctrl+V, Ctrl+C and Escape are refused with one beep each, taking the count from 3 to 6.
        for (Qt::Key key : {Qt::Key_V, Qt::Key_C}) QTest::keyClick(box, key, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(beeper.beeps, 6);
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QStringLiteral("1.5"));
        QCOMPARE(box->contextMenuPolicy(), Qt::NoContextMenu);  // its Paste would pass by the rule
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(enters, 1);
        QCOMPARE(beeper.beeps, 6);
        QCOMPARE(focusName(), QStringLiteral("other"));
    }

    // Getting the focus selects the first 10 characters; losing it to another
    // control runs the option's action once.
    void focusSelectsTheFirstTenAndLosingItActs() {
        int losses = 0;
        EntryBoxRules rules;
        rules.selectFirstTen = true;
        rules.focusOut = [&] { ++losses; };
        installEntryRules(box, rules, beeper);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        other->setFocus();
        // Showing the window may already have given `box` the focus, so a loss counted before this
        // point is discarded.
        losses = 0;
        for (const char* text : {"123456789012345", "1.00e+06", ""}) {
            box->setText(QLatin1String(text));
            other->setFocus();
            // Backtab goes from `other` to the box before it. Qt itself selects the whole text of
            // a line edit reached this way, so the 15-digit text shows that the rule cuts the
            // selection to "1234567890"; the 8 characters of "1.00e+06" are all selected.
            QTest::keyClick(other, Qt::Key_Backtab);
            QCOMPARE(focusName(), QStringLiteral("box"));
            // An empty box has no selection, which QLineEdit reports as -1.
            QCOMPARE(box->selectionStart(), box->text().isEmpty() ? -1 : 0);
            QCOMPARE(box->selectedText(), QString::fromLatin1(text).left(10));
        }
        // Three passes give two losses: in the first pass `other` already has the focus, and only
        // the second and third take it from `box`.
        QCOMPARE(losses, 2);
        other->setFocus();
        QCOMPARE(losses, 3);
    }

    // Under the rule of any key, each typed key goes into the box, replacing its
    // selection, and then the action runs.
    void anyKeyRuleKeepsTheKey() {
        auto* combo = new QComboBox(window.get());
        // Must come before setEditText and lineEdit below: a combo box that is not editable has no
        // line edit.
        combo->setEditable(true);
        window->layout()->addWidget(combo);
        EntryBoxRules rules;
        rules.keys = EntryBoxRules::Keys::Any;
        rules.typed = [&] { other->setFocus(); };
        installEntryRules(combo, rules, beeper);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        combo->setEditText(QStringLiteral("2048"));
        combo->setFocus();
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo, Qt::Key_4);
        // The "4" has replaced the selected "2048" although the action moved the focus away, so
        // the key was not lost to the action.
        QCOMPARE(combo->currentText(), QStringLiteral("4"));
        QCOMPARE(focusName(), QStringLiteral("other"));
        // `other` has no rules installed, so it takes letters and a minus without a beep.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x-9"));
        QCOMPARE(other->text(), QStringLiteral("x-9"));
        QCOMPARE(beeper.beeps, 0);
    }
};

DUXEL_REGISTER_TEST(EntryBoxTest);

#include "entry_box_test.moc"
