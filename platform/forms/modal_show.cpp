/*
 * Runs a dialog's own event loop and drops its result code.
 */
#include "modal_show.h"

#include <QDialog>

namespace duxel::forms {

void QtModalShow::show(QDialog& window) { window.exec(); }

}  // namespace duxel::forms
