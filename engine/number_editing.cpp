// Number editing of the engine: every field starts from the decimal digits of
// the value, rounded half up on the digit after the last one kept.
#include "records.h"
#include "run_errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace duxel {
namespace {

// Never more significant digits than this are taken from a value; positions
// beyond them are written as zeros.
constexpr int digits_from_value = 7;

// The magnitude as 0.d1d2d3... x 10^exp10, d1 not zero; zero is "0", exp10 0.
struct Digits {
    std::string digits;
    int exp10 = 0;
    bool negative = false;
};

// Decimal digits of a finite value: the exact single-precision value widened
// to double, to 16 significant digits, trailing zeros dropped.
Digits decimal_digits(float x) {
    Digits d;
    if (x == 0.0f) {  // also -0: no sign is ever written for it
        d.digits = "0";
        return d;
    }
    d.negative = std::signbit(x);
    char text[32];  // d.ddddddddddddddde-xxx; to_chars works in integers, traps cannot fire
    const auto end = std::to_chars(text, text + sizeof text, std::fabs(static_cast<double>(x)),
                                   std::chars_format::scientific, 15).ptr;
    const char* e = std::find(text, end, 'e');
    // Only the first eight digits are ever looked at (seven kept, the eighth
    // rounds); keeping no more fits the string's own buffer: no allocation.
    d.digits.push_back(text[0]);
    d.digits.append(text + 2, std::min<std::size_t>(static_cast<std::size_t>(e - (text + 2)), digits_from_value));
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    d.exp10 = exponent + 1;
    return d;
}

// Keeps n significant digits (n may be zero or negative): looks at digit n + 1
// and rounds half up, carrying to the left; a carry out of d1 gives 1 and
// raises exp10. At most seven digits come from the value. The result holds
// max(n, 0) digits, or one digit after a carry out of nothing (n = 0).
Digits round_to(const Digits& value, int n) {
    Digits r;
    r.negative = value.negative;
    r.exp10 = value.exp10;
    if (value.digits == "0") {
        r.digits.assign(std::max(n, 1), '0');
        return r;
    }
    const int taken = std::min(n, digits_from_value);
    auto digit = [&](int i) {  // 1-based, zero beyond the digit string
        return i >= 1 && i <= static_cast<int>(value.digits.size()) ? value.digits[i - 1] : '0';
    };
    for (int i = 1; i <= taken; ++i) r.digits.push_back(digit(i));
    if (taken >= 0 && digit(taken + 1) >= '5') {
        int i = taken - 1;
        while (i >= 0 && r.digits[i] == '9') r.digits[i--] = '0';
        if (i >= 0) {
            ++r.digits[i];
        } else {  // carry out of d1: 1 followed by zeros
            r.digits.insert(r.digits.begin(), '1');
            if (taken > 0) r.digits.pop_back();
            ++r.exp10;
        }
    }
    if (n > taken) r.digits.append(n - taken, '0');
    return r;
}

bool is_zero(const Digits& d) { return d.digits.find_first_not_of('0') == std::string::npos; }

// Fixed-point text of rounded digits: "-", the integer digits (a "0" when
// there are none and zero_before_point is set), ".", `decimals` decimals.
std::string fixed_point(const Digits& d, int decimals, bool zero_before_point) {
    auto digit = [&](int i) {
        return i >= 1 && i <= static_cast<int>(d.digits.size()) ? d.digits[i - 1] : '0';
    };
    std::string text = d.negative && !is_zero(d) ? "-" : "";
    for (int i = 1; i <= d.exp10; ++i) text.push_back(digit(i));
    if (d.exp10 <= 0 && zero_before_point) text.push_back('0');
    text.push_back('.');
    for (int j = 1; j <= decimals; ++j) text.push_back(digit(d.exp10 + j));
    return text;
}

// "E", a sign and at least two digits.
std::string exponent_text(int e) {
    std::string text = e < 0 ? "E-" : "E+";
    const int magnitude = e < 0 ? -e : e;
    if (magnitude < 10) text.push_back('0');
    return text + std::to_string(magnitude);
}

// Text of the special values; the engine's arithmetic traps before one is edited.
std::string special_text(float x) {
    if (std::isnan(x)) return "NaN";
    return std::signbit(x) ? "-Infinity" : "Infinity";
}

std::string right_aligned(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

}  // namespace

std::string free_form_number(float x) {
    deliver_pending_traps();
    if (!std::isfinite(x)) return special_text(x);
    const Digits value = decimal_digits(x);
    if (value.exp10 >= 1 && value.exp10 <= 7) return fixed_point(round_to(value, value.exp10 + 6), 6, true);
    const Digits d = round_to(value, 7);
    std::string text = d.negative ? "-" : "";
    text += d.digits[0];
    text += '.';
    text.append(d.digits, 1, 6);
    return text + exponent_text(is_zero(d) ? 0 : d.exp10 - 1);
}

std::string e13_5(float x) {
    deliver_pending_traps();
    if (!std::isfinite(x)) return right_aligned(special_text(x), 13);
    const Digits d = round_to(decimal_digits(x), 5);
    std::string text = d.negative ? "-." : ".";
    text += d.digits;
    return right_aligned(text + exponent_text(is_zero(d) ? 0 : d.exp10), 13);
}

std::string fixed_4_2(float x) {
    deliver_pending_traps();
    if (!std::isfinite(x)) return "****";
    const Digits value = decimal_digits(x);
    std::string text = fixed_point(round_to(value, value.exp10 + 2), 2, false);
    return text.size() > 4 ? "****" : right_aligned(text, 4);
}

std::string text_field(std::string_view text, std::size_t width) {
    std::string field(text.substr(0, width));
    field.resize(width, ' ');
    return field;
}

std::string free_form_record(std::string_view text) {
    std::string record = " ";
    return record.append(text);
}

std::string free_form_record(std::span<const float> values) {
    std::string record = " ";
    record.reserve(16 * values.size());  // one allocation per record; the number texts fit their own buffers
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string text = free_form_number(values[i]);
        const std::size_t width = i == 0 ? 15 : 16;
        if (text.size() < width) record.append(width - text.size(), ' ');
        record += text;
    }
    return record;
}

std::string free_form_record(float a, float b) {
    const float values[] = {a, b};
    return free_form_record(values);
}

}  // namespace duxel
