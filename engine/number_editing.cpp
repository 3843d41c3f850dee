// Number editing of the engine: every field starts from the decimal digits of
// the value, rounded half up on the digit after the last one kept.
#include "number_editing.h"

#include "run_errors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace duxel {
namespace {

// Never more significant digits than this are taken from a value; positions
// beyond them are written as zeros.
constexpr int digits_from_value = 7;

// The magnitude as 0.d1d2d3... x 10^exp10, d1 not zero; zero has no digits
// and exp10 0. Digits past `held` are zeros. Plain arrays: a run edits some
// 150,000 numbers, and none of them needs the heap.
struct Digits {
    char d[digits_from_value + 1];
    int held = 0;
    int exp10 = 0;
    bool negative = false;
    char at(int i) const { return i >= 1 && i <= held ? d[i - 1] : '0'; }  // 1-based
    bool is_zero() const {
        for (int i = 0; i < held; ++i)
            if (d[i] != '0') return false;
        return true;
    }
};

// 10^p for p = -32..53, each correctly rounded to extended.
constexpr int lowest_power = -32;
constexpr long double powers_of_ten[] = {
    1e-32L, 1e-31L, 1e-30L, 1e-29L, 1e-28L, 1e-27L, 1e-26L, 1e-25L, 1e-24L, 1e-23L, 1e-22L, 1e-21L, 1e-20L,
    1e-19L, 1e-18L, 1e-17L, 1e-16L, 1e-15L, 1e-14L, 1e-13L, 1e-12L, 1e-11L, 1e-10L, 1e-9L,  1e-8L,  1e-7L,
    1e-6L,  1e-5L,  1e-4L,  1e-3L,  1e-2L,  1e-1L,  1e0L,   1e1L,   1e2L,   1e3L,   1e4L,   1e5L,   1e6L,
    1e7L,   1e8L,   1e9L,   1e10L,  1e11L,  1e12L,  1e13L,  1e14L,  1e15L,  1e16L,  1e17L,  1e18L,  1e19L,
    1e20L,  1e21L,  1e22L,  1e23L,  1e24L,  1e25L,  1e26L,  1e27L,  1e28L,  1e29L,  1e30L,  1e31L,  1e32L,
    1e33L,  1e34L,  1e35L,  1e36L,  1e37L,  1e38L,  1e39L,  1e40L,  1e41L,  1e42L,  1e43L,  1e44L,  1e45L,
    1e46L,  1e47L,  1e48L,  1e49L,  1e50L,  1e51L,  1e52L,  1e53L};

// The first eight of the 16 significant digits of |x| (as an integer of eight
// digits, or 10^8 after a carry), for 10^(k+1) > |x| >= 10^k. x * 10^(7-k) is
// formed in extended to within 2e-11; when that leaves the eight digits or the
// carry from digit 16 in doubt (a chance of about 1e-9), gives up with false.
// 2^q is exact and 10^(7-k) rounded once, the product once: 2^-63 relative.
bool leading_digits(float x, std::uint32_t& eight, int& k) {
    // |x| = m * 2^q exactly; 2^q is a normal double over the whole float range.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
    const std::uint32_t biased = bits >> 23 & 0xFF, fraction = bits & 0x7FFFFF;
    const std::uint32_t m = biased == 0 ? fraction : fraction | 0x800000;
    const int q = biased == 0 ? -149 : static_cast<int>(biased) - 150;
    const long double scaled = static_cast<long double>(m) * std::bit_cast<double>(std::uint64_t(q + 1023) << 52);
    const int e2 = q + 31 - std::countl_zero(m);  // floor(log2 |x|)
    k = (e2 * 1233) >> 12;                        // floor(log10 |x|), give or take one
    for (int pass = 0; pass < 3; ++pass) {
        const int index = 7 - k - lowest_power;
        if (index < 0 || index >= static_cast<int>(std::size(powers_of_ten))) return false;
        const long double u = scaled * powers_of_ten[index];
        if (u >= 1e8L || u < 1e7L) {
            k += u >= 1e8L ? 1 : -1;
            continue;
        }
        const auto whole = static_cast<std::uint32_t>(u);
        const long double frac = u - whole;                            // exact
        constexpr long double doubt = 1e-10L, carry_from = 1 - 5e-9L;  // digits 9..16 round up to 1e8
        if (frac < doubt || frac > 1 - doubt || std::fabs(frac - carry_from) < doubt) return false;
        eight = whole + (frac > carry_from);
        return true;
    }
    return false;
}

// The same digits through the library's shortest-free conversion.
void library_digits(float x, Digits& v) {
    char text[32];  // d.ddddddddddddddde-xxx; to_chars works in integers, traps cannot fire
    const auto end = std::to_chars(text, text + sizeof text, std::fabs(static_cast<double>(x)),
                                   std::chars_format::scientific, 15)
                         .ptr;
    v.d[0] = text[0];
    std::memcpy(v.d + 1, text + 2, digits_from_value);
    const char* e = text + 17;  // after the 16 digits and the point
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    v.exp10 = exponent + 1;
}

// "00" to "99", two digits at a time.
constexpr std::array<char, 200> digit_pairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The eight decimal digits of n < 10^8, leading zeros included.
void put_eight_digits(char* out, std::uint32_t n) {
    const std::uint32_t high = n / 10000, low = n % 10000;
    auto pair = [](std::uint32_t i) {
        std::uint16_t two;
        std::memcpy(&two, &digit_pairs[2 * i], 2);
        return std::uint64_t(two);
    };
    // One store of all eight (little-endian): the digits are read back at once
    // when copied, and eight byte stores would stall that load.
    static_assert(std::endian::native == std::endian::little);
    const std::uint64_t word = pair(high / 100) | pair(high % 100) << 16 | pair(low / 100) << 32 |
                               pair(low % 100) << 48;
    std::memcpy(out, &word, 8);
}

// Decimal digits of a finite value: the exact single-precision value widened
// to double, to 16 significant digits; only the first eight are ever looked at
// (seven kept, the eighth rounds).
Digits decimal_digits(float x) {
    Digits v;
    if (x == 0.0f) return v;  // also -0: no sign is ever written for it
    v.negative = std::signbit(x);
    v.held = digits_from_value + 1;
    std::uint32_t eight = 0;
    int k = 0;
    if (!leading_digits(x, eight, k)) {
        library_digits(x, v);
        return v;
    }
    if (eight == 100000000) eight /= 10, ++k;  // 9999999.99999999|5 carried
    put_eight_digits(v.d, eight);
    v.exp10 = k + 1;
    return v;
}

// Keeps n significant digits (n may be zero or negative): looks at digit n + 1
// and rounds half up, carrying to the left; a carry out of d1 gives 1 and
// raises exp10. At most seven digits come from the value, the rest are zeros.
// A carry out of nothing (n = 0) gives the one digit 1.
Digits round_to(const Digits& value, int n) {
    Digits r;
    r.negative = value.negative;
    r.exp10 = value.exp10;
    if (value.held == 0) return r;
    const int taken = std::min(n, digits_from_value);
    for (int i = 1; i <= taken; ++i) r.d[i - 1] = value.at(i);
    r.held = std::max(taken, 0);
    if (taken >= 0 && value.at(taken + 1) >= '5') {
        int i = taken - 1;
        while (i >= 0 && r.d[i] == '9') r.d[i--] = '0';
        if (i >= 0) {
            ++r.d[i];
        } else {  // carry out of d1: 1 followed by zeros
            r.d[0] = '1';
            for (int k = 1; k < taken; ++k) r.d[k] = '0';
            r.held = std::max(taken, 1);
            ++r.exp10;
        }
    }
    return r;
}

// "E", a sign and at least two digits (a float's exponent has at most two).
char* put_exponent(char* out, int e) {
    *out++ = 'E';
    *out++ = e < 0 ? '-' : '+';
    const int magnitude = e < 0 ? -e : e;
    if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
    *out++ = static_cast<char>('0' + magnitude / 10 % 10);
    *out++ = static_cast<char>('0' + magnitude % 10);
    return out;
}

// Fixed-point text of rounded digits: "-", the integer digits (a "0" when
// there are none and zero_before_point is set), ".", `decimals` decimals.
// At most 1 + 39 + 1 + decimals characters (a float is below 10^39).
char* put_fixed_point(char* out, const Digits& d, int decimals, bool zero_before_point) {
    if (d.negative && !d.is_zero()) *out++ = '-';
    for (int i = 1; i <= d.exp10; ++i) *out++ = d.at(i);
    if (d.exp10 <= 0 && zero_before_point) *out++ = '0';
    *out++ = '.';
    for (int j = 1; j <= decimals; ++j) *out++ = d.at(d.exp10 + j);
    return out;
}

// Text of the special values; the engine's arithmetic traps before one is edited.
std::string_view special_text(float x) {
    if (std::isnan(x)) return "NaN";
    return std::signbit(x) ? "-Infinity" : "Infinity";
}

char* put(char* out, std::string_view text) { return std::copy(text.begin(), text.end(), out); }

}  // namespace

char* put_free_form_number(char* out, float x) {
    deliver_pending_traps();
    if (!std::isfinite(x)) return put(out, special_text(x));
    const Digits value = decimal_digits(x);
    if (value.exp10 >= 1 && value.exp10 <= 7) return put_fixed_point(out, round_to(value, value.exp10 + 6), 6, true);
    const Digits d = round_to(value, 7);
    if (d.negative) *out++ = '-';
    *out++ = d.at(1);
    *out++ = '.';
    for (int i = 2; i <= 7; ++i) *out++ = d.at(i);
    return put_exponent(out, d.is_zero() ? 0 : d.exp10 - 1);
}

char* put_e13_5(char* out, float x) {
    deliver_pending_traps();
    char text[16], *end = text;
    if (!std::isfinite(x)) {
        end = put(end, special_text(x));
    } else {
        const Digits d = round_to(decimal_digits(x), 5);
        if (d.negative) *end++ = '-';
        *end++ = '.';
        for (int i = 1; i <= 5; ++i) *end++ = d.at(i);
        end = put_exponent(end, d.is_zero() ? 0 : d.exp10);
    }
    const std::ptrdiff_t length = std::min<std::ptrdiff_t>(end - text, 13);
    out = std::fill_n(out, 13 - length, ' ');
    return std::copy(text, text + length, out);
}

char* put_free_form_field(char* out, float x, std::size_t width) {
    char text[16];
    const std::size_t length = static_cast<std::size_t>(put_free_form_number(text, x) - text);
    if (length < width) out = std::fill_n(out, width - length, ' ');
    return std::copy(text, text + length, out);
}

std::string free_form_number(float x) {
    char text[16];
    return std::string(text, put_free_form_number(text, x));
}

std::string e13_5(float x) {
    char field[13];
    return std::string(field, put_e13_5(field, x));
}

std::string fixed_4_2(float x) {
    deliver_pending_traps();
    if (!std::isfinite(x)) return "****";
    const Digits value = decimal_digits(x);
    char text[48];
    const std::size_t length = static_cast<std::size_t>(
        put_fixed_point(text, round_to(value, value.exp10 + 2), 2, false) - text);
    if (length > 4) return "****";
    return std::string(4 - length, ' ').append(text, length);
}

}  // namespace duxel
