// The excitation input: the waveform file "einc.tim" in, the driving
// spectrum in the excitation array and "EINC.FRQ" out.
#pragma once

#include "engine_state.h"

namespace duxel {

// Reads "einc.tim" into excitation[0..n-1] as (value, 0), fixes n as the
// largest power of two not above the sample count (pausing on the console
// when it had to cut, stopping the run above `capacity`), sets dt to the last
// time step of the file (s) and df to the reciprocal of its last time (Hz),
// transforms the samples forward in place and writes "EINC.FRQ".
// `excitation` holds `capacity` elements.
void define_driving_spectrum(complex* excitation, int& n, float& df, float& dt);

}  // namespace duxel
