// The electrical description of the structure at one angular frequency: the
// horizontal wire's line constants over the lossy earth, and the earth's
// plane-wave reflection coefficients. Phasors follow exp(+j omega t).
#pragma once

#include "engine_state.h"

namespace duxel {

// Characteristic impedance zc (ohm) and propagation constant gamma (1/m) of a
// wire of radius a (cm) at height h (m) over an earth of conductivity sigma
// (S/m) and relative dielectric constant eps_r, at omega (rad/s). At and above
// 1000 S/m the earth counts as perfectly conducting for the line.
void line_parameters(const float& omega, const float& sigma, const float& eps_r, const float& h, const float& a,
                     complex& gamma, complex& zc);

// Fresnel reflection coefficients of the earth at the elevation angle psi
// (given by its single-precision sine and cosine): rv for the electric field
// in the plane of incidence, rh for the field parallel to the earth.
void ground_reflection(const float& omega, const float& sigma, const float& eps_r, const float& sin_psi,
                       const float& cos_psi, complex& rv, complex& rh);

}  // namespace duxel
