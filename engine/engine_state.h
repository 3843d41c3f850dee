// The engine's global storage: seven groups, zero at the start of the run,
// written only by the engine's main program and read directly by every
// routine. Angles are in degrees as read and in radians once main has
// converted them.
#pragma once

#include <complex>
#include <string>

namespace duxel {

using complex = std::complex<float>;

// Capacity of the engine's arrays and the longest transform.
inline constexpr int capacity = 16384;

struct Constants {
    float pi = 0, mu0 = 0, eps0 = 0, c0 = 0, z0 = 0;  // -, H/m, F/m, m/s, ohm
};
struct Earth {
    float sigma = 0, eps = 0;  // S/m, relative dielectric constant
};
struct Angles {
    float alpha = 0, psi = 0, phi = 0;  // polarization, elevation, azimuth
};
struct Loads {
    float r1 = 0, r2 = 0;  // ohm, at the foot of duxel #1 and duxel #2
};
struct Observation {
    float zo = 0;  // m, height on duxel #2
};
struct Line {
    float length = 0, height = 0, radius = 0;  // L (m), h (m), a (cm)
};

inline std::string case_title = std::string(60, ' ');  // 60 characters, blank-padded
inline Constants constants;
inline Earth earth;
inline Angles angles;
inline Loads loads;
inline Observation observation;
inline Line line;

}  // namespace duxel
