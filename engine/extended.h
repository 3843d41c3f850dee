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

inline xcomplex operator*(xcomplex a, xcomplex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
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

// ---- moduli and arguments ----

inline real modulus(xcomplex z) { return std::sqrt(z.re * z.re + z.im * z.im); }

// atan2 in (-pi, pi]: an imaginary part of -0 (as from -0/x) counts as zero,
// so a negative real number has the argument +pi, never -pi.
inline real argument(xcomplex z) { return std::atan2(z.im == 0 ? real(0) : z.im, z.re); }

// ---- sine and cosine ----

struct sine_cosine {
    real sin, cos;
};

inline sine_cosine library_sin_cos(real x) {
    sine_cosine r;
    ::sincosl(x, &r.sin, &r.cos);
    return r;
}

// pi/2 in four parts of at most 48 bits: n * part is exact for n < 2^16, and
// the parts sum to pi/2 within 2^-191.
inline constexpr real pi_2_hi = 0xC90FDAA22168p-47L;
inline constexpr real pi_2_mid = 0xC234C4C6628Bp-95L;
inline constexpr real pi_2_lo = 0x80DC1CD12902p-143L;
inline constexpr real pi_2_lo2 = 0x4E088A67CC74p-191L;
inline constexpr real two_over_pi = 0.636619772367581343075535053490057448L;

// sinl and cosl of x, with the library's own kernels, but above pi/4 the
// argument is brought into [-pi/4, pi/4] by a Cody-Waite reduction instead of
// the library's multi-word one (about 160 ns a call). The reduced argument is
// head + tail to about 2^-86 relative or better; like the library, the tail is
// added in to first order and left out where the kernels leave it out
// (|head| < 0.1484375). Huge, non-finite and tiny arguments, and the rare ones
// within 2^-70 of a multiple of pi/2, go to the library as they are.
inline sine_cosine sin_cos(real x) {
    const real ax = std::fabs(x);
    if (!(ax >= 0xC90FDAA3p-32L && ax <= 65536)) return library_sin_cos(x);
    const int quadrant = static_cast<int>(ax * two_over_pi + 0.5L);
    const real n = quadrant;
    const real r = ax - n * pi_2_hi;  // exact
    const real w = n * pi_2_mid;      // exact
    const real s = r - w;
    const real sw = s - r;
    const real s_err = (r - (s - sw)) - (w + sw);  // r - w = s + s_err exactly
    real hi = s, lo;
    if (std::fabs(s) >= 0x1p-30L) {
        lo = s_err - n * pi_2_lo;
    } else {  // near a multiple of pi/2 (as pi/2 itself): one part more, kept exact
        const real p = n * pi_2_lo;
        hi = s - p;
        const real hw = hi - s;
        const real hi_err = (s - (hi - hw)) - (p + hw);
        if (std::fabs(hi) < 0x1p-70L) return library_sin_cos(x);
        lo = (s_err + hi_err) - n * pi_2_lo2;
    }
    const real head = hi + lo;
    const real tail = lo - (head - hi);
    sine_cosine k = library_sin_cos(head);
    if (std::fabs(head) >= 0.1484375L) k = {k.sin + tail * k.cos, k.cos - tail * k.sin};
    sine_cosine v;
    switch (quadrant & 3) {
    case 0: v = {k.sin, k.cos}; break;
    case 1: v = {k.cos, -k.sin}; break;
    case 2: v = {-k.sin, -k.cos}; break;
    default: v = {-k.cos, k.sin}; break;
    }
    if (x < 0) v.sin = -v.sin;
    return v;
}

// ---- complex functions: principal branches ----

// exp(+-0) is exactly 1: a pure imaginary z needs no expl.
inline xcomplex exp(xcomplex z) {
    const real m = z.re == 0 ? real(1) : std::exp(z.re);
    const sine_cosine sc = sin_cos(z.im);
    return {m * sc.cos, m * sc.sin};
}

// ln 0 is the logarithm's singularity: logl raises division by zero, which traps.
inline xcomplex ln(xcomplex z) { return {std::log(modulus(z)), argument(z)}; }

// Polar form exp(ln|z|/2)*(cos(theta/2) + j sin(theta/2)); the root of 0 is 0,
// not the logarithm's singularity.
// On the real axis the half argument is 0 or pi/2 (an imaginary part of -0
// counts as zero), so its sine and cosine are worked out once.
inline sine_cosine half_argument_sin_cos(xcomplex z) {
    if (z.im == 0) {
        static const sine_cosine positive = sin_cos(argument({1, 0}) / 2);
        static const sine_cosine negative = sin_cos(argument({-1, 0}) / 2);
        return z.re > 0 ? positive : negative;
    }
    return sin_cos(argument(z) / 2);
}

inline xcomplex sqrt(xcomplex z) {
    const real r = modulus(z);
    if (r == 0) return {0, 0};
    const real m = std::exp(std::log(r) / 2);
    const sine_cosine sc = half_argument_sin_cos(z);
    return {m * sc.cos, m * sc.sin};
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
