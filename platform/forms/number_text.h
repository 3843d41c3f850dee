// The forms run time's conversions between numbers and texts.
#pragma once

#include <QString>
#include <QStringView>

namespace duxel::forms {

// Text to number: leading blanks skipped; an optional sign, digits (none
// needed before the point), one point, an exponent of E or e with an optional
// sign; the rest of the text is ignored. No number at all gives 0.
// Reads "0.00e+00" and the engine's E13.5 texts (".10000E+01").
double textToNumber(QStringView text);

// Number text: a blank in the sign's place from 0 up, "-" below. The digits
// are the shortest text that reads back as the same double, cut to 15
// significant digits where it would need more; "5", ".001", "1E-30",
// "123456789", "1.5E+300". Every such text is read by the engine's reader.
QString numberText(double x);

// The number text in at most `width` characters, the sign's place included:
// where numberText would be longer, the value rounded to the most significant
// digits that fit. From a width of 19 up, 12 or more digits always remain
// ("-1.23456789012E-300"), far more than the engine's single precision reads.
QString numberTextIn(double x, int width);

// The same text without the sign blank, as a number put into a box shows.
QString boxText(double x);

}  // namespace duxel::forms
