#include "hourglass.h"

#include <QCursor>
#include <QGuiApplication>

namespace duxel::forms {

// A program without a screen (a benchmark, a core application) has no pointer to change.
Hourglass::Hourglass() : m_on(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (m_on) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void Hourglass::restore() {
    if (m_on) QGuiApplication::restoreOverrideCursor();
    m_on = false;
}

}  // namespace duxel::forms
