#include "form_font.h"

#include "twips.h"

#include <QFontMetrics>

namespace duxel::forms {

namespace {

// At 8 points DejaVu Sans is a tenth wider than the old face: "(meters)"
// would not fit the 696 twips of the sweep window's unit captions.
constexpr double usualPoints = 7.5;
// Below this a text is no longer read with ease; a face as tall is not fitted further.
constexpr double smallestPoints = 6;

}  // namespace

QFont formFont() {
    // DejaVu Sans first, the face the windows were measured with; then the sans serif faces
    // of the other packages one of which fontconfig needs on Debian, all narrower. Asked for
    // by name: fontconfig's own sans serif may be Noto Sans, or even Liberation Mono where
    // the Liberation faces are all there is.
    static const QStringList families{QStringLiteral("DejaVu Sans"),     QStringLiteral("Bitstream Vera Sans"),
                                      QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                      QStringLiteral("Nimbus Sans"),     QStringLiteral("TeX Gyre Heros"),
                                      QStringLiteral("FreeSans"),        QStringLiteral("MS Sans Serif")};
    return formFontIn(families);
}

QFont formFontIn(const QStringList& families) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(usualPoints);
    const int room = twipsToPixels(formLineTwips);
    while (QFontMetrics(font).height() > room && font.pointSizeF() > smallestPoints)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    return font;
}

}  // namespace duxel::forms
