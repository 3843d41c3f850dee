// Printing one page through the platform's print dialog. The caller draws the
// page; tests put a printer in place that draws it into an image.
#pragma once

#include <QRectF>

#include <functional>

class QPainter;
class QWidget;

namespace duxel::forms {

class Printer {
public:
    // Draws the page into `page`, the printable area in the painter's device pixels.
    using PagePainter = std::function<void(QPainter& painter, const QRectF& page)>;

    virtual ~Printer() = default;
    // Asks the user for a printer and, unless cancelled, prints one landscape page.
    virtual void printPage(QWidget* owner, const PagePainter& paint) = 0;
};

class QtPrinter : public Printer {
public:
    void printPage(QWidget* owner, const PagePainter& paint) override;
};

}  // namespace duxel::forms
