/*
 * Converts between twips and pixels at the primary screen's logical resolution, read anew on each
 * call, and lays out widgets with the results.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace duxel::forms {

double screenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

int twipsToPixels(int twips) { return static_cast<int>(std::lround(twips * screenDpi() / twipsPerInch)); }

int pixelsToTwips(int pixels) { return static_cast<int>(std::lround(pixels * twipsPerInch / screenDpi())); }

// Edges are converted, not sizes, so that neighbouring controls stay flush.
QRect twipsRect(int left, int top, int width, int height) {
    // At 96 dpi a pixel is 15 twips: left 20 and width 20 give edges 1 and 3, so 2 pixels, where
    // 20 twips alone round to 1.
    const int x0 = twipsToPixels(left), y0 = twipsToPixels(top);
    return QRect(x0, y0, twipsToPixels(left + width) - x0, twipsToPixels(top + height) - y0);
}

void placeInTwips(QWidget* widget, const QRect& twips) {
    widget->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
}

void fixSizeInTwips(QWidget* widget, int width, int height) {
    widget->setFixedSize(twipsToPixels(width), twipsToPixels(height));
}

}  // namespace duxel::forms
