#include "sections.h"

#include "extended.h"
#include "line_model.h"
#include "remembered.h"
#include "run_errors.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

namespace duxel {

using ext::j;
using ext::real;
using ext::stored;
using ext::xcomplex;

namespace {

// Sines and cosines of the case's angles, each stored in single precision:
// 90 degrees gives a cosine of about -4.4e-8, not zero, and a sine of exactly 1.
struct angle_terms {
    real c_psi, s_psi, c_phi, s_phi, c_alpha, s_alpha;
};

angle_terms angle_terms_of(float psi_s, float phi_s, float alpha_s) {
    const real psi = psi_s, phi = phi_s, alpha = alpha_s;
    return {stored(std::cos(psi)), stored(std::sin(psi)),   stored(std::cos(phi)),
            stored(std::sin(phi)), stored(std::cos(alpha)), stored(std::sin(alpha))};
}

// ---- values already worked out ----
// The five sections of one frequency evaluate many of the same extended
// complex exponentials (the duxels share their heights; the line and the
// duxels the phase at h) and the same reflection coefficients, and every
// section call of every frequency needs the angle terms (above pi/4 each
// extended sine or cosine costs a full argument reduction).

constinit remembered<angle_terms_of> angle_terms_known;

// Worked out again only when the angles change.
const angle_terms& case_angles() { return angle_terms_known(angles.psi, angles.phi, angles.alpha); }

// exp(z) in a table of recent arguments. A pure imaginary z (most of them:
// every duxel phase) shares its entry with -z: exp(+-0) is exactly 1, and the
// sine is odd and the cosine even bit for bit, so exp(-z) = conj(exp(z)).
xcomplex exp_value(xcomplex z) { return ext::exp(z); }
constinit remembered<exp_value, 256> exp_known;

xcomplex exp_of(const xcomplex& z) {
    if (z.re != 0) return exp_known(z);
    // j|y| in place of jy, +0 as the real part, made on the bits: the table
    // reads them back as the key at once, and an x87 store read back as
    // integers would stall the load until the store has gone out.
    std::array<std::uint64_t, 4> folded{};  // the words of the real part, then of the imaginary part
    key_bits<real>::put(z.im, &folded[2]);
    const bool negative = (folded[3] & 0x8000) != 0;
    folded[3] &= 0x7FFF;
    const xcomplex& e = exp_known(std::bit_cast<xcomplex>(folded));
    return negative ? xcomplex{e.re, -e.im} : e;
}

// The earth's reflection coefficients.
struct earth_reflection {
    xcomplex rv, rh;
};

earth_reflection reflection_of(float omega, float sigma, float eps, float s_psi, float c_psi) {
    complex rv, rh;
    ground_reflection(omega, sigma, eps, s_psi, c_psi, rv, rh);
    return {rv, rh};
}
constinit remembered<reflection_of> reflection_known;

// At the case's earth and elevation angle, from its stored sine and cosine;
// worked out again only when the frequency or these change.
const earth_reflection& case_reflection(const float& omega, const angle_terms& ang) {
    return reflection_known(omega, earth.sigma, earth.eps, static_cast<float>(ang.s_psi),
                            static_cast<float>(ang.c_psi));
}

// Vertical characteristic impedance from the line height h and the radius a
// (cm), for every vertical part: h = 0 is the logarithm's singularity, a = 0 a
// division by zero.
xcomplex duxel_impedance_of(float pi_s, float z0_s, float h_s, float a_s) {
    const scoped_activity activity("computing the duxel impedance from the line height h and wire radius a");
    const real pi = pi_s, z0 = z0_s, h = h_s, a = a_s;
    return stored(z0 / (2 * pi) * std::log(2 * h / (a / real(100))));
}
constinit remembered<duxel_impedance_of> duxel_impedance_known;

// Worked out again only when pi, Z0, h or a change.
xcomplex duxel_impedance() { return duxel_impedance_known(constants.pi, constants.z0, line.height, line.radius); }

// Free-space propagation constant j*k0, stored.
xcomplex free_space_jk(real w) { return stored(xcomplex{0, w / constants.c0}); }

// The transfer of a pair over a uniform section of length len, characteristic
// impedance zs and propagation constant gs: the reflection rho of the incoming
// source impedance z1 and the multiple-reflection divisor d, and the new source
// impedance written to z. The field terms use rho and d.
struct transfer {
    xcomplex rho, d;
};

transfer start_transfer(xcomplex z1, xcomplex zs, xcomplex gs, real len, complex& z) {
    const xcomplex rho = stored((z1 - zs) / (z1 + zs));
    const xcomplex e = stored(exp_of(-(gs * len * 2)));
    const xcomplex t = stored(rho * e);
    const xcomplex d = stored(1 - t);
    z = ext::to_single((1 + t) * zs / d);
    return {rho, d};
}

// The incoming voltage carried to the section's end, added last; e_len is
// exp(-gs*len), which the field term uses too.
xcomplex carried(const transfer& tr, xcomplex e_len, xcomplex v1, xcomplex v) {
    return stored(e_len * ((1 - tr.rho) * v1) / tr.d + v);
}

void require_finite(const complex& v, const complex& z, const char* section) {
    if (!ext::is_finite(v) || !ext::is_finite(z))
        run_error(std::string("the Thevenin pair after ") + section +
                  " is not finite (check the line height, radius, angles and earth values)");
}

// What both duxel routines work out before their field terms, in this order:
// the angle terms, the incoming pair, jk, the duxel impedance, Rv, the stored
// length from the height top down to bottom, the section transfer (the new Z
// is written to z), and the wave numbers KP and KM.
struct duxel_start {
    const angle_terms& ang;
    xcomplex v1, jk, rv;
    real len;
    transfer tr;
    xcomplex e_len, kp, km;
};

duxel_start start_duxel(const float& omega, const complex& v, complex& z, real top, real bottom) {
    const angle_terms& ang = case_angles();
    const xcomplex v1 = v, z1 = z;
    const xcomplex jk = free_space_jk(omega);
    const xcomplex zv = duxel_impedance();
    const xcomplex rv = case_reflection(omega, ang).rv;
    const real len = stored(top - bottom);
    const transfer tr = start_transfer(z1, zv, jk, len, z);
    const xcomplex e_len = exp_of(-(jk * len));
    const xcomplex kp = stored(jk * (ang.s_psi + 1));
    const xcomplex km = stored(jk * (1 - ang.s_psi));
    return {ang, v1, jk, rv, len, tr, e_len, kp, km};
}

// K, the factor of every field term of a duxel at horizontal position x0: the
// phase of its position and the delay and multiple reflections of its section.
xcomplex duxel_field_factor(const duxel_start& s, real x0) {
    return stored(exp_of(-(s.jk * x0 * s.ang.c_psi * s.ang.c_phi)) *
                  (s.e_len * ((s.ang.c_alpha * s.ang.c_psi) / s.tr.d)));
}

}  // namespace

void line_section(const float& omega, complex& v, complex& z, const float& x0) {
    const scoped_activity activity("carrying the Thevenin pair along the line");
    const angle_terms& ang = case_angles();
    const xcomplex v1 = v, z1 = z;
    const real w = omega, len = line.length, h = line.height, x_start = x0;
    const xcomplex jk = free_space_jk(w);

    complex gamma_s, zc_s;
    line_parameters(omega, earth.sigma, earth.eps, line.height, line.radius, gamma_s, zc_s);
    const xcomplex gamma = gamma_s, zc = zc_s;
    const auto [rv, rh] = case_reflection(omega, ang);

    const transfer tr = start_transfer(z1, zc, gamma, len, z);

    // Source integral of exp(-jk x cos(psi) cos(phi)) against the line's
    // forward wave and the wave reflected at the start.
    const xcomplex jk_along = jk * ang.c_psi * ang.c_phi;
    const xcomplex a1 = stored(jk_along + gamma);
    const xcomplex a2 = stored(gamma - jk_along);
    xcomplex u = stored((exp_of(a2 * len) - 1) / a2);
    u = stored((exp_of(-(a1 * len)) - 1) * tr.rho / a1 + u);
    const xcomplex e_len = exp_of(-(gamma * len));
    const xcomplex w_int = stored(e_len * u / tr.d);

    // Incident and earth-reflected phase at the wire's height; phase of the start.
    const xcomplex jkh = jk * h * ang.s_psi;
    const xcomplex ep = stored(exp_of(jkh));
    const xcomplex em = stored(exp_of(-jkh));
    const xcomplex c = stored(exp_of(-(jk * x_start * ang.c_psi * ang.c_phi)));

    xcomplex vn = stored(((ep - rv * em) * w_int) * (c * ang.s_psi * ang.c_phi * ang.c_alpha));
    vn = stored(((rh * em + ep) * w_int) * (c * ang.s_phi * ang.s_alpha) + vn);
    v = ext::to_single(carried(tr, e_len, v1, vn));
    require_finite(v, z, "the line section");
}

void duxel_section_up(const float& omega, complex& v, complex& z, const float& x0, const float& hr) {
    const scoped_activity activity("carrying the Thevenin pair up a duxel");
    // hr - 0 is hr, bit for bit.
    const duxel_start s = start_duxel(omega, v, z, hr, 0);
    const real len = s.len;
    const xcomplex &kp = s.kp, &km = s.km, &rho = s.tr.rho, &rv = s.rv;

    // At a sine of exactly 1 the vertical field vanishes (KM = 0, cos psi ~ 0).
    xcomplex vn;
    if (s.ang.s_psi != 1) {
        // psi = -90 degrees makes KP zero: 0/0 below, which traps.
        const xcomplex k = duxel_field_factor(s, x0);
        const xcomplex t1 = stored((exp_of(len * kp) - 1) / kp);
        const xcomplex t2 = stored((exp_of(-(len * km)) - 1) * rho / km);
        const xcomplex t3 = stored((exp_of(len * km) - 1) * rv / km);
        const xcomplex t4 = stored((exp_of(-(kp * len)) - 1) * (rho * rv) / kp);
        vn = stored((t1 + t2 + t3 + t4) * k);
    }
    v = ext::to_single(carried(s.tr, s.e_len, s.v1, vn));
    require_finite(v, z, "a duxel section upward");
}

void duxel_section_down(const float& omega, complex& v, complex& z, const float& x0, const float& htop,
                        const float& zobs) {
    const scoped_activity activity("carrying the Thevenin pair down a duxel");
    const duxel_start s = start_duxel(omega, v, z, htop, zobs);
    const real len = s.len, top = htop;
    const xcomplex &kp = s.kp, &km = s.km, &rho = s.tr.rho, &rv = s.rv, &jk = s.jk;

    xcomplex vn;
    if (s.ang.s_psi != 1) {
        // Incident and reflected phase at the top; extended, never stored.
        const xcomplex eu = exp_of(jk * top * s.ang.s_psi);
        const xcomplex ed = exp_of(-(jk * top * s.ang.s_psi));
        const xcomplex k = duxel_field_factor(s, x0);
        const xcomplex s1 = stored((exp_of(km * len) - 1) * eu / km);
        const xcomplex s2 = stored((exp_of(-(kp * len)) - 1) * (eu * rho) / kp);
        const xcomplex s3 = stored((exp_of(kp * len) - 1) * (ed * rv) / kp);
        const xcomplex s4 = stored((exp_of(-(km * len)) - 1) * ((ed * rho) * rv) / km);
        // Running against z turns the field term's sign.
        vn = stored(-((s1 + s2 + s3 + s4) * k));
    }
    v = ext::to_single(carried(s.tr, s.e_len, s.v1, vn));
    require_finite(v, z, "a duxel section downward");
}

}  // namespace duxel
