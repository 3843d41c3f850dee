// The keyboard use on every window (the tests' main installs it as the program
// does): the menu bar from F10, Enter on a command button, the focus drawn.
#include "keyboard_use.h"
#include "test_registry.h"

#include <QAction>
#include <QApplication>
#include <QCommonStyle>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOption>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace duxel::forms;

namespace {

// A base style that draws nothing and keeps the state of each menu bar title it is given.
class RecordingStyle : public QCommonStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter*, const QWidget*) const override {
        if (element == CE_MenuBarItem) states.append(option->state);
    }
    mutable QList<QStyle::State> states;
};

// Enter as a person types it, to the widget that has the focus.
void pressEnter(Qt::Key key = Qt::Key_Return) { QTest::keyClick(QApplication::focusWidget(), key); }

}  // namespace

class KeyboardUseTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QMainWindow> window;
    QMenuBar* bar = nullptr;
    QLineEdit* edit = nullptr;
    QList<QAction*> titles;
    QAction* open = nullptr;

    QImage title(QAction* action) { return bar->grab(bar->actionGeometry(action)).toImage(); }

private slots:
    void init() {
        window = std::make_unique<QMainWindow>();
        edit = new QLineEdit(window.get());
        window->setCentralWidget(edit);
        bar = window->menuBar();
        // The captions as the system has them: no access keys.
        for (const char* caption : {"Files", "Data", "Plot"}) {
            QMenu* menu = bar->addMenu(QLatin1String(caption));
            titles << menu->menuAction();
            QAction* first = menu->addAction(QStringLiteral("Open"));
            menu->addAction(QStringLiteral("Save"));
            if (!open) open = first;
        }
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        edit->setFocus();
    }
    void cleanup() {
        window.reset();
        titles.clear();
        open = nullptr;
    }

    void installedOnceWithTheStyleInUse() {
        const auto* style = qobject_cast<KeyboardStyle*>(QApplication::style());
        QVERIFY(style);
        const QStyle* base = style->baseStyle();
        installKeyboardUse(*qApp);
        QCOMPARE(QApplication::style(), style);  // a second call changes nothing
        QCOMPARE(style->baseStyle(), base);
        QVERIFY(!qobject_cast<const KeyboardStyle*>(base));
    }

    void f10SelectsTheFirstMenuAndShowsIt() {
        const QImage plain = title(titles[0]);
        QTest::keyClick(edit, Qt::Key_F10);
        QCOMPARE(bar->activeAction(), titles[0]);
        QVERIFY(bar->hasFocus());
        QVERIFY(!titles[0]->menu()->isVisible());
        QVERIFY2(title(titles[0]) != plain, "the selected title is drawn as the others");
        QCOMPARE(titles[0]->text(), QStringLiteral("Files"));
        // F10 again leaves the menu bar, and the focus goes back where it was.
        QTest::keyClick(bar, Qt::Key_F10);
        QCOMPARE(bar->activeAction(), nullptr);
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(title(titles[0]), plain);
    }

    void arrowsMoveBetweenMenusAndOpenThem() {
        QTest::keyClick(edit, Qt::Key_F10);
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(bar->activeAction(), titles[1]);
        QTest::keyClick(bar, Qt::Key_Left);
        QTest::keyClick(bar, Qt::Key_Left);  // round to the last
        QCOMPARE(bar->activeAction(), titles[2]);
        QVERIFY(!titles[2]->menu()->isVisible());
        QTest::keyClick(bar, Qt::Key_Down);
        QTRY_VERIFY(titles[2]->menu()->isVisible());
        QCOMPARE(titles[2]->menu()->activeAction(), titles[2]->menu()->actions().value(0));
        // Escape closes the menu and keeps its title selected; a second Escape leaves.
        QTest::keyClick(titles[2]->menu(), Qt::Key_Escape);
        QTRY_VERIFY(!titles[2]->menu()->isVisible());
        QCOMPARE(bar->activeAction(), titles[2]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(bar->activeAction(), nullptr);
        QCOMPARE(QApplication::focusWidget(), edit);
    }

    void enterOpensTheMenuAndChoosesAnItem() {
        QSignalSpy chosen(open, &QAction::triggered);
        QTest::keyClick(edit, Qt::Key_F10);
        pressEnter();
        QTRY_VERIFY(titles[0]->menu()->isVisible());
        QTest::keyClick(titles[0]->menu(), Qt::Key_Return);
        QCOMPARE(chosen.count(), 1);
        QTRY_VERIFY(!titles[0]->menu()->isVisible());
        QCOMPARE(bar->activeAction(), nullptr);
    }

    // Fusion draws a selected title only as an open menu's: the keyboard's selection is drawn so.
    void aTitleSelectedFromTheKeyboardIsDrawnAsAnOpenMenusTitle() {
        auto* recorder = new RecordingStyle;
        KeyboardStyle style(recorder);
        QStyleOptionMenuItem item;
        item.state = QStyle::State_Enabled | QStyle::State_Selected;
        style.drawControl(QStyle::CE_MenuBarItem, &item, nullptr, bar);  // no focus: the mouse over it
        QTest::keyClick(edit, Qt::Key_F10);
        style.drawControl(QStyle::CE_MenuBarItem, &item, nullptr, bar);
        item.state = QStyle::State_Enabled;
        style.drawControl(QStyle::CE_MenuBarItem, &item, nullptr, bar);  // another title
        QCOMPARE(recorder->states.size(), 3);
        QVERIFY(!(recorder->states[0] & QStyle::State_Sunken));
        QVERIFY(recorder->states[1] & QStyle::State_Sunken);
        QVERIFY(!(recorder->states[2] & QStyle::State_Sunken));
    }

    // Enter presses the focused command button once, in a window or a dialog,
    // whichever button the dialog holds as its default; Enter elsewhere presses none.
    void enterPressesTheFocusedButtonOnce() {
        struct Case {
            const char* name;
            bool dialog;
            bool tool;      // a picture button rather than a push button
            bool focusBox;  // Enter typed in a box instead
            Qt::Key key;
            int presses;
        };
        const Case cases[] = {
            {"button in a window", false, false, false, Qt::Key_Return, 1},
            {"keypad Enter", false, false, false, Qt::Key_Enter, 1},
            {"button in a dialog", true, false, false, Qt::Key_Return, 1},
            {"picture button", true, true, false, Qt::Key_Return, 1},
            {"in a box", false, false, true, Qt::Key_Return, 0},
        };
        for (const Case& c : cases) {
            std::unique_ptr<QWidget> w(c.dialog ? new QDialog : new QWidget);
            auto* layout = new QVBoxLayout(w.get());
            auto* box = new QLineEdit(w.get());
            QAbstractButton* button = c.tool ? static_cast<QAbstractButton*>(new QToolButton(w.get()))
                                             : new QPushButton(QStringLiteral("Finished"), w.get());
            button->setFocusPolicy(Qt::StrongFocus);
            auto* other = new QPushButton(QStringLiteral("Default"), w.get());
            if (c.dialog) other->setDefault(true);
            for (QWidget* control :
                 {static_cast<QWidget*>(box), static_cast<QWidget*>(button), static_cast<QWidget*>(other)})
                layout->addWidget(control);
            QSignalSpy pressed(button, &QAbstractButton::clicked), otherPressed(other, &QAbstractButton::clicked);
            w->show();
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            (c.focusBox ? static_cast<QWidget*>(box) : button)->setFocus();
            pressEnter(c.key);
            QVERIFY2(pressed.count() == c.presses, c.name);
            QVERIFY2(otherPressed.isEmpty(), c.name);
            // A held key presses no more.
            QKeyEvent repeat(QEvent::KeyPress, c.key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(QApplication::focusWidget(), &repeat);
            QVERIFY2(pressed.count() == c.presses && otherPressed.isEmpty(), c.name);
        }
    }

    // Qt's styles draw the focus in a window last reached by Tab only; focus
    // moved by the program, as Enter moves it, is drawn too.
    void theFocusIsDrawnWhereverItGoes() {
        auto* finished = new QPushButton(QStringLiteral("Finished"), window.get());
        finished->show();
        finished->setFocus(Qt::OtherFocusReason);
        QVERIFY(finished->hasFocus());
        QStyleOptionButton option;
        option.initFrom(finished);
        QVERIFY(option.state & QStyle::State_HasFocus);
        QVERIFY(option.state & QStyle::State_KeyboardFocusChange);
        // A new window as well, its focus set before it is shown.
        QDialog dialog;
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        ok->setFocus();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QVERIFY(ok->hasFocus());
        option.initFrom(ok);
        QVERIFY(option.state & QStyle::State_KeyboardFocusChange);
    }
};

DUXEL_REGISTER_TEST(KeyboardUseTest);

#include "keyboard_use_test.moc"
