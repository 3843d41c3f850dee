// Carrying the structure's Thevenin pair (V, Z) along its sections: the
// horizontal line and the vertical duxels at its ends. V is the open-circuit
// voltage per unit incident field at the point reached (m), Z the source
// impedance seen from there into the part already traversed (ohm). Each
// routine replaces the pair it is given by the pair at the end of its section,
// adding the voltage that the incident plus earth-reflected field induces
// along it. They read the case from the engine's global groups.
#pragma once

#include "engine_state.h"

namespace duxel {

// The line, from x = x0 (m) to x0 + L.
void line_section(const float& omega, complex& v, complex& z, const float& x0);

// A duxel at horizontal position x0 (m), from the earth up to height hr (m).
void duxel_section_up(const float& omega, complex& v, complex& z, const float& x0, const float& hr);

// A duxel at horizontal position x0 (m), from height htop down to zobs (m).
void duxel_section_down(const float& omega, complex& v, complex& z, const float& x0, const float& htop,
                        const float& zobs);

}  // namespace duxel
