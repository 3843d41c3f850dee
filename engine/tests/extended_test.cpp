// The engine's extended sine and cosine against the library's sinl and cosl:
// the fast argument reduction may move the last extended bit, never more, and
// never the single-precision value that a step stores.
#include "extended.h"
#include "trapped_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace duxel {
namespace {

using ext::real;

// Steps from a to b in extended ulps, counted up to 2 (2 means "more than 1").
int ulps_apart(real a, real b) {
    if (a == b) return 0;
    return std::nextafter(a, b) == b ? 1 : 2;
}

// Compares sin_cos(x) with sinl(x) and cosl(x), each called on its own.
bool agrees_with_library(real x) {
    const ext::sine_cosine ours = ext::sin_cos(x);
    const real lib_sin = std::sin(x), lib_cos = std::cos(x);
    if (ulps_apart(ours.sin, lib_sin) <= 1 && ulps_apart(ours.cos, lib_cos) <= 1 &&
        static_cast<float>(ours.sin) == static_cast<float>(lib_sin) &&
        static_cast<float>(ours.cos) == static_cast<float>(lib_cos))
        return true;
    ADD_FAILURE() << std::hexfloat << "x = " << x << ": sin " << ours.sin << " vs " << lib_sin << ", cos " << ours.cos
                  << " vs " << lib_cos;
    return false;
}

// An extended value with a random 64-bit significand in [2^e, 2^(e+1)).
real random_in_binade(std::mt19937_64& rng, int e) {
    const std::uint64_t bits = rng() | (std::uint64_t(1) << 63);
    return std::ldexp(static_cast<real>(bits), e - 63);
}

class extended_sin_cos : public testing::trapped_test {};

TEST_F(extended_sin_cos, agrees_with_the_library_over_the_engines_range) {
    std::mt19937_64 rng(20240607);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const real pi_2 = std::atan(real(1)) * 2;
    using family = std::function<real()>;
    const struct {
        const char* name;
        family next;
    } families[] = {
        // Every binade from 1/2 to 2^16, random sign.
        {"binades", [&] { return random_in_binade(rng, int(rng() % 17) - 1) * (rng() & 1 ? 1 : -1); }},
        // Products of stored operands, as omega * x / c0 or gamma * len: up to about 1e4.
        {"products", [&] { return real(unit(rng) * 1e4f) * real(unit(rng)) * real(unit(rng) + 0.5f); }},
        // Within a few thousand ulps of a multiple of pi/2, where the reduction cancels.
        {"multiples",
         [&] {
             const real k = real(1 + rng() % 40000);
             const real x = k * pi_2;
             return x + std::ldexp(real(int(rng() % 4001) - 2000), std::ilogb(x) - 63);
         }},
        // Near the quadrant boundaries (k + 1/2) pi/2, pi/4 first.
        {"boundaries",
         [&] {
             const real x = (real(rng() % 40000) + 0.5L) * pi_2;
             return x + std::ldexp(real(int(rng() % 201) - 100), std::ilogb(x) - 63);
         }},
    };
    for (const auto& f : families) {
        SCOPED_TRACE(f.name);
        int failures = 0;
        for (int i = 0; i < 100000 && failures < 5; ++i) failures += !agrees_with_library(f.next());
    }
}

// Tiny, huge and non-reduced arguments go to the library unchanged, and so do
// the kernels' results where the reduced argument is below 0.1484375 (as at
// the multiples of pi/2): there the library too leaves the tail out.
TEST_F(extended_sin_cos, matches_the_library_exactly_where_it_passes_it_through) {
    const real pi_2 = std::atan(real(1)) * 2;
    const real cases[] = {0.0L,     -0.0L,    1e-300L,  1e-30L,      0.5L,     pi_2 / 2, pi_2, -pi_2,
                          2 * pi_2, 3 * pi_2, 4 * pi_2, 1000 * pi_2, 65536.5L, 1e6L,     1e30L};
    for (const real x : cases) {
        SCOPED_TRACE(static_cast<double>(x));
        const ext::sine_cosine ours = ext::sin_cos(x);
        EXPECT_EQ(ours.sin, std::sin(x));
        EXPECT_EQ(ours.cos, std::cos(x));
        EXPECT_EQ(std::signbit(ours.sin), std::signbit(std::sin(x)));
    }
}

// The table of exponentials hands out conj(exp(z)) for exp(-z) of a pure
// imaginary z: that needs the oddness on every path, the library's own
// (small, huge, near multiples of pi/2) as well as the reduction's.
TEST_F(extended_sin_cos, is_odd_and_even_bit_for_bit) {
    std::mt19937_64 rng(7);
    const real pi_2 = std::atan(real(1)) * 2;
    auto check = [](real x) {
        const ext::sine_cosine plus = ext::sin_cos(x), minus = ext::sin_cos(-x);
        ASSERT_EQ(minus.sin, -plus.sin) << static_cast<double>(x);
        ASSERT_EQ(std::signbit(minus.sin), !std::signbit(plus.sin)) << static_cast<double>(x);
        ASSERT_EQ(minus.cos, plus.cos) << static_cast<double>(x);
    };
    check(0.0L);
    for (int i = 0; i < 40000; ++i) check(random_in_binade(rng, int(rng() % 80) - 60));
    for (int k = 1; k < 4000; ++k) check(k * pi_2);
}

class extended_sqrt : public testing::trapped_test {};

// Principal roots on the real axis, where the half argument's sine and cosine
// come from a table: root * root gives z back; a negative z has the root
// +j sqrt|z| whatever the sign of its zero imaginary part; a positive z a real
// root. Tolerance in extended ulps of z: 4, plus 2 per unit of |ln|z||, since
// the polar form exp(ln|z| / 2) turns the absolute rounding of ln|z| into a
// relative error of the root (measured: 3 ulps at |z| = 1, 95 at the ends of
// the single range, that is 2^-56 relative, far below the single-precision store).
TEST_F(extended_sqrt, on_the_real_axis_squares_back_to_its_argument_on_the_principal_branch) {
    std::mt19937_64 rng(16);
    std::vector<real> magnitudes = {1, 2, 4, 0.5L, 3, 1e-30L, 1e30L, 0x1p-149L, 0x1p-126L, 0x1.fffffep127L};
    for (int e = -149; e <= 127; e += 4)  // the single range, denormals included
        for (int k = 0; k < 200; ++k) magnitudes.push_back(random_in_binade(rng, e));
    int failures = 0;
    for (const real x : magnitudes) {
        const real ulps = 4 + 2 * std::fabs(std::log(x));
        const real ulp = std::ldexp(real(1), std::ilogb(x) - 63);
        for (const real zero : {0.0L, -0.0L}) {
            for (const real re : {x, -x}) {
                const ext::xcomplex z{re, zero};
                const ext::xcomplex root = ext::sqrt(z);
                const ext::xcomplex square = root * root;
                const real off = std::hypot(square.re - z.re, square.im - z.im) / ulp;
                const bool branch = re > 0 ? root.re > 0 && root.im == 0 && !std::signbit(root.im)
                                           : root.im > 0 && std::fabs(root.re) <= root.im * 0x1p-63L;
                if (off <= ulps && branch) continue;
                ADD_FAILURE() << std::hexfloat << "z = (" << z.re << ", " << z.im << "): root (" << root.re << ", "
                              << root.im << ")" << (branch ? "" : " off the principal branch") << std::defaultfloat
                              << ", root * root off by " << static_cast<double>(off) << " ulps of z, allowed "
                              << static_cast<double>(ulps);
                if (++failures == 5) return;
            }
        }
    }
}

TEST_F(extended_sqrt, of_zero_is_zero) {
    for (const ext::xcomplex z : {ext::xcomplex{0, 0}, ext::xcomplex{-0.0L, 0}, ext::xcomplex{0, -0.0L}}) {
        const ext::xcomplex root = ext::sqrt(z);
        EXPECT_EQ(root.re, 0);
        EXPECT_EQ(root.im, 0);
    }
}

}  // namespace
}  // namespace duxel
