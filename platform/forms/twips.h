// Positions and sizes of windows and controls are given in twips (1440 to the
// inch) and turned into pixels of the screen the program runs on, so a window
// keeps its proportions at any screen resolution.
#pragma once

#include <QAnyStringView>
#include <QRect>

class QWidget;

namespace duxel::forms {

constexpr int twipsPerInch = 1440;

// Logical dots per inch of the screen the program runs on (96 when headless).
double screenDpi();

int twipsToPixels(int twips);
int pixelsToTwips(int pixels);
QRect twipsRect(int left, int top, int width, int height);

// Moves and sizes `widget` inside its parent by a rectangle in twips (left, top, width, height).
void placeInTwips(QWidget* widget, const QRect& twips);

// Names a control and places it inside its parent by a rectangle in twips
// (left, top, width, height), as a window's layout table gives it; returns
// the control, so that a window makes and lays out each control in one line.
template <class Control> Control* placed(Control* control, QAnyStringView objectName, const QRect& twips) {
    control->setObjectName(objectName);
    placeInTwips(control, twips);
    return control;
}
// Gives `widget` a fixed size in twips.
void fixSizeInTwips(QWidget* widget, int width, int height);

}  // namespace duxel::forms
