#include "form_font.h"

namespace duxel::forms {

QFont formFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    // At 8 points DejaVu Sans is a tenth wider than the old face: "(meters)"
    // would not fit the 696 twips of the sweep window's unit captions.
    font.setPointSizeF(7.5);
    return font;
}

}  // namespace duxel::forms
