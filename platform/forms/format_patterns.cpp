/*
 * Formats a number by a pattern of digit places, literals and an optional exponent. The pattern is
 * parsed into its parts and the magnitude turned into decimal digits with a point position;
 * rounding works on those digits, and the integer and fraction texts are then read from them by
 * place. The sign is left out until the end, since only the rounded digits tell whether a minus
 * belongs there.
 */
#include "format_patterns.h"

#include "number_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace duxel::forms {
namespace {

struct Pattern {
    QString prefix;  // literal characters before the first digit place
    // Counts only the "0" places, so "#,##0" asks for one digit and "#.00" for none: 0.5 then
    // shows as ".50".
    int minIntegerDigits = 0;
    bool thousands = false;
    int decimals = 0;  // digit places after the point
    bool optionalDecimals = false;
    QString between;  // literals between the mantissa and the exponent
    bool exponent = false;
    QChar exponentLetter;
    bool exponentPlus = false;
    int exponentDigits = 0;
    QString suffix;
};

bool isPlace(QChar c) { return c == u'0' || c == u'#'; }

Pattern parse(const QString& p) {
    Pattern r;
    qsizetype i = 0;
    const qsizetype n = p.size();
    while (i < n && !isPlace(p[i]) && p[i] != u'.') r.prefix += p[i++];
    for (; i < n && (isPlace(p[i]) || p[i] == u','); ++i) {
        if (p[i] == u'0') ++r.minIntegerDigits;
        if (p[i] == u',') r.thousands = true;
    }
    if (i < n && p[i] == u'.') {
        for (++i; i < n && isPlace(p[i]); ++i) {
            ++r.decimals;
            if (p[i] == u'#') r.optionalDecimals = true;
        }
    }
    QString literals;
    for (; i < n; ++i) {
        // An "e" counts as the exponent only with a sign right after it; otherwise it stays a
        // literal. "0.00 E+00 Hz" gives a blank between, two exponent digits and the suffix " Hz",
        // so 1234 becomes "1.23 E+03 Hz".
        const bool marker = (p[i] == u'e' || p[i] == u'E') && i + 1 < n && (p[i + 1] == u'+' || p[i + 1] == u'-');
        if (marker && !r.exponent) {
            r.between = literals;
            literals.clear();
            r.exponent = true;
            r.exponentLetter = p[i];
            r.exponentPlus = p[i + 1] == u'+';
            for (i += 2; i < n && isPlace(p[i]); ++i) ++r.exponentDigits;
            // The inner loop stopped one past the exponent's digits; stepping back lets the outer
            // increment land on that character.
            --i;
        } else {
            literals += p[i];
        }
    }
    r.suffix = literals;
    return r;
}

// A decimal number: value = 0.digits * 10^point (digits without leading zeros).
struct Decimal {
    // Empty stands for zero, which the rounding and the sign rule test for.
    std::string digits;
    // May be negative: 0.05 is digits "5" with point -1.
    int point = 0;
};

Decimal decimalOf(double magnitude) {
    if (magnitude == 0) return {};
    char buffer[64];
    // The shortest digits that read back as the same double, so rounding sees the number as people
    // write it: 2.675 to two places gives 2.68, though its binary value lies just below the half.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific).ptr;
    const std::string text(buffer, end);
    const auto e = text.find('e');
    Decimal d;
    for (char c : text.substr(0, e))
        if (c != '.') d.digits += c;
    // 1234.5 prints as 1.2345e+03, giving digits "12345" and point 4.
    d.point = std::stoi(text.substr(e + 1)) + 1;
    return d;
}

// Keeps `places` digits after the decimal point, rounding half away from zero.
Decimal roundAt(Decimal d, int places) {
    const int keep = d.point + places;
    // Below zero the first digit lies past the place that decides the rounding, so the result is
    // zero.
    if (keep < 0 || d.digits.empty()) return {};
    if (keep >= static_cast<int>(d.digits.size())) return d;
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    for (int i = keep - 1; up && i >= 0; --i) {
        if (d.digits[i] != '9') {
            ++d.digits[i];
            return d;
        }
        d.digits[i] = '0';
        // The carry ran through nines only: 99.96 to one place goes from "999" to "1000" with
        // point 3, which is 100.0.
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
            return d;
        }
    }
    // No digit is kept, yet the first one rounds up: 0.06 to one place becomes "1" with point 0,
    // which is 0.1.
    if (up && keep == 0) {
        d.digits.assign(1, '1');
        ++d.point;
    }
    return d;
}

// Digit i of the number counted from the decimal point (0 the units, -1 the first decimal).
char digitAt(const Decimal& d, int i) {
    const int index = d.point - 1 - i;
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

QString integerPart(const Decimal& d, const Pattern& p) {
    QString text;
    const int count = std::max(d.digits.empty() ? 0 : d.point, p.minIntegerDigits);
    for (int i = count - 1; i >= 0; --i) {
        text += QChar::fromLatin1(digitAt(d, i));
        if (p.thousands && i > 0 && i % 3 == 0) text += u',';
    }
    return text;
}

QString fractionPart(const Decimal& d, const Pattern& p) {
    QString text;
    for (int i = 1; i <= p.decimals; ++i) text += QChar::fromLatin1(digitAt(d, -i));
    if (p.optionalDecimals)
        while (text.endsWith(u'0')) text.chop(1);
    // With "0.##" the point goes too once no decimal is left: 1.5 stays "1.5" and 2 shows as "2".
    return text.isEmpty() && p.optionalDecimals ? QString() : u'.' + text;
}

}  // namespace

QString formatPattern(double x, const QString& pattern) {
    if (pattern.isEmpty() || !std::isfinite(x)) return boxText(x);
    const Pattern p = parse(pattern);
    Decimal d = decimalOf(std::fabs(x));
    int exponent = 0;
    if (p.exponent && !d.digits.empty()) {
        const int integerDigits = std::max(p.minIntegerDigits, 1);
        exponent = d.point - integerDigits;
        d.point = integerDigits;
        d = roundAt(d, p.decimals);
        // Rounding can add an integer digit: 9.999 under "0.00E+00" becomes 10.00, shown as
        // "1.00E+01".
        if (d.point > integerDigits) {
            ++exponent;
            d.point = integerDigits;
        }
    } else {
        d = roundAt(d, p.decimals);
    }
    QString number = integerPart(d, p);
    if (p.decimals > 0) number += fractionPart(d, p);
    if (p.exponent) {
        QString digits = QString::number(std::abs(exponent)).rightJustified(p.exponentDigits, u'0');
        const QString sign = exponent < 0 ? QStringLiteral("-") : (p.exponentPlus ? QStringLiteral("+") : QString());
        number += p.between + p.exponentLetter + sign + digits;
    }
    QString prefix = p.prefix;
    // A value rounded to nothing gets no minus: -0.004 under "0.00" shows "0.00".
    const bool negative = x < 0 && !d.digits.empty();
    if (negative) {
        // The minus takes the place of a leading blank, so " 0.00" gives texts of equal width for
        // 1.5 and -1.5.
        if (prefix.endsWith(u' ')) prefix.chop(1);
        prefix += u'-';
    }
    return prefix + number + p.suffix;
}

}  // namespace duxel::forms
