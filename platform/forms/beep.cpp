/*
 * Forwards the beeper interface to Qt's static bell call, keeping no state.
 */
#include "beep.h"

#include <QApplication>

namespace duxel::forms {

void QtBeeper::beep() { QApplication::beep(); }

}  // namespace duxel::forms
