#include "sections.h"

#include "extended.h"
#include "line_model.h"
#include "run_errors.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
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

angle_terms angle_terms_of(real psi, real phi, real alpha) {
    return {stored(std::cos(psi)), stored(std::sin(psi)),   stored(std::cos(phi)),
            stored(std::sin(phi)), stored(std::cos(alpha)), stored(std::sin(alpha))};
}

// Worked out again only when the angles change (compared bit for bit, so -0
// keeps its own sine): above pi/4 each extended sine or cosine costs a full
// argument reduction, and every section call of every frequency needs them.
const angle_terms& case_angles() {
    static std::array<std::uint32_t, 3> key{};
    static angle_terms terms;
    static bool known = false;
    const std::array<std::uint32_t, 3> now{std::bit_cast<std::uint32_t>(angles.psi),
                                           std::bit_cast<std::uint32_t>(angles.phi),
                                           std::bit_cast<std::uint32_t>(angles.alpha)};
    if (!known || now != key) {
        terms = angle_terms_of(angles.psi, angles.phi, angles.alpha);
        key = now;
        known = true;
    }
    return terms;
}

// ---- values already worked out ----
// The five sections of one frequency evaluate many of the same extended
// complex exponentials (the duxels share their heights; the line and the
// duxels the phase at h) and the same reflection coefficients. The same
// argument bits give the same result, so handing back the value already
// worked out changes nothing but the time.

// The 80 bits of an extended value (significand, then sign and exponent):
// equal bits are the same argument, -0 and +0 included.
struct bits {
    std::uint64_t significand;
    std::uint16_t sign_exponent;
    bool operator==(const bits&) const = default;
};
bits bits_of(const real& x) {
    bits b;
    std::memcpy(&b.significand, &x, sizeof b.significand);
    std::memcpy(&b.sign_exponent, reinterpret_cast<const char*>(&x) + sizeof b.significand, sizeof b.sign_exponent);
    return b;
}

// exp(z), remembered in a table of recent arguments. A pure imaginary z (most
// of them: every duxel phase) shares its entry with -z: exp(+-0) is exactly 1,
// and the sine is odd and the cosine even bit for bit, so exp(-z) = conj(exp(z)).
xcomplex exp_of(const xcomplex& z) {
    struct entry {
        bits re, im;
        xcomplex value;
        bool used = false;
    };
    static std::array<entry, 256> table;
    const bool imaginary = z.re == 0;
    bits re = bits_of(z.re), im = bits_of(z.im);
    const bool conjugate = imaginary && (im.sign_exponent & 0x8000) != 0;
    if (imaginary) re = {};                     // -0 as +0
    if (conjugate) im.sign_exponent ^= 0x8000;  // -y as y
    // Multiplicative hashing with shifts between, so that every bit (the signs
    // too) reaches the top bits that pick the slot.
    constexpr std::uint64_t golden = 0x9E3779B97F4A7C15;
    std::uint64_t key = (re.significand ^ (std::uint64_t(re.sign_exponent) << 48)) * golden;
    key ^= key >> 31;
    key = (key ^ im.significand ^ std::uint64_t(im.sign_exponent)) * golden;
    key ^= key >> 31;
    key *= golden;
    entry& e = table[key >> 56];
    if (!(e.used && e.re == re && e.im == im)) e = {re, im, ext::exp(conjugate ? -z : z), true};
    if (conjugate) return {e.value.re, -e.value.im};
    return e.value;
}

// The earth's reflection coefficients of the last frequency asked for.
void reflection(const float& omega, const float& s_psi, const float& c_psi, complex& rv, complex& rh) {
    static std::array<std::uint32_t, 5> key{};
    static complex rv_known, rh_known;
    static bool known = false;
    const std::array<std::uint32_t, 5> now{std::bit_cast<std::uint32_t>(omega),
                                           std::bit_cast<std::uint32_t>(earth.sigma),
                                           std::bit_cast<std::uint32_t>(earth.eps), std::bit_cast<std::uint32_t>(s_psi),
                                           std::bit_cast<std::uint32_t>(c_psi)};
    if (!known || now != key) {
        ground_reflection(omega, earth.sigma, earth.eps, s_psi, c_psi, rv_known, rh_known);
        key = now;
        known = true;
    }
    rv = rv_known;
    rh = rh_known;
}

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

// Vertical characteristic impedance from the line height h and the radius a
// (cm), for every vertical part: h = 0 is the logarithm's singularity, a = 0 a
// division by zero.
// Worked out again only when pi, Z0, h or a change.
xcomplex duxel_impedance() {
    static std::array<std::uint32_t, 4> key{};
    static xcomplex known_zv;
    static bool known = false;
    const std::array<std::uint32_t, 4> now{
        std::bit_cast<std::uint32_t>(constants.pi), std::bit_cast<std::uint32_t>(constants.z0),
        std::bit_cast<std::uint32_t>(line.height), std::bit_cast<std::uint32_t>(line.radius)};
    if (known && now == key) return known_zv;
    const scoped_activity activity("computing the duxel impedance from the line height h and wire radius a");
    const real pi = constants.pi, z0 = constants.z0, h = line.height, a = line.radius;
    known_zv = stored(z0 / (2 * pi) * std::log(2 * h / (a / real(100))));
    key = now;
    known = true;
    return known_zv;
}

// The earth's reflection coefficients at the case's elevation angle, from its
// stored sine and cosine.
struct earth_reflection {
    xcomplex rv, rh;
};

earth_reflection case_reflection(const float& omega, const angle_terms& ang) {
    complex rv, rh;
    const float s_psi = static_cast<float>(ang.s_psi), c_psi = static_cast<float>(ang.c_psi);
    reflection(omega, s_psi, c_psi, rv, rh);
    return {rv, rh};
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
    const angle_terms& ang = case_angles();
    const xcomplex v1 = v, z1 = z;
    const real w = omega, len = hr, x_pos = x0;
    const xcomplex jk = free_space_jk(w);
    const xcomplex zv = duxel_impedance();

    const xcomplex rv = case_reflection(omega, ang).rv;

    const transfer tr = start_transfer(z1, zv, jk, len, z);
    const xcomplex e_len = exp_of(-(jk * len));
    const xcomplex kp = stored(jk * (ang.s_psi + 1));
    const xcomplex km = stored(jk * (1 - ang.s_psi));

    // At a sine of exactly 1 the vertical field vanishes (KM = 0, cos psi ~ 0).
    xcomplex vn;
    if (ang.s_psi != 1) {
        // psi = -90 degrees makes KP zero: 0/0 below, which traps.
        const xcomplex k = stored(exp_of(-(jk * x_pos * ang.c_psi * ang.c_phi)) *
                                  (e_len * ((ang.c_alpha * ang.c_psi) / tr.d)));
        const xcomplex t1 = stored((exp_of(len * kp) - 1) / kp);
        const xcomplex t2 = stored((exp_of(-(len * km)) - 1) * tr.rho / km);
        const xcomplex t3 = stored((exp_of(len * km) - 1) * rv / km);
        const xcomplex t4 = stored((exp_of(-(kp * len)) - 1) * (tr.rho * rv) / kp);
        vn = stored((t1 + t2 + t3 + t4) * k);
    }
    v = ext::to_single(carried(tr, e_len, v1, vn));
    require_finite(v, z, "a duxel section upward");
}

void duxel_section_down(const float& omega, complex& v, complex& z, const float& x0, const float& htop,
                        const float& zobs) {
    const scoped_activity activity("carrying the Thevenin pair down a duxel");
    const angle_terms& ang = case_angles();
    const xcomplex v1 = v, z1 = z;
    const real w = omega, x_pos = x0, top = htop;
    const xcomplex jk = free_space_jk(w);
    const xcomplex zv = duxel_impedance();

    const xcomplex rv = case_reflection(omega, ang).rv;

    const real len = stored(top - zobs);
    const transfer tr = start_transfer(z1, zv, jk, len, z);
    const xcomplex e_len = exp_of(-(jk * len));
    const xcomplex kp = stored(jk * (ang.s_psi + 1));
    const xcomplex km = stored(jk * (1 - ang.s_psi));

    xcomplex vn;
    if (ang.s_psi != 1) {
        // Incident and reflected phase at the top; extended, never stored.
        const xcomplex eu = exp_of(jk * top * ang.s_psi);
        const xcomplex ed = exp_of(-(jk * top * ang.s_psi));
        const xcomplex k = stored(exp_of(-(jk * x_pos * ang.c_psi * ang.c_phi)) *
                                  (e_len * ((ang.c_alpha * ang.c_psi) / tr.d)));
        const xcomplex s1 = stored((exp_of(km * len) - 1) * eu / km);
        const xcomplex s2 = stored((exp_of(-(kp * len)) - 1) * (eu * tr.rho) / kp);
        const xcomplex s3 = stored((exp_of(kp * len) - 1) * (ed * rv) / kp);
        const xcomplex s4 = stored((exp_of(-(km * len)) - 1) * ((ed * tr.rho) * rv) / km);
        // Running against z turns the field term's sign.
        vn = stored(-((s1 + s2 + s3 + s4) * k));
    }
    v = ext::to_single(carried(tr, e_len, v1, vn));
    require_finite(v, z, "a duxel section downward");
}

}  // namespace duxel
