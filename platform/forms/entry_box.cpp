#include "entry_box.h"

#include "beep.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace duxel::forms {

KeyOutcome filterKey(int code, bool minusAccepted) {
    if (code == backspaceCode) return KeyOutcome::Pass;
    if (code == '-' && minusAccepted) return KeyOutcome::Pass;
    if (code == '.') return KeyOutcome::Pass;
    if (code == enterCode) return KeyOutcome::Enter;
    if (code < '0' || code > '9') return KeyOutcome::DropWithBeep;
    return KeyOutcome::Pass;
}

std::optional<int> typedCode(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return enterCode;
    case Qt::Key_Backspace: return backspaceCode;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return std::nullopt;
    default: break;
    }
    // A Ctrl letter types its control character (Ctrl+V is 22), which the key
    // rules refuse: no shortcut can put a letter into a box.
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
        if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) return event.key() - Qt::Key_A + 1;
        return std::nullopt;
    }
    const QString text = event.text();
    if (text.isEmpty()) return std::nullopt;
    // More than one character (a surrogate pair, a composed key) is no digit.
    return text.size() == 1 ? int(text.at(0).unicode()) : 0xfffd;
}

namespace {

// Focus changes that come from the window system (another window activated,
// a menu opened) move no focus inside the window: the box keeps its edit.
bool windowLevelFocusChange(const QFocusEvent& event) {
    return event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason;
}

class EntryBoxFilter : public QObject {
public:
    EntryBoxFilter(QWidget* box, EntryBoxRules rules, Beeper& beeper)
        : QObject(box), m_rules(std::move(rules)), m_beeper(beeper) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_delivering) return false;
        switch (event->type()) {
        case QEvent::KeyPress: return keyPress(watched, *static_cast<QKeyEvent*>(event));
        case QEvent::FocusIn:
            // Before the box's own focus-in, whose select-all on Tab keeps a selection that stands.
            if (m_rules.selectFirstTen && !windowLevelFocusChange(*static_cast<QFocusEvent*>(event)))
                selectFirstTen(watched);
            break;
        case QEvent::FocusOut:
            if (m_rules.focusOut && !windowLevelFocusChange(*static_cast<QFocusEvent*>(event))) m_rules.focusOut();
            break;
        default: break;
        }
        return false;
    }

private:
    bool keyPress(QObject* box, QKeyEvent& event) {
        const std::optional<int> code = typedCode(event);
        if (!code) return false;
        if (m_rules.keys == EntryBoxRules::Keys::Any) {
            if (!m_rules.typed) return false;
            // The box takes the key first, as typed (a selection is replaced), and
            // only then loses the focus, which would clear its selection.
            m_delivering = true;
            QCoreApplication::sendEvent(box, &event);
            m_delivering = false;
            m_rules.typed();
            event.accept();  // delivered once: no parent takes it again
            return true;
        }
        switch (filterKey(*code, m_rules.minusAccepted && m_rules.minusAccepted())) {
        case KeyOutcome::Pass: return false;
        case KeyOutcome::DropWithBeep: m_beeper.beep(); return true;
        case KeyOutcome::Enter: break;
        }
        if (m_rules.enter) m_rules.enter();
        return true;
    }

    // Selected backwards from character 10, so that a narrow box shows the start of its text.
    static void selectFirstTen(QObject* box) {
        QLineEdit* edit = qobject_cast<QLineEdit*>(box);
        if (auto* combo = qobject_cast<QComboBox*>(box)) edit = combo->lineEdit();
        if (!edit) return;
        const int length = int(std::min<qsizetype>(10, edit->text().size()));
        edit->setCursorPosition(length);
        edit->cursorBackward(true, length);
    }

    EntryBoxRules m_rules;
    Beeper& m_beeper;
    bool m_delivering = false;
};

}  // namespace

void installEntryRules(QWidget* box, EntryBoxRules rules, Beeper& beeper) {
    if (rules.keys == EntryBoxRules::Keys::Numbers) box->setContextMenuPolicy(Qt::NoContextMenu);
    box->installEventFilter(new EntryBoxFilter(box, std::move(rules), beeper));
}

}  // namespace duxel::forms
