#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace duxel::forms {
namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Decimal digits and exponent of a finite, non-zero magnitude: x = d1.d2d3... * 10^exponent,
// the shortest digits that read back as x, rounded to 15 where more would be needed.
struct Digits {
    std::string digits;
    int exponent = 0;
};

// Digits rounded to `precision` significant digits (0: the shortest that read back).
Digits decimalDigits(double magnitude, int precision) {
    char buffer[64];
    auto result = precision == 0
                      ? std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific)
                      : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                      precision - 1);
    const std::string text(buffer, result.ptr);
    Digits d;
    for (char c : text.substr(0, text.find('e')))
        if (c != '.') d.digits += c;
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    d.exponent = std::stoi(text.substr(text.find('e') + 1));
    return d;
}

std::string fixedText(const Digits& d) {
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent < 0) return "." + std::string(-d.exponent - 1, '0') + d.digits;
    if (d.exponent + 1 >= n) return d.digits + std::string(d.exponent + 1 - n, '0');
    return d.digits.substr(0, d.exponent + 1) + "." + d.digits.substr(d.exponent + 1);
}

std::string exponentText(const Digits& d) {
    std::string text = d.digits.substr(0, 1);
    if (d.digits.size() > 1) text += "." + d.digits.substr(1);
    const int e = std::abs(d.exponent);
    text += d.exponent < 0 ? "E-" : "E+";
    if (e < 10) text += '0';
    return text + std::to_string(e);
}

std::string layout(const Digits& d) {
    // Plain digits from 1E-05 up to 15 integer digits, as people write case values;
    // outside that, or where the plain form would be much longer, the exponent form.
    std::string fixed = fixedText(d), exponent = exponentText(d);
    if (d.exponent >= -5 && d.exponent <= 14 && fixed.size() <= exponent.size() + 4) return fixed;
    return exponent;
}

bool readsAsFinite(const std::string& text) { return std::isfinite(textToNumber(QString::fromStdString(text))); }

// Rounding to 15 digits never leaves the double range: next to the largest
// double, a digit less keeps the text finite. A text longer than `room` loses
// digits from its end, rounded, until it fits.
std::string magnitudeText(double magnitude, std::size_t room = std::string::npos) {
    if (magnitude == 0) return "0";
    if (std::isnan(magnitude)) return "NaN";
    if (std::isinf(magnitude)) return "Inf";
    Digits d = decimalDigits(magnitude, 0);
    int precision = std::min<int>(static_cast<int>(d.digits.size()), 15);
    if (precision < static_cast<int>(d.digits.size())) d = decimalDigits(magnitude, precision);
    std::string text = layout(d);
    while ((!readsAsFinite(text) || text.size() > room) && precision > 1) {
        d = decimalDigits(magnitude, --precision);
        text = layout(d);
    }
    return text;
}

}  // namespace

double textToNumber(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ') ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i])) ++i, ++digits;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    qsizetype end = i;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j])) ++j;
            end = j;
        }
    }
    std::string number = text.sliced(start, end - start).toString().toStdString();
    if (!number.empty() && number[0] == '+') number.erase(0, 1);
    double value = 0;
    auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Beyond the double range: too large gives an infinity, too small a zero.
        const bool negative = number[0] == '-';
        const auto e = number.find_first_of("eE");
        const bool tiny = e != std::string::npos && number.find('-', e) != std::string::npos;
        value = tiny ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
    }
    return value;
}

namespace {
std::string signText(double x) { return std::signbit(x) && x != 0 && !std::isnan(x) ? "-" : " "; }
}  // namespace

QString numberText(double x) { return QString::fromStdString(signText(x) + magnitudeText(std::fabs(x))); }

QString numberTextIn(double x, int width) {
    const auto room = static_cast<std::size_t>(std::max(width - 1, 1));
    return QString::fromStdString(signText(x) + magnitudeText(std::fabs(x), room));
}

QString boxText(double x) {
    QString text = numberText(x);
    return text.startsWith(u' ') ? text.mid(1) : text;
}

}  // namespace duxel::forms
