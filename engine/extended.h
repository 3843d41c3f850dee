// "Evaluate extended, store single": the engine evaluates every step of a
// formula in x87 extended precision (64-bit significand) from single-precision
// operands and rounds the step's result to single precision once, when it is
// stored. `xcomplex` is the extended complex value of a step; `stored` rounds
// it (or a real) as the store does, and keeps it in the wide type so that the
// next step reads it back exactly.
#pragma once

#include "engine_state.h"

#include <cmath>

namespace duxel::ext {

using real = long double;

static_assert(sizeof(real) > sizeof(double), "the engine needs x87 extended long double");

struct xcomplex {
    real re = 0, im = 0;
    constexpr xcomplex() = default;
    constexpr xcomplex(real r, real i = 0) : re(r), im(i) {}  // a real enters as (r, 0)
    xcomplex(const complex& z) : re(z.real()), im(z.imag()) {}
};

inline constexpr xcomplex j{0, 1};

// ---- arithmetic, written out so that the rounding is the formula's own ----

inline xcomplex operator-(xcomplex a) { return {-a.re, -a.im}; }
inline xcomplex operator+(xcomplex a, xcomplex b) { return {a.re + b.re, a.im + b.im}; }
inline xcomplex operator-(xcomplex a, xcomplex b) { return {a.re - b.re, a.im - b.im}; }
inline xcomplex operator+(xcomplex a, real b) { return {a.re + b, a.im}; }
inline xcomplex operator+(real a, xcomplex b) { return {a + b.re, b.im}; }
inline xcomplex operator-(xcomplex a, real b) { return {a.re - b, a.im}; }
inline xcomplex operator-(real a, xcomplex b) { return {a - b.re, -b.im}; }

inline xcomplex operator*(xcomplex a, xcomplex b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline xcomplex operator*(xcomplex a, real b) { return {a.re * b, a.im * b}; }
inline xcomplex operator*(real a, xcomplex b) { return {a * b.re, a * b.im}; }

// In extended precision |b|^2 of single-precision-sized parts neither overflows
// nor underflows, so d is zero only for an exact complex zero divisor. That is
// divided as such: x/0 traps as a division by zero, 0/0 as an invalid operation.
inline real modulus(xcomplex z);
inline xcomplex operator/(xcomplex a, xcomplex b) {
    const real d = b.re * b.re + b.im * b.im;
    if (d == 0) return {modulus(a) / d, 0};
    return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}
inline xcomplex operator/(xcomplex a, real b) {
    if (b == 0) return {modulus(a) / b, 0};
    return {a.re / b, a.im / b};
}
inline xcomplex operator/(real a, xcomplex b) { return xcomplex(a) / b; }

// ---- functions: principal branches ----

inline real modulus(xcomplex z) { return std::sqrt(z.re * z.re + z.im * z.im); }

// atan2 in (-pi, pi]: an imaginary part of -0 (as from -0/x) counts as zero,
// so a negative real number has the argument +pi, never -pi.
inline real argument(xcomplex z) { return std::atan2(z.im == 0 ? real(0) : z.im, z.re); }

inline xcomplex exp(xcomplex z) {
    const real m = std::exp(z.re);
    return {m * std::cos(z.im), m * std::sin(z.im)};
}

// ln 0 is the logarithm's singularity: logl raises division by zero, which traps.
inline xcomplex ln(xcomplex z) { return {std::log(modulus(z)), argument(z)}; }

// Polar form exp(ln|z|/2)*(cos(theta/2) + j sin(theta/2)); the root of 0 is 0,
// not the logarithm's singularity.
inline xcomplex sqrt(xcomplex z) {
    const real r = modulus(z);
    if (r == 0) return {0, 0};
    const real m = std::exp(std::log(r) / 2);
    const real half = argument(z) / 2;
    return {m * std::cos(half), m * std::sin(half)};
}

// ---- the store ----

// Rounds to single precision. A value beyond the single range raises the
// overflow exception on the x87 store; fwait delivers that trap here, before
// the stale (unwritten) result can be used, and not at some later x87 step.
inline float to_single(real x) {
    float f = static_cast<float>(x);
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("fwait" : : "m"(f));
#endif
    return f;
}
inline complex to_single(xcomplex z) { return {to_single(z.re), to_single(z.im)}; }

inline real stored(real x) { return to_single(x); }
inline xcomplex stored(xcomplex z) { return {to_single(z.re), to_single(z.im)}; }

inline bool is_finite(const complex& z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

}  // namespace duxel::ext
