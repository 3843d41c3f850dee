// The engine's constants, the frequency chain and the completion of a one-sided
// spectrum, in process.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine_case.h"
#include "engine_main.h"
#include "engine_state.h"
#include "responses.h"
#include "sections.h"

using namespace duxel;

namespace {

TEST(engine_constants, have_their_single_precision_values) {
    set_constants();
    EXPECT_EQ(constants.pi, 3.14159274f);
    EXPECT_FLOAT_EQ(constants.mu0, 1.2566371e-06f);
    EXPECT_FLOAT_EQ(constants.eps0, 8.8419411e-12f);
    EXPECT_FLOAT_EQ(constants.c0, 3.0e+08f);
    EXPECT_FLOAT_EQ(constants.z0, 376.99112f);
}

TEST(complete_spectrum, is_conjugate_symmetric_with_a_real_element_at_half_the_sampling_rate) {
    for (int n : {2, 8, 16384}) {
        SCOPED_TRACE(n);
        std::vector<complex> s(n + 1, complex(-7, -7));  // the last element must stay untouched
        for (int k = 0; k < n / 2; ++k) s[k] = complex(1.0f + k, 0.5f - k);
        complete_spectrum(s.data(), n);
        EXPECT_EQ(s[0], complex(1, 0.5f));  // element 1 keeps its imaginary part
        EXPECT_EQ(s[n / 2], complex(s[n / 2 - 1].real(), 0));
        for (int k = 1; k < n / 2; ++k) ASSERT_EQ(s[n - k], std::conj(s[k])) << k;
        EXPECT_EQ(s[n], complex(-7, -7));
    }
}

// The sections hand back values they worked out before (angle terms, the duxel
// impedance, reflection coefficients, exponentials), and the line model its
// arccosh; a change of case or of frequency must never get a stale one.
struct chain_result {
    complex v, z;
    bool operator==(const chain_result&) const = default;
};

// A case and frequency, and the constants Z0 and pi scaled after the case is
// set (they never change in a run, yet the duxel impedance is worked out from them).
struct chain_point {
    const char* what;  // how it differs from the point before
    duxel::testing::case_values values;
    float f = 1e8f;
    long double z0_scale = 1, pi_scale = 1;
};

chain_result frequency_chain(const chain_point& p) {
    duxel::testing::set_case(p.values);
    const float omega = duxel::testing::angular(p.f), zero = 0, h = line.height, length = line.length,
                zo = observation.zo;
    constants.z0 = static_cast<float>(constants.z0 * p.z0_scale);
    constants.pi = static_cast<float>(constants.pi * p.pi_scale);
    complex v{0, 0}, z{loads.r1, 0};
    duxel_section_up(omega, v, z, zero, h);
    line_section(omega, v, z, zero);
    duxel_section_down(omega, v, z, length, h, zo);
    complex v2{0, 0}, z2{loads.r2, 0};
    duxel_section_up(omega, v2, z2, length, zo);
    return {v - v2, z + z2};
}

float stored_sin_degrees(float degrees) {
    return static_cast<float>(std::sin((long double)duxel::testing::radians(degrees)));
}
float stored_cos_degrees(float degrees) {
    return static_cast<float>(std::cos((long double)duxel::testing::radians(degrees)));
}

// Every input of a value worked out before has a point that differs from the
// one before in that input alone, so that a value whose key leaves the input
// out is handed back stale. psi and its neighbour above share their stored
// sine, not their cosine.
constexpr float psi = 38.5f;
const float next_psi = std::nextafter(psi, 90.0f);

std::vector<chain_point> chain_points() {
    std::vector<chain_point> points{{"the default case at 100 MHz", {}}};
    auto then = [&points](const char* what, auto change) {
        chain_point p = points.back();
        p.what = what;
        change(p);
        points.push_back(p);
    };
    then("omega", [](chain_point& p) { p.f = 2e8f; });
    then("sigma", [](chain_point& p) { p.values.sigma = 0.01f; });  // an earth that depends on frequency
    then("eps", [](chain_point& p) { p.values.eps = 10; });
    then("phi", [](chain_point& p) { p.values.phi = 20; });
    then("alpha", [](chain_point& p) { p.values.alpha = 10; });
    then("psi", [](chain_point& p) { p.values.psi = -psi; });
    then("sin psi only", [](chain_point& p) { p.values.psi = psi; });  // the cosine is even
    // The earth sees cos psi only as eps - cos^2 psi, which moves by less than
    // an ulp of eps unless it nearly vanishes: an "earth" of eps = cos^2 psi.
    then("the earth", [](chain_point& p) {
        const long double c = stored_cos_degrees(psi);
        p.values.sigma = 0;
        p.values.eps = static_cast<float>(c * c);
    });
    then("cos psi only", [](chain_point& p) { p.values.psi = next_psi; });
    then("h", [](chain_point& p) { p.values.height = 1.2f; });
    then("a", [](chain_point& p) { p.values.radius = 0.3f; });
    then("Z0", [](chain_point& p) { p.z0_scale = 1.001L; });
    then("pi", [](chain_point& p) { p.pi_scale = 1.001L; });
    then("zo", [](chain_point& p) { p.values.zo = 0.5f; });
    return points;
}

TEST(frequency_chain, gives_the_same_pair_whatever_ran_before) {
    set_constants();
    ASSERT_EQ(stored_sin_degrees(psi), stored_sin_degrees(next_psi));
    ASSERT_NE(stored_cos_degrees(psi), stored_cos_degrees(next_psi));
    ASSERT_EQ(stored_cos_degrees(psi), stored_cos_degrees(-psi));
    const std::vector<chain_point> points = chain_points();
    std::vector<chain_result> first;
    for (const chain_point& p : points) first.push_back(frequency_chain(p));
    for (std::size_t x = 0; x < points.size(); ++x)
        for (std::size_t y = 0; y < points.size(); ++y) {
            SCOPED_TRACE(std::string(points[y].what) + " after " + points[x].what);
            frequency_chain(points[x]);
            EXPECT_EQ(frequency_chain(points[y]), first[y]);
            if (x != y) {
                EXPECT_NE(first[x], first[y]);
            }
        }
}

}  // namespace
