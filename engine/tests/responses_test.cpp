// The engine's constants, the frequency chain and the completion of a one-sided
// spectrum, in process.
#include <gtest/gtest.h>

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
// impedance, reflection coefficients, exponentials); a change of case or of
// frequency must never get a stale one.
struct chain_result {
    complex v, z;
    bool operator==(const chain_result&) const = default;
};

chain_result frequency_chain(const duxel::testing::case_values& c, float f) {
    duxel::testing::set_case(c);
    const float omega = duxel::testing::angular(f), zero = 0, h = line.height, length = line.length,
                zo = observation.zo;
    complex v{0, 0}, z{loads.r1, 0};
    duxel_section_up(omega, v, z, zero, h);
    line_section(omega, v, z, zero);
    duxel_section_down(omega, v, z, length, h, zo);
    complex v2{0, 0}, z2{loads.r2, 0};
    duxel_section_up(omega, v2, z2, length, zo);
    return {v - v2, z + z2};
}

TEST(frequency_chain, gives_the_same_pair_whatever_ran_before) {
    duxel::testing::case_values a, b, c;
    b.psi = 30, b.phi = 20, b.alpha = 10, b.sigma = 0.01f, b.eps = 10;  // an earth that depends on frequency
    c.height = 1.2f, c.radius = 0.3f, c.zo = 0.5f;
    struct point {
        duxel::testing::case_values values;
        float f;
    };
    const point points[] = {{a, 1e8f}, {a, 2e8f}, {b, 1e8f}, {b, 2e8f}, {c, 1e8f}};
    std::vector<chain_result> first;
    for (const point& p : points) first.push_back(frequency_chain(p.values, p.f));
    for (std::size_t x = 0; x < std::size(points); ++x)
        for (std::size_t y = 0; y < std::size(points); ++y) {
            SCOPED_TRACE(std::to_string(y) + " after " + std::to_string(x));
            frequency_chain(points[x].values, points[x].f);
            EXPECT_EQ(frequency_chain(points[y].values, points[y].f), first[y]);
            if (x != y) {
                EXPECT_NE(first[x], first[y]);
            }
        }
}

}  // namespace
