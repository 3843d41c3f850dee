// The line and duxel sections against the same sections computed another way:
// a cascade of many short uniform sub-sections (exact chain-matrix transfer),
// each with the incident plus earth-reflected field at its middle as a lumped
// series source. The field comes from the plane wave's geometry, not from the
// closed forms.
#include "sections.h"
#include "engine_case.h"
#include "line_model.h"
#include "trapped_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>

namespace duxel {
namespace {

using testing::case_values;
using lc = std::complex<long double>;

constexpr float float_eps = std::numeric_limits<float>::epsilon();

struct vec3 {
    long double x, y, z;
};
vec3 operator+(vec3 a, vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
vec3 operator*(long double s, vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
long double dot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
lc dot(vec3 a, lc ca, vec3 b, lc cb, vec3 t) { return ca * dot(a, t) + cb * dot(b, t); }

struct pair {
    lc v, z;
};

// Unit incident plane wave descending at elevation psi, azimuth phi, its
// electric field at polarization angle alpha from the plane of incidence, plus
// the wave the earth reflects (rv, rh). Phasors exp(+j w t).
struct plane_wave {
    long double k0;
    vec3 k_inc, k_ref;               // propagation directions
    vec3 e_vert, e_vert_ref, e_hor;  // polarization vectors
    long double c_alpha, s_alpha;
    lc rv, rh;

    plane_wave(float omega, lc rv_, lc rh_) : rv(rv_), rh(rh_) {
        auto single = [](long double x) { return static_cast<long double>(static_cast<float>(x)); };
        const long double cp = single(std::cos((long double)angles.psi)),
                          sp = single(std::sin((long double)angles.psi));
        const long double cf = single(std::cos((long double)angles.phi)),
                          sf = single(std::sin((long double)angles.phi));
        c_alpha = single(std::cos((long double)angles.alpha));
        s_alpha = single(std::sin((long double)angles.alpha));
        k0 = static_cast<long double>(omega) / constants.c0;
        k_inc = {cp * cf, cp * sf, -sp};
        k_ref = {cp * cf, cp * sf, sp};
        e_vert = {sp * cf, sp * sf, cp};  // in the plane of incidence, normal to k_inc
        e_vert_ref = {-sp * cf, -sp * sf, cp};
        e_hor = {sf, -cf, 0};  // parallel to the earth
    }

    // Field component along the unit vector t at the point r.
    lc along(vec3 r, vec3 t) const {
        const lc j(0, 1);
        const lc inc = std::exp(-j * k0 * dot(k_inc, r));
        const lc ref = std::exp(-j * k0 * dot(k_ref, r));
        return inc * dot(e_vert, c_alpha, e_hor, s_alpha, t) +
               ref * dot(e_vert_ref, c_alpha * rv, e_hor, s_alpha * rh, t);
    }
};

// Thevenin pair carried over a uniform sub-section of length d: the open far end's
// voltage and the impedance seen into it, from the chain matrix.
void carry(pair& p, lc zs, lc gs, long double d) {
    const lc ch = std::cosh(gs * d), sh = std::sinh(gs * d);
    const lc den = ch + p.z / zs * sh;
    p = {p.v / den, (p.z * ch + zs * sh) / den};
}

pair cascade(pair p, vec3 start, vec3 dir, long double len, lc zs, lc gs, const plane_wave& wave, int n) {
    const long double d = len / n;
    for (int i = 0; i < n; ++i) {
        carry(p, zs, gs, d / 2);
        p.v += wave.along(start + ((i + 0.5L) * d) * dir, dir) * d;
        carry(p, zs, gs, d / 2);
    }
    return p;
}

// Midpoint cascades at n and 2n, and their Richardson extrapolation.
struct reference {
    pair coarse, fine, extrapolated;
};
reference reference_section(pair in, vec3 start, vec3 dir, long double len, lc zs, lc gs, const plane_wave& wave,
                            int n) {
    const pair a = cascade(in, start, dir, len, zs, gs, wave, n);
    const pair b = cascade(in, start, dir, len, zs, gs, wave, 2 * n);
    return {a, b, {(4.0L * b.v - a.v) / 3.0L, b.z}};
}

long double duxel_impedance() {
    return constants.z0 / (2 * (long double)constants.pi) *
           std::log(2 * (long double)line.height / (line.radius / 100.0L));
}

struct section_case {
    const char* name;
    float f, psi, phi, alpha, sigma, eps;
    complex v, z;
};

constexpr section_case cases[] = {
    {"default case, 30 MHz, bare load", 30e6f, 45, 0, 0, 1e6f, 1, {0, 0}, {20, 0}},
    {"lossy earth, oblique, 1 MHz", 1e6f, 30, 40, 30, 0.01f, 10, {0.3f, -0.2f}, {50, 30}},
    {"dry earth, 150 MHz, from behind", 150e6f, 60, -120, 70, 0.001f, 4, {1, 0.5f}, {1000, -300}},
    {"near short start, horizontal polarization", 80e6f, 10, 170, 90, 1e6f, 1, {0, 0}, {0.1f, 0}},
    {"vertical incidence", 20e6f, 90, 30, 20, 0.1f, 15, {0.2f, 0.1f}, {300, 80}},
    {"wet earth, 200 MHz", 200e6f, 25, 15, 45, 1.0f, 30, {-0.5f, 0.7f}, {5, -40}},
};

class sections_check : public testing::trapped_test {};

// Runs `section` and its reference, and checks the agreement and its convergence.
template <class Section>
void expect_matches_reference(const section_case& c, Section section, vec3 start, vec3 dir, long double len, lc zs,
                              lc gs, const plane_wave& wave) {
    complex v = c.v, z = c.z;
    section(v, z);
    const reference ref = reference_section({c.v, c.z}, start, dir, len, zs, gs, wave, 400);
    const lc got(v.real(), v.imag());
    // Scale: the carried voltage plus the largest field term the section can hold.
    const long double scale = std::abs(ref.extrapolated.v) + 1e-3L * len;
    EXPECT_LT(std::abs(got - ref.extrapolated.v) / scale, 1e-4L);
    // Where the midpoint error stands clear of single-precision rounding, it
    // falls by about 4 as the sub-sections halve.
    const long double err_coarse = std::abs(got - ref.coarse.v), err_fine = std::abs(got - ref.fine.v);
    if (err_coarse > 20 * std::abs(got - ref.extrapolated.v)) {
        EXPECT_LT(err_fine, err_coarse / 3) << "no convergence as the sub-sections shrink";
    }
    EXPECT_LT(std::abs(lc(z.real(), z.imag()) - ref.fine.z) / std::abs(ref.fine.z), 1e-5L);
}

TEST_F(sections_check, line_section_matches_cascade_of_short_sections) {
    for (const auto& c : cases) {
        for (float x0 : {0.0f, 2.0f}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", x0 = " << x0);
            case_values cv;
            cv.psi = c.psi, cv.phi = c.phi, cv.alpha = c.alpha, cv.sigma = c.sigma, cv.eps = c.eps;
            testing::set_case(cv);
            const float w = testing::angular(c.f);
            complex gamma, zc, rv, rh;
            line_parameters(w, earth.sigma, earth.eps, line.height, line.radius, gamma, zc);
            const float sp = static_cast<float>(std::sin((long double)angles.psi));
            const float cp = static_cast<float>(std::cos((long double)angles.psi));
            ground_reflection(w, earth.sigma, earth.eps, sp, cp, rv, rh);
            const plane_wave wave(w, rv, rh);
            expect_matches_reference(
                c, [&](complex& v, complex& z) { line_section(w, v, z, x0); }, {x0, 0, line.height}, {1, 0, 0},
                line.length, zc, gamma, wave);
        }
    }
}

struct duxel_part {
    const char* name;
    bool up;
    float x0, top, bottom;  // heights as fractions of h
};
constexpr duxel_part duxel_parts[] = {
    {"duxel #1, load up to the line", true, 0, 1, 0},
    {"duxel #2, load up to zo", true, 5, 0.4f, 0},
    {"duxel #2, line down to the earth", false, 5, 1, 0},
    {"duxel #2, line down to zo", false, 5, 1, 0.4f},
};

TEST_F(sections_check, duxel_sections_match_cascade_of_short_sections) {
    for (const auto& c : cases) {
        if (c.psi == 90) continue;  // no vertical field; see the near-vertical test
        for (const auto& part : duxel_parts) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << part.name);
            case_values cv;
            cv.psi = c.psi, cv.phi = c.phi, cv.alpha = c.alpha, cv.sigma = c.sigma, cv.eps = c.eps;
            cv.height = 3;  // a tall duxel, several wavelengths at the top frequencies
            testing::set_case(cv);
            const float w = testing::angular(c.f);
            complex rv, rh;
            const float sp = static_cast<float>(std::sin((long double)angles.psi));
            const float cp = static_cast<float>(std::cos((long double)angles.psi));
            ground_reflection(w, earth.sigma, earth.eps, sp, cp, rv, rh);
            const plane_wave wave(w, rv, rh);
            const float top = part.top * line.height, bottom = part.bottom * line.height;
            const lc jk(0, static_cast<long double>(w) / constants.c0);
            if (part.up) {
                expect_matches_reference(
                    c, [&](complex& v, complex& z) { duxel_section_up(w, v, z, part.x0, top); }, {part.x0, 0, 0},
                    {0, 0, 1}, top, duxel_impedance(), jk, wave);
            } else {
                expect_matches_reference(
                    c, [&](complex& v, complex& z) { duxel_section_down(w, v, z, part.x0, top, bottom); },
                    {part.x0, 0, top}, {0, 0, -1}, top - static_cast<long double>(bottom), duxel_impedance(), jk, wave);
            }
        }
    }
}

// ---- edge cases ----

using section_call = std::function<void(complex& v, complex& z)>;

bool within_ulps(complex got, complex want, float ulps) {
    return std::abs(got - want) <= ulps * float_eps * std::abs(want);
}

void set_oblique_lossy_case(float length = 5) {
    case_values cv;
    cv.length = length, cv.psi = 35, cv.phi = 20, cv.alpha = 40, cv.sigma = 0.01f, cv.eps = 10;
    testing::set_case(cv);
}

float stored_duxel_impedance() { return static_cast<float>(duxel_impedance()); }

TEST_F(sections_check, zero_length_sections_leave_the_pair_unchanged) {
    set_oblique_lossy_case(0);
    const float w = testing::angular(50e6f), h = line.height;
    const struct {
        const char* name;
        section_call run;
    } zero_cases[] = {
        {"line of length 0", [&](complex& v, complex& z) { line_section(w, v, z, 0.0f); }},
        {"duxel up to hr = 0", [&](complex& v, complex& z) { duxel_section_up(w, v, z, 5.0f, 0.0f); }},
        {"duxel down from h to h", [&](complex& v, complex& z) { duxel_section_down(w, v, z, 5.0f, h, h); }},
        {"duxel down from 0 to 0", [&](complex& v, complex& z) { duxel_section_down(w, v, z, 5.0f, 0.0f, 0.0f); }},
    };
    const complex start_v{0.4f, -0.3f}, start_z{120, 45};
    for (const auto& c : zero_cases) {
        SCOPED_TRACE(c.name);
        complex v = start_v, z = start_z;
        c.run(v, z);
        EXPECT_TRUE(within_ulps(v, start_v, 8)) << v;
        EXPECT_TRUE(within_ulps(z, start_z, 8)) << z;
    }
}

// A matched start reflects nothing: the new Z is the section's own impedance
// and the incoming voltage arrives delayed by the section, exp(-gamma l) V.
TEST_F(sections_check, matched_start_keeps_the_impedance_and_delays_the_voltage) {
    set_oblique_lossy_case();
    const float w = testing::angular(50e6f), h = line.height, zo = 0.3f;
    complex gamma, zc;
    line_parameters(w, earth.sigma, earth.eps, line.height, line.radius, gamma, zc);
    const complex zv = stored_duxel_impedance();
    const lc jk(0, static_cast<long double>(w) / constants.c0);
    const struct {
        const char* name;
        complex zs;
        lc delay;
        section_call run;
    } matched_cases[] = {
        {"line", zc, std::exp(-lc(gamma) * (long double)line.length),
         [&](complex& v, complex& z) { line_section(w, v, z, 0.0f); }},
        {"duxel up", zv, std::exp(-jk * (long double)h),
         [&](complex& v, complex& z) { duxel_section_up(w, v, z, 0.0f, h); }},
        {"duxel down", zv, std::exp(-jk * (long double)(h - zo)),
         [&](complex& v, complex& z) { duxel_section_down(w, v, z, 5.0f, h, zo); }},
    };
    const complex v1{0.7f, 0.2f};
    for (const auto& c : matched_cases) {
        SCOPED_TRACE(c.name);
        complex v = v1, z = c.zs, v_field = {0, 0}, z_field = c.zs;
        c.run(v, z);
        c.run(v_field, z_field);
        EXPECT_EQ(z, c.zs);
        const lc carried = lc(v) - lc(v_field), want = c.delay * lc(v1);
        EXPECT_LT(std::abs(carried - want), 1e-6L * std::abs(want));
    }
}

// Over a short-circuited start a lossless section shows j Zv tan(k l): the
// duxel's characteristic impedance, about 418 ohm for the default case.
TEST_F(sections_check, duxel_impedance_of_the_default_case) {
    testing::set_case({});
    const float w = testing::angular(20e6f), h = line.height;
    complex v{0, 0}, z{0, 0};
    duxel_section_up(w, v, z, 0.0f, h);
    const long double k0 = static_cast<long double>(w) / constants.c0;
    EXPECT_NEAR(z.imag() / std::tan(k0 * h), 418.3, 0.1);
    EXPECT_NEAR(z.real(), 0, 1e-3);
}

// Within about 0.014 degrees of vertical the single-precision sine is exactly
// 1 and the duxels see no vertical field; a bare load then gets no voltage.
TEST_F(sections_check, near_vertical_incidence_skips_the_duxel_field) {
    const struct {
        float psi;
        bool skipped;
    } angles_cases[] = {{90, true}, {89.99f, true}, {89.98f, false}, {60, false}};
    for (const auto& c : angles_cases) {
        SCOPED_TRACE(::testing::Message() << "psi = " << c.psi);
        case_values cv;
        cv.psi = c.psi, cv.phi = 30, cv.sigma = 0.01f, cv.eps = 10;
        testing::set_case(cv);
        EXPECT_EQ(static_cast<float>(std::sin((long double)angles.psi)) == 1.0f, c.skipped);
        const float w = testing::angular(40e6f), h = line.height, zero = 0;
        complex v_up{0, 0}, z_up{20, 0}, v_down{0, 0}, z_down{20, 0};
        duxel_section_up(w, v_up, z_up, zero, h);
        duxel_section_down(w, v_down, z_down, line.length, h, zero);
        EXPECT_EQ(v_up == complex(0, 0), c.skipped) << v_up;
        EXPECT_EQ(v_down == complex(0, 0), c.skipped) << v_down;
    }
}

// The duxel's position only turns the phase of its field term.
TEST_F(sections_check, duxel_position_moves_only_the_phase) {
    set_oblique_lossy_case();
    const float w = testing::angular(70e6f), h = line.height;
    complex v0{0, 0}, z0{20, 0}, v3{0, 0}, z3{20, 0};
    duxel_section_up(w, v0, z0, 0.0f, h);
    duxel_section_up(w, v3, z3, 3.0f, h);
    const long double k0 = static_cast<long double>(w) / constants.c0;
    const long double cp = static_cast<float>(std::cos((long double)angles.psi));
    const long double cf = static_cast<float>(std::cos((long double)angles.phi));
    const lc want = lc(v0) * std::exp(lc(0, -k0 * 3 * cp * cf));
    EXPECT_LT(std::abs(lc(v3) - want), 1e-6L * std::abs(want));
    EXPECT_EQ(z3, z0);
}

// ---- failures end the run through the floating-point report ----

struct failure_case {
    const char* name;
    void (*edit_case)(case_values&);
    void (*edit_start)(complex& z);  // after the case is set; may be null
    void (*run)(complex& v, complex& z);
    const char* report;
};

float chain_omega() { return testing::angular(1e5f); }

const failure_case failure_cases[] = {
    {"h = 0: logarithm of zero in the duxel impedance", [](case_values& c) { c.height = 0; }, nullptr,
     [](complex& v, complex& z) { duxel_section_up(chain_omega(), v, z, 0.0f, line.height); },
     "division by zero while computing the duxel impedance"},
    {"a = 0: division by zero in the duxel impedance", [](case_values& c) { c.radius = 0; }, nullptr,
     [](complex& v, complex& z) { duxel_section_up(chain_omega(), v, z, 0.0f, line.height); },
     "division by zero while computing the duxel impedance"},
    {"psi = -90 degrees upward", [](case_values& c) { c.psi = -90; }, nullptr,
     [](complex& v, complex& z) { duxel_section_up(chain_omega(), v, z, 0.0f, line.height); },
     "invalid floating-point operation while carrying the Thevenin pair up a duxel"},
    {"psi = -90 degrees downward", [](case_values& c) { c.psi = -90; }, nullptr,
     [](complex& v, complex& z) { duxel_section_down(chain_omega(), v, z, line.length, line.height, 0.0f); },
     "invalid floating-point operation while carrying the Thevenin pair down a duxel"},
    {"Z = -Zv: exact zero in the duxel's reflection divisor", [](case_values&) {},
     [](complex& z) { z = -stored_duxel_impedance(); },
     [](complex& v, complex& z) { duxel_section_up(chain_omega(), v, z, 0.0f, line.height); },
     "division by zero while carrying the Thevenin pair up a duxel"},
    {"Z = -Zc: exact zero in the line's reflection divisor", [](case_values&) {},
     [](complex& z) {
         complex gamma;
         line_parameters(chain_omega(), earth.sigma, earth.eps, line.height, line.radius, gamma, z);
         z = -z;
     },
     [](complex& v, complex& z) { line_section(chain_omega(), v, z, 0.0f); },
     "division by zero while carrying the Thevenin pair along the line"},
    {"line height below the wire radius", [](case_values& c) { c.height = 0.001f; }, nullptr,
     [](complex& v, complex& z) { line_section(chain_omega(), v, z, 0.0f); },
     "invalid floating-point operation while computing the line's characteristic impedance"},
};

// The death-test child: traps on first, as the engine's main does.
void run_failure(const failure_case& c) {
    install_floating_point_traps();
    case_values cv;
    complex v{0, 0}, z{20, 0};
    c.edit_case(cv);
    testing::set_case(cv);
    if (c.edit_start) c.edit_start(z);
    c.run(v, z);
}

TEST(sections_DeathTest, failures_end_the_run_with_the_report) {
    for (const auto& c : failure_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(run_failure(c), ::testing::ExitedWithCode(exit_run_error), c.report);
    }
}

// Without the traps a NaN operand raises nothing; the result still cannot pass.
void run_with_nan_position() {
    testing::set_case({});
    const float w = testing::angular(1e6f), x0 = std::numeric_limits<float>::quiet_NaN(), h = line.height;
    complex v{0, 0}, z{20, 0};
    duxel_section_up(w, v, z, x0, h);
}

TEST(sections_DeathTest, a_non_finite_pair_is_reported_without_traps) {
    EXPECT_EXIT(run_with_nan_position(), ::testing::ExitedWithCode(exit_run_error),
                "the Thevenin pair after a duxel section upward is not finite");
}

}  // namespace
}  // namespace duxel
