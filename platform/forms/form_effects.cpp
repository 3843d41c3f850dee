/*
 * Lays a child widget over the window's inside and paints a bevelled edge on it. The constructor
 * sizes it, lowers it under its siblings and makes it an event filter of the window, which is how
 * it learns of resizes. paintEvent works inwards through outer bevel, border and inner bevel,
 * drawing nothing when client3D is off.
 */
#include "form_effects.h"

#include <QEvent>
#include <QPainter>

namespace duxel::forms {

FormEffects::FormEffects(QWidget* window, const QString& objectName) : QWidget(window) {
    setObjectName(objectName);
    font3D = QFont(QStringLiteral("Arial"), 9, QFont::Bold);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
    // Affects the siblings that exist now; controls created later are stacked above it anyway.
    lower();
    window->installEventFilter(this);
}

int FormEffects::edgeWidth() const {
    if (!client3D) return 0;
    // With the default settings this gives 1 + 3 + 1 = 5 pixels; a bevel of None adds nothing.
    auto bevel = [this](Bevel b) { return b == Bevel::None ? 0 : clientBevelWidth; };
    return bevel(clientBevelOuter) + clientBorderWidth + bevel(clientBevelInner);
}

// Follows the window's size, so the edge stays at the inside's border.
bool FormEffects::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    // The event is only observed, not consumed, so the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

// A raised bevel is light at the top and left, dark at the bottom and right; inset the reverse.
void FormEffects::drawBevel(QPainter& painter, QRect& rect, Bevel bevel) const {
    if (bevel == Bevel::None) return;
    const QColor light = Qt::white, dark = palette().color(QPalette::Dark);
    const QColor topLeft = bevel == Bevel::Raised ? light : dark, bottomRight = bevel == Bevel::Raised ? dark : light;
    for (int i = 0; i < clientBevelWidth; ++i) {
        painter.setPen(topLeft);
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        // Drawn second, so the bottom and right colour takes the two corners that both pairs of
        // lines share.
        painter.setPen(bottomRight);
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
        // `rect` is the caller's, so after the loop it has shrunk by the bevel's width on each
        // side.
        rect.adjust(1, 1, -1, -1);
    }
}

void FormEffects::paintEvent(QPaintEvent*) {
    if (!client3D) return;
    QPainter painter(this);
    QRect rect = this->rect().adjusted(0, 0, -1, -1);
    drawBevel(painter, rect, clientBevelOuter);
    // Without a pen, drawRect fills exactly the given width and height; an outline would add a
    // pixel.
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Button));
    const QRect outer = rect.adjusted(0, 0, 1, 1);
    const QRect inner = outer.adjusted(clientBorderWidth, clientBorderWidth, -clientBorderWidth, -clientBorderWidth);
    painter.drawRect(outer.x(), outer.y(), outer.width(), clientBorderWidth);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1; right() works the same
    // way below.
    painter.drawRect(outer.x(), inner.bottom() + 1, outer.width(), clientBorderWidth);
    painter.drawRect(outer.x(), inner.y(), clientBorderWidth, inner.height());
    painter.drawRect(inner.right() + 1, inner.y(), clientBorderWidth, inner.height());
    rect = inner.adjusted(0, 0, -1, -1);
    drawBevel(painter, rect, clientBevelInner);
}

}  // namespace duxel::forms
