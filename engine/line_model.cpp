#include "line_model.h"

#include "extended.h"
#include "remembered.h"
#include "run_errors.h"

#include <cmath>
#include <string>

namespace duxel {

using ext::j;
using ext::real;
using ext::stored;
using ext::xcomplex;

namespace {

// Inputs that trap are reported through the SIGFPE funnel; this catches what
// slips past the traps (a NaN operand propagates without raising invalid).
void require_finite(const complex& a, const complex& b, const char* what) {
    if (!ext::is_finite(a) || !ext::is_finite(b))
        run_error(std::string(what) + " are not finite numbers (check the line height, radius and earth values)");
}

// acosh(h/a) with a in cm, stored; worked out again only when h or a change,
// since every frequency asks for it.
real acosh_of(float h, float a) {
    const real x = stored(real(h) / (real(a) / real(100)));
    return stored(std::log(x + std::sqrt(x * x - 1)));
}
constinit remembered<acosh_of> acosh_known;

}  // namespace

void line_parameters(const float& omega, const float& sigma, const float& eps_r, const float& h, const float& a,
                     complex& gamma, complex& zc) {
    const scoped_activity activity("computing the line's characteristic impedance and propagation constant");
    const real w = omega, pi = constants.pi, mu0 = constants.mu0, eps0 = constants.eps0;

    // Earth-return impedance and earth admittance per metre.
    xcomplex zg, yg;
    if (sigma < 1000) {
        const xcomplex gamma_g = stored(ext::sqrt((sigma + j * w * eps_r * eps0) * (j * w * mu0)));
        zg = stored((j * w * mu0 / (2 * pi)) * ext::ln((gamma_g * h + 1) / (gamma_g * h)));
        yg = stored(gamma_g * gamma_g / zg);
    }

    // x below 1 (h below the radius) is a domain error of the square root;
    // x exactly 1 gives A = 0 and a division by zero in Ye.
    const real acosh_x = acosh_known(h, a);

    const xcomplex ze = stored((j * w * mu0 / (2 * pi)) * acosh_x);
    const xcomplex ye = stored(j * w * 2 * pi * eps0 / acosh_x);
    const xcomplex zp = stored(ze + zg);
    const xcomplex yp = (yg.re == 0 && yg.im == 0) ? ye : stored(1 / (1 / yg + 1 / ye));

    const xcomplex zc_x = stored(ext::sqrt(zp / yp));
    xcomplex gamma_x = ext::sqrt(zp * yp);
    // The two principal roots must pair up as gamma*Zc = Zp. Where Zp*Yp lies on
    // the negative real axis up to rounding (an "earth" of sigma = 0, eps = 1),
    // the sign of its imaginary part is noise and the principal gamma can come
    // out as the backward wave, -gamma; take the forward one.
    const xcomplex gz = gamma_x * zc_x;
    if (gz.re * zp.re + gz.im * zp.im < 0) gamma_x = -gamma_x;
    zc = ext::to_single(zc_x);
    gamma = ext::to_single(gamma_x);
    require_finite(zc, gamma, "the line's characteristic impedance and propagation constant");
}

void ground_reflection(const float& omega, const float& sigma, const float& eps_r, const float& sin_psi,
                       const float& cos_psi, complex& rv, complex& rh) {
    const scoped_activity activity("computing the earth's reflection coefficients");
    const real w = omega, s_psi = sin_psi, c_psi = cos_psi;
    if (std::fabs(w) < 1e-20f) {
        rv = {1, 0};
        rh = {-1, 0};
        return;
    }
    // The reflection coefficients use their own vacuum permittivity, 8.85e-12 F/m.
    const real q = stored(-sigma / (w * 8.85e-12f));
    const xcomplex eps_c{eps_r, q};

    const xcomplex p = stored(eps_c * s_psi);
    const xcomplex s = stored(ext::sqrt(eps_c - c_psi * c_psi));
    rv = ext::to_single((p - s) / (p + s));
    rh = ext::to_single((s_psi - s) / (s_psi + s));
    require_finite(rv, rh, "the earth's reflection coefficients");
}

}  // namespace duxel
