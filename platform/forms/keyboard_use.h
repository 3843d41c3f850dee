// The keyboard use that the old platform gave every window, put on all of the
// program's windows at once: F10, like a lone Alt, selects the menu bar's first
// menu and shows the selection; Enter presses the command button that has the
// focus; the focus is drawn on whatever control holds it.
#pragma once

#include <QProxyStyle>

class QApplication;

namespace duxel::forms {

// Puts the keyboard use on every window of `app`, those made later included.
// The program calls it once, before it makes its first window; so does the
// tests' main, so that the windows are tested as they run.
void installKeyboardUse(QApplication& app);

// The program's style over the platform's own: a menu bar title selected from
// the keyboard is drawn as a title whose menu is open. Fusion, for one, draws
// a selected title no differently from the others until its menu opens.
class KeyboardStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace duxel::forms
