// Test set-up of the engine's global groups as the engine's main leaves them:
// the engine's own constants, and a case with its angles in radians.
#pragma once

#include "engine_main.h"
#include "engine_state.h"

#include <cmath>

namespace duxel::testing {

// (deg * pi) / 180 with the stored pi, the product not rounded before the division.
inline float radians(float degrees) {
    return static_cast<float>(static_cast<long double>(degrees) * constants.pi / 180);
}

// The case parameters in the units of the case data file (angles in degrees);
// the defaults are the driver's default case.
struct case_values {
    float length = 5, height = 0.8f, zo = 0.8f, radius = 0.15f, r1 = 20, r2 = 20;
    float psi = 45, phi = 0, alpha = 0, sigma = 1e6f, eps = 1;
};

inline void set_case(const case_values& c) {
    set_constants();
    line = {c.length, c.height, c.radius};
    observation.zo = c.zo;
    loads = {c.r1, c.r2};
    earth = {c.sigma, c.eps};
    angles = {radians(c.alpha), radians(c.psi), radians(c.phi)};
}

// omega = (pi * f) * 2 with the stored pi, as the frequency chain forms it.
inline float angular(float f) { return static_cast<float>(static_cast<long double>(constants.pi) * f * 2); }

}  // namespace duxel::testing
