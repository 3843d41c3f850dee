// The engine's Fourier transform: in-place radix-2 FFT with the engine's
// physical scaling (forward times DT, inverse times DF).
#pragma once

#include "engine_state.h"

namespace duxel {

// Longest transform the routine accepts; longer ones stop the run.
inline constexpr int fft_max_points = 65536;

// Transforms data[0..n-1] in place; n is a power of two (0 and 1 allowed).
// sign +1: X_n = dt * sum conj(x_k) e^{-j2pi kn/N}, time samples to spectrum.
// sign -1: x_n = df * conj(sum X_k e^{+j2pi kn/N}), spectrum to time samples.
// Elements from n on are not touched. Above fft_max_points it writes
// " TOO MANY POINTS ... RUN TERMINATED" and ends with the normal stop.
void fft(complex* data, float dt, float df, int n, int sign);

}  // namespace duxel
