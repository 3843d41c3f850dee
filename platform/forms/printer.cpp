/*
 * Calls paint once, and only after the dialog is accepted and the printer opens.
 */
#include "printer.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace duxel::forms {

void QtPrinter::printPage(QWidget* owner, const PagePainter& paint) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() != QDialog::Accepted) return;
    QPainter painter;
    if (!painter.begin(&printer)) return;
    // The painter's origin is already the printable area's corner; keeping pageRect's own offset
    // would add the margins twice.
    paint(painter, QRectF(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size()));
    painter.end();
}

}  // namespace duxel::forms
