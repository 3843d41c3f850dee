// The font of the driver's windows and their controls.
#pragma once

#include <QFont>
#include <QStringList>

namespace duxel::forms {

// The old platform's 8-point sans serif as this system draws it: DejaVu Sans
// at 7.5 points, the size at which that face runs about as wide and as high as
// the old one, so that the windows' twips hold their texts. Where it is
// missing, another common sans serif stands in (see formFontIn).
QFont formFont();

// The form font in the first of `families` that the machine has, else in its
// nearest sans serif: 7.5 points, or smaller for a face whose line would be
// taller than the windows' shortest line of text (Noto Sans and Nimbus Sans
// need 14 pixels at 7.5 points where DejaVu Sans needs 11).
QFont formFontIn(const QStringList& families);

// The shortest room the windows give a line of text, in twips (the sweep
// window's unit captions): the old face's line.
constexpr int formLineTwips = 192;

}  // namespace duxel::forms
