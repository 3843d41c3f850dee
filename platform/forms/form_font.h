// The font of the driver's windows and their controls.
#pragma once

#include <QFont>

namespace duxel::forms {

// The old platform's 8-point sans serif as this system draws it: its nearest
// sans serif (DejaVu Sans on a plain Debian system) at 7.5 points, the size at
// which that face runs about as wide and as high as the old one, so that the
// windows' twips hold their texts.
QFont formFont();

}  // namespace duxel::forms
