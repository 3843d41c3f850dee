// Number formatting by pattern: "0" a digit, "#" an optional digit, ","
// thousands separators, "e+" / "E+" an exponent with its sign, "e-" / "E-" an
// exponent with a minus only; other characters (blanks) are copied. An empty
// pattern gives the plain number text. The driver uses "0.00e+00",
// " 0.000 E-00", " 0.000", "#,###,##0" and "00".
#pragma once

#include <QString>

namespace duxel::forms {

// Digits are rounded half away from zero on the number's shortest decimal text,
// so 1000.5 with three decimals in the mantissa gives 1.001, as written.
// A negative number's "-" takes the place of a blank before its first digit.
QString formatPattern(double x, const QString& pattern);

}  // namespace duxel::forms
