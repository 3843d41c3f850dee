// The engine's constants and the completion of a one-sided spectrum, in process.
#include <gtest/gtest.h>

#include <vector>

#include "engine_main.h"
#include "engine_state.h"
#include "responses.h"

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

}  // namespace
