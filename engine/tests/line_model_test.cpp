// Line constants and earth reflection: known limits and physical properties.
#include "line_model.h"
#include "engine_case.h"
#include "trapped_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace duxel {
namespace {

constexpr float float_eps = std::numeric_limits<float>::epsilon();

class line_model : public testing::trapped_test {
protected:
    void SetUp() override {
        trapped_test::SetUp();
        testing::set_case({});
    }
    struct constants_out {
        complex gamma, zc;
    };
    static constants_out line_constants(float f, float sigma, float eps_r, float h = 0.8f, float a = 0.15f) {
        constants_out out;
        line_parameters(testing::angular(f), sigma, eps_r, h, a, out.gamma, out.zc);
        return out;
    }
    struct reflection_out {
        complex rv, rh;
    };
    static reflection_out reflection(float f, float sigma, float eps_r, float psi_degrees) {
        const long double psi = testing::radians(psi_degrees);
        const float s = static_cast<float>(std::sin(psi)), c = static_cast<float>(std::cos(psi));
        reflection_out out;
        ground_reflection(testing::angular(f), sigma, eps_r, s, c, out.rv, out.rh);
        return out;
    }
};

// A perfectly conducting earth: Zc = Z0 A / (2 pi) real, A = arccosh(h/a), and
// gamma = j omega / c0 (lossless, free-space speed).
TEST_F(line_model, default_case_is_a_lossless_line) {
    for (float f : {1e5f, 30e6f, 500e6f}) {
        SCOPED_TRACE(f);
        const auto out = line_constants(f, 1e6f, 1);
        const double a_term = out.zc.real() / (constants.z0 / (2 * M_PI));
        EXPECT_NEAR(a_term, std::acosh(0.8 / 0.0015), 1e-5);
        EXPECT_NEAR(a_term, 6.97, 0.005);
        EXPECT_NEAR(out.zc.real(), 418.3, 0.1);
        EXPECT_EQ(out.zc.imag(), 0);
        const double k0 = testing::angular(f) / double(constants.c0);
        EXPECT_NEAR(out.gamma.imag(), k0, 4 * float_eps * k0);
        EXPECT_LT(std::abs(out.gamma.real()), 1e-6 * k0);
    }
}

// At 1000 S/m and above the earth counts as perfectly conducting; just below,
// its terms enter: a small jump, and the line gets a loss.
TEST_F(line_model, earth_terms_enter_strictly_below_1000) {
    const float f = 10e6f;
    const auto perfect = line_constants(f, 1e6f, 1), at = line_constants(f, 1000, 1);
    const auto below = line_constants(f, std::nextafter(1000.0f, 0.0f), 1);
    EXPECT_EQ(at.zc, perfect.zc);
    EXPECT_EQ(at.gamma, perfect.gamma);
    EXPECT_GT(below.gamma.real(), 0);
    EXPECT_NE(below.zc.imag(), 0);
    EXPECT_LT(std::abs(below.zc - perfect.zc) / std::abs(perfect.zc), 1e-3);
    EXPECT_LT(std::abs(below.gamma - perfect.gamma) / std::abs(perfect.gamma), 1e-3);
}

// Over any earth below the threshold the line is lossy and its wave travels
// forward; gamma and Zc pair up to the series impedance's inductive sign. An
// "earth" of sigma = 0, eps = 1 puts Zp*Yp on the negative real axis, where
// the principal roots alone would pick the backward wave at random frequencies.
TEST_F(line_model, lossy_earths_give_a_forward_wave) {
    const struct { float sigma, eps; } earths[] = {{0, 1}, {0, 4}, {1e-4f, 15}, {0.01f, 10}, {1, 80}, {999, 1}};
    for (const auto& e : earths) {
        for (float f = 1e4f; f < 1e9f; f *= 1.7f) {
            SCOPED_TRACE(::testing::Message() << "sigma " << e.sigma << ", eps " << e.eps << ", f " << f);
            const auto out = line_constants(f, e.sigma, e.eps);
            EXPECT_GT(out.gamma.imag(), 0);
            EXPECT_GT(out.zc.real(), 0);
            EXPECT_GT((out.gamma * out.zc).imag(), 0);  // omega L of the wire
        }
    }
}

// Fresnel coefficients: normal incidence, Brewster's angle, grazing incidence,
// total reflection below the critical angle, and passivity over a lossy earth.
TEST_F(line_model, reflection_coefficients_follow_fresnel) {
    const auto normal = reflection(10e6f, 0, 4, 90);  // (n - 1)/(n + 1) with n = 2
    EXPECT_NEAR(normal.rv.real(), 1.0 / 3, 4 * float_eps);
    EXPECT_NEAR(normal.rh.real(), -1.0 / 3, 4 * float_eps);
    EXPECT_EQ(normal.rv.imag(), 0);
    EXPECT_EQ(normal.rh.imag(), 0);

    const auto lossy_normal = reflection(10e6f, 0.01f, 10, 90);
    EXPECT_LT(std::abs(lossy_normal.rh + lossy_normal.rv), 8 * float_eps);

    const float brewster = static_cast<float>(std::atan(0.5) * 180 / M_PI);
    EXPECT_LT(std::abs(reflection(10e6f, 0, 4, brewster).rv), 1e-6);

    const auto grazing = reflection(10e6f, 0.01f, 10, 0);
    EXPECT_EQ(grazing.rv, complex(-1, 0));
    EXPECT_EQ(grazing.rh, complex(-1, 0));

    // eps_r below cos^2 psi: total reflection, with the principal root +j sqrt|.|
    // even though q = -0/omega carries a negative zero.
    const auto total = reflection(10e6f, 0, 0.5f, 10);
    EXPECT_NEAR(std::abs(total.rv), 1, 4 * float_eps);
    EXPECT_NEAR(std::abs(total.rh), 1, 4 * float_eps);
    EXPECT_LT(total.rh.imag(), 0);

    for (float psi : {5.0f, 30.0f, 60.0f, 85.0f}) {
        SCOPED_TRACE(psi);
        const auto r = reflection(50e6f, 0.01f, 10, psi);
        EXPECT_LT(std::abs(r.rv), 1);
        EXPECT_LT(std::abs(r.rh), 1);
    }
}

TEST_F(line_model, lossless_earth_gives_real_coefficients_above_the_critical_angle) {
    const struct { float eps, psi; } cases[] = {{1, 30}, {4, 10}, {4, 80}, {81, 45}, {0.5f, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "eps " << c.eps << ", psi " << c.psi);
        const auto r = reflection(10e6f, 0, c.eps, c.psi);
        EXPECT_EQ(r.rv.imag(), 0);
        EXPECT_EQ(r.rh.imag(), 0);
    }
}

TEST_F(line_model, good_conductor_reflects_almost_like_a_perfect_one) {
    const auto r = reflection(30e6f, 1e6f, 1, 45);
    EXPECT_NE(r.rv, complex(1, 0));
    EXPECT_NE(r.rh, complex(-1, 0));
    EXPECT_LT(std::abs(r.rv - complex(1, 0)), 1e-3);
    EXPECT_LT(std::abs(r.rh + complex(1, 0)), 1e-3);
}

TEST_F(line_model, vanishing_frequency_reflects_as_a_perfect_conductor) {
    for (float omega : {0.0f, 1e-21f, -1e-21f}) {
        SCOPED_TRACE(omega);
        complex rv, rh;
        const float s = 0.5f, c = 0.8f, sigma = 0.01f, eps_r = 10;
        ground_reflection(omega, sigma, eps_r, s, c, rv, rh);
        EXPECT_EQ(rv, complex(1, 0));
        EXPECT_EQ(rh, complex(-1, 0));
    }
}

// ---- failures end the run through the floating-point report ----

struct failure_case {
    const char* name;
    float f, sigma, eps, h, a;
    const char* report;
};

const failure_case line_failures[] = {
    {"h below the radius: square root of a negative number", 1e6f, 1e6f, 1, 0.001f, 0.15f,
     "invalid floating-point operation while computing the line's characteristic impedance"},
    {"h equal to the radius: A = 0", 1e6f, 1e6f, 1, 0.5f, 50,
     "division by zero while computing the line's characteristic impedance"},
    {"a = 0", 1e6f, 1e6f, 1, 0.8f, 0, "division by zero while computing the line's characteristic impedance"},
    {"omega = 0 over a perfect earth", 0, 1e6f, 1, 0.8f, 0.15f,
     "invalid floating-point operation while computing the line's characteristic impedance"},
    {"omega = 0 over a lossy earth: gamma_g h = 0 divides", 0, 10, 4, 0.8f, 0.15f,
     "division by zero while computing the line's characteristic impedance"},
};

void run_line_failure(const failure_case& c) {
    install_floating_point_traps();
    testing::set_case({});
    const float omega = testing::angular(c.f);
    complex gamma, zc;
    line_parameters(omega, c.sigma, c.eps, c.h, c.a, gamma, zc);
}

TEST(line_model_DeathTest, unusable_line_geometry_ends_the_run) {
    for (const auto& c : line_failures) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(run_line_failure(c), ::testing::ExitedWithCode(exit_run_error), c.report);
    }
}

// sigma = 0, eps = 1, psi = 0: S, P and sin psi are all zero.
void run_vacuum_earth_at_grazing() {
    install_floating_point_traps();
    testing::set_case({});
    const float omega = testing::angular(1e6f), sigma = 0, eps_r = 1, s = 0, c = 1;
    complex rv, rh;
    ground_reflection(omega, sigma, eps_r, s, c, rv, rh);
}

TEST(line_model_DeathTest, zero_divisor_in_the_reflection_ends_the_run) {
    EXPECT_EXIT(run_vacuum_earth_at_grazing(), ::testing::ExitedWithCode(exit_run_error),
                "invalid floating-point operation while computing the earth's reflection coefficients");
}

void run_line_with_nan_height() {
    testing::set_case({});
    const float omega = testing::angular(1e6f), h = std::numeric_limits<float>::quiet_NaN();
    complex gamma, zc;
    line_parameters(omega, earth.sigma, earth.eps, h, line.radius, gamma, zc);
}

TEST(line_model_DeathTest, a_non_finite_result_is_reported_without_traps) {
    EXPECT_EXIT(run_line_with_nan_height(), ::testing::ExitedWithCode(exit_run_error),
                "the line's characteristic impedance and propagation constant are not finite numbers");
}

}  // namespace
}  // namespace duxel
