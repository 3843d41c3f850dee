#include "keyboard_use.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleOption>
#include <QToolButton>

namespace duxel::forms {

namespace {

bool plainKey(const QKeyEvent& key) { return (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier; }

bool isEnter(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && plainKey(key);
}

QMenuBar* shownMenuBar(const QWidget& window) {
    for (QMenuBar* bar : window.findChildren<QMenuBar*>())
        if (bar->window() == &window && bar->isVisible()) return bar;
    return nullptr;
}

// A lone Alt, pressed and released, as the menu bar's own Alt handling sees it
// in its window: the shortcut check of the press, the press, the release. It
// selects the first menu, or leaves the menu bar when a menu is selected.
void loneAlt(QWidget& window) {
    for (QEvent::Type type : {QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent alt(type, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(&window, &alt);
    }
}

const QString keyboardUseName = QStringLiteral("duxel_keyboard_use");

class KeyboardUse : public QObject {
public:
    explicit KeyboardUse(QObject* parent) : QObject(parent) { setObjectName(keyboardUseName); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        switch (event->type()) {
        case QEvent::FocusIn: showFocus(*widget); return false;
        case QEvent::KeyPress: return keyPress(*widget, *static_cast<QKeyEvent*>(event));
        default: return false;
        }
    }

private:
    // Qt's styles draw the focus only in a window that was last reached by Tab;
    // the old platform drew it wherever the focus went, a move by Enter included.
    static void showFocus(QWidget& widget) {
        QWidget* window = widget.window();
        if (!window->testAttribute(Qt::WA_KeyboardFocusChange)) window->setAttribute(Qt::WA_KeyboardFocusChange);
    }

    // Seen before the widget that has the focus gets the key: a key taken here
    // goes no further, so no dialog presses its default button as well.
    static bool keyPress(QWidget& widget, const QKeyEvent& key) {
        if (isEnter(key) && (qobject_cast<QPushButton*>(&widget) || qobject_cast<QToolButton*>(&widget))) {
            if (!key.isAutoRepeat()) static_cast<QAbstractButton&>(widget).click();  // once per press
            return true;
        }
        if (key.key() == Qt::Key_F10 && key.modifiers() == Qt::NoModifier) {
            if (QApplication::activePopupWidget()) return false;  // an open menu handles its own keys
            QWidget* window = widget.window();
            if (!shownMenuBar(*window)) return false;
            if (!key.isAutoRepeat()) loneAlt(*window);
            return true;
        }
        return false;
    }
};

}  // namespace

void KeyboardStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    // The menu bar holds the focus while a title is selected from the keyboard.
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuBarItem && item && (item->state & State_Selected) && widget && widget->hasFocus()) {
        QStyleOptionMenuItem shown = *item;
        shown.state |= State_Sunken;
        QProxyStyle::drawControl(element, &shown, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void installKeyboardUse(QApplication& app) {
    if (app.findChild<QObject*>(keyboardUseName, Qt::FindDirectChildrenOnly)) return;
    app.installEventFilter(new KeyboardUse(&app));
    // A fresh instance of the style in use (one the user chose included): the
    // application deletes its old style when it takes the new one.
    QApplication::setStyle(new KeyboardStyle(QApplication::style()->name()));
}

}  // namespace duxel::forms
