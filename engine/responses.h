// The response computation: the frequency chain from load #1 to load #2,
// the three spectrum files, and the inverse transforms back to time.
#pragma once

#include "engine_state.h"

namespace duxel {

// Fills the excitation array from "einc.tim" (through the excitation input),
// evaluates the load #2 current, the load #2 voltage and the duxel #2 current
// at zo at every frequency, writes "curload.FRQ", "voload.FRQ" and
// "cuduxel.FRQ", and leaves the three real time responses in elements 0..n-1.
// `excitation` and `duxel_current` are the same array in the engine's run:
// element i of it is replaced by the duxel current only after E(i) was used.
void compute_responses(complex* excitation, int& n, complex* load_current, complex* load_voltage,
                       complex* duxel_current, float& dt);

// Completes elements 0..n/2-1 of a one-sided spectrum to a full, conjugate-
// symmetric spectrum of n elements (n a power of two, at least 2): element
// n-k is the conjugate of element k, and element n/2, at half the sampling
// rate, which was not evaluated, takes the real part of element n/2-1.
void complete_spectrum(complex* spectrum, int n);

}  // namespace duxel
